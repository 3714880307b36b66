// The settings file: any file read through the profile reader and the
// program's settings, written back, and read again.

#include "core/profile_file.h"
#include "core/receiver_settings.h"
#include "core/settings_store.h"
#include "core/text_encoding.h"
#include "fuzz_check.h"
#include "header_names.h"
#include "platform/port_settings.h"
#include "remote/remote_settings.h"
#include "scan/ignore_list.h"
#include "scan/lockout_list.h"
#include "scan/priority_list.h"
#include "scan/scan_lists_store.h"
#include "scan/scan_task_list.h"
#include "scan/scan_watch_store.h"
#include "scratch_file.h"
#include "sim/sim_settings.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

using Entries = QList<std::pair<QString, QString>>;

const QString kProbeSection = QStringLiteral("FuzzProbe");

// The program's clock at start-up and shut-down: lockouts ending before it
// are dropped.
constexpr std::int64_t kNowMs = 1'800'000'000'000;

// Everything a reader can see of the named sections. Where a key stands more
// than once, reading it gives the value of one of its lines; the one that
// only a repeated section holds reads as missing.
QList<Entries> Snapshot(ProfileFile& file, const QStringList& sections) {
  QList<Entries> all;
  for (const QString& section : sections) {
    const Entries entries = file.ReadSectionEntries(section);
    for (const auto& entry : entries) {
      const QString& key = entry.first;
      const QString read = file.ReadString(section, key, QStringLiteral("\x01"));
      const bool found = std::any_of(entries.begin(), entries.end(), [&](const auto& other) {
        return other.first.compare(key, Qt::CaseInsensitive) == 0 && other.second == read;
      });
      // A key only a repeated section holds is listed but not read.
      FuzzRequire(file.KeyExists(section, key) ? found : read == QStringLiteral("\x01"),
                  "a key of the section reads its value", Shown(section + QLatin1Char('/') + key));
    }
    for (const QString& key : file.ReadSection(section)) {
      FuzzRequire(std::any_of(entries.begin(), entries.end(),
                              [&](const auto& entry) { return entry.first == key; }),
                  "every key the section lists is one of its entries", Shown(key));
    }
    all.append(entries);
  }
  return all;
}

QString Lines(const QString& text) {
  QString out;
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
    out += line + QLatin1Char('\n');
  }
  return out;
}

// What the program takes from the settings file at start-up.
struct Program {
  ReceiverSettings settings;
  ScanTaskList scan_list;
  IgnoreList ignores;
  PortSettings port;
  RemoteSettings remote;
  SimSettings sim;
  LockoutList lockouts{QLatin1Char(',')};
  PriorityList priority{QLatin1Char(',')};
  int left = 0;
  int top = 0;

  void Load(ProfileFile& file) {
    SettingsStore::Load(file, settings);
    left = file.ReadInteger(QStringLiteral("Window"), QStringLiteral("Left"), 0);
    top = file.ReadInteger(QStringLiteral("Window"), QStringLiteral("Top"), 0);
    ScanListsStore::Restore(file, scan_list, ignores);
    port = PortSettings::Load(file);
    remote = RemoteSettings::Load(file);
    sim = SimSettings::Load(file);
    ScanWatchStore::Restore(file, lockouts, priority, kNowMs, QLatin1Char(','));
  }

  // Shut-down: everything in one write of the file.
  void Save(ProfileFile& file) {
    file.BeginUpdate();
    SettingsStore::Save(file, settings);
    file.WriteInteger(QStringLiteral("Window"), QStringLiteral("Left"), left);
    file.WriteInteger(QStringLiteral("Window"), QStringLiteral("Top"), top);
    ScanListsStore::Save(file, scan_list, ignores);
    port.Save(file);
    remote.Save(file);
    sim.Save(file);
    ScanWatchStore::Save(file, lockouts, priority, kNowMs);
    file.EndUpdate();
  }

