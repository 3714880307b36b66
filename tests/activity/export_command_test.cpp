/*
 * Checks the command-line export end to end by starting the real program as a child process and
 * comparing its output with an export made in the test process. Before each data row a fresh
 * temporary folder gets a log of 40 sample records, and the child is pointed at that folder
 * through its environment. The success rows compare bytes, message and exit code; the failure rows
 * also check that nothing was written and that the log stayed as it was. Without VEXA_EXECUTABLE
 * the rows are skipped.
 */
#include "activity/activity_csv.h"
#include "activity/activity_store.h"
#include "activity/hit_queries.h"
#include "activity_fixture.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

// `vexa --export-activity FILE.csv` run as users run it: without a display,
// the log of the settings folder written as the window writes it, and every
// failure a non-zero exit code with the reason on the standard error.
class ExportCommandTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;

  QString LogPath() const { return dir_->filePath(ActivityStore::FileName()); }

  struct Run {
    // Stays -1 when the program is not named, does not start or runs past the limit, so it matches
    // none of the codes 0, 1 and 2 the tests expect.
    int code = -1;
    QByteArray out, err;
  };
  Run Vexa(const QStringList& args) const {
    Run run;
    const QString program = qEnvironmentVariable("VEXA_EXECUTABLE");
    if (program.isEmpty())
      return run;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VEXA_CONFIG_DIR"), dir_->path());
    // No display of any kind: the command needs no window.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    // Relative file names in the arguments resolve against this folder, so "out.csv" lands where
    // the tests look for it.
    process.setWorkingDirectory(dir_->path());
    process.start(program, args);
    // One minute at most, so a hung child cannot block the whole run; after the kill the second
    // wait lets the process end before its object is destroyed.
    if (!process.waitForFinished(60000)) {
      process.kill();
      process.waitForFinished();
      return run;
    }
    // exitCode() means something only after a normal exit; a crash becomes -2 and cannot pass for
    // an ordinary failure code.
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
  }

  // The same log exported in this process, under a name no row uses. An empty result stands for a
  // log that would not open, which is why Exports() checks the header before comparing.
  QByteArray Expected() const {
    ActivityStore store(LogPath());
    if (!store.Open(ActivityStore::Mode::kRead))
      return {};
    const QString path = dir_->filePath(QStringLiteral("expected.csv"));
    ActivityCsv::Export(HitQueries(store.Database()), {}, path, {});
    return ReadFileBytes(path);
  }

 private slots:
  void init() {
    if (qEnvironmentVariableIsEmpty("VEXA_EXECUTABLE"))
      QSKIP("VEXA_EXECUTABLE names the program (set by CTest)");
    dir_ = std::make_unique<QTemporaryDir>();
    // Local on purpose: the store is gone by the time the test body runs, so the child does not
    // share the log with this writer.
    ActivityStore store(LogPath());
    QVERIFY(store.Open(ActivityStore::Mode::kWrite));
    // The count comes back in the message that Exports() expects, so the two change together.
    for (int i = 0; i < 40; ++i) {
      HitRecord record = SampleRecord(i);
      QVERIFY(store.Append(record));
    }
  }

  void Exports_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("file");  // empty: the standard output
    QTest::newRow("FILE") << QStringList{"--export-activity", "out.csv"} << "out.csv";
    // The name is outside ASCII, so it has to survive the argument, the file system and the
    // message printed.
    QTest::newRow("=FILE") << QStringList{"--export-activity=Журнал.csv"} << "Журнал.csv";
    QTest::newRow("standard output") << QStringList{"--export-activity", "-"} << "";
  }
  void Exports() {
    QFETCH(QStringList, args);
    QFETCH(QString, file);
    // Made before the write lock is taken below, so the reference does not depend on reading
    // beside a writer.
    const QByteArray expected = Expected();
    QVERIFY(expected.startsWith("started_utc,"));
    // A scan holding the write lock does not keep the export out.
    OtherConnection scan(LogPath());
    QVERIFY(scan.Exec(QStringLiteral("BEGIN IMMEDIATE")));
    const Run run = Vexa(args);
    QVERIFY(scan.Exec(QStringLiteral("COMMIT")));
    QVERIFY2(run.code == 0, run.err.constData());
    QCOMPARE(run.err, QByteArray());
    if (file.isEmpty()) {
      // Compared whole: with "-" the output is the CSV alone, and a closing message mixed into it
      // would fail here.
      QCOMPARE(run.out, expected);
    } else {
      QCOMPARE(ReadFileBytes(dir_->filePath(file)), expected);
      QCOMPARE(QString::fromLocal8Bit(run.out).trimmed(),
               QStringLiteral("Выгружено записей: 40 (%1)").arg(file));
    }
  }

  // A wrong command line ends with 2, a log or target file that cannot be used with 1. Each row
  // also names a piece of the text expected on the standard error.
  void Fails_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("log");  // "keep", "none" or the bytes of the log
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");
    QTest::newRow("no file named")
        << QStringList{"--export-activity"} << QByteArray("keep") << 2 << "Использование";
    QTest::newRow("something else too") << QStringList{"--export-activity", "a.csv", "b.csv"}
                                        << QByteArray("keep") << 2 << "Использование";
    QTest::newRow("no log") << QStringList{"--export-activity", "out.csv"} << QByteArray("none")
                            << 1 << "не найден";
    QTest::newRow("not a database") << QStringList{"--export-activity", "out.csv"}
                                    << QByteArray(4096, 'x') << 1 << "Не удалось прочитать журнал";
    QTest::newRow("no such folder") << QStringList{"--export-activity", "missing/out.csv"}
                                    << QByteArray("keep") << 1 << "не выгружен";
  }
  void Fails() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, log);
    QFETCH(int, code);
    QFETCH(QString, says);
    // init() has just written a good log; it is removed, overwritten with the row's bytes, or left
    // alone for "keep".
    if (log == "none")
      QVERIFY(QFile::remove(LogPath()));
    else if (log != "keep")
      QVERIFY(!WriteFileBytes(LogPath(), log).isEmpty());
    const QByteArray before = ReadFileBytes(LogPath());
    const Run run = Vexa(args);
    QCOMPARE(run.code, code);
    QVERIFY2(QString::fromLocal8Bit(run.err).contains(says), run.err.constData());
    QCOMPARE(run.out, QByteArray());
    // A failed export leaves no file behind, not even an empty one.
    QVERIFY(!QFileInfo::exists(dir_->filePath(QStringLiteral("out.csv"))));
    QCOMPARE(ReadFileBytes(LogPath()), before);
    // Asked apart from the bytes: a missing log must stay missing, not be created by the attempt
    // to read it.
    QCOMPARE(QFileInfo::exists(LogPath()), log != "none");
  }
};

VEXA_REGISTER_TEST(ExportCommandTest)
#include "export_command_test.moc"
