// How fast the whole program scans, against the scan loop alone: the main
// window with its scan window on the simulated receiver, and the scan engine
// with a display that shows nothing over the same simulated receiver, side by
// side in one run, on a 1000-channel range with nothing on the air. First with
// the lock at once and the shortest bus delay (where the window's own costs
// show most), then with the default settings; then what the status timer and
// a Hamlib client polling the frequency every 50 ms cost such a scan.
//
// Rates are channels per second of wall time; "cpu" rates divide by the GUI
// thread's processor time instead, which a busy machine disturbs less. Each
// figure is the median of several rounds; the kinds of run take turns within a
// round, so a change in the machine's load touches all of them alike.
//
// Runs on the platform QT_QPA_PLATFORM names (offscreen when unset), then, when
// a display is at hand and no platform was named, once more on xcb.
//   VEXA_BENCH_ROUNDS   rounds (default 5)
//   VEXA_BENCH_MS       milliseconds per measured run (default 1500)
//   VEXA_BENCH_PARTS    which parts run: any of "fastest", "defaults", "timer"
//                       (default all three)
#include "bench_support.h"
#include "core/config_location.h"
#include "core/receiver_settings.h"
#include "remote/rigctl_server.h"
#include "scan/scan_display.h"
#include "scan/scan_engine.h"
#include "scan/scan_item.h"
#include "silent_notices.h"
#include "sim_chain.h"
#include "tuning/status_monitor.h"
#include "ui/scan.h"
#include "ui/vexa_application.h"
#include "ui/vexa_main.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kStart = 146000000;
constexpr std::uint32_t kStep = 12500;
constexpr int kChannels = 1000;
constexpr std::uint32_t kStop = kStart + (kChannels - 1) * kStep;

int EnvInt(const char* name, int fallback) {
  bool ok = false;
  const int value = qEnvironmentVariableIntValue(name, &ok);
  return ok && value > 0 ? value : fallback;
}

// Lets the event loop run for `ms`: the windows are shown and painted, the
// client connects.
void Wait(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The processor time of the calling thread, the GUI thread, where the scan
// and the windows run.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

QString Load() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly))
    return QStringLiteral("?");
  return QString::fromLatin1(file.readLine()).section(QLatin1Char(' '), 0, 2);
}

// Channels covered over a stretch of a scan, by wall clock and by the
// processor time of the whole process.
struct Rate {
  double channels = 0;
  double seconds = 0;
  double cpu_seconds = 0;
  double PerSecond() const { return seconds > 0 ? channels / seconds : 0; }
  double PerCpuSecond() const { return cpu_seconds > 0 ? channels / cpu_seconds : 0; }
};

// A stretch of time on both clocks.
class Stopwatch {
 public:
  void Start() {
    wall_.start();
    cpu_ = CpuSeconds();
  }
  Rate Stop(double channels) const {
    return Rate{channels, static_cast<double>(wall_.nsecsElapsed()) * 1e-9, CpuSeconds() - cpu_};
  }

 private:
  QElapsedTimer wall_;
  double cpu_ = 0;
};

// Both kinds of run are measured alike: from kWarmUpMs after the first tuned
// frequency (the scan window's first paints and the main window's pages
// disabled are behind it by then) for the time asked.
constexpr int kWarmUpMs = 100;

// The scan loop alone, with a display that shows nothing. A thread of its own
// marks the start and the end of the measurement, so the loop pays no more
// than a look at a flag for it.
struct NullDisplay : NullScanDisplay {
  void ShowFrequency(std::uint32_t) override {
    const int now = phase.load(std::memory_order_relaxed);
    if (now != seen) {
      seen = now;
      if (now == 1) {
        first = shown;
        watch.Start();
      } else {
        rate = watch.Stop(static_cast<double>(shown - first));
        engine->Stop();
      }
    }
    if (shown++ == 0) {
      marker = std::thread([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kWarmUpMs));
        phase = 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        phase = 2;
      });
    }
  }

  ScanEngine* engine = nullptr;
  std::int64_t ms = 0;
  long shown = 0;
  long first = 0;
  std::atomic<int> phase{0};
  int seen = 0;
  std::thread marker;
  Stopwatch watch;
  Rate rate;
};

