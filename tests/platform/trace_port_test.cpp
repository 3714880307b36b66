/*
 * Records port traffic to VCD files and checks them in two ways: sigrok-cli decodes the I2C and
 * CCB transfers, and a small reader here checks signal levels and time stamps. TracePort::Wrap
 * takes over a simulated port and returns the port that PortLines then drives, so accesses pass
 * through the trace. Each trace is read only after the traced port has been destroyed at the end
 * of an inner scope. The decoding tests are skipped where sigrok-cli is not installed.
 */
#include "platform/trace_port.h"
#include "core/port_lines.h"
#include "core/receiver_settings.h"
#include "sim/sim_receiver.h"
#include "sim/simulated_port.h"
#include "support/fake_time_base.h"
#include "support/recording_notices.h"
#include "support/test_registry.h"
#include "support/wire_master.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>
#include <vector>

namespace {

// What the checks need from a trace. Stamps of -1 mean that none was seen, and last_change leaves
// out the initial values in $dumpvars.
struct Vcd {
  std::map<QString, std::vector<std::pair<qint64, char>>> changes;  // by signal name
  bool initial_at_zero = false;
  qint64 last_stamp = -1;
  qint64 last_change = -1;
  bool increasing = true;
};

// Just enough of a VCD reader for the trace's own output.
Vcd ReadVcd(const QString& path) {
  Vcd vcd;
  QFile file(path);
  // An unreadable file gives the defaults, and initial_at_zero being false then fails the caller's
  // check.
  if (!file.open(QIODevice::ReadOnly))
    return vcd;
  std::map<QString, QString> names;  // code -> name
  qint64 now = -1;
  bool in_dumpvars = false;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(QLatin1String("$var"))) {
      const QStringList parts = line.split(QLatin1Char(' '));
      // In "$var wire 1 ! SCL $end" part 3 is the code "!" and part 4 the name "SCL". Value lines
      // carry only the code.
      names[parts[3]] = parts[4];
    } else if (line.startsWith(QLatin1Char('#'))) {
      const qint64 stamp = line.mid(1).toLongLong();
      // Starting from -1 lets a first stamp of 0 pass, while a repeated or earlier stamp clears
      // the flag for good.
      vcd.increasing = vcd.increasing && stamp > now;
      now = stamp;
      vcd.last_stamp = stamp;
    } else if (line == QLatin1String("$dumpvars")) {
      in_dumpvars = true;
      vcd.initial_at_zero = now == 0;
    } else if (line == QLatin1String("$end")) {
      in_dumpvars = false;
    } else if (!line.isEmpty() && QByteArray("01x").contains(line[0].toLatin1())) {
      // The value and the code are written together: "1!" sets the signal with code "!" to 1.
      vcd.changes[names[line.mid(1)]].push_back({now, line[0].toLatin1()});
      if (!in_dumpvars)
        vcd.last_change = now;
    }
  }
  return vcd;
}

// The signal's successive values as one string, the initial one first. An unknown name gives an
// empty string.
QString Values(const Vcd& vcd, const QString& name) {
  QString values;
  const auto it = vcd.changes.find(name);
  if (it != vcd.changes.end()) {
    for (const auto& change : it->second)
      values.append(QLatin1Char(change.second));
  }
  return values;
}

