#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// A Value Change Dump of one-bit signals in microseconds, as PulseView,
// GTKWave and sigrok-cli read it: the header, every initial value at #0, then
// each change under its timestamp. A value is 0, 1 or -1 for unknown (x).
// Every sample that changes something gets a timestamp of its own, later than
// the one before, so no edge is lost to a reader even when the clock has not
// moved a microsecond.
class VcdWriter {
 public:
  ~VcdWriter();

  // Creates the file; false with `error` set when it cannot be created.
  bool Open(const QString& path, QString* error);
  // The signals, before Begin.
  void AddSignal(const QString& name);
  // The header and the initial values at #0.
  void Begin(const std::vector<int>& initial);
  // The values of all signals at `time_us`; only the changes are written.
  void Sample(std::int64_t time_us, const std::vector<int>& values);
  // A timestamp after the last change (readers drop a last change without
  // one), and everything written to the disk.
  void Flush(std::int64_t time_us);

  const QString& Path() const { return path_; }

 private:
  static QByteArray Code(int index);
  void WriteOut();

  QString path_;
  QFile file_;
  bool ok_ = false;
  QStringList names_;
  std::vector<int> values_;
  QByteArray buffer_;
  std::int64_t last_time_ = 0;
  bool changed_since_flush_ = false;
};