Rate EngineAlone(SimChain& chain, int ms) {
  NullDisplay display;
  ScanEngine engine(chain.hardware, chain.hardware, chain.skip, display, chain.catalogue,
                    chain.state, chain.settings, chain.notices, QLatin1Char(','));
  display.engine = &engine;
  display.ms = ms;
  engine.AddItem(kStart, kStop, kStep);
  engine.Run();
  display.marker.join();
  return display.rate;
}

// A Hamlib client on a thread of its own: asks for the frequency ("f") every
// `pause_ms` (as a logging program polls rigctld) and reads the answer.
class PollingClient {
 public:
  explicit PollingClient(std::uint16_t port, int pause_ms = 50)
      : pause_ms_(pause_ms), thread_([this, port] { Run(port); }) {}
  ~PollingClient() {
    stop_ = true;
    thread_.join();
  }
  PollingClient(const PollingClient&) = delete;
  PollingClient& operator=(const PollingClient&) = delete;
  int Answers() const { return answers_; }

 private:
  void Run(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      std::fprintf(stderr, "the Hamlib client cannot connect\n");
      if (fd >= 0)
        close(fd);
      return;
    }
    while (!stop_) {
      if (write(fd, "f\n", 2) != 2)
        break;
      // One answer line; the wait is bounded, so a stalled server ends the
      // client instead of hanging the benchmark.
      char c = 0;
      bool answered = false;
      while (!stop_) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0)
          break;
        if (read(fd, &c, 1) != 1)
          break;
        if (c == '\n') {
          answered = true;
          break;
        }
      }
      if (!answered)
        break;
      ++answers_;
      if (pause_ms_ > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms_));
    }
    close(fd);
  }

  int pause_ms_;
  std::atomic<bool> stop_{false};
  std::atomic<int> answers_{0};
  std::thread thread_;
};

// The program as the user starts it, in a settings folder of its own, on the
// simulated receiver with nothing on the air.
class Program {
 public:
  Program(int lock_ms, bool shortest_delay) {
    qputenv("VEXA_CONFIG_DIR", dir_.path().toUtf8());
    QFile band(dir_.filePath(QStringLiteral("band.txt")));
    if (band.open(QIODevice::WriteOnly))
      band.write("# nothing on the air\n");
    band.close();
    QFile settings(ConfigLocation::ForApplication().SettingsPath());
    if (settings.open(QIODevice::WriteOnly)) {
      settings.write(
          QStringLiteral("[Simulator]\nLockTime=%1\nBand=band.txt\n").arg(lock_ms).toUtf8());
    }
    settings.close();
    TForm1::Environment environment;
    environment.modal = &notices_;
    form_ = std::make_unique<TForm1>(environment);
    if (shortest_delay) {
      form_->Settings().SetChoice(Setting::RxHwDelay, 0);
      form_->Settings().SetChoice(Setting::RxHwDelayMul, 0);
    }
    form_->show();
    Wait(300);
  }
  ~Program() { form_->close(); }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  TForm1& Form() { return *form_; }

  // Scans the range for about `ms` from the first pumped frequency on.
  Rate Scan(int ms) {
    IgnoreList ignore;
    ScanSkipAdapter skip(ignore, {});
    Stopwatch watch;
    long first = 0;
    Rate rate;
    TForm1& form = *form_;
    const auto channels = [&form] {
      TScanForm* scan = form.ScanWindow();
      const long pass = scan != nullptr ? scan->Engine().Pass() : 0;
      return (pass - 1) * kChannels + (form.Settings().CurrentFrequency() - kStart) / kStep + 1;
    };
    // The timers fire while the scan pumps its messages: the first at its
    // first frequency, the last (as the stop button) at the end.
    QTimer::singleShot(0, &form, [&] {
      QTimer::singleShot(kWarmUpMs, &form, [&] {
        first = channels();
        watch.Start();
        QTimer::singleShot(ms, &form, [&] {
          rate = watch.Stop(static_cast<double>(channels() - first));
          if (form.ScanWindow() != nullptr)
            form.ScanWindow()->ScanStop_BitBtnClick();
        });
      });
    });
    form.RunScan({ScanItem{kStart, kStop, kStep}}, skip);
    return rate;
  }

