/*
 * Drives PaintPace with a hand-set clock and checks which asks get a frame and how long remains
 * until the next one. Frames lie on a fixed grid of 33 ms and do not count from the last paint.
 */
#include "core/paint_pace.h"
#include "support/test_registry.h"

#include <QTest>

// The display's pace: one paint a frame of 33 ms on the given clock.
class PaintPaceTest : public QObject {
  Q_OBJECT

 private slots:
  void TakesEachFrameOnce_data() {
    QTest::addColumn<QList<int>>("times");  // the clock at each ask, ms
    QTest::addColumn<QString>("taken");     // 1 where the ask takes the frame
    QTest::newRow("one frame") << QList<int>{0, 1, 32} << "100";
    QTest::newRow("frame after frame") << QList<int>{0, 32, 33, 65, 66} << "10101";
    // Frames that passed without an ask are not made up: 500 takes one, and 501 falls in the same
    // frame.
    QTest::newRow("frames without an ask") << QList<int>{5, 500, 501} << "110";
    // Frames must round down below zero: -34 lies in frame -2, -33 and -1 in frame -1, and 0 in
    // frame 0. Division that cuts toward zero would join -1 and 0.
    QTest::newRow("a clock below zero") << QList<int>{-34, -33, -1, 0} << "1101";
  }
  void TakesEachFrameOnce() {
    QFETCH(QList<int>, times);
    QFETCH(QString, taken);
    std::int64_t now = 0;
    PaintPace pace([&now] { return now; });
    QString got;
    for (int t : times) {
      now = t;
      got += pace.TakeFrame() ? '1' : '0';
    }
    QCOMPARE(got, taken);
  }

  void MsToNextFrame_data() {
    QTest::addColumn<int>("now");
    QTest::addColumn<int>("ms");
    QTest::newRow("start of a frame") << 0 << 33;
    QTest::newRow("within") << 20 << 13;
    QTest::newRow("last millisecond") << 65 << 1;
    QTest::newRow("below zero") << -1 << 1;
  }
  void MsToNextFrame() {
    QFETCH(int, now);
    QFETCH(int, ms);
    PaintPace pace([now] { return std::int64_t(now); });
    QCOMPARE(pace.MsToNextFrame(), ms);
  }
};

VEXA_REGISTER_TEST(PaintPaceTest)
#include "paint_pace_test.moc"