  // Every value as text, one a line, to compare and to show.
  QStringList Values() const {
    QStringList values;
    for (int i = 0; i < ReceiverSettings::kCount; ++i) {
      const auto id = static_cast<Setting>(i);
      values.append(QString::fromLatin1(ReceiverSettings::Info(id).key) + QLatin1Char('=') +
                    QString::number(settings.Choice(id)) + QLatin1Char('/') +
                    Shown(settings.Text(id)));
    }
    values.append(QStringLiteral("window=%1,%2").arg(left).arg(top));
    for (int row = 0; row < scan_list.Count(); ++row) {
      values.append(QStringLiteral("scan %1%2=").arg(row).arg(scan_list.IsChecked(row) ? "*" : "") +
                    Shown(scan_list.Text(row)));
    }
    for (const QString& text : ignores.Texts())
      values.append(QStringLiteral("ignore=") + Shown(text));
    values.append(QStringLiteral("port=%1 ").arg(static_cast<int>(port.backend)) +
                  Shown(port.device) + QStringLiteral(" %1 ").arg(port.base) + Shown(port.trace));
    values.append(QStringLiteral("remote=%1 ").arg(remote.enabled) + Shown(remote.address) +
                  QStringLiteral(" %1").arg(remote.port));
    const std::int32_t sim_numbers[] = {sim.scl,     sim.sda_in,   sim.sda_out,     sim.ce,
                                        sim.cl,      sim.di,       sim.do_line,     sim.cd,
                                        sim.mute,    sim.as,       sim.xtal,        sim.if1_khz,
                                        sim.if2_khz, sim.ifbw_khz, sim.lock_time_ms};
    QString sim_text = QStringLiteral("sim=%1").arg(sim.no_ks);
    for (const std::int32_t n : sim_numbers)
      sim_text += QLatin1Char(' ') + QString::number(n);
    values.append(sim_text + QLatin1Char(' ') + Shown(sim.band));
    for (const LockoutList::Entry& lockout : lockouts.Entries())
      values.append(QStringLiteral("lockout %1 until %2").arg(lockout.hz).arg(lockout.until_ms));
    for (const std::uint32_t hz : priority.Frequencies())
      values.append(QStringLiteral("priority %1").arg(hz));
    values.append(QStringLiteral("priority interval %1").arg(priority.Interval()));
    return values;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString path = ScratchPath(QStringLiteral("vexa.ini"));
  PutBytes(path, bytes);
  const TextEncoding::Decoded decoded = TextEncoding::Decode(bytes);
  // The probe's own section, should the file have one, is left out.
  const bool has_probe = decoded.text.contains(kProbeSection, Qt::CaseInsensitive);
  QStringList sections = HeaderNames(decoded.text);
  sections.removeIf(
      [](const QString& name) { return name.toCaseFolded() == kProbeSection.toCaseFolded(); });

  // A key added to a section of its own: every line of the file stays as it
  // was, and every value reads the same.
  QList<Entries> before;
  TextEncoding::Kind kind;
  {
    ProfileFile file(path);
    before = Snapshot(file, sections);
    kind = file.Encoding();
    file.WriteString(kProbeSection, QStringLiteral("Key"), QStringLiteral("Value 1"));
  }
  const QByteArray written = GetBytes(path);
  {
    ProfileFile file(path);
    FuzzRequire(file.ReadString(kProbeSection, QStringLiteral("Key"), QString()) ==
                    QStringLiteral("Value 1"),
                "a written key reads back", Shown(bytes));
    FuzzRequire(Snapshot(file, sections) == before, "a write leaves every other value as it was",
                Shown(bytes) + QStringLiteral(" -> ") + Shown(written));
    FuzzRequire(file.Encoding() == kind, "a file keeps its encoding", Shown(bytes));
  }
  const TextEncoding::Decoded rewritten = TextEncoding::Decode(written);
  FuzzRequire(rewritten.bom == decoded.bom, "a file keeps its byte-order mark", Shown(bytes));
  const QString old_lines = decoded.text.isEmpty() ? QString() : Lines(decoded.text);
  FuzzRequire(
      has_probe || Lines(rewritten.text)
                       .startsWith(old_lines.endsWith(QLatin1String("\n\n")) ? old_lines.chopped(1)
                                                                             : old_lines),
      "a write leaves every line of the file as it was",
      Shown(bytes) + QStringLiteral(" -> ") + Shown(written));

  // The program's settings read from the file at start-up, saved at
  // shut-down and read again are the same, and saving them again changes
  // nothing.
  PutBytes(path, bytes);
  QStringList loaded;
  {
    ProfileFile file(path);
    Program program;
    program.Load(file);
    loaded = program.Values();
    program.Save(file);
  }
  const QByteArray saved = GetBytes(path);
  {
    ProfileFile file(path);
    Program program;
    program.Load(file);
    const QStringList reloaded = program.Values();
    for (qsizetype i = 0; i < loaded.size() || i < reloaded.size(); ++i) {
      FuzzRequire(loaded.value(i) == reloaded.value(i), "settings saved read back the same",
                  loaded.value(i) + QStringLiteral(" -> ") + reloaded.value(i) +
                      QStringLiteral("\nfile: ") + Shown(bytes) + QStringLiteral("\nsaved: ") +
                      Shown(saved));
    }
    program.Save(file);
  }
  FuzzRequire(GetBytes(path) == saved, "settings saved twice are the same file", Shown(bytes));
  return 0;
}
