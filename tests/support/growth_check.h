#pragma once

#include "support/sanitizer_build.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <functional>

// How a reader's cost grows with the size of a hostile input: the CPU time of
// this thread (which other work on the machine does not inflate) and the
// memory the process took at its peak, measured at a sixteenth, a quarter and
// the whole of the size. Each step is four times the last: a linear reader
// takes about four times as long, a quadratic one sixteen, so a step beyond
// ten fails at once, long before a quadratic reader would reach the full size.
class GrowthCheck {
 public:
  // Sanitizer builds neither keep time nor hold memory like the program: the
  // sizes are measured in the optimised build.
  static constexpr bool kMeasurable = !sanitizer_build::kActive;

  static constexpr double kMaxStepRatio = 10.0;

  // `prepare(size)` makes an input of about `size` bytes (not measured);
  // `work()` reads it. Memory may grow by `memory_factor` times the size, plus
  // a little for the fixed cost of the first steps. Returns what went wrong,
  // or an empty text; `report` gets the figures.
  static QString Run(qint64 full_size, double memory_factor,
                     const std::function<void(qint64)>& prepare, const std::function<void()>& work,
                     QString* report) {
    constexpr qint64 kSlack = 16 << 20;
    double last_seconds = 0;
    for (const qint64 size : {full_size / 16, full_size / 4, full_size}) {
      prepare(size);
      double seconds = 1e300;
      qint64 peak = 0;
      // The better of two runs: the first may pay for pages the second reuses.
      // The whole size, the longest, runs once.
      const int runs = size == full_size ? 1 : 2;
      for (int run = 0; run < runs; ++run) {
        const qint64 before = ResetPeak();
        const double start = ThreadSeconds();
        work();
        seconds = std::min(seconds, ThreadSeconds() - start);
        peak = std::max(peak, PeakResident() - before);
      }
      *report += QStringLiteral("%1 MB: %2 s CPU, peak +%3 MB; ")
                     .arg(size / 1e6, 0, 'f', 1)
                     .arg(seconds, 0, 'f', 3)
                     .arg(peak / 1e6, 0, 'f', 1);
      if (peak > static_cast<qint64>(memory_factor * static_cast<double>(size)) + kSlack) {
        return QStringLiteral("memory beyond %1 times the size: %2")
            .arg(memory_factor)
            .arg(*report);
      }
      if (last_seconds > 0.001 && seconds / last_seconds > kMaxStepRatio)
        return QStringLiteral("time grows faster than the size: %1").arg(*report);
      last_seconds = seconds;
    }
    return QString();
  }

  // Whether this system lets a process reset its peak memory figure.
  static bool CanMeasureMemory() { return ResetPeak() >= 0; }

 private:
  static double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }

  // The kernel's figures in bytes; -1 when there is no such line.
  static qint64 Status(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
      return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith(name))
        return line.mid(name.size()).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
  }

  // Sets the peak to the present use and returns that; -1 when not possible.
  // Free memory the allocator still holds goes back to the system first, or
  // the work would reuse it unseen.
  static qint64 ResetPeak() {
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
      return -1;
    clear.close();
    return Status("VmRSS");
  }

  static qint64 PeakResident() { return Status("VmHWM"); }
};

// A test function's skip where sizes cannot be measured. Skipped function by
// function: a skip in initTestCase would leave the runner skipping the next
// test classes of the executable too.
#define VEXA_SKIP_UNLESS_GROWTH_MEASURABLE()                                    \
  do {                                                                          \
    if (!GrowthCheck::kMeasurable)                                              \
      QSKIP("sizes are measured in the optimised build");                       \
    if (!GrowthCheck::CanMeasureMemory())                                       \
      QSKIP("this system does not let a process reset its peak memory figure"); \
  } while (false)

// Runs GrowthCheck::Run in a test function: the figures are shown, and a
// reader that grows too fast fails the function.
#define VEXA_CHECK_GROWTH(what, full_size, memory_factor, prepare, work)                   \
  do {                                                                                     \
    QString growth_report;                                                                 \
    const QString growth_error =                                                           \
        GrowthCheck::Run((full_size), (memory_factor), (prepare), (work), &growth_report); \
    qInfo("%s: %s", (what), qPrintable(growth_report));                                    \
    QVERIFY2(growth_error.isEmpty(), qPrintable(growth_error));                            \
  } while (false)
