/*
 * Drives the countdown of a pause against a scripted host that counts calls instead of waiting, so
 * ten seconds of pause cost no real time. The countdown asks the host whether it is held or
 * answered, and has it sleep, show the counter and pump. The script's answers depend on how many
 * pumps have gone by, so only Pump moves it forward. A separate table checks how a button's code
 * and the skip choice combine into one result.
 */
#include "scan/pause_countdown.h"
#include "support/test_registry.h"

#include <QTest>

#include <vector>

namespace {

// A dialog held for its first `held_ticks` ticks, answered by a button after
// `answer_after` pumps (never when negative).
struct ScriptedHost : PauseCountdown::Host {
  bool Held() override { return ticks < held_ticks; }
  bool Answered() override { return answer_after >= 0 && pumps >= answer_after; }
  void Sleep10Ms() override { ++sleeps; }
  void ShowCounter(std::uint32_t counter) override { shown.push_back(counter); }
  void Pump(bool idle) override {
    ++pumps;
    ++ticks;
    if (idle)
      ++idle_pumps;
  }

  int held_ticks = 0;
  int answer_after = -1;
  int ticks = 0;
  int pumps = 0;
  int idle_pumps = 0;
  int sleeps = 0;
  std::vector<std::uint32_t> shown;
};

}  // namespace

class PauseCountdownTest : public QObject {
  Q_OBJECT

 private slots:
  void Countdown_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("held_ticks");
    QTest::addColumn<int>("answer_after");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("sleeps");
    QTest::addColumn<int>("idle_pumps");
    QTest::addColumn<int>("last_shown");
    // Ten seconds of quiet: 1000 ticks, every one but the first sleeping.
    QTest::newRow("10 s quiet") << 10 << 0 << -1 << 1000 << 999 << 1 << 999;
    // Held for 50 ticks: the count starts again from there and runs its
    // whole length after the last held tick.
    QTest::newRow("held, then quiet") << 1 << 50 << -1 << 149 << 99 << 50 << 99;
    QTest::newRow("ScanDelay 0 returns at once") << 0 << 0 << -1 << 0 << 0 << 0 << -1;
    // Five ticks show the counters 0 to 4; the first pumps idle without a sleep, the other four
    // sleep.
    QTest::newRow("a button ends it") << 10 << 0 << 5 << 5 << 4 << 1 << 4;
    // While held, each tick is an idle pump without a sleep and the counter is still 0, yet a
    // button ends the pause.
    QTest::newRow("a button while held") << 10 << 1000 << 3 << 3 << 0 << 3 << 0;
  }
  void Countdown() {
    QFETCH(int, seconds);
    QFETCH(int, held_ticks);
    QFETCH(int, answer_after);
    QFETCH(int, ticks);
    QFETCH(int, sleeps);
    QFETCH(int, idle_pumps);
    QFETCH(int, last_shown);
    ScriptedHost host;
    host.held_ticks = held_ticks;
    host.answer_after = answer_after;
    PauseCountdown::Run(seconds, host);
    QCOMPARE(host.ticks, ticks);
    QCOMPARE(host.sleeps, sleeps);
    QCOMPARE(host.idle_pumps, idle_pumps);
    // -1 stands for a counter that was never shown, as with 0 seconds.
    QCOMPARE(host.shown.empty() ? -1 : int(host.shown.back()), last_shown);
    // Ticks gives the length without holds: 100 for 1 second, though the held row runs 50 + 99 =
    // 149, since the last held tick serves as count 0.
    QCOMPARE(PauseCountdown::Ticks(seconds), std::uint32_t(seconds) * 100);
  }

  void Result_data() {
    QTest::addColumn<int>("code_set");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<int>("result");
    QTest::newRow("elapsed") << 0 << false << 0;
    QTest::newRow("Продолжить") << 1 << false << 0;
    // Code 1 counts as 0 before the skip adds 20, so the result is 20, not 21; code 11 gives 31
    // the same way.
    QTest::newRow("Продолжить, skip this run") << 1 << true << 20;
    QTest::newRow("Стоп") << 2 << false << 2;
    QTest::newRow("Каналом ниже") << 10 << false << 10;
    QTest::newRow("Переустановить, skip") << 11 << true << 31;
    QTest::newRow("Каналом выше") << 12 << false << 12;
  }
  void Result() {
    QFETCH(int, code_set);
    QFETCH(bool, skip);
    QFETCH(int, result);
    QCOMPARE(PauseCountdown::Result(code_set, skip), result);
  }
};

VEXA_REGISTER_TEST(PauseCountdownTest)
#include "pause_countdown_test.moc"
