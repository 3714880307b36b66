/*
 * Checks which folder ConfigLocation::For picks for the settings, and that vexa.ini and
 * channels.ini both lie in it. Each row sets up a program folder, the environment and an optional
 * override inside one temporary directory, then compares the paths. The rows give the order of
 * precedence: the override, a vexa.ini beside the executable, XDG_CONFIG_HOME, then .config under
 * HOME.
 */
#include "core/config_location.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Where the settings file and the catalogue live.
class ConfigLocationTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // The environment belongs to the whole process, so the values that the rows overwrite are kept
  // here.
  QByteArray saved_xdg_;
  QByteArray saved_home_;

  // Takes a parameter and is no slot, so Qt Test does not run it as a test, unlike its overload
  // Folder().
  QString Folder(const QString& name) const { return QDir(dir_.path()).absoluteFilePath(name); }

 private slots:
  void initTestCase() {
    saved_xdg_ = qgetenv("XDG_CONFIG_HOME");
    saved_home_ = qgetenv("HOME");
  }
  void cleanupTestCase() {
    qputenv("XDG_CONFIG_HOME", saved_xdg_);
    qputenv("HOME", saved_home_);
  }

  void Folder_data() {
    QTest::addColumn<bool>("ini_beside");   // a vexa.ini stands beside the executable
    QTest::addColumn<QString>("xdg");       // XDG_CONFIG_HOME; empty: not set
    QTest::addColumn<QString>("override");  // VEXA_CONFIG_DIR; empty: not set
    QTest::addColumn<QString>("expected");
    QTest::newRow("writable program folder") << false << "xdg"
                                             << ""
                                             << "xdg/vexa";
    QTest::newRow("no XDG_CONFIG_HOME") << false << ""
                                        << ""
                                        << "home/.config/vexa";
    QTest::newRow("settings copied beside the program") << true << "xdg"
                                                        << ""
                                                        << "bin";
    // The override wins even over a vexa.ini beside the program, and is used as given, with no
    // "vexa" folder added below it.
    QTest::newRow("VEXA_CONFIG_DIR") << true << "xdg"
                                     << "mine"
                                     << "mine";
  }
  void Folder() {
    QFETCH(bool, ini_beside);
    QFETCH(QString, xdg);
    QFETCH(QString, override);
    QFETCH(QString, expected);
    const QString bin = Folder(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    // All rows share this folder, so a vexa.ini left by an earlier row would decide a later one.
    QFile::remove(bin + QStringLiteral("/vexa.ini"));
    if (ini_beside)
      QVERIFY(!WriteFileBytes(bin + QStringLiteral("/vexa.ini"), "[RX]\r\n").isNull());
    if (xdg.isEmpty())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", Folder(xdg).toUtf8());
    qputenv("HOME", Folder(QStringLiteral("home")).toUtf8());

    const ConfigLocation location = ConfigLocation::For(
        bin + QStringLiteral("/vexa"), override.isEmpty() ? QString() : Folder(override));
    QCOMPARE(location.Directory(), Folder(expected));
    QCOMPARE(location.SettingsPath(), Folder(expected) + QStringLiteral("/vexa.ini"));
    QCOMPARE(location.ChannelsPath(), Folder(expected) + QStringLiteral("/channels.ini"));
    // The test creates only bin, so in the other rows the folder must come from ConfigLocation
    // itself.
    QVERIFY(QFileInfo(location.Directory()).isDir());
    // Nothing is put beside the program unless the user put it there.
    QCOMPARE(QDir(bin).entryList(QDir::Files).size(), ini_beside ? 1 : 0);
  }
};

VEXA_REGISTER_TEST(ConfigLocationTest)
#include "config_location_test.moc"
