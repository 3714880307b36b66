/*
 * Checks how timed lockouts, priority frequencies and the priority interval are read from an ini
 * file and written back. The current time is passed to both Restore and Save, so the outcome does
 * not depend on the machine's clock. One call handles all three settings, which is why tests of
 * one of them still supply both lists. Where a file is saved and examined again, an inner block
 * ends the life of one ProfileFile before another opens the path.
 */
#include "scan/scan_watch_store.h"
#include "core/profile_file.h"
#include "scan/lockout_list.h"
#include "scan/priority_list.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

// 2026-12-15T12:00:00Z.
constexpr std::int64_t kNow = 1797336000000;
// In milliseconds, the unit of kNow and of the ends of lockouts.
constexpr std::int64_t kMinute = 60000;

std::vector<LockoutList::Entry> Entries(const LockoutList& list) {
  return list.Entries();
}

}  // namespace

// The macro specializes a template of Qt's, so it has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(std::vector<LockoutList::Entry>)

// The sections [Lockouts] and [Priority] and the key PriorityInterval of
// [Receiver], read at start-up and written at shut-down.
class ScanWatchStoreTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  // The same file name is used on each call, so a test has one ini file at a time.
  QString Write(const QByteArray& bytes) {
    return WriteFileBytes(dir_.filePath(QStringLiteral("vexa.ini")), bytes);
  }

 private slots:
  void Lockouts_data() {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<std::vector<LockoutList::Entry>>("expected");
    // The third lockout ends exactly at kNow and counts as ended. Only the first, which ends at
    // 13:00, an hour after kNow, is kept.
    QTest::newRow("running and ended")
        << QByteArray(
               "145525000=2026-12-15T13:00:00Z\r\n"
               "433075000=2026-12-15T11:59:59Z\r\n"
               "146000000=2026-12-15T12:00:00Z\r\n")
        << std::vector<LockoutList::Entry>{{145525000, kNow + 60 * kMinute}};
    // 15:30 at +03:00 is 12:30 UTC, 30 minutes after kNow. A time without a zone is taken as UTC,
    // so noon of the next day is 24 hours away. Spaces around the equals sign do no harm.
    QTest::newRow("milliseconds, an offset, no zone")
        << QByteArray(
               "145525000=2026-12-15T12:00:00.500Z\r\n"
               "433075000=2026-12-15T15:30:00+03:00\r\n"
               "446006250 = 2026-12-16T12:00:00\r\n")
        << std::vector<LockoutList::Entry>{{145525000, kNow + 500},
                                           {433075000, kNow + 30 * kMinute},
                                           {446006250, kNow + 24 * 60 * kMinute}};
    // A key must be a whole number of hertz from 1 to 4294967295, the largest 32-bit value, and
    // the end must have a valid date and a time. The first four lines fail by their key and the
    // next three by their value; the last has the largest key that fits.
    QTest::newRow("lines that do not read")
        << QByteArray(
               "145,525=2026-12-15T13:00:00Z\r\n"
               "0=2026-12-15T13:00:00Z\r\n"
               "4294967296=2026-12-15T13:00:00Z\r\n"
               "-145525000=2026-12-15T13:00:00Z\r\n"
               "145525000=tomorrow\r\n"
               "146000000=2026-12-16\r\n"
               "146025000=2026-13-01T00:00:00Z\r\n"
               "4294967295=2026-12-15T13:00:00Z\r\n")
        << std::vector<LockoutList::Entry>{{4294967295u, kNow + 60 * kMinute}};
    // As with any key of the file, the first line of a frequency counts.
    QTest::newRow("a frequency twice")
        << QByteArray(
               "145525000=2026-12-15T13:00:00Z\r\n"
               "145525000=2026-12-15T14:00:00Z\r\n")
        << std::vector<LockoutList::Entry>{{145525000, kNow + 60 * kMinute}};
  }
  void Lockouts() {
    QFETCH(QByteArray, section);
    QFETCH(std::vector<LockoutList::Entry>, expected);
    ProfileFile file(Write("[Lockouts]\r\n" + section));
    LockoutList lockouts(QLatin1Char(','));
    PriorityList priority(QLatin1Char(','));
    ScanWatchStore::Restore(file, lockouts, priority, kNow, QLatin1Char(','));
    QCOMPARE(Entries(lockouts), expected);
  }

  // What shut-down writes reads back the same; a lockout that has ended by
  // then is left out, and the section is the list's, whatever it held.
  void LockoutsRoundTrip() {
    const QString path = Write(
        "[Lockouts]\r\n"
        "100000000=2030-01-01T00:00:00Z\r\n"
        "[Window]\r\nLeft=10\r\n");
    LockoutList lockouts(QLatin1Char(','));
    PriorityList priority(QLatin1Char(','));
    // The higher frequency is locked first, while the saved section is expected in rising order of
    // frequency.
    lockouts.Lock(433075000, kNow + 10 * kMinute);
    lockouts.Lock(145525000, kNow + 250);
    // This one ended a millisecond before kNow, so the save must leave it out.
    lockouts.Lock(146000000, kNow - 1);
    {
      ProfileFile file(path);
      ScanWatchStore::Save(file, lockouts, priority, kNow);
    }
    const QByteArray bytes = ReadFileBytes(path);
    // Fractions of a second are written only where there are some: .250 for the first end, none
    // for the second.
    QVERIFY2(bytes.contains("[Lockouts]\r\n145525000=2026-12-15T12:00:00.250Z\r\n"
                            "433075000=2026-12-15T12:10:00Z\r\n"),
             bytes.constData());
    QVERIFY(!bytes.contains("146000000"));
    // This lockout was in the file and runs until 2030, but it is not in the list, so saving
    // removes it.
    QVERIFY(!bytes.contains("100000000"));
    QVERIFY(bytes.contains("[Window]\r\nLeft=10\r\n"));

    ProfileFile again(path);
    LockoutList restored(QLatin1Char(','));
    ScanWatchStore::Restore(again, restored, priority, kNow, QLatin1Char(','));
    QCOMPARE(Entries(restored), (std::vector<LockoutList::Entry>{
                                    {145525000, kNow + 250}, {433075000, kNow + 10 * kMinute}}));
    // At shut-down a quarter of a second later only one is left.
    {
      ProfileFile later(path);
      // The first lockout ends at exactly this moment; as in Restore, an end equal to the current
      // time has passed.
      ScanWatchStore::Save(later, restored, priority, kNow + 250);
    }
    ProfileFile last(path);
    QCOMPARE(last.ReadSection(QStringLiteral("Lockouts")), QStringList{"433075000"});
  }

  // Priority texts are read with either separator, in the file's order of
  // keys; texts that are not frequencies, and repeats, are dropped; the list
  // is written back numbered from 0 with the locale's separator.
  void Priority_data() {
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("comma") << QChar(QLatin1Char(',')) << QStringList{"145,5", "433,075", "146"};
    QTest::newRow("point") << QChar(QLatin1Char('.')) << QStringList{"145.5", "433.075", "146"};
  }
  void Priority() {
    QFETCH(QChar, separator);
    QFETCH(QStringList, texts);
    // Three of the nine lines give a frequency: 145,5, 433.075 and 146, whose key need not be a
    // number. 145.50 repeats the first. The empty text, the one with a unit, zero and the negative
    // number are dropped, and 5000 MHz is 5000000000 Hz, more than 32 bits hold.
    const QString path = Write(
        "[Priority]\r\n"
        "5=145,5\r\n"
        "0=433.075\r\n"
        "1=\r\n"
        "2=145.50\r\n"
        "x=146\r\n"
        "3=145,5 МГц\r\n"
        "4=0\r\n"
        "6=-145\r\n"
        "7=5000\r\n");
    LockoutList lockouts(separator);
    PriorityList priority(separator);
    {
      ProfileFile file(path);
      ScanWatchStore::Restore(file, lockouts, priority, kNow, separator);
    }
    // The frequencies are the same whichever separator the list has; only the texts compared next
    // differ.
    QCOMPARE(priority.Frequencies(), (std::vector<std::uint32_t>{145500000, 433075000, 146000000}));
    for (int row = 0; row < priority.Count(); ++row)
      QCOMPARE(priority.Text(row), texts[row]);
    {
      ProfileFile file(path);
      ScanWatchStore::Save(file, lockouts, priority, kNow);
    }
    ProfileFile file(path);
    // The old keys 5, 0 and x become 0, 1 and 2, and no key of a dropped line is left.
    QCOMPARE(file.ReadSection(QStringLiteral("Priority")), (QStringList{"0", "1", "2"}));
    QCOMPARE(file.ReadString(QStringLiteral("Priority"), QStringLiteral("1"), QString()), texts[1]);
  }

  // [Receiver] PriorityInterval: 1-10 s as written, 0 off; outside that the
  // nearer end; missing or not a number, the default of 2 s.
  void Interval_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("seconds");
    QTest::newRow("missing") << QByteArray() << 2;
    QTest::newRow("off") << QByteArray("PriorityInterval=0") << 0;
    QTest::newRow("1") << QByteArray("PriorityInterval=1") << 1;
    QTest::newRow("10") << QByteArray("PriorityInterval=10") << 10;
    QTest::newRow("30") << QByteArray("PriorityInterval=30") << 10;
    QTest::newRow("negative") << QByteArray("PriorityInterval=-5") << 0;
    QTest::newRow("not a number") << QByteArray("PriorityInterval=often") << 2;
  }
  void Interval() {
    QFETCH(QByteArray, line);
    QFETCH(int, seconds);
    // ScanDelay shares the section with the interval, so the test can tell whether saving replaces
    // one key or the whole section.
    const QString path = Write("[Receiver]\r\nScanDelay=10\r\n" + line + "\r\n");
    LockoutList lockouts(QLatin1Char(','));
    PriorityList priority(QLatin1Char(','));
    {
      ProfileFile file(path);
      ScanWatchStore::Restore(file, lockouts, priority, kNow, QLatin1Char(','));
    }
    QCOMPARE(priority.Interval(), seconds);
    {
      ProfileFile file(path);
      ScanWatchStore::Save(file, lockouts, priority, kNow);
    }
    ProfileFile file(path);
    // The value in force is what gets written: a missing or unreadable interval is saved as 2, and
    // 30 as 10. The fallback of -1 is outside the range, so a key that was not written cannot
    // pass.
    QCOMPARE(file.ReadInteger(QStringLiteral("Receiver"), QStringLiteral("PriorityInterval"), -1),
             seconds);
    QCOMPARE(file.ReadInteger(QStringLiteral("Receiver"), QStringLiteral("ScanDelay"), -1), 10);
  }
};

VEXA_REGISTER_TEST(ScanWatchStoreTest)
#include "scan_watch_store_test.moc"
