/*
 * Drives the catalogue's import and export commands the way a command line would and checks exit
 * codes, messages and the files left on disk. Tests call the command inside the test process
 * through Run, except the last one, which starts the built program with QProcess. Each test gets
 * its own sandbox folder, so whatever a command needs (channels.ini, settings, the list) has to be
 * written there before it runs. Results are read back from disk, by loading channels.ini anew or
 * comparing its bytes. The exit codes expected are 0 for done, 1 for a command that failed and 2
 * for wrong arguments.
 */
#include "exchange/catalogue_command.h"
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "core/instance_lock.h"
#include "core/number_text.h"
#include "core/profile_file.h"
#include "core/text_encoding.h"
#include "exchange/exchange_file.h"
#include "exchange_fixtures.h"
#include "support/file_bytes.h"
#include "support/program_sandbox.h"
#include "support/recording_notices.h"
#include "support/test_registry.h"
#include "ui/vexa_main.h"

#include <QProcess>
#include <QTest>
#include <QTextStream>

using exchange_fixtures::Entries;
using exchange_fixtures::Row;
using exchange_fixtures::Rows;

namespace {

// The user's catalogue, as the program wrote it.
const QByteArray kChannels =
    "[Channels]\r\n145500000=*  R1\r\n145600000=*  старый\r\n433075000= ! свое\r\n";

// A CHIRP list: one entry equal, one in conflict, one new, one outside the
// limits, one line that cannot be read.
const QByteArray kChirpList =
    "Location,Name,Frequency,Skip,Comment,Known\r\n"
    "1,R1,145.500000,,,1\r\n"
    "2,новый,145.600000,S,,1\r\n"
    "3,,146.000000,,,0\r\n"
    "4,CB,27.185000,,,1\r\n"
    "5,плохая,частота,,,1\r\n";

// Lets expected entries be written in whole hertz while FreqInfo takes MHz as a double. Inside the
// class the member Mhz hides this function, so it serves Entry alone.
double Mhz(std::uint32_t hz) {
  return number_text::HzToMHz(hz);
}

// Builds the expected text with the same fixtures that turn a loaded catalogue into text, so both
// sides of a comparison have one form.
QString Entry(std::uint32_t hz, int known, int ignore, const QString& comment) {
  return exchange_fixtures::Entry(FreqInfo(Mhz(hz), known, ignore, comment));
}

}  // namespace