 private:
  QTemporaryDir dir_;
  SilentNotices notices_;
  std::unique_ptr<TForm1> form_;
};

double Median(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One kind of run in a comparison.
struct Kind {
  const char* name;
  std::function<Rate()> run;
};

// Runs the kinds in turn, round after round, and prints each one's rate and
// its ratio to the first kind's: per round, then the median of the rounds'
// ratios and the ratio of all the channels over all the time.
void Compare(const std::vector<Kind>& kinds, int rounds) {
  const std::size_t n = kinds.size();
  std::vector<std::vector<double>> wall_ratio(n), cpu_ratio(n);
  std::vector<Rate> total(n);
  for (int round = 0; round < rounds; ++round) {
    std::vector<Rate> rates;
    for (const Kind& kind : kinds)
      rates.push_back(kind.run());
    std::printf("  round %d:", round + 1);
    for (std::size_t k = 0; k < n; ++k) {
      wall_ratio[k].push_back(rates[k].PerSecond() / rates[0].PerSecond());
      cpu_ratio[k].push_back(rates[k].PerCpuSecond() / rates[0].PerCpuSecond());
      total[k].channels += rates[k].channels;
      total[k].seconds += rates[k].seconds;
      total[k].cpu_seconds += rates[k].cpu_seconds;
      std::printf(" %s %.0f ch/s", kinds[k].name, rates[k].PerSecond());
      if (k > 0)
        std::printf(" (%.3f, cpu %.3f)", wall_ratio[k].back(), cpu_ratio[k].back());
      std::printf(k + 1 < n ? "," : "\n");
    }
  }
  std::printf("  all rounds:");
  for (std::size_t k = 0; k < n; ++k) {
    std::printf(" %s %.0f ch/s, %.0f ch/cpu-s", kinds[k].name, total[k].PerSecond(),
                total[k].PerCpuSecond());
    std::printf(k + 1 < n ? ";" : "\n");
  }
  for (std::size_t k = 1; k < n; ++k) {
    std::printf(
        "  %s / %s: %.3f over all rounds, median of rounds %.3f; by processor time %.3f, "
        "median %.3f\n",
        kinds[k].name, kinds[0].name, total[k].PerSecond() / total[0].PerSecond(),
        Median(wall_ratio[k]), total[k].PerCpuSecond() / total[0].PerCpuSecond(),
        Median(cpu_ratio[k]));
  }
  std::printf("  load after: %s\n", qPrintable(Load()));
}

// The window against the engine alone.
void WindowAgainstEngine(const char* title, int lock_ms, bool shortest_delay, int rounds, int ms) {
  std::printf("\n%s (lock %d ms, %s bus delay), %d rounds of %d ms, load %s\n", title, lock_ms,
              shortest_delay ? "shortest" : "default", rounds, ms, qPrintable(Load()));
  SimChain chain(lock_ms, shortest_delay);
  Program program(lock_ms, shortest_delay);
  Compare({{"engine", [&] { return EngineAlone(chain, ms); }},
           {"window", [&] { return program.Scan(ms); }}},
          rounds);
}

// The window's scan with the status timer stopped, running, and running with
// the Hamlib server answering a client that polls the frequency.
void TimerAndServer(int rounds, int ms) {
  std::printf(
      "\nstatus timer and Hamlib server (lock 0 ms, shortest bus delay), %d rounds of %d ms, "
      "load %s\n",
      rounds, ms, qPrintable(Load()));
  Program program(0, true);
  TForm1& form = program.Form();
  int answers = 0;
  bool listening = true;
  Compare({{"no timer, no server",
            [&] {
              form.Timer1().stop();
              const Rate rate = program.Scan(ms);
              form.Timer1().start();
              return rate;
            }},
           {"timer", [&] { return program.Scan(ms); }},
           {"timer + Hamlib server and client",
            [&] {
              listening = listening && form.RemoteServer().Listen(QHostAddress::LocalHost, 0);
              PollingClient client(form.RemoteServer().Port());
              Wait(100);  // connected and answered before the scan
              const int before = client.Answers();
              const Rate rate = program.Scan(ms);
              answers += client.Answers() - before;
              form.RemoteServer().Stop();
              return rate;
            }}},
          rounds);
  if (!listening) {
    std::printf("  the server could not listen: %s\n", qPrintable(form.RemoteServer().ErrorText()));
    return;
  }
  std::printf("  Hamlib answers during the scans: %d (one every %.0f ms)\n", answers,
              answers > 0 ? rounds * (ms + kWarmUpMs) / static_cast<double>(answers) : 0.0);

  // What each costs the GUI thread on its own: a status tick while a scan
  // runs (the selector is left to the scan then), and one answer to "f" with
  // the event loop waiting for the next question.
  form.State().ScanActive = true;
  form.State().Muted = true;
  constexpr int kTicks = 2000;
  double cpu = CpuSeconds();
  for (int i = 0; i < kTicks; ++i)
    form.Monitor().Timer1Timer();
  const double tick_us = (CpuSeconds() - cpu) / kTicks * 1e6;
  form.State().ScanActive = false;
  form.State().Muted = false;
  double answer_us = 0;
  if (form.RemoteServer().Listen(QHostAddress::LocalHost, 0)) {
    PollingClient client(form.RemoteServer().Port(), 0);
    Wait(100);
    const int before = client.Answers();
    cpu = CpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    const int answered = client.Answers() - before;
    answer_us = answered > 0 ? (CpuSeconds() - cpu) / answered * 1e6 : 0;
  }
  std::printf(
      "  one status tick %.1f us: 10 a second take %.3f %% of the GUI thread; one answer to "
      "\"f\" %.1f us: 20 a second take %.3f %%\n",
      tick_us, tick_us * 10 / 1e4, answer_us, answer_us * 20 / 1e4);
}

}  // namespace

