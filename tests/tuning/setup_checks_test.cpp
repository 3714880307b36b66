/*
 * Drives the checks made when a settings field is left: the two intermediate frequencies and the
 * minimum and maximum frequency. An accepted intermediate frequency stays as typed and a rejected
 * one is replaced, while a refused limit never reaches the settings. Each test writes its own
 * profile, builds SetupChecks on it with fresh settings and a RecordingNotices, then compares the
 * result, the stored setting and the notices. The functions ending in _data supply the rows, and
 * the slot of the same name runs once for each row.
 */
#include "tuning/setup_checks.h"
#include "core/conversion_error.h"
#include "core/profile_file.h"
#include "support/file_bytes.h"
#include "support/recording_notices.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class SetupChecksTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  // The temporary folder lives as long as the test object, so all rows use the same path; a row
  // must write its text before its ProfileFile is built.
  QString Write(const QByteArray& text) {
    return WriteFileBytes(dir_.filePath(QStringLiteral("checks.ini")), text);
  }

 private slots:
  // A rejected value comes back from the settings file, which holds what the
  // program started with (or the default when it has no key).
  void IntermediateFrequencies_data() {
    QTest::addColumn<int>("setting");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");  // empty: accepted as typed

    // The setting travels through the table as an int, and the test casts it back.
    const int if1 = static_cast<int>(Setting::RxIf1);
    const int if2 = static_cast<int>(Setting::RxIf2);
    // The stored 45000 and -10700 differ from the defaults 38000 and 10700 expected in the rows
    // without a key, so a row shows which source the restored value came from.
    const QByteArray stored = "[Receiver]\nIF1=45000\nIF2=-10700\n";
    // The values are in kHz: 20000 and 50000 are the 20 and 50 MHz of the warning, and both ends
    // are allowed.
    QTest::newRow("IF1 20000") << if1 << stored << "20000"
                               << "";
    QTest::newRow("IF1 50000") << if1 << stored << "50000"
                               << "";
    QTest::newRow("IF1 19999") << if1 << stored << "19999"
                               << "45000";
    QTest::newRow("IF1 50001") << if1 << stored << "50001"
                               << "45000";
    // Five digits like a valid entry, but the value is 9000, so it is the number that decides and
    // not the length of the text.
    QTest::newRow("IF1 09000") << if1 << stored << "09000"
                               << "45000";
    QTest::newRow("IF1 no key") << if1 << QByteArray() << "19999"
                                << "38000";
    // The sign is free and the size is bounded: 400 to 30000 either way. That leaves a gap around
    // zero, in which -399, 0 and 399 are rejected.
    QTest::newRow("IF2 -10700") << if2 << stored << "-10700"
                                << "";
    QTest::newRow("IF2 400") << if2 << stored << "400"
                             << "";
    QTest::newRow("IF2 -400") << if2 << stored << "-400"
                              << "";
    // The plus sign must survive, because an accepted text is not rewritten in a normal form.
    QTest::newRow("IF2 +400") << if2 << stored << "+400"
                              << "";
    QTest::newRow("IF2 30000") << if2 << stored << "30000"
                               << "";
    QTest::newRow("IF2 -30000") << if2 << stored << "-30000"
                                << "";
    QTest::newRow("IF2 399") << if2 << stored << "399"
                             << "-10700";
    QTest::newRow("IF2 -399") << if2 << stored << "-399"
                              << "-10700";
    QTest::newRow("IF2 30001") << if2 << stored << "30001"
                               << "-10700";
    QTest::newRow("IF2 0") << if2 << stored << "0"
                           << "-10700";
    QTest::newRow("IF2 no key") << if2 << QByteArray() << "-30001"
                                << "10700";
  }
  void IntermediateFrequencies() {
    QFETCH(int, setting);
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    const auto id = static_cast<Setting>(setting);
    ProfileFile profile(Write(file));
    ReceiverSettings settings;
    RecordingNotices notices;
    SetupChecks checks(settings, profile, notices, QLatin1Char(','));
    // The check takes no argument: it works on the text already in the settings, so a rejection
    // has to overwrite that text.
    settings.SetText(id, typed);

    const bool accepted =
        id == Setting::RxIf1 ? checks.IF1_MaskEditExit() : checks.IF2_MaskEditExit();
    QCOMPARE(accepted, after.isEmpty());
    // For a rejected row this proves the restore: 19999 typed over a stored 45000 must read 45000
    // afterwards.
    QCOMPARE(settings.Text(id), accepted ? typed : after);
    if (accepted) {
      QVERIFY(notices.notices.isEmpty());
    } else {
      QCOMPARE(notices.notices.size(), 1);
      QCOMPARE(notices.notices[0].first, 1);
      QCOMPARE(notices.notices[0].second,
               id == Setting::RxIf1 ? QStringLiteral("Введено недопустимое значение ПЧ1!\n"
                                                     "(Допустимы значения от 20 до 50 МГц)")
                                    : QStringLiteral("Введено недопустимое значение ПЧ2!\n"
                                                     "(Допустимы значения от 400 до 30000 кГц "
                                                     "с учетом знака)"));
    }
  }

  // No number at all is not checked here: the conversion fails and the text
  // stays for the user to mend.
  void IfWithoutNumber_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("minus") << "-";
    QTest::newRow("plus") << "+";
  }
  void IfWithoutNumber() {
    QFETCH(QString, typed);
    // The file holds a usable IF2, so a check that treated the missing number as a rejected value
    // would bring back -10700 and fail the comparison below.
    ProfileFile profile(Write("[Receiver]\nIF2=-10700\n"));
    ReceiverSettings settings;
    RecordingNotices notices;
    SetupChecks checks(settings, profile, notices, QLatin1Char(','));
    settings.SetText(Setting::RxIf2, typed);
    // The exception has to leave before anything is restored or shown.
    QVERIFY_THROWS_EXCEPTION(ConversionError, checks.IF2_MaskEditExit());
    QCOMPARE(settings.Text(Setting::RxIf2), typed);
    QVERIFY(notices.notices.isEmpty());
  }

  void Limits_data() {
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("minimum");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("hz");  // -1: refused, the limit unchanged
    QTest::addColumn<QString>("warning");

    // Each row runs with both program separators. Typed text may use a comma or a point in either
    // case; of the warnings, only the range text follows the separator.
    for (const QChar sep : {QLatin1Char(','), QLatin1Char('.')}) {
      const QByteArray s(1, static_cast<char>(sep.unicode()));
      const QString characters = SetupChecks::LimitCharactersWarning();
      const QString range = QStringLiteral(
                                "Неверно указаны предельные частоты!\n"
                                "Допустимы значения от 0 до 4294") +
                            sep + QStringLiteral("967295 МГц.");
      QTest::newRow("comma " + s) << sep << true << "27,5" << 27500000ll << QString();
      QTest::newRow("point " + s) << sep << true << "27.5" << 27500000ll << QString();
      QTest::newRow("blanks " + s) << sep << false << " 433,92 " << 433920000ll << QString();
      // 0.0000019 MHz is 1.9 Hz, and the expected 1 shows that the part below a hertz is cut off,
      // not rounded to 2.
      QTest::newRow("truncated " + s) << sep << false << "0,0000019" << 1ll << QString();
      QTest::newRow("zero " + s) << sep << true << "0" << 0ll << QString();
      // Text with letters, two separators or nothing in it gets the warning about characters. A
      // number that can be read but does not fit, such as -1 or 1e30, gets the range warning
      // instead.
      QTest::newRow("letters " + s) << sep << true << "27,5 МГц" << -1ll << characters;
      QTest::newRow("two separators " + s) << sep << false << "1,2.3" << -1ll << characters;
      QTest::newRow("empty " + s) << sep << false << "" << -1ll << characters;
      QTest::newRow("negative " + s) << sep << true << "-1" << -1ll << range;
      // 4294967295 Hz is the largest value a 32-bit unsigned limit can hold, and it is still
      // accepted.
      QTest::newRow("top " + s) << sep << false << "4294,967295" << 4294967295ll << QString();
      // This is 4294967297 Hz, which would wrap to 1 if narrowed to 32 bits, so the range has to
      // be tested before the conversion.
      QTest::newRow("beyond 32 bits " + s) << sep << false << "4294,967297" << -1ll << range;
      QTest::newRow("exponent " + s) << sep << false << "1e30" << -1ll << range;
    }
  }
  void Limits() {
    QFETCH(QChar, separator);
    QFETCH(bool, minimum);
    QFETCH(QString, text);
    QFETCH(qint64, hz);
    QFETCH(QString, warning);
    ProfileFile profile(Write(QByteArray()));
    ReceiverSettings settings;
    RecordingNotices notices;
    SetupChecks checks(settings, profile, notices, separator);
    const Setting id = minimum ? Setting::RxMinFrequency : Setting::RxMaxFrequency;
    const Setting other = minimum ? Setting::RxMaxFrequency : Setting::RxMinFrequency;
    const std::uint32_t before = settings.Hz(id);
    // The other limit is remembered too, so that a check writing to the wrong setting is caught.
    const std::uint32_t other_before = settings.Hz(other);

    QCOMPARE(checks.MinMaxFreq_EditExit(id, text), hz >= 0);
    // A refused row expects the value read before the call, so the -1 marker is never cast to an
    // unsigned number.
    QCOMPARE(settings.Hz(id), hz >= 0 ? static_cast<std::uint32_t>(hz) : before);
    QCOMPARE(settings.Hz(other), other_before);
    if (warning.isEmpty()) {
      QVERIFY(notices.notices.isEmpty());
    } else {
      QCOMPARE(notices.notices.size(), 1);
      QCOMPARE(notices.notices[0].first, 1);
      QCOMPARE(notices.notices[0].second, warning);
    }
  }

  // The limits are not compared with each other.
  void MinimumAboveMaximum() {
    ProfileFile profile(Write(QByteArray()));
    ReceiverSettings settings;
    RecordingNotices notices;
    SetupChecks checks(settings, profile, notices, QLatin1Char(','));
    QVERIFY(checks.MinMaxFreq_EditExit(Setting::RxMaxFrequency, QStringLiteral("100")));
    // The maximum is already down at 100 MHz, so this minimum of 500 MHz crosses it, and it must
    // still be stored without a notice.
    QVERIFY(checks.MinMaxFreq_EditExit(Setting::RxMinFrequency, QStringLiteral("500")));
    QCOMPARE(settings.MinFrequency(), 500000000u);
    QCOMPARE(settings.MaxFrequency(), 100000000u);
    QVERIFY(notices.notices.isEmpty());
  }
};

// Defines a static object whose constructor adds a factory for the class to the registry, which is
// how the shared main function finds it.
VEXA_REGISTER_TEST(SetupChecksTest)
#include "setup_checks_test.moc"
