#include "catalogue/catalogue.h"

#include <algorithm>
#include <bit>
#include <cmath>

Catalogue::Catalogue(QObject* parent) : QObject(parent) {}

Catalogue::~Catalogue() = default;

bool Catalogue::Indexed(double mhz, quint64* key) {
  // A NaN equals nothing, so it is never found; -0 equals 0.
  if (std::isnan(mhz))
    return false;
  *key = std::bit_cast<quint64>(mhz == 0.0 ? 0.0 : mhz);
  return true;
}

void Catalogue::IndexEntry(FreqInfo* entry) {
  quint64 key = 0;
  if (!Indexed(entry->Frequency, &key))
    return;
  Slot& slot = index_[key];
  if (slot.count++ == 0)
    slot.first = entry;
}

qsizetype Catalogue::IndexOf(const FreqInfo* entry) const {
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [entry](const auto& held) { return held.get() == entry; });
  return it == entries_.end() ? -1 : static_cast<qsizetype>(it - entries_.begin());
}

FreqInfo* Catalogue::FindFreqInfo(double mhz) const {
  quint64 key = 0;
  if (!Indexed(mhz, &key))
    return nullptr;
  const auto it = index_.constFind(key);
  return it == index_.constEnd() ? nullptr : it->first;
}

FreqInfo* Catalogue::Append(double frequency, std::uint8_t known, std::uint8_t ignore,
                            QString comment) {
  entries_.push_back(std::make_unique<FreqInfo>(frequency, known, ignore, std::move(comment)));
  FreqInfo* entry = entries_.back().get();
  IndexEntry(entry);
  return entry;
}

void Catalogue::Reserve(qsizetype count) {
  entries_.reserve(static_cast<size_t>(count));
  index_.reserve(count);
}

void Catalogue::RemoveAt(qsizetype index) {
  const auto at = entries_.begin() + index;
  const std::unique_ptr<FreqInfo> entry = std::move(*at);
  entries_.erase(at);
  quint64 key = 0;
  if (!Indexed(entry->Frequency, &key))
    return;
  const auto it = index_.find(key);
  if (--it->count == 0) {
    index_.erase(it);
    return;
  }
  if (it->first == entry.get()) {
    // The next entry of that frequency in list order takes its place; only
    // entries that share a frequency ever get here.
    const auto next = std::find_if(entries_.begin() + index, entries_.end(),
                                   [&](const auto& e) { return e->Frequency == entry->Frequency; });
    it->first = next->get();
  }
}

void Catalogue::Clear() {
  entries_.clear();
  index_.clear();
}

void Catalogue::Sort() {
  // Stable, so the entries of one frequency keep their order and the first of
  // them stays the one the index holds. NaNs go last so that the order stays a
  // strict weak one.
  std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
    if (std::isnan(a->Frequency))
      return false;
    return std::isnan(b->Frequency) || a->Frequency < b->Frequency;
  });
}

void Catalogue::StoreFreqInfo(std::uint8_t known, std::uint8_t ignore, const QString& comment,
                              double mhz) {
  if (FreqInfo* entry = FindFreqInfo(mhz)) {
    entry->Comment = comment;
    entry->Known = known;
    entry->Ignore = ignore;
  } else {
    Append(mhz, known, ignore, comment);
    Sort();
  }
  emit RepaintNeeded();
}

int Catalogue::CompareFreqInfo(const FreqInfo& a, const FreqInfo& b) {
  if (a.Frequency < b.Frequency)
    return -1;
  if (a.Frequency > b.Frequency)
    return 1;
  return 0;
}