// sigrok-cli's annotations for a trace, one a line.
QStringList Decode(const QStringList& decoder_arguments) {
  QProcess sigrok;
  sigrok.start(QStringLiteral("sigrok-cli"), decoder_arguments);
  // Also false when the program could not be started. The message takes the place of the
  // annotations, so the caller's comparison fails and shows it.
  if (!sigrok.waitForFinished(60000))
    return {QStringLiteral("sigrok-cli did not finish")};
  return QString::fromUtf8(sigrok.readAllStandardOutput())
      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

class TracePortTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  // The program's wiring, and a simulated receiver wired the same way.
  struct Rig {
    explicit Rig(const SimSettings& sim_settings, const QString& path) {
      settings.SetChoice(Setting::KsSdaOut, sim_settings.sda_out);
      settings.SetChoice(Setting::KsSdaIn, sim_settings.sda_in);
      auto receiver = std::make_unique<SimReceiver>(sim_settings, time);
      // Taken before the move, to look into the receiver later. It does not own the receiver and
      // is valid only while the port lives.
      sim = receiver.get();
      port = TracePort::Wrap(std::move(receiver), path, settings, time, &error);
      lines = std::make_unique<PortLines>(*port, settings, time, notices);
      wire = std::make_unique<WireMaster>(*lines, settings);
    }
    // The order of the members matters: they are destroyed in reverse, so wire, lines and port go
    // before the notices, settings and time they were built with.
    FakeTimeBase time;
    ReceiverSettings settings;
    RecordingNotices notices;
    SimReceiver* sim = nullptr;
    QString error;
    std::unique_ptr<PortAccess> port;
    std::unique_ptr<PortLines> lines;
    std::unique_ptr<WireMaster> wire;
  };

 private slots:
  void I2cWriteDecodes_data() {
    QTest::addColumn<int>("sda_out");
    QTest::addColumn<int>("sda_in");
    QTest::newRow("SDA out on Strobe") << 0 << 2;
    QTest::newRow("SDA out on Init, in on BUSY") << 2 << 0;
  }
  void I2cWriteDecodes() {
    QFETCH(int, sda_out);
    QFETCH(int, sda_in);
    if (QStandardPaths::findExecutable(QStringLiteral("sigrok-cli")).isEmpty())
      QSKIP("sigrok-cli is not installed");
    SimSettings sim_settings;
    sim_settings.sda_out = sda_out;
    sim_settings.sda_in = sda_in;
    // Keeps the input lines apart: SDA in, CD and DO are on 2, 0 and 3 in the first row and on 0,
    // 1 and 3 in the second.
    sim_settings.cd = sda_in == 0 ? 1 : 0;
    sim_settings.do_line = 3;
    const QString path = dir_.filePath(QStringLiteral("i2c%1.vcd").arg(sda_out));
    {
      Rig rig(sim_settings, path);
      QVERIFY(rig.error.isEmpty());
      QCOMPARE(rig.wire->Write({0xC2, 0x0E, 0xB0, 0x80, 0x02}), std::vector<bool>(5, true));
    }
    const QStringList decoded = Decode({"-i", path, "-I", "vcd", "-P", "i2c:scl=SCL:sda=SDA", "-A",
                                        "i2c=address-write:data-write"});
    // The decoder shows the 7-bit address: 0xC2 without its lowest bit, which is 0 for a write, is
    // 0x61.
    QCOMPARE(decoded, QStringList({"i2c-1: Write", "i2c-1: Address write: 61",
                                   "i2c-1: Data write: 0E", "i2c-1: Data write: B0",
                                   "i2c-1: Data write: 80", "i2c-1: Data write: 02"}));
  }

  // The address goes with CE low and the data with CE high, both least
  // significant bit first on the rising edge of CL: two SPI decoders.
  void CcbTransferDecodes() {
    if (QStandardPaths::findExecutable(QStringLiteral("sigrok-cli")).isEmpty())
      QSKIP("sigrok-cli is not installed");
    const QString path = dir_.filePath(QStringLiteral("ccb.vcd"));
    {
      Rig rig(SimSettings(), path);
      // CL rests high between transfers; its first rise from the power-on level
      // would be a stray address bit, which the chip shifts out but a decoder keeps.
      rig.wire->Cl(1);
      // Raising and lowering CE begins a new selection for the active-low decoder, so the rise of
      // CL above does not count towards the address byte.
      rig.wire->Ce(1);
      rig.wire->Ce(0);
      // IN1 for 10.7 MHz at 12.5 kHz: P = 856, SNS 1, DVS 0, CTE 0, XS 1, R = 0100.
      rig.wire->Ccb(QStringLiteral("00010100"), QStringLiteral("0001101011000000 1001 0010"));
      QCOMPARE(rig.sim->View().lc72131.p, 856);
    }
    const QString common = QStringLiteral("spi:clk=CL:mosi=DI:cs=CE:bitorder=lsb-first:");
    const QStringList address =
        Decode({"-i", path, "-I", "vcd", "-P", common + "cs_polarity=active-low:wordsize=8", "-A",
                "spi=mosi-data"});
    const QStringList data =
        Decode({"-i", path, "-I", "vcd", "-P", common + "cs_polarity=active-high:wordsize=24", "-A",
                "spi=mosi-data"});
    // Sent least significant bit first, 00010100 has bits 3 and 5 set: 0x28.
    QCOMPARE(address, QStringList({"spi-1: 28"}));
    // P = 856 is 0x0358 in the low 16 bits; 1001 sets bits 16 and 19 and 0010 sets bit 22, which
    // makes 0x490358.
    QCOMPARE(data, QStringList({"spi-1: 490358"}));
  }

  void LevelsAtTheConnector() {
    const QString path = dir_.filePath(QStringLiteral("levels.vcd"));
    ReceiverSettings settings;
    settings.SetChoice(Setting::KsSdaOut, 0);  // Strobe: inverted
    settings.SetChoice(Setting::RxCd, 0);      // BUSY: inverted
    settings.SetChoice(Setting::RxMute, -1);   // no line
    FakeTimeBase time;
    RecordingNotices notices;
    auto inner = std::make_unique<SimulatedPort>();
    SimulatedPort* port = inner.get();
    // Sets the starting levels before the trace begins: an inverted Strobe bit of 0 is high at the
    // connector, and a BUSY bit of 1 is low.
    port->WritePortByte(PortAccess::kControlAddress, 0x00);
    port->SetStatus(0x80);
    QString error;
    {
      std::unique_ptr<PortAccess> traced =
          TracePort::Wrap(std::move(inner), path, settings, time, &error);
      QVERIFY(error.isEmpty());
      PortLines lines(*traced, settings, time, notices);
      lines.SetControlLine(0, 0);
      lines.SetControlLine(0, 1);
      // This changes the inner port behind the trace's back; the next access through the traced
      // port is the read in ReadCdLine.
      port->SetStatus(0x00);
      QCOMPARE(lines.ReadCdLine(), 1);
      port->SetStatus(0x80);
      QCOMPARE(lines.ReadCdLine(), 0);
      lines.SetDataLine(3, 1);  // SCL
      // Settings read at each access: SCL moves to D5, which is low.
      settings.SetChoice(Setting::KsScl, 5);
      lines.SetDataLine(6, 1);
    }
    const Vcd vcd = ReadVcd(path);
    QVERIFY(vcd.initial_at_zero);
    QVERIFY(vcd.increasing);
    // The trace closes with a stamp after the last change, so the final level has a duration.
    QVERIFY(vcd.last_stamp > vcd.last_change);
    // The initial high, then the two writes of 0 and 1.
    QCOMPARE(Values(vcd, "SDA_OUT"), QStringLiteral("101"));
    QCOMPARE(Values(vcd, "CD"), QStringLiteral("010"));
    QCOMPARE(Values(vcd, "SCL"), QStringLiteral("010"));
    // A signal without a line is unknown from the start and never changes.
    QCOMPARE(Values(vcd, "MUTE"), QStringLiteral("x"));
    QVERIFY(vcd.changes.count("SDA_IN") == 1 && vcd.changes.count("SDA") == 0);
  }

  void FileThatCannotBeCreatedLeavesThePortUntraced() {
    ReceiverSettings settings;
    FakeTimeBase time;
    auto inner = std::make_unique<SimulatedPort>();
    PortAccess* raw = inner.get();
    // The parent folders do not exist, and opening a file does not create them.
    const QString path = dir_.filePath(QStringLiteral("no/such/folder/trace.vcd"));
    QString error;
    const std::unique_ptr<PortAccess> port =
        TracePort::Wrap(std::move(inner), path, settings, time, &error);
    // The very port passed in comes back, not a wrapper around it.
    QCOMPARE(port.get(), raw);
    QVERIFY(error.contains(path));
  }
};

VEXA_REGISTER_TEST(TracePortTest)
#include "trace_port_test.moc"
