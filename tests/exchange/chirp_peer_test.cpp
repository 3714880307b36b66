/*
 * Checks the CHIRP format against CHIRP's own CSV driver in both directions. One test exports a
 * catalogue and has the driver read it; the other has the driver write a list and imports that.
 * Both go through Chirp, which runs a Python script as a child process, with memories passed as
 * JSON over its standard streams and the CSV file itself in a temporary folder. When Chirp returns
 * nothing, missing_ decides between a skip and a failure, so it must be set only where the peer is
 * absent.
 */
#include "catalogue/catalogue.h"
#include "core/number_text.h"
#include "exchange/catalogue_export.h"
#include "exchange/chirp_csv.h"
#include "exchange/exchange_file.h"
#include "exchange/import_plan.h"
#include "exchange_fixtures.h"
#include "support/test_registry.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using exchange_fixtures::Entries;
using exchange_fixtures::Row;
using exchange_fixtures::Rows;

namespace {

// What Python's universal newlines make of the line breaks in a field that
// CHIRP reads.
QString AsChirpReads(QString text) {
  // CR LF has to go first. The other way round its CR would become an LF of its own, and "a\r\nb"
  // would turn into two line breaks instead of one.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

}  // namespace

// Skips (or, where CHIRP is required, fails) when the driver is missing.
#define REQUIRE_CHIRP(result)                                                       \
  do {                                                                              \
    if (!(result)) {                                                                \
      if (!missing_.isEmpty() && qEnvironmentVariableIsEmpty("VEXA_REQUIRE_CHIRP")) \
        QSKIP(qPrintable(missing_));                                                \
      QFAIL("CHIRP's driver could not be run");                                     \
    }                                                                               \
  } while (false)

// The real peer: CHIRP's generic CSV driver from Debian's chirp package,
// through tests/exchange/chirp_peer.py. Without CHIRP the tests are skipped,
// unless VEXA_REQUIRE_CHIRP is set (./dev test sets it), when they fail.
class ChirpPeerTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  // Runs the driver; the JSON it printed, or null after a failed check.
  std::optional<QJsonDocument> Chirp(const QStringList& arguments, const QByteArray& input) {
    // The script is found through the source folder named in the environment. If it is not there,
    // missing_ stays empty and the test fails: that is a broken setup, not an absent CHIRP.
    const QString script = qEnvironmentVariable("VEXA_TEST_SOURCE_DIR") +
                           QStringLiteral("/tests/exchange/chirp_peer.py");
    if (!QFileInfo::exists(script)) {
      qWarning("no %s", qPrintable(script));
      return std::nullopt;
    }
    QString python = qEnvironmentVariable("VEXA_PYTHON3");
    // Debian's own Python: the one the chirp package installs into.
    if (python.isEmpty())
      python = QStringLiteral("/usr/bin/python3");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The JSON carries Cyrillic text, so the child's streams are set to UTF-8 whatever locale the
    // tests run under.
    environment.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(python, QStringList{script} + arguments);
    if (!process.waitForStarted(10000)) {
      qWarning("%s does not start", qPrintable(python));
      // A Python that does not start counts as an absent peer, and this text becomes the reason
      // for the skip.
      missing_ = QStringLiteral("no %1").arg(python);
      return std::nullopt;
    }
    process.write(input);
    // Closing the channel gives the script the end of its input; without it, a script that reads
    // to the end would wait until the timeout. For "read" the input is empty.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
      // Waiting after the kill lets the child end before the QProcess object is destroyed.
      process.kill();
      process.waitForFinished(5000);
      qWarning("CHIRP's driver did not finish within a minute");
      return std::nullopt;
    }
    const QByteArray err = process.readAllStandardError();
    // Code 77 is the script's way to say that CHIRP is absent, with the reason on its error
    // stream. It is tested before the general check, which would treat it as a failure like any
    // other non-zero code.
    if (process.exitCode() == 77) {
      missing_ = QString::fromUtf8(err).trimmed();
      return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
      qWarning("CHIRP's driver failed: %s", err.constData());
      return std::nullopt;
    }
    // Output that is not JSON gives a null document, not an empty optional. The reading test then
    // fails on its count of memories.
    return QJsonDocument::fromJson(process.readAllStandardOutput());
  }

  // Why the peer cannot be run, set when Python does not start or the script exits with 77. Empty
  // after any other failure, which REQUIRE_CHIRP then reports as an error even if
  // VEXA_REQUIRE_CHIRP is not set.
  QString missing_;

 private slots:
  // A reason left from one test would let the next one skip where it should fail.
  void init() { missing_.clear(); }

  // A file we export loads in CHIRP, every memory with the frequency, name
  // and skip we wrote, the rest of the comment in Comment, and no tone or
  // shift.
  void OurExportLoadsInChirp() {
    Catalogue catalogue;
    std::uint32_t hz = 144000000;
    int flags = 0;
    for (const QString& comment : exchange_fixtures::HardComments()) {
      // The two low bits of the counter give known and ignore, so the comments run through all
      // four combinations: 0 is neither, 1 known, 2 ignored, 3 both, and 4 starts again.
      catalogue.Append(number_text::HzToMHz(hz += 12500), flags & 1, (flags >> 1) & 1, comment);
      ++flags;
    }
    // One hertz above 1296 MHz needs all six decimals in the file, so a lost last digit would
    // show.
    catalogue.Append(number_text::HzToMHz(1296000001), 1, 1, QStringLiteral("23 см"));
    catalogue.Append(number_text::HzToMHz(27185000), 0, 0, QStringLiteral("CB 19"));
    // These pointers come from the catalogue itself, so nothing may be appended between collecting
    // them and making the export.
    QList<const FreqInfo*> all;
    for (qsizetype i = 0; i < catalogue.Size(); ++i)
      all.append(catalogue.At(i));
    const CatalogueExport::Result exported = CatalogueExport::Make(all);
    const QString path = dir_.filePath(QStringLiteral("ours.csv"));
    ExchangeFile::Write(path, ExchangeFormat::kChirp, exported.entries);

    const std::optional<QJsonDocument> loaded = Chirp({QStringLiteral("read"), path}, {});
    // Must stand before loaded is used. It is a macro because QSKIP and QFAIL return from the
    // function they are written in.
    REQUIRE_CHIRP(loaded);
    QCOMPARE(loaded->object().value(QStringLiteral("errors")).toArray().size(), 0);
    const QJsonArray memories = loaded->object().value(QStringLiteral("memories")).toArray();
    QCOMPARE(memories.size(), exported.entries.size());
    for (int i = 0; i < memories.size(); ++i) {
      // The expectation is taken from the exported entries, not from the order of the Append
      // calls, so the export may choose its own order.
      const ExchangeEntry& entry = exported.entries.at(i);
      const auto [name, comment] = ChirpCsv::SplitComment(entry.comment);
      const QJsonObject memory = memories.at(i).toObject();
      QCOMPARE(memory.value(QStringLiteral("number")).toInt(), i + 1);
      // JSON numbers are doubles, which hold whole hertz of this size exactly, so an exact
      // comparison is right.
      QCOMPARE(qint64(memory.value(QStringLiteral("freq")).toDouble()), entry.hz);
      QCOMPARE(memory.value(QStringLiteral("name")).toString(), name);
      QCOMPARE(memory.value(QStringLiteral("skip")).toString(),
               entry.ignore ? QStringLiteral("S") : QString());
      // CHIRP reads CR LF and CR as LF, so the expected comment gets the same treatment. The name
      // is compared unchanged because the split leaves no line break in it.
      QCOMPARE(memory.value(QStringLiteral("comment")).toString(), AsChirpReads(comment));
      // The export fills the tone columns with fixed values; CHIRP must still see a memory without
      // shift or tone.
      QCOMPARE(memory.value(QStringLiteral("duplex")).toString(), QString());
      QCOMPARE(memory.value(QStringLiteral("offset")).toInt(), 0);
      QCOMPARE(memory.value(QStringLiteral("tmode")).toString(), QString());
    }
  }

  // A file CHIRP writes imports here with the same frequencies, names,
  // comments and skips; its tones, shifts and modes are dropped.
  void ChirpsFileImportsHere() {
    // The first memory combines a comma, quotes, a semicolon and a line break with a shift and a
    // tone. The others cover skip P, a comment without a name, a split shift and a frequency below
    // the reception limits.
    const QJsonArray wanted{
        QJsonObject{{"freq", 145500000},
                    {"name", QStringLiteral("R1, \"Маяк\"")},
                    {"comment", QStringLiteral("ул. Ленина; крыша\nвторая строка")},
                    {"skip", "S"},
                    {"duplex", "-"},
                    {"offset", 600000},
                    {"tmode", "TSQL"},
                    {"ctone", 100.0}},
        QJsonObject{{"freq", 446006250},
                    {"name", "PMR 1"},
                    {"skip", "P"},
                    {"mode", "NFM"},
                    {"tuning_step", 6.25}},
        QJsonObject{{"freq", 433075000}, {"comment", QStringLiteral("только комментарий")}},
        QJsonObject{{"freq", 1296000001},
                    {"name", QStringLiteral("23 см")},
                    {"duplex", "split"},
                    {"offset", 1290000000}},
        QJsonObject{{"freq", 500000}, {"name", QStringLiteral("СВ")}, {"mode", "AM"}},
    };
    const QByteArray memories = QJsonDocument(wanted).toJson();
    const QString path = dir_.filePath(QStringLiteral("chirp.csv"));
    // The JSON returned is not used; a run that ended well is enough, and the file is judged by
    // reading it here.
    REQUIRE_CHIRP(Chirp({QStringLiteral("write"), path}, memories));

    const std::optional<ExchangeList> list = ExchangeFile::Read(path);
    QVERIFY(list.has_value());
    QCOMPARE(list->format, ExchangeFormat::kChirp);
    QCOMPARE(exchange_fixtures::Problems(list->problems), QStringList());
    // CHIRP's file has no Known column, so the flag follows the name: the third memory has only a
    // comment and is not known. Skip S gives ignore 1, and P gives 0.
    QCOMPARE(Rows(list->entries),
             (QStringList{Row(145500000, 1, 1, "R1, \"Маяк\"\nул. Ленина; крыша\nвторая строка"),
                          Row(446006250, 1, 0, "PMR 1"), Row(433075000, 0, 0, "только комментарий"),
                          Row(1296000001, 1, 0, "23 см"), Row(500000, 1, 0, "СВ")}));

    // And into an empty catalogue, as the import does it.
    Catalogue catalogue;
    // The limits are in hertz, 40 to 900 MHz. All five entries are expected in the catalogue
    // although 1296.000001 and 0.5 MHz lie outside, since the limits do not hold entries back. The
    // catalogue starts empty, so no entry can conflict.
    ImportPlan(catalogue, *list, 40000000, 900000000, QLatin1Char(',')).Apply(catalogue, false);
    QCOMPARE(catalogue.Size(), 5);
    const FreqInfo* r1 = catalogue.FindFreqInfo(number_text::HzToMHz(145500000));
    QVERIFY(r1 != nullptr);
    QCOMPARE(r1->Comment, QStringLiteral("R1, \"Маяк\"\nул. Ленина; крыша\nвторая строка"));
    QCOMPARE(r1->Ignore, 1);
  }
};

#undef REQUIRE_CHIRP

VEXA_REGISTER_TEST(ChirpPeerTest)
#include "chirp_peer_test.moc"
