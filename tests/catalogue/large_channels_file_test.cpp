#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "core/profile_file.h"
#include "support/growth_check.h"
#include "support/recording_notices.h"
#include "support/test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Hostile sizes: a channels file far larger than any catalogue, and one line
// of megabytes, load in time linear in their size and in memory a small
// multiple of it.
class LargeChannelsFileTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  QString Path() const { return dir_.filePath(QStringLiteral("channels.ini")); }

  // Loads the file as the program does at start-up.
  static qsizetype Load(const QString& path, Catalogue& catalogue) {
    ProfileFile file(path);
    RecordingNotices notices;
    CatalogueFile(file, notices, QLatin1Char(',')).LoadCatalogue(catalogue);
    return catalogue.Size();
  }

 private slots:
  void init() { VEXA_SKIP_UNLESS_GROWTH_MEASURABLE(); }

  void FiftyMegabytes() {
    qint64 written = 0;
    const auto prepare = [&](qint64 size) {
      QFile file(Path());
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      QByteArray chunk = "[Channels]\r\n";
      qint64 bytes = 0;
      written = 0;
      while (bytes + chunk.size() < size) {
        chunk += QByteArray::number(100000000 + written * 25) + "=*! Канал " +
                 QByteArray::number(written) + "\r\n";
        ++written;
        if (chunk.size() > (1 << 20)) {
          bytes += file.write(chunk);
          chunk.clear();
        }
      }
      file.write(chunk);
    };
    qsizetype loaded = 0;
    const auto work = [&] {
      Catalogue catalogue;
      loaded = Load(Path(), catalogue);
    };
    VEXA_CHECK_GROWTH("channels file", 50'000'000, 16, prepare, work);
    QCOMPARE(loaded, written);
  }

  // One entry whose comment is megabytes long, the whole file a single line.
  void TenMegabyteLine() {
    qint64 comment = 0;
    const auto prepare = [&](qint64 size) {
      QFile file(Path());
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      const QByteArray head = "[Channels]\n145500000=*! ";
      file.write(head);
      comment = size - head.size();
      file.write(QByteArray(comment, 'x'));
    };
    QString loaded;
    const auto work = [&] {
      Catalogue catalogue;
      if (Load(Path(), catalogue) == 1)
        loaded = catalogue.At(0)->Comment;
    };
    VEXA_CHECK_GROWTH("channels file line", 10'000'000, 12, prepare, work);
    QCOMPARE(loaded.size(), comment);
  }
};

VEXA_REGISTER_TEST(LargeChannelsFileTest)
#include "large_channels_file_test.moc"