// box_ lives for one test or one data row; out_ and err_ hold the texts of the latest Run only.
class CatalogueCommandTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramSandbox> box_;
  // What the last Run wrote to its two streams. A test that runs several commands must check these
  // before the next Run clears them.
  QString out_;
  QString err_;

  // Valid only between init and cleanup, while box_ exists. The path is formed whether or not the
  // file is there, so tests also use it to check that no file appeared.
  QString Channels() const { return box_->Path(QStringLiteral("channels.ini")); }

  // Runs the command in this process and returns its exit code. The first argument stands where
  // argv[0] would be, so tests pass only what follows the program name. The streams write into the
  // member strings and end with this call, so the texts are complete when the caller compares
  // them.
  int Run(const QStringList& arguments) {
    out_.clear();
    err_.clear();
    QTextStream out(&out_);
    QTextStream err(&err_);
    return CatalogueCommand::Run(QStringList{QStringLiteral("vexa")} + arguments, out, err);
  }

  // The catalogue as the program would load it at its next start.
  QStringList Catalogued() const {
    // Everything here is built afresh from the file, so an import that changed only its own memory
    // would not pass. The catalogue is sorted before it is turned into text, which lets the
    // expected lists stand in ascending frequency whatever order the file has.
    ProfileFile file(Channels());
    RecordingNotices notices;
    Catalogue catalogue;
    CatalogueFile(file, notices, number_text::SystemSeparator()).LoadCatalogue(catalogue);
    catalogue.Sort();
    return Entries(catalogue);
  }

  // Formats with the system's decimal separator, as the messages do: 27.185 becomes "27,185" where
  // the separator is a comma. A fixed text would make the tests depend on the machine's locale.
  QString Mhz(double mhz) const {
    return number_text::FormatReal(mhz, number_text::SystemSeparator());
  }

 private slots:
  // Qt Test calls init and cleanup around each data row too, so the "keep" row leaves nothing
  // behind for "replace".
  void init() { box_ = std::make_unique<ProgramSandbox>(); }
  void cleanup() { box_.reset(); }

  // The new entries always come in; the conflicting one changes only with
  // --replace; the catalogue's other entries stay as they were.
  void ImportKeepsOrReplaces_data() {
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("result");
    // In channels.ini "*" gives known 1 and "!" gives ignore 1. From the list, 27.185 and 146 MHz
    // are added, 145.5 is equal, and 145.6 keeps its old comment: 3 entries grow to 5. CB comes in
    // although it lies outside the reception limits; those are reported, not enforced.
    QTest::newRow("keep") << false
                          << QStringList{Entry(27185000, 1, 0, "CB"), Entry(145500000, 1, 0, "R1"),
                                         Entry(145600000, 1, 0, "старый"),
                                         Entry(146000000, 0, 0, ""), Entry(433075000, 0, 1, "свое")}
                          << "добавлено 2, заменено 0.";
    // The same five frequencies, but 145.6 MHz now takes the list's whole entry: the new comment,
    // and ignore 1 from the S in its Skip column.
    QTest::newRow("replace") << true
                             << QStringList{Entry(27185000, 1, 0, "CB"),
                                            Entry(145500000, 1, 0, "R1"),
                                            Entry(145600000, 1, 1, "новый"),
                                            Entry(146000000, 0, 0, ""),
                                            Entry(433075000, 0, 1, "свое")}
                             << "добавлено 2, заменено 1.";
  }
  void ImportKeepsOrReplaces() {
    QFETCH(bool, replace);
    QFETCH(QStringList, after);
    QFETCH(QString, result);
    // The catalogue has to be on disk before the command starts, since the command loads it from
    // there.
    QVERIFY(box_->Write(QStringLiteral("channels.ini"), kChannels));
    const QString list = box_->Path(QStringLiteral("list.csv"));
    QVERIFY(!WriteFileBytes(list, kChirpList).isEmpty());
    QStringList arguments{QStringLiteral("--import-catalogue"), list};
    if (replace)
      arguments.append(QStringLiteral("--replace"));

    // A row that cannot be read does not fail the import: the code stays 0 and the row is reported
    // in the ordinary output, with err_ empty.
    QCOMPARE(Run(arguments), 0);
    QCOMPARE(err_, QString());
    QCOMPARE(Catalogued(), after);
    const QStringList lines = out_.split(QLatin1Char('\n'));
    for (const QString& line :
         {QStringLiteral("Файл «%1»: CHIRP (CSV), записей: 4").arg(list),
          QStringLiteral("Новых частот: 2"), QStringLiteral("Совпадают с каталогом: 1"),
          QStringLiteral("Расходятся с каталогом: 1"),
          QStringLiteral("Вне пределов приема (40–900 МГц): 1"),
          QStringLiteral("Не прочитано строк: 1"),
          QStringLiteral("  %1 МГц «CB» (опознана) (строка 5)").arg(Mhz(27.185)),
          QStringLiteral("  строка 6: частота «частота» не читается: ожидаются МГц с точкой и не "
                         "больше шести знаков после нее"),
          QStringLiteral("Каталог «%1»: %2").arg(Channels(), result)}) {
      QVERIFY2(lines.contains(line), qPrintable(out_ + "\nlacks: " + line));
    }
    // The hint that names --replace must appear when a conflict was kept and must be absent once
    // the option was given.
    QCOMPARE(out_.contains(QLatin1String("--replace.")), !replace);
  }

  // The limits are the settings file's.
  void ImportListsWhatLiesOutsideTheUsersLimits() {
    // The settings give the limits in hertz and the message shows them in MHz. With 140 to 150 MHz
    // only CB at 27.185 is outside, while 145.5, 145.6 and 146 are inside. No channels.ini is
    // written here: an import into a folder without one still succeeds.
    QVERIFY(box_->WriteSettings("[Receiver]\nMinFrequency=140000000\nMaxFrequency=150000000\n"));
    const QString list = box_->Path(QStringLiteral("list.csv"));
    QVERIFY(!WriteFileBytes(list, kChirpList).isEmpty());
    QCOMPARE(Run({QStringLiteral("--import-catalogue"), list}), 0);
    QVERIFY2(out_.contains(QStringLiteral("Вне пределов приема (140–150 МГц): 1\n")),
             qPrintable(out_));
    // 146 MHz is new but inside the limits, so it may be counted but not listed by frequency.
    QVERIFY(!out_.contains(QStringLiteral("146 МГц")));
  }

  // A list that brings nothing new leaves the file as it is, byte for byte
  // (here an unsorted CP1251 file, edited by hand, that a save would tidy).
  void ImportThatChangesNothingWritesNothing() {
    // The list holds one equal entry (145.5) and one in conflict (145.6). Without --replace the
    // conflict is kept, so it too counts as no change. The comment line, the spaces around "=" and
    // the order would not survive a rewrite, which is how the byte comparison notices one.
    QByteArray channels;
    QVERIFY(TextEncoding::EncodeCp1251(
        QStringLiteral("[Channels]\r\n; мои частоты\r\n145600000 = *  старый\r\n"
                       "145500000=*  R1\r\n"),
        &channels));
    QVERIFY(box_->Write(QStringLiteral("channels.ini"), channels));
    const QString list = box_->Path(QStringLiteral("list.csv"));
    QVERIFY(
        !WriteFileBytes(list, "Location,Name,Frequency\n1,R1,145.5\n2,новое,145.6\n").isEmpty());
    QCOMPARE(Run({QStringLiteral("--import-catalogue"), list}), 0);
    QCOMPARE(ReadFileBytes(Channels()), channels);
  }

  void ImportFailuresLeaveTheCatalogueAlone_data() {
    // A null array means that no list file is created, while an empty but non-null one creates a
    // file of zero bytes. Likewise a null reason is filled in by the test itself.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // The system's own words for a missing file.
    QTest::newRow("no such file") << QByteArray() << QString();
    QTest::newRow("empty") << QByteArray("") << "файл пуст";
    QTest::newRow("not a list") << QByteArray("just text\n")
                                << "это не список CHIRP (CSV) и не закладки gqrx";
  }
  void ImportFailuresLeaveTheCatalogueAlone() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QVERIFY(box_->Write(QStringLiteral("channels.ini"), kChannels));
    const QString list = box_->Path(QStringLiteral("list.csv"));
    if (!bytes.isNull())
      QVERIFY(!WriteFileBytes(list, bytes).isEmpty());
    // The expected words are obtained by making the same open fail here, so they match whatever
    // the platform and its language say.
    if (reason.isNull()) {
      QFile missing(list);
      QVERIFY(!missing.open(QIODevice::ReadOnly));
      reason = missing.errorString();
    }
    // The failure must be reported on the error stream alone, and the catalogue must keep its
    // exact bytes.
    QCOMPARE(Run({QStringLiteral("--import-catalogue"), list}), 1);
    QCOMPARE(err_, QStringLiteral("Не удалось прочитать файл «%1»: %2\n").arg(list, reason));
    QCOMPARE(out_, QString());
    QCOMPARE(ReadFileBytes(Channels()), kChannels);
  }

  // A channels file that is there but cannot be read is not replaced by one
  // that holds only the import.
  void ImportOverAnUnreadableCatalogueIsRefused() {
    // A folder under the file's name exists but cannot be opened as a file, whatever rights the
    // user running the tests has.
    QVERIFY(QDir(box_->Folder()).mkpath(QStringLiteral("channels.ini")));
    const QString list = box_->Path(QStringLiteral("list.csv"));
    QVERIFY(!WriteFileBytes(list, kChirpList).isEmpty());
    QCOMPARE(Run({QStringLiteral("--import-catalogue"), list}), 1);
    // The list itself is good, so the error has to name the catalogue's path and not the list's.
    QVERIFY2(err_.startsWith(QStringLiteral("Не удалось прочитать файл «%1»").arg(Channels())),
             qPrintable(err_));
    QVERIFY(QFileInfo(Channels()).isDir());
  }

  // While the program runs on the same folder its catalogue in memory would
  // overwrite the import when it closes: the import is refused, an export
  // warns.
  void WhileTheProgramRuns() {
    QVERIFY(box_->Write(QStringLiteral("channels.ini"), kChannels));
    const QString list = box_->Path(QStringLiteral("list.csv"));
    QVERIFY(!WriteFileBytes(list, kChirpList).isEmpty());
    const QString out = box_->Path(QStringLiteral("out.csv"));
    {
      // The window runs in the test's own process, which is why the message is expected to carry
      // this process's id. The block's end destroys the form, so the import after it meets a
      // folder that is free again.
      std::unique_ptr<TForm1> form = box_->Make();
      QCOMPARE(Run({QStringLiteral("--import-catalogue"), list}), 1);
      QVERIFY2(
          err_.startsWith(QStringLiteral("Программа запущена с папкой настроек «%1» (процесс %2)")
                              .arg(box_->Folder())
                              .arg(QCoreApplication::applicationPid())),
          qPrintable(err_));
      QCOMPARE(ReadFileBytes(Channels()), kChannels);

      // The export succeeds with code 0 and still writes to the error stream: the file holds what
      // is on disk, which may lag behind the window.
      QCOMPARE(Run({QStringLiteral("--export-catalogue"), out}), 0);
      QVERIFY2(err_.contains(QStringLiteral("изменения, сделанные в программе, попадут туда при "
                                            "ее закрытии")),
               qPrintable(err_));
      QVERIFY(QFileInfo::exists(out));
      form->close();
    }
    // The same import that was refused above now goes through, which ties the refusal to the
    // running window.
    QCOMPARE(Run({QStringLiteral("--import-catalogue"), list}), 0);
    QCOMPARE(err_, QString());
  }

  // Another command holding the folder counts as well: two imports never
  // interleave.
  void AnotherHolderOfTheMarkRefusesTheImportToo() {
    // The test holds the lock itself. The second InstanceLock checks that the lock also excludes
    // another object in the same process; the refusal below relies on that, because the command
    // runs in this process.
    InstanceLock lock(box_->Folder());
    QVERIFY(lock.TryLock());
    QVERIFY(!InstanceLock(box_->Folder()).TryLock());
    const QString list = box_->Path(QStringLiteral("list.csv"));
    QVERIFY(!WriteFileBytes(list, kChirpList).isEmpty());
    QCOMPARE(Run({QStringLiteral("--import-catalogue"), list}), 1);
    // The refusal has to come before anything is written: channels.ini did not exist and still
    // does not.
    QVERIFY(!QFileInfo::exists(Channels()));
  }

  void ExportWritesTheWholeCatalogue_data() {
    // The rows cover the default and both spellings of an option's value, "--format chirp" and
    // "--format=gqrx". The format travels as an int and is cast back where its name is needed.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("format");
    QTest::newRow("CHIRP by default") << QStringList{} << int(ExchangeFormat::kChirp);
    QTest::newRow("CHIRP") << QStringList{"--format", "chirp"} << int(ExchangeFormat::kChirp);
    QTest::newRow("gqrx") << QStringList{"--format=gqrx"} << int(ExchangeFormat::kGqrx);
  }
  void ExportWritesTheWholeCatalogue() {
    QFETCH(QStringList, options);
    QFETCH(int, format);
    // The entries are out of order, one comment holds a semicolon, quotes and a comma, which both
    // formats must carry through, and one key has a fraction of a hertz.
    QByteArray channels;
    QVERIFY(TextEncoding::EncodeCp1251(
        QStringLiteral("[Channels]\r\n433075000= ! ключ; \"свое\", да\r\n145500000=*  R1\r\n"
                       "145012345,67=   дробь\r\n"),
        &channels));
    QVERIFY(box_->Write(QStringLiteral("channels.ini"), channels));
    const QString path = box_->Path(QStringLiteral("out.csv"));
    QCOMPARE(Run(QStringList{QStringLiteral("--export-catalogue"), path} + options), 0);
    QCOMPARE(out_, QStringLiteral("Выгружено записей: 3 в файл «%1», формат %2.\n")
                       .arg(path, ExchangeFile::FormatName(ExchangeFormat(format))));
    // 145012345.67 Hz is rounded to 145012346 Hz. The rounding is told on the error stream, but
    // the export still counts as done.
    QCOMPARE(err_, QStringLiteral("Округлены до целых герц (1):\n  %1 МГц → 145012346 Гц\n")
                       .arg(Mhz(145.01234567)));
    // Read is not told the format, so the file must also be recognizable by its content. Both
    // formats have to give back the same three rows, in ascending frequency although channels.ini
    // has 433.075 MHz first.
    const std::optional<ExchangeList> list = ExchangeFile::Read(path);
    QVERIFY(list.has_value());
    QCOMPARE(int(list->format), format);
    QCOMPARE(Rows(list->entries),
             (QStringList{Row(145012346, 0, 0, "дробь"), Row(145500000, 1, 0, "R1"),
                          Row(433075000, 0, 1, "ключ; \"свое\", да")}));
    // The catalogue file is only read.
    QCOMPARE(ReadFileBytes(Channels()), channels);
  }

  void ExportThatCannotBeWrittenFails() {
    QVERIFY(box_->Write(QStringLiteral("channels.ini"), kChannels));
    // The folder "missing" is never created, and the export is expected to fail rather than make
    // it.
    const QString path = box_->Path(QStringLiteral("missing/out.csv"));
    QCOMPARE(Run({QStringLiteral("--export-catalogue"), path}), 1);
    QVERIFY2(err_.startsWith(QStringLiteral("Не удалось записать файл «%1»").arg(path)),
             qPrintable(err_));
    QCOMPARE(out_, QString());
  }

  void WrongArgumentsAreExplained_data() {
    // Each row breaks one rule. An empty value after "=" is the same mistake as no value, and
    // --replace takes none, so "--replace=1" is an unknown parameter.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << QStringList{} << "не указана команда";
    QTest::newRow("no file") << QStringList{"--import-catalogue"}
                             << "у параметра --import-catalogue нет значения";
    QTest::newRow("empty file") << QStringList{"--export-catalogue="}
                                << "у параметра --export-catalogue нет значения";
    QTest::newRow("two commands") << QStringList{"--import-catalogue", "a.csv",
                                                 "--export-catalogue", "b.csv"}
                                  << "указано больше одной команды";
    QTest::newRow("replace on export") << QStringList{"--export-catalogue", "a.csv", "--replace"}
                                       << "--replace бывает только при импорте";
    QTest::newRow("format on import")
        << QStringList{"--import-catalogue", "a.csv", "--format", "gqrx"}
        << "--format бывает только при экспорте: формат импортируемого файла определяется по "
           "нему самому";
    QTest::newRow("unknown format") << QStringList{"--export-catalogue", "a.csv", "--format", "csv"}
                                    << "формат «csv» неизвестен: возможны chirp и gqrx";
    QTest::newRow("stray word") << QStringList{"--import-catalogue", "a.csv", "b.csv"}
                                << "неизвестный параметр «b.csv»";
    QTest::newRow("replace with a value") << QStringList{"--import-catalogue", "a", "--replace=1"}
                                          << "неизвестный параметр «--replace=1»";
  }
  void WrongArgumentsAreExplained() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // Code 2 sets a wrong command line apart from a command that was understood but failed. Only
    // the start of the text is compared, which leaves the usage text after it free to change.
    QCOMPARE(Run(arguments), 2);
    QVERIFY2(err_.startsWith(QStringLiteral("vexa: %1\nИспользование:\n").arg(message)),
             qPrintable(err_));
    QCOMPARE(out_, QString());
    QVERIFY(!QFileInfo::exists(Channels()));
  }

  // Wants decides whether the arguments are for these commands or for the window. An option counts
  // with its exact name or with "=" after it, so "--import-catalogues" does not. The lists here
  // have no program name in front, unlike those given to Run.
  void OnlyTheCatalogueCommandsAreTakenFromTheWindow() {
    QVERIFY(CatalogueCommand::Wants({QStringLiteral("--import-catalogue"), QStringLiteral("a")}));
    QVERIFY(CatalogueCommand::Wants({QStringLiteral("--export-catalogue=a")}));
    QVERIFY(!CatalogueCommand::Wants({}));
    QVERIFY(!CatalogueCommand::Wants({QStringLiteral("--import-catalogues")}));
    QVERIFY(!CatalogueCommand::Wants({QStringLiteral("-platform"), QStringLiteral("offscreen")}));
  }

  // The program itself, with no display at all: the commands need none.
  void TheProgramRunsTheCommandsWithoutADisplay() {
    const QString vexa = qEnvironmentVariable("VEXA_EXECUTABLE");
    QVERIFY2(!vexa.isEmpty(), "the build names the program in VEXA_EXECUTABLE");
    QVERIFY(box_->Write(QStringLiteral("channels.ini"), kChannels));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, because a test run may set it to a platform that needs no display,
    // which would hide a dependence on one.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("VEXA_CONFIG_DIR"), box_->Folder());
    // Returns the program's exit code, or -1 if it did not start or finish within 30 seconds and
    // -2 if it crashed. Neither equals a code expected below, so both fail the comparison.
    const auto run = [&](const QStringList& arguments, QByteArray* err) {
      QProcess process;
      process.setProcessEnvironment(environment);
      process.start(vexa, arguments);
      if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
      }
      *err = process.readAllStandardError();
      return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    };
    QByteArray err;
    // The export comes first because the import with --replace below overwrites the old comment
    // that the exported file is checked for.
    const QString gqrx = box_->Path(QStringLiteral("bookmarks.csv"));
    QCOMPARE(run({QStringLiteral("--export-catalogue"), gqrx, QStringLiteral("--format"),
                  QStringLiteral("gqrx")},
                 &err),
             0);
    QCOMPARE(err, QByteArray());
    QVERIFY(ReadFileBytes(gqrx).contains(QStringLiteral("старый").toUtf8()));

    const QString list = box_->Path(QStringLiteral("list.csv"));
    QVERIFY(!WriteFileBytes(list, kChirpList).isEmpty());
    QCOMPARE(run({QStringLiteral("--import-catalogue"), list, QStringLiteral("--replace")}, &err),
             0);
    // Three entries were there and two are new, and 145.6 MHz was replaced in place, which makes
    // five.
    QCOMPARE(Catalogued().size(), 5);
    QVERIFY(Catalogued().contains(Entry(145600000, 1, 1, QStringLiteral("новый"))));

    QCOMPARE(
        run({QStringLiteral("--import-catalogue"), box_->Path(QStringLiteral("none.csv"))}, &err),
        1);
    QVERIFY(QString::fromUtf8(err).startsWith(QStringLiteral("Не удалось прочитать файл")));
    QCOMPARE(run({QStringLiteral("--export-catalogue")}, &err), 2);
    QVERIFY(QString::fromUtf8(err).startsWith(QStringLiteral("vexa: ")));
  }
};

// The .moc include has to stay after the class: Q_OBJECT in a .cpp file needs moc's output
// compiled in the same file, where the class is already defined.
VEXA_REGISTER_TEST(CatalogueCommandTest)
#include "catalogue_command_test.moc"
