/*
 * Checks how the remote control settings are read from an ini file and written back. Each case
 * writes its text to a file in a temporary directory, opens it as a ProfileFile and compares what
 * RemoteSettings::Load returns. A value that cannot be used falls back to the default of its own
 * field and adds one message to the problem list, while the other fields keep what the file says.
 * The last test goes the other way, through Save and a second reading.
 */
#include "remote/remote_settings.h"
#include "core/profile_file.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class RemoteSettingsTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  // Each case uses the same path, so the text has to be written before a ProfileFile is opened on
  // it. The returned path goes straight to the ProfileFile constructor.
  QString WriteFile(const QByteArray& text) {
    return WriteFileBytes(dir_.filePath(QStringLiteral("vexa.ini")), text);
  }

 private slots:
  void Load_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("problem");  // a piece of the one problem, or empty
    // A missing section is no problem: the defaults apply silently, with the server off.
    QTest::newRow("no section") << QByteArray("[RX]\r\nStep=25\r\n") << false << "127.0.0.1" << 4532
                                << QString();
    QTest::newRow("all set") << QByteArray(
                                    "[Remote]\r\nEnabled=1\r\nAddress=0.0.0.0\r\nPort=4533\r\n")
                             << true << "0.0.0.0" << 4533 << QString();
    // Section and key names match in lower case too, and the blanks around the address are
    // dropped.
    QTest::newRow("IPv6") << QByteArray("[remote]\nenabled=1\naddress= ::1 \nport=4532\n") << true
                          << "::1" << 4532 << QString();
    // An empty value counts as not set: the default is taken and nothing is reported.
    QTest::newRow("empty values") << QByteArray("[Remote]\nEnabled=1\nAddress=\nPort=\n") << true
                                  << "127.0.0.1" << 4532 << QString();
    QTest::newRow("port zero") << QByteArray("[Remote]\nPort=0\n") << false << "127.0.0.1" << 4532
                               << QStringLiteral("«0»");
    // One more than a 16-bit port can hold; cut to 16 bits it would turn into 0. The message names
    // the allowed range.
    QTest::newRow("port too big") << QByteArray("[Remote]\nPort=65536\n") << false << "127.0.0.1"
                                  << 4532 << QStringLiteral("от 1 до 65535");
    // The whole text must be a number: the leading 45 is not taken as the port.
    QTest::newRow("port not a number") << QByteArray("[Remote]\nPort=45x\n") << false << "127.0.0.1"
                                       << 4532 << QStringLiteral("«45x»");
    QTest::newRow("port highest") << QByteArray("[Remote]\nPort=65535\n") << false << "127.0.0.1"
                                  << 65535 << QString();
    // Names are not looked up, only IP addresses count. The server stays enabled, but on the
    // loopback address.
    QTest::newRow("host name") << QByteArray("[Remote]\nEnabled=1\nAddress=my-pc\n") << true
                               << "127.0.0.1" << 4532 << QStringLiteral("«my-pc»");
    QTest::newRow("bad IPv4") << QByteArray("[Remote]\nAddress=127.0.0.256\n") << false
                              << "127.0.0.1" << 4532
                              << QStringLiteral("Используется адрес 127.0.0.1");
  }
  void Load() {
    QFETCH(QByteArray, file);
    QFETCH(bool, enabled);
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(QString, problem);
    ProfileFile profile(WriteFile(file));
    QStringList problems;
    const RemoteSettings settings = RemoteSettings::Load(profile, &problems);
    QCOMPARE(settings.enabled, enabled);
    QCOMPARE(settings.address, address);
    QCOMPARE(int(settings.port), port);
    if (problem.isEmpty()) {
      QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    } else {
      // One bad value gives exactly one message, so the user is not told twice.
      QCOMPARE(problems.size(), 1);
      QVERIFY2(problems[0].contains(problem), qPrintable(problems[0]));
    }
  }

  // The IF bandwidth clients are told: 1 to 1000 kHz, else the default.
  void IfBandwidth_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("khz");
    QTest::addColumn<bool>("problem");
    QTest::newRow("absent") << QByteArray("[Remote]\nEnabled=1\n") << 15 << false;
    QTest::newRow("12") << QByteArray("[Remote]\nIFBW=12\n") << 12 << false;
    QTest::newRow("1000") << QByteArray("[Remote]\nIFBW=1000\n") << 1000 << false;
    // 0 and 1001 lie just outside the range. They are not clamped to 1 or 1000 but replaced by the
    // default of 15.
    QTest::newRow("0") << QByteArray("[Remote]\nIFBW=0\n") << 15 << true;
    QTest::newRow("1001") << QByteArray("[Remote]\nIFBW=1001\n") << 15 << true;
    QTest::newRow("not a number") << QByteArray("[Remote]\nIFBW=12k\n") << 15 << true;
  }
  void IfBandwidth() {
    QFETCH(QByteArray, file);
    QFETCH(int, khz);
    QFETCH(bool, problem);
    ProfileFile profile(WriteFile(file));
    QStringList problems;
    QCOMPARE(int(RemoteSettings::Load(profile, &problems).ifbw_khz), khz);
    QCOMPARE(problems.size(), problem ? 1 : 0);
  }

  void SaveRoundTripKeepsOtherSections() {
    const QString path = WriteFile("[RX]\r\nStep=25\r\n");
    ProfileFile file(path);
    RemoteSettings settings;
    settings.enabled = true;
    settings.address = QStringLiteral("192.168.1.10");
    settings.port = 14532;
    settings.ifbw_khz = 30;
    settings.Save(file);

    // A second ProfileFile on the same path: the values must have reached the file, not just the
    // first object.
    ProfileFile again(path);
    const RemoteSettings read = RemoteSettings::Load(again);
    QCOMPARE(read.enabled, true);
    QCOMPARE(read.address, QStringLiteral("192.168.1.10"));
    QCOMPARE(int(read.port), 14532);
    QCOMPARE(int(read.ifbw_khz), 30);
    QCOMPARE(again.ReadString(QStringLiteral("RX"), QStringLiteral("Step"), QString()),
             QStringLiteral("25"));
  }
};

VEXA_REGISTER_TEST(RemoteSettingsTest)
#include "remote_settings_test.moc"
