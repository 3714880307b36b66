/*
 * Checks how SettingsStore carries values between a ProfileFile and a ReceiverSettings: what
 * stands when nothing is stored, how stored text is fitted to each kind of setting, and what Save
 * puts back. Most tests write raw ini bytes to a new file, run Load or Save, and then look at the
 * typed getters or the file's text. Where saved values are read back, a second ProfileFile is
 * opened on the same path, so they do not come from the object that saved them.
 */
#include "core/settings_store.h"
#include "core/profile_file.h"
#include "core/receiver_settings.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class SettingsStoreTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // Gives each written file its own name, s1.ini, s2.ini and so on, so rows and tests do not read
  // one another's settings.
  int counter_ = 0;

  // Returns what WriteFileBytes gives back, which the tests use as the path of the new file.
  QString Write(const QByteArray& bytes) {
    return WriteFileBytes(dir_.filePath(QStringLiteral("s%1.ini").arg(++counter_)), bytes);
  }
  static QByteArray Read(const QString& path) { return ReadFileBytes(path); }

 private slots:
  // No test creates none.ini, so Load finds no keys and the values below are the defaults. Other
  // tests lean on them: a bad SCL falls back to 3, and monitoring starts out checked.
  void DefaultsWithoutFile() {
    ProfileFile file(dir_.filePath("none.ini"));
    ReceiverSettings s;
    SettingsStore::Load(file, s);
    QCOMPARE(s.CurrentFrequency(), 150000000u);
    QCOMPARE(s.Text(Setting::RxStep), QStringLiteral("25"));
    QCOMPARE(s.Choice(Setting::KsScl), 3);
    QCOMPARE(s.Choice(Setting::KsSdaIn), 2);
    QCOMPARE(s.Choice(Setting::KsAs), 1);
    QCOMPARE(s.Text(Setting::KsLowFmax), QStringLiteral("184000"));
    QCOMPARE(s.Byte(Setting::KsBsbHigh), 4);
    QCOMPARE(s.Choice(Setting::LcStep), 3);
    QVERIFY(s.Checked(Setting::LcBo4));
    QVERIFY(s.Checked(Setting::LcMode));
    QCOMPARE(s.Text(Setting::RxIf1), QStringLiteral("38000"));
    QCOMPARE(s.Number(Setting::RxIf2), 10700);
    QVERIFY(s.Checked(Setting::RxKsMonitor));
    QVERIFY(!s.Checked(Setting::RxUseAdc));
    QCOMPARE(s.Choice(Setting::RxHwDelay), 2);
    QCOMPARE(s.Choice(Setting::RxHwDelayMul), 4);
    QCOMPARE(s.MinFrequency(), 40000000u);
    QCOMPARE(s.MaxFrequency(), 900000000u);
    QVERIFY(!s.NoKS());
  }

  // Stored values outside what a control can show, and values that are no
  // number.
  void StoredValuesTakeTheControlsRules_data() {
    QTest::addColumn<QByteArray>("line");
    // The setting travels as an int, which Qt Test can store without registering the enum, and is
    // cast back in the test. The expected value is a qint64 because 3000000000 does not fit in an
    // int.
    QTest::addColumn<int>("setting");
    QTest::addColumn<qint64>("expected");
    const auto row = [](const char* name, const char* line, Setting id, qint64 value) {
      QTest::newRow(name) << QByteArray(line) << static_cast<int>(id) << value;
    };
    // Radio groups treat the two ends differently: a value below 0 selects nothing, -1, while one
    // past the end selects the last button, so 12 becomes 7.
    row("radio below 0", "[KS-H-148]\nSCL=-5", Setting::KsScl, -1);
    row("radio past the end", "[KS-H-148]\nSCL=12", Setting::KsScl, 7);
    row("status radio past the end", "[LC72131]\nDO=9", Setting::LcDo, 4);
    // A list does not clamp as a radio group does: an index out of range on either side gives -1,
    // no selection.
    row("list past the end", "[KS-H-148]\nAS=4", Setting::KsAs, -1);
    row("list below 0", "[Receiver]\nHWDelayMul=-1", Setting::RxHwDelayMul, -1);
    // Sliders clamp at both ends, so 25 becomes 20 and -3 becomes 0.
    row("slider above", "[Receiver]\nHWDelay=25", Setting::RxHwDelay, 20);
    row("slider below", "[Receiver]\nHWDelay=-3", Setting::RxHwDelay, 0);
    // Text that is no number leaves the default, 3, rather than turning into 0.
    row("not a number", "[KS-H-148]\nSCL=abc", Setting::KsScl, 3);
    row("hex", "[KS-H-148]\nSCL=0x5", Setting::KsScl, 5);
    row("mode 5 is AMIN", "[LC72131]\nMode=5", Setting::LcMode, 1);
    row("mode 0 is FMIN", "[LC72131]\nMode=0", Setting::LcMode, 0);
    // 300 is 256 + 44, and only the low byte, 44, is kept.
    row("CB low 8 bits", "[KS-H-148]\nCB=300", Setting::KsCb, 44);
    // The file holds the frequency as a signed 32-bit number: -1294967296 + 4294967296 =
    // 3000000000.
    row("frequency above 2^31", "[RX]\nFrequency=-1294967296", Setting::RxFrequency, 3000000000LL);
    row("check box 2", "[LC72131]\nBO1=2", Setting::LcBo1, 1);
    row("check box 0", "[LC72131]\nBO1=0", Setting::LcBo1, 0);
  }
  void StoredValuesTakeTheControlsRules() {
    QFETCH(QByteArray, line);
    QFETCH(int, setting);
    QFETCH(qint64, expected);
    ProfileFile file(Write(line));
    ReceiverSettings s;
    SettingsStore::Load(file, s);
    const auto id = static_cast<Setting>(setting);
    // Each kind is read through its own getter; radio groups, lists and sliders share Choice in
    // the default branch. A new kind that Choice does not serve needs a case of its own.
    switch (ReceiverSettings::Info(id).kind) {
      case SettingKind::kFrequency:
        QCOMPARE(static_cast<qint64>(s.Hz(id)), expected);
        break;
      case SettingKind::kByte:
        QCOMPARE(static_cast<qint64>(s.Byte(id)), expected);
        break;
      case SettingKind::kCheck:
      case SettingKind::kMode:
        QCOMPARE(static_cast<qint64>(s.Checked(id)), expected);
        break;
      default:
        QCOMPARE(static_cast<qint64>(s.Choice(id)), expected);
    }
  }

  void MaskedFieldsTakeWhatTheMaskAdmits() {
    // Each value is filtered character by character instead of being rejected whole. IF1 loses its
    // sixth digit, IF2 may keep a minus sign, ScanDelay drops the sign and keeps 5, and SQLDelay
    // stops after two digits.
    ProfileFile file(Write("[Receiver]\nIF1=123456\nIF2=-10700\nScanDelay=-5\nSQLDelay=123\n"));
    ReceiverSettings s;
    SettingsStore::Load(file, s);
    QCOMPARE(s.Text(Setting::RxIf1), QStringLiteral("12345"));
    QCOMPARE(s.Text(Setting::RxIf2), QStringLiteral("-10700"));
    QCOMPARE(s.Text(Setting::RxScanDelay), QStringLiteral("5"));
    QCOMPARE(s.Text(Setting::RxSqlDelay), QStringLiteral("12"));
  }

  // The monitoring check box's handler runs when the file changes its state,
  // before the S-meter choice is read.
  void MonitoringHandlerRunsBeforeUseAdc() {
    // Monitoring is checked by default, so the stored 0 is a real change and sets off the handler,
    // which disables the ADC choice and remembers it as still clear. UseADC=1 is then loaded into
    // the disabled box. Turning monitoring back on restores the remembered clear state over the
    // loaded one, so the last check depends on this order of loading.
    ProfileFile file(Write("[Receiver]\nKS_Monitor=0\nUseADC=1\n"));
    ReceiverSettings s;
    SettingsStore::Load(file, s);
    QVERIFY(!s.UseAdcEnabled());
    QVERIFY(s.Checked(Setting::RxUseAdc));
    s.SetChecked(Setting::RxKsMonitor, true);
    QVERIFY(s.UseAdcEnabled());
    QVERIFY(!s.Checked(Setting::RxUseAdc));  // the remembered choice was clear
  }

  void RoundTripKeepsForeignKeys() {
    const QString path = Write(
        "[Other]\r\nkeep=me\r\n"
        "[Receiver]\r\nNoKS=1\r\nUnknown=x\r\nIF1=45000\r\n"
        "[KS-H-148]\r\nCB=300\r\n"
        "[RX]\r\nFrequency=3000000000\r\n");
    ReceiverSettings s;
    {
      ProfileFile file(path);
      SettingsStore::Load(file, s);
    }
    QVERIFY(s.NoKS());
    // Set directly, so that the saved value does not depend on how Load took the unsigned text in
    // the file.
    s.SetHz(Setting::RxFrequency, 3000000000u);
    ProfileFile file(path);
    file.BeginUpdate();
    // Save returns the names of the fields it could not write; an empty list means that none were
    // left out.
    QVERIFY(SettingsStore::Save(file, s).isEmpty());
    file.EndUpdate();
    const QByteArray text = Read(path);
    QVERIFY(text.contains("[Other]\r\nkeep=me\r\n"));
    QVERIFY(text.contains("NoKS=1\r\n"));
    QVERIFY(text.contains("Unknown=x\r\n"));
    QVERIFY(text.contains("IF1=45000\r\n"));
    QVERIFY(text.contains("CB=44\r\n"));
    // The reverse of loading: 3000000000 - 4294967296 = -1294967296, so a frequency above
    // 2147483647 is stored as a negative number.
    QVERIFY(text.contains("Frequency=-1294967296\r\n"));
    // The input mode goes before the output ports.
    QVERIFY(text.indexOf("Mode=1") < text.indexOf("BO1=1"));
    // Every key of the table but NoKS is there; reading back gives the same.
    ProfileFile again(path);
    ReceiverSettings t;
    SettingsStore::Load(again, t);
    // NoKS passes the key check because the original file already had it, not because Save wrote
    // it. Text and Choice are both compared, since settings of different kinds show their value
    // through different getters.
    for (int i = 0; i < ReceiverSettings::kCount; ++i) {
      const auto id = static_cast<Setting>(i);
      const SettingInfo& info = ReceiverSettings::Info(id);
      QVERIFY2(again.KeyExists(info.section, info.key), info.key);
      QCOMPARE(t.Text(id), s.Text(id));
      QCOMPARE(t.Choice(id), s.Choice(id));
    }
  }

  // NoKS is only ever read: a file that lacks it does not get it, whatever
  // the setting holds.
  void NoKsIsNeverWritten_data() {
    QTest::addColumn<bool>("no_ks");
    QTest::newRow("set") << true;
    QTest::newRow("clear") << false;
  }
  void NoKsIsNeverWritten() {
    QFETCH(bool, no_ks);
    const QString path = Write("[Receiver]\r\nIF1=45000\r\n");
    ReceiverSettings s;
    s.SetChecked(Setting::RxNoKs, no_ks);
    ProfileFile file(path);
    file.BeginUpdate();
    QVERIFY(SettingsStore::Save(file, s).isEmpty());
    file.EndUpdate();
    const QByteArray text = Read(path);
    // Shows that Save did write its keys, so the missing NoKS below cannot come from a save that
    // did nothing.
    QVERIFY(text.contains("MaxFrequency="));
    QVERIFY2(!text.contains("NoKS"), text.constData());
  }

  // A numeric field without a number keeps its key as the file had it; the
  // later settings are still written and the field is named.
  void FieldWithoutNumberKeepsItsKey() {
    const QString path = Write("[Receiver]\nIF2=-10700\nScanDelay=7\n");
    ReceiverSettings s;
    // A lone minus sign and an empty string are two ways for a numeric field to hold no number,
    // and both must leave the stored key alone.
    s.SetText(Setting::RxIf2, QStringLiteral("-"));
    s.SetText(Setting::RxScanDelay, QString());
    // Comes after the two bad fields in the order of saving, so finding 123 in the file proves
    // that Save went on past them.
    s.SetHz(Setting::RxMaxFrequency, 123);
    ProfileFile file(path);
    const QStringList unsaved = SettingsStore::Save(file, s);
    // The fields are reported by their readable names, not their ini keys, and in the order in
    // which they are saved.
    QCOMPARE(unsaved, QStringList({QStringLiteral("ПЧ2"),
                                   QStringLiteral("длительность паузы перед продолжением "
                                                  "сканирования")}));
    ProfileFile again(path);
    QCOMPARE(again.ReadString("Receiver", "IF2", QString()), QStringLiteral("-10700"));
    QCOMPARE(again.ReadString("Receiver", "ScanDelay", QString()), QStringLiteral("7"));
    QCOMPARE(again.ReadInteger("Receiver", "MaxFrequency", 0), 123);
  }
};

VEXA_REGISTER_TEST(SettingsStoreTest)
#include "settings_store_test.moc"
