#include "scan/paced_scan_display.h"
#include "core/paint_pace.h"
#include "engine_rig.h"
#include "support/test_registry.h"

#include <QTest>

#include <limits>

namespace {

const QByteArray kQuiet = "# nothing on the air\n";

// The receiver of the rig, which stops locking after `locking` tunings.
struct LosesLock : ScanReceiver {
  LosesLock(ScanReceiver& inner, int locking) : inner(inner), locking(locking) {}
  bool Tune(std::uint32_t hz) override {
    ++tunings;
    return inner.Tune(hz);
  }
  bool SynthesizerLocked() override { return tunings <= locking && inner.SynthesizerLocked(); }
  bool SelectorLocked() override { return inner.SelectorLocked(); }
  bool CarrierPresent() override { return inner.CarrierPresent(); }

  ScanReceiver& inner;
  int locking;
  int tunings = 0;
};

// The scan of an engine rig shown through the pace: the rig's display
// records what reaches the window. The receiver stops locking after
// `locking` tunings.
struct PacedRig {
  explicit PacedRig(const QByteArray& band, int locking = std::numeric_limits<int>::max())
      : rig(band),
        receiver(rig.receiver, locking),
        paced(rig.display, [this] { return rig.clock.NowMs(); }),
        engine(receiver, rig.clock, rig.skip, paced, rig.catalogue, rig.state, rig.settings,
               rig.notices, QLatin1Char(',')) {
    // The window's pump stops the scan when asked to, as its stop button.
    rig.display.on_pump = [this](int pumps) {
      if (pumps == stop_at_pump)
        engine.Stop();
    };
  }
  std::int64_t NowMs() const { return rig.time.now_us / 1000; }

  EngineRig rig;
  LosesLock receiver;
  PacedScanDisplay paced;
  ScanEngine engine;
  int stop_at_pump = -1;
};

}  // namespace

// The scan window at the display's pace: however fast the scan runs, the
// window changes at most once a frame, the message pump stays once per tuned
// frequency, and whenever the scan stops moving the window shows the
// frequency in hand.
class PacedScanDisplayTest : public QObject {
  Q_OBJECT

 private slots:
  // A quick scan on a clock that moves 20 µs at every read: thousands of
  // channels pass in a few hundred milliseconds of that clock.
  void ShowsAtTheDisplayPace() {
    PacedRig paced(kQuiet);
    paced.rig.time.tick = 20;
    paced.rig.settings.SetText(Setting::RxPllTimeout, QStringLiteral("0"));
    const std::uint32_t start = 145000000, step = 12500;
    paced.engine.AddItem(start, start + 999 * step, step);
    paced.stop_at_pump = 2500;
    const std::int64_t began = paced.NowMs();
    paced.engine.Run();
    const std::int64_t elapsed = paced.NowMs() - began;

    const RecordingDisplay& window = paced.rig.display;
    const std::vector<std::uint32_t>& tuned = paced.rig.receiver.tuned;
    QCOMPARE(int(tuned.size()), 2500);
    // The pump is untouched: once for every tuned frequency.
    QCOMPARE(window.pumps, 2500);
    // At most once a frame, and the last frequency once more at the end.
    const int frames = int(elapsed / PaintPace::kFrameMs) + 1;
    QVERIFY2(int(window.shown.size()) <= frames + 1,
             qPrintable(QStringLiteral("%1 shown in %2 ms").arg(window.shown.size()).arg(elapsed)));
    // The scan outran the pace, so the pace was put to the test ...
    QVERIFY2(int(tuned.size()) > 10 * frames, qPrintable(QString::number(elapsed)));
    // ... and the window still kept up: no frame with a pump in it was
    // missed (the first two pass in the wait before the first channel).
    QVERIFY(int(window.shown.size()) >= frames - 3);
    for (const std::vector<int>* shown : {&window.progress, &window.skipped})
      QVERIFY(int(shown->size()) <= frames + 1);
    QVERIFY(int(window.elapsed.size()) <= frames + 1);

    // Each frequency shown was the one in hand, in the order tuned, and the
    // scan ended showing the last one with its pass and position.
    std::size_t at = 0;
    for (const auto& [pass, hz] : window.shown) {
      while (at < tuned.size() && tuned[at] != hz)
        ++at;
      QVERIFY2(at < tuned.size(), qPrintable(QString::number(hz)));
    }
    QCOMPARE(window.shown.back().second, tuned.back());
    QCOMPARE(window.shown.back().first, 3);
    QCOMPARE(window.passes.back(), 3);
    const ScanItem item{start, start + 999 * step, step};
    QCOMPARE(window.progress.back(), ScanEngine::Progress(item, tuned.back()));
    QCOMPARE(window.skipped.back(), 0);
  }

  // A pause on a carrier: the window shows the paused frequency and its
  // place in the range before the dialog opens, after a quick quiet stretch.
  void PauseShowsTheFrequencyInHand() {
    PacedRig paced("145500000 3\n");
    const ScanItem item{145000000, 146000000, 12500};
    paced.engine.AddItem(item.start, item.stop, item.step);
    std::vector<std::uint32_t> at_dialog;
    std::vector<int> progress_at_dialog;
    paced.rig.display.on_dialog = [&](std::uint32_t) {
      at_dialog.push_back(paced.rig.display.shown.back().second);
      progress_at_dialog.push_back(paced.rig.display.progress.back());
    };
    paced.rig.display.codes = {ScanEngine::kStop};
    paced.engine.Run();
    QCOMPARE(paced.rig.receiver.tuned.size(), std::size_t(41));
    QVERIFY(paced.rig.display.shown.size() < 41);
    QCOMPARE(at_dialog, std::vector<std::uint32_t>{145500000});
    QCOMPARE(progress_at_dialog, std::vector<int>{ScanEngine::Progress(item, 145500000)});
  }

  // The lock lost on a channel: the window shows that channel before the
  // notice says so.
  void LockFailureShowsTheFrequency() {
    PacedRig paced(kQuiet, 30);
    paced.rig.settings.SetText(Setting::RxPllTimeout, QStringLiteral("3"));
    paced.engine.AddItem(145000000, 146000000, 12500);
    std::vector<std::uint32_t> at_notice;
    paced.rig.notices.on_notice = [&](int, const QString&) {
      at_notice.push_back(paced.rig.display.shown.back().second);
    };
    paced.engine.Run();
    QCOMPARE(paced.rig.notices.NoticeTexts(), QStringList{"Нет захвата частоты!"});
    QCOMPARE(paced.receiver.tunings, 31);
    QVERIFY(paced.rig.display.shown.size() < 31);
    QCOMPARE(at_notice, std::vector<std::uint32_t>{145000000 + 30 * 12500});
  }

  // The stop button: the scan ends after the frequency in hand, and the
  // window shows it, with the skipped count of its task.
  void StopShowsTheFrequencyInHand() {
    PacedRig paced(kQuiet);
    paced.rig.ignore.Insert(QStringLiteral("145,0125"));
    paced.engine.AddItem(145000000, 146000000, 12500);
    paced.stop_at_pump = 20;
    paced.engine.Run();
    QCOMPARE(paced.rig.receiver.tuned.size(), std::size_t(20));
    QVERIFY(paced.rig.display.shown.size() < 20);
    QCOMPARE(paced.rig.display.shown.back().second, 145000000u + 20 * 12500);
    QCOMPARE(paced.rig.display.skipped.back(), 1);
    QCOMPARE(paced.rig.display.passes.back(), 1);
  }
};

VEXA_REGISTER_TEST(PacedScanDisplayTest)
#include "paced_scan_display_test.moc"
