/*
 * Exercises lockouts, each a frequency in hertz with an end time in milliseconds, and the text for
 * the time one has left. The current time is passed in by the caller, so exact boundaries can be
 * probed without a real clock. One list is carried through locking, lifting and expiry in order;
 * the other tests check a displayed row and the formatting alone.
 */
#include "scan/lockout_list.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

class LockoutListTest : public QObject {
  Q_OBJECT

 private slots:
  // Rows in order of frequency; a second lockout of a frequency replaces
  // the first; a lockout holds up to, not including, its end.
  void LockLiftAndEnd() {
    LockoutList list(QLatin1Char(','));
    list.Lock(433075000, 5000);
    list.Lock(145525000, 2000);
    list.Lock(146000000, 3000);
    // The later call wins even with an earlier end: 5000 becomes 4000.
    list.Lock(433075000, 4000);
    QCOMPARE(list.Entries(), (std::vector<LockoutList::Entry>{
                                 {145525000, 2000}, {146000000, 3000}, {433075000, 4000}}));
    QVERIFY(list.IsLockedOut(145525000, 1999));
    QVERIFY(!list.IsLockedOut(145525000, 2000));
    // Matching is exact: 1 Hz off is not covered, even at time 0.
    QVERIFY(!list.IsLockedOut(145525001, 0));
    QCOMPARE(list.Until(433075000), std::optional<std::int64_t>(4000));

    QVERIFY(list.Lift(146000000));
    QVERIFY(!list.Lift(146000000));
    QVERIFY(!list.IsLockedOut(146000000, 0));
    QCOMPARE(list.Count(), 2);

    // An end equal to the given time counts as expired, the same boundary as in IsLockedOut; the
    // result is the number of entries dropped.
    QCOMPARE(list.DropExpired(2000), 1);
    QCOMPARE(list.Entries(), (std::vector<LockoutList::Entry>{{433075000, 4000}}));
    QVERIFY(!list.Until(145525000));
  }

  // Each row shows the frequency and the time left from SetNow, and says so
  // when it changes.
  void RowsShowTheTimeLeft() {
    LockoutList list(QLatin1Char('.'));
    list.Lock(145525000, 600000);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    list.SetNow(1500);
    QCOMPARE(changed.count(), 1);
    // 600000 - 1500 leaves 598500 ms, rounded up to 599 s.
    QCOMPARE(list.data(list.index(0)).toString(), QStringLiteral("145.525 — 9 мин 59 с"));
    QCOMPARE(list.data(list.index(0), Qt::AccessibleTextRole).toString(),
             QStringLiteral("145.525 МГц, осталось 9 мин 59 с"));
  }

  void RemainingText_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("ended") << qint64(-5) << QStringLiteral("0 с");
    QTest::newRow("a part of a second") << qint64(1) << QStringLiteral("1 с");
    QTest::newRow("59 s") << qint64(59000) << QStringLiteral("59 с");
    QTest::newRow("a minute") << qint64(60000) << QStringLiteral("1 мин 00 с");
    QTest::newRow("ten minutes") << qint64(600000) << QStringLiteral("10 мин 00 с");
    QTest::newRow("just under an hour") << qint64(3599000) << QStringLiteral("59 мин 59 с");
    // Rounding up to whole seconds comes before the units are chosen: 3599001 ms becomes 3600 s,
    // hence an hour.
    QTest::newRow("rounded up to an hour") << qint64(3599001) << QStringLiteral("1 ч 00 мин");
    QTest::newRow("an hour") << qint64(3600000) << QStringLiteral("1 ч 00 мин");
    QTest::newRow("hours") << qint64(2 * 3600000 + 5 * 60000) << QStringLiteral("2 ч 05 мин");
    // With days shown the minutes are left out, and the extra 1 ms does not raise the hours to 5.
    QTest::newRow("days") << qint64(3 * 86400000 + 4 * 3600000 + 1) << QStringLiteral("3 дн. 4 ч");
  }
  void RemainingText() {
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(LockoutList::RemainingText(ms), text);
  }
};

VEXA_REGISTER_TEST(LockoutListTest)
#include "lockout_list_test.moc"
