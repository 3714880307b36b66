#pragma once

#include "platform/port_access.h"
#include "platform/vcd_writer.h"

#include <QElapsedTimer>

#include <memory>
#include <vector>

class ReceiverSettings;
class TimeBase;

// The bus trace: a port that passes every access on to the port it wraps
// (any backend) and records, with microsecond timestamps, every line change of
// a data or control write and every status read as a Value Change Dump. The
// signals are named after their roles (SCL, SDA_OUT, SDA_IN, CE, CL, DI, DO,
// CD, MUTE), each role's line taken from the settings at every access (a role
// without a line reads x); values are connector levels. Where the wrapped port
// knows the true SDA bus level, it is recorded as SDA, the one SDA signal the
// I2C decoders need.
class TracePort final : public PortAccess {
 public:
  // `inner` wrapped in a trace written to `path`. When the file cannot be
  // created, `inner` itself comes back untraced and `error` says why.
  static std::unique_ptr<PortAccess> Wrap(std::unique_ptr<PortAccess> inner, const QString& path,
                                          const ReceiverSettings& settings, TimeBase& time,
                                          QString* error);
  ~TracePort() override;

  std::uint8_t ReadPortByte(std::uint16_t address) override;
  void WritePortByte(std::uint16_t address, std::uint8_t value) override;
  QString Description() const override { return inner_->Description(); }
  bool IsSimulated() const override { return inner_->IsSimulated(); }
  int SdaBusLevel() const override { return inner_->SdaBusLevel(); }

  // Writes out what is recorded so far, closed by a timestamp.
  void Flush();
  PortAccess& Inner() { return *inner_; }

 private:
  TracePort(std::unique_ptr<PortAccess> inner, std::unique_ptr<VcdWriter> writer,
            const ReceiverSettings& settings, TimeBase& time);
  std::vector<int> Levels() const;
  std::int64_t NowUs();

  std::unique_ptr<PortAccess> inner_;
  std::unique_ptr<VcdWriter> writer_;
  const ReceiverSettings& settings_;
  TimeBase& time_;
  bool with_sda_ = false;
  std::uint8_t data_ = 0;
  std::uint8_t control_ = 0;
  std::uint8_t status_ = 0;
  std::int64_t counter_frequency_ = 0;
  std::int64_t start_ticks_ = 0;
  QElapsedTimer fallback_clock_;
};
