#include "packaging/tool_run.h"
#include "support/test_registry.h"
#include "ui/vexa_application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>
#include <QXmlStreamReader>

namespace {

QString Source(const QString& path) {
  return QDir(qEnvironmentVariable("VEXA_TEST_SOURCE_DIR")).filePath(path);
}

QString MetainfoPath() {
  return Source(QStringLiteral("packaging/%1.metainfo.xml").arg(VexaApplication::AppId()));
}

QString DesktopPath() {
  return Source(QStringLiteral("resources/%1.desktop").arg(VexaApplication::AppId()));
}

// The texts of the elements `name` (with the attribute `attribute`=`value`
// when given) of an XML file.
QStringList Elements(const QString& path, const QString& name, const QString& attribute = {},
                     const QString& value = {}) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {QStringLiteral("<cannot read %1>").arg(path)};
  QStringList texts;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == name &&
        (attribute.isEmpty() || xml.attributes().value(attribute) == value)) {
      texts.append(xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
    }
  }
  return xml.hasError() ? QStringList{xml.errorString()} : texts;
}

}  // namespace

// The desktop entry and the software-centre entry against the freedesktop.org
// validators, and the names that tie them to the program.
class DesktopFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void MetainfoValidates() {
    const ToolRun run = ToolRun::Of(QStringLiteral("appstreamcli"),
                                    {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                     QStringLiteral("--no-color"), MetainfoPath()});
    QVERIFY2(run.code == 0, qPrintable(run.output));
  }

  void DesktopEntryValidates() {
    const ToolRun run = ToolRun::Of(QStringLiteral("desktop-file-validate"), {DesktopPath()});
    QVERIFY2(run.code == 0, qPrintable(run.output));
    // Hints are advice; warnings and errors are faults.
    QVERIFY2(!run.output.contains(QStringLiteral("error:")) &&
                 !run.output.contains(QStringLiteral("warning:")),
             qPrintable(run.output));
  }

  // One name everywhere: the metainfo's id, its launchable, the desktop
  // entry's file and icon, and the name the program gives the desktop.
  void OneApplicationId() {
    const QString id = VexaApplication::AppId();
    QCOMPARE(Elements(MetainfoPath(), QStringLiteral("id")), QStringList{id});
    QCOMPARE(Elements(MetainfoPath(), QStringLiteral("launchable"), QStringLiteral("type"),
                      QStringLiteral("desktop-id")),
             QStringList{id + QStringLiteral(".desktop")});
    QVERIFY(QFileInfo::exists(DesktopPath()));
    QSettings entry(DesktopPath(), QSettings::IniFormat);
    QCOMPARE(entry.value(QStringLiteral("Desktop Entry/Icon")).toString(), id);
    QCOMPARE(entry.value(QStringLiteral("Desktop Entry/Exec")).toString(), QStringLiteral("vexa"));
    QCOMPARE(QGuiApplication::desktopFileName(), id);
  }

  // Both languages, and screenshots that exist in the source tree.
  void MetainfoContent() {
    const QStringList summaries = Elements(MetainfoPath(), QStringLiteral("summary"));
    QCOMPARE(summaries.size(), 2);
    QCOMPARE(Elements(MetainfoPath(), QStringLiteral("summary"), QStringLiteral("xml:lang"),
                      QStringLiteral("ru"))
                 .size(),
             1);
    QVERIFY(!Elements(MetainfoPath(), QStringLiteral("p"), QStringLiteral("xml:lang"),
                      QStringLiteral("ru"))
                 .isEmpty());
    const QStringList images = Elements(MetainfoPath(), QStringLiteral("image"));
    QVERIFY(!images.isEmpty());
    for (const QString& url : images) {
      const QString marker = QStringLiteral("/docs/screenshots/");
      QVERIFY2(url.startsWith(QStringLiteral("https://")) && url.contains(marker), qPrintable(url));
      const QString file = url.mid(url.indexOf(marker) + 1);
      QVERIFY2(QFileInfo::exists(Source(file)), qPrintable(file));
    }
    QCOMPARE(Elements(MetainfoPath(), QStringLiteral("content_rating")).size(), 1);
    QVERIFY(!Elements(MetainfoPath(), QStringLiteral("release")).isEmpty());
  }

  // The icon's drawings are paths and shapes only: a text would depend on
  // the fonts installed.
  void IconsHoldNoText_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("full") << QStringLiteral("resources/vexa.svg");
    QTest::newRow("small") << QStringLiteral("resources/vexa_small.svg");
  }
  void IconsHoldNoText() {
    QFETCH(QString, file);
    QVERIFY(QFileInfo::exists(Source(file)));
    for (const char* name : {"text", "tspan", "textPath", "font", "image"})
      QVERIFY2(Elements(Source(file), QString::fromLatin1(name)).isEmpty(), name);
    QVERIFY(!Elements(Source(file), QStringLiteral("path")).isEmpty());
  }
};

VEXA_REGISTER_TEST(DesktopFilesTest)
#include "desktop_files_test.moc"
