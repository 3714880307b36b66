/*
 * Builds the Debian package once, unpacks it into a temporary folder and inspects the result with
 * Qt's file classes and outside tools. initTestCase leaves the package's path in deb_ and the
 * unpacked tree in root_, and the test functions only read them. QTest runs initTestCase first and
 * runs no test function if it fails, so they can rely on both. Tools go through ToolRun, whose
 * output becomes the failure message.
 */
#include "packaging/tool_run.h"
#include "support/test_registry.h"
#include "ui/vexa_application.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// The Debian package as `cpack -G DEB` makes it from this build, unpacked as
// dpkg would install it.
class DebianPackageTest : public QObject {
  Q_OBJECT

  QTemporaryDir work_;
  QString deb_;
  QString root_;

  // The path must be relative, without a leading slash: QDir::filePath returns an absolute path
  // unchanged, and the test would then look at the host system instead of the unpacked tree.
  QString Installed(const QString& path) const { return QDir(root_).filePath(path); }

 private slots:
  void initTestCase() {
    QVERIFY(work_.isValid());
    // Its own package folder: the build's is left alone.
    const ToolRun cpack = ToolRun::Of(
        QStringLiteral(VEXA_CPACK_COMMAND),
        {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
         QStringLiteral(VEXA_BINARY_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), work_.path()},
        QStringLiteral(VEXA_BINARY_DIR), 120000);
    QVERIFY2(cpack.code == 0, qPrintable(cpack.output));
    const QStringList debs = QDir(work_.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // Must come before debs.first(), which needs a list that is not empty.
    QCOMPARE(debs.size(), 1);
    deb_ = QDir(work_.path()).filePath(debs.first());
    root_ = work_.filePath(QStringLiteral("root"));
    // The option -x only extracts the files: nothing is installed on the host and no maintainer
    // script runs.
    const ToolRun unpack =
        ToolRun::Of(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb_, root_});
    QVERIFY2(unpack.code == 0, qPrintable(unpack.output));
  }

  void InstallsIntoUsr() {
    const QString id = VexaApplication::AppId();
    const QStringList files = {
        QStringLiteral("usr/bin/vexa"),
        QStringLiteral("usr/share/applications/%1.desktop").arg(id),
        QStringLiteral("usr/share/metainfo/%1.metainfo.xml").arg(id),
        QStringLiteral("usr/share/icons/hicolor/scalable/apps/%1.svg").arg(id),
        QStringLiteral("usr/share/doc/vexa/README.md"),
    };
    for (const QString& file : files)
      QVERIFY2(QFileInfo(Installed(file)).isFile(), qPrintable(file));
    QVERIFY(QFileInfo(Installed(QStringLiteral("usr/bin/vexa"))).isExecutable());
    // Nothing beside /usr.
    QCOMPARE(QDir(root_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("usr")});
  }

  void IconsAtTheThemeSizes() {
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
      // The first arg() fills both places of %1, so 48 gives 48x48, and the second fills %2.
      const QString file = QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png")
                               .arg(size)
                               .arg(VexaApplication::AppId());
      const QImage image(Installed(file));
      // A missing or undecodable file gives a null image, whose pixels must not be read.
      QVERIFY2(!image.isNull(), qPrintable(file));
      QCOMPARE(image.size(), QSize(size, size));
      // A drawing, transparent around it.
      QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
      // A point on the middle column, three quarters down, must be fully opaque: (8, 12) at size
      // 16, (128, 192) at 256.
      QCOMPARE(qAlpha(image.pixel(size / 2, size * 3 / 4)), 255);
    }
  }

  void ProgramIsStripped() {
    const ToolRun file =
        ToolRun::Of(QStringLiteral("file"), {QStringLiteral("-b"), Installed("usr/bin/vexa")});
    QVERIFY2(file.code == 0, qPrintable(file.output));
    // The tool can exit with 0 for a file it does not recognise, so the exit code alone proves
    // little.
    QVERIFY2(file.output.contains(QStringLiteral("ELF")), qPrintable(file.output));
    // The comma matters: an unstripped program is reported as ", not stripped", which also
    // contains the word "stripped".
    QVERIFY2(file.output.contains(QStringLiteral(", stripped")), qPrintable(file.output));
  }

  // Depends as dpkg-shlibdeps works it out from what the program links.
  void DependsOnTheLinkedLibraries() {
    const ToolRun fields = ToolRun::Of(QStringLiteral("dpkg-deb"),
                                       {QStringLiteral("-f"), deb_, QStringLiteral("Package"),
                                        QStringLiteral("Depends"), QStringLiteral("Section")});
    QVERIFY2(fields.code == 0, qPrintable(fields.output));
    // With several fields asked for, dpkg-deb prints each with its name, hence "Package: vexa".
    // The "(>=" demands a minimum version; libqt6sql6-sqlite is matched by name alone, being a
    // plugin that Qt loads at run time.
    for (const char* needed : {"Package: vexa", "libqt6widgets6 (>=", "libqt6svg6 (>=",
                               "libqt6network6 (>=", "libqt6sql6 (>=", "libqt6charts6 (>=",
                               "libsqlite3-0 (>=", "libqt6sql6-sqlite", "libc6 (>=",
                               "Section: hamradio"})
      QVERIFY2(fields.output.contains(QString::fromLatin1(needed)), qPrintable(fields.output));
  }

  // The installed tree as software centres read it: the metainfo with its
  // desktop entry and icon beside it.
  void TreeValidates() {
    const ToolRun tree = ToolRun::Of(QStringLiteral("appstreamcli"),
                                     {QStringLiteral("validate-tree"), QStringLiteral("--no-net"),
                                      QStringLiteral("--no-color"), root_});
    QVERIFY2(tree.code == 0, qPrintable(tree.output));
    const ToolRun entry = ToolRun::Of(
        QStringLiteral("desktop-file-validate"),
        {Installed(
            QStringLiteral("usr/share/applications/%1.desktop").arg(VexaApplication::AppId()))});
    QVERIFY2(entry.code == 0, qPrintable(entry.output));
  }
};

VEXA_REGISTER_TEST(DebianPackageTest)
#include "debian_package_test.moc"