int main(int argc, char** argv) {
  const bool platform_named = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
  if (!platform_named)
    qputenv("QT_QPA_PLATFORM", "offscreen");
  VexaApplication app(argc, argv);
  const int rounds = EnvInt("VEXA_BENCH_ROUNDS", 5);
  const int ms = EnvInt("VEXA_BENCH_MS", 1500);
  std::printf("platform %s, %d channels from %u Hz in steps of %u Hz, nothing on the air\n",
              qPrintable(QGuiApplication::platformName()), kChannels, kStart, kStep);
  const QString parts =
      qEnvironmentVariable("VEXA_BENCH_PARTS", QStringLiteral("fastest,defaults,timer"));
  if (parts.contains(QStringLiteral("fastest")))
    WindowAgainstEngine("fastest", 0, true, rounds, ms);
  // A channel takes some 10 ms with the defaults: longer runs.
  if (parts.contains(QStringLiteral("defaults")))
    WindowAgainstEngine("defaults", SimSettings().lock_time_ms, false, rounds, 2 * ms);
  if (parts.contains(QStringLiteral("timer")))
    TimerAndServer(rounds, ms);
  std::fflush(stdout);

  if (!platform_named && !qEnvironmentVariableIsEmpty("DISPLAY")) {
    QProcess again;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    again.setProcessEnvironment(environment);
    again.setProcessChannelMode(QProcess::ForwardedChannels);
    std::printf("\n");
    std::fflush(stdout);
    again.start(QCoreApplication::applicationFilePath(), QStringList());
    again.waitForFinished(-1);
  }
  return 0;
}
