#include "activity/activity_log.h"
#include "activity/hit_queries.h"
#include "activity_fixture.h"
#include "support/file_bytes.h"
#include "support/recording_notices.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// What the user is told when the log cannot be written, and what becomes of
// the file: one notice, the scan without the log, the file left alone, and
// a damaged one moved aside only on a yes.
class ActivityLogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  RecordingNotices notices_;

  QString Path() const { return dir_->filePath(ActivityStore::FileName()); }
  static QByteArray Garbage() { return QByteArray(4096, 'x'); }

  static bool Append(HitSink* sink, int i) {
    HitRecord record = SampleRecord(i);
    return sink != nullptr && sink->Append(record);
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    notices_ = RecordingNotices();
  }

  void WrittenQuietly() {
    ActivityLog log(dir_->path(), notices_);
    QCOMPARE(log.Path(), Path());
    HitSink* sink = log.BeginScan();
    QVERIFY(sink != nullptr);
    QVERIFY(Append(sink, 1));
    // The next scan goes on with the same open log.
    QCOMPARE(log.BeginScan(), sink);
    QVERIFY(notices_.notices.isEmpty() && notices_.confirmations.isEmpty());
    QVERIFY(log.FailureText().isEmpty());
  }

  void LockedAtTheStart() {
    { ActivityLog(dir_->path(), notices_).BeginScan(); }
    OtherConnection other(Path());
    QVERIFY(other.Exec(QStringLiteral("BEGIN EXCLUSIVE")));
    ActivityLog log(dir_->path(), notices_);
    QVERIFY(log.BeginScan() == nullptr);
    QCOMPARE(notices_.notices.size(), 1);
    QCOMPARE(notices_.notices[0].first, int(Notices::kWarning));
    QVERIFY(notices_.notices[0].second.contains(QStringLiteral("занят другой программой")));
    QVERIFY(notices_.notices[0].second.contains(QDir::toNativeSeparators(Path())));
    QVERIFY(notices_.notices[0].second.endsWith(QStringLiteral("без записи в журнал.")));
    QVERIFY(notices_.confirmations.isEmpty());
    QVERIFY(log.FailureText().contains(QStringLiteral("занят")));

    // Free again at the next scan: written, and the window's text is gone.
    QVERIFY(other.Exec(QStringLiteral("COMMIT")));
    QVERIFY(Append(log.BeginScan(), 2));
    QVERIFY(log.FailureText().isEmpty());
    QCOMPARE(notices_.notices.size(), 1);
  }

  // Locked in the middle of a scan: the message line, once, and the scan
  // goes on; the next scan writes again.
  void LockedDuringAScan() {
    ActivityLog log(dir_->path(), notices_);
    HitSink* sink = log.BeginScan();
    QVERIFY(Append(sink, 1));
    {
      OtherConnection other(Path());
      QVERIFY(other.Exec(QStringLiteral("BEGIN IMMEDIATE")));
      QVERIFY(!Append(sink, 2));
      log.RecordFailed();
      QVERIFY(other.Exec(QStringLiteral("COMMIT")));
    }
    QVERIFY(notices_.notices.isEmpty());
    QCOMPARE(notices_.status_messages.size(), 1);
    QVERIFY(notices_.status_message.contains(QStringLiteral("занят другой программой")));
    QVERIFY(notices_.status_message.endsWith(
        QStringLiteral("Сканирование продолжается без записи в журнал.")));
    QVERIFY(!notices_.status_message.contains(QLatin1Char('\n')));
    QVERIFY(Append(log.BeginScan(), 3));
    QCOMPARE(HitQueries(log.Store().Database()).Count({}), std::int64_t(2));
  }

  void WriteProtected() {
    { QVERIFY(Append(ActivityLog(dir_->path(), notices_).BeginScan(), 1)); }
    ActivityLog log(dir_->path(), notices_);
    log.SetWriteMode(ActivityStore::Mode::kProtected);
    QVERIFY(log.BeginScan() == nullptr);
    QCOMPARE(notices_.notices.size(), 1);
    QVERIFY(notices_.notices[0].second.contains(QStringLiteral("недоступен для записи")));
    // What is in it can still be shown.
    QVERIFY(log.OpenForViewing());
    QCOMPARE(HitQueries(log.Store().Database()).Count({}), std::int64_t(1));
    QVERIFY(log.FailureText().contains(QStringLiteral("недоступен для записи")));
  }

  // Not a database: the user decides. No leaves the file as it is and the
  // scan without the log; yes moves it aside and starts a new one.
  void DamagedFile() {
    QVERIFY(!WriteFileBytes(Path(), Garbage()).isEmpty());
    ActivityLog log(dir_->path(), notices_);
    notices_.confirm_answers = {false};
    QVERIFY(log.BeginScan() == nullptr);
    QCOMPARE(notices_.confirmations.size(), 1);
    QVERIFY(notices_.confirmations[0].contains(QStringLiteral("поврежден")));
    QVERIFY(notices_.notices.isEmpty());
    QCOMPARE(ReadFileBytes(Path()), Garbage());
    // Opening the window asks again; no is no.
    QVERIFY(!log.OpenForViewing());
    QCOMPARE(notices_.confirmations.size(), 2);
    QCOMPARE(ReadFileBytes(Path()), Garbage());

    notices_.confirm_answers = {true};
    HitSink* sink = log.BeginScan();
    QVERIFY(sink != nullptr);
    QVERIFY(Append(sink, 1));
    const QStringList moved =
        QDir(dir_->path()).entryList({ActivityStore::FileName() + QStringLiteral(".corrupt-*")});
    QCOMPARE(moved.size(), 1);
    QCOMPARE(ReadFileBytes(dir_->filePath(moved[0])), Garbage());
    QVERIFY(notices_.status_message.contains(moved[0]));
    QVERIFY(notices_.notices.isEmpty());
  }

  // Damage found by a record: the message line now, the offer to move the
  // file aside at the next scan.
  void DamageFoundWhileWriting() {
    {
      ActivityLog log(dir_->path(), notices_);
      HitSink* sink = log.BeginScan();
      for (int i = 0; i < 200; ++i)
        QVERIFY(Append(sink, i));
    }
    const QByteArray bytes = DamageRecordsTable(Path(), '\x5A');
    QVERIFY(!bytes.isEmpty());

    ActivityLog log(dir_->path(), notices_);
    HitSink* sink = log.BeginScan();
    QVERIFY(sink != nullptr);
    QVERIFY(!Append(sink, 300));
    log.RecordFailed();
    QVERIFY(notices_.status_message.contains(QStringLiteral("поврежден")));
    QVERIFY(notices_.confirmations.isEmpty());
    notices_.confirm_answers = {false};
    QVERIFY(log.BeginScan() == nullptr);
    QCOMPARE(notices_.confirmations.size(), 1);
    QCOMPARE(ReadFileBytes(Path()), bytes);
  }
};

VEXA_REGISTER_TEST(ActivityLogTest)
#include "activity_log_test.moc"
