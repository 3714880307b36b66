#pragma once

#include "catalogue/freq_info.h"

#include <QHash>
#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

// The user's list of known frequencies. The list owns its entries; a pointer
// to an entry stays valid until that entry is removed or the catalogue is
// destroyed. The order is whatever the operations made it: file order after
// loading, appends at the end, ascending frequency after Sort.
//
// Lookups go through an index beside the list (the frequency's bits to the
// first entry in list order with that frequency), so FindFreqInfo does not
// walk the list however long the catalogue grows.
class Catalogue : public QObject {
  Q_OBJECT

 public:
  explicit Catalogue(QObject* parent = nullptr);
  ~Catalogue() override;

  qsizetype Size() const { return static_cast<qsizetype>(entries_.size()); }
  FreqInfo* At(qsizetype index) const { return entries_[static_cast<size_t>(index)].get(); }
  // The position of an entry in the list, or -1.
  qsizetype IndexOf(const FreqInfo* entry) const;

  // The first entry in list order whose frequency equals `mhz` exactly (no
  // tolerance; 0 and -0 are equal, a NaN equals nothing), or null.
  FreqInfo* FindFreqInfo(double mhz) const;

  // Adds a new entry at the end of the list and returns it.
  FreqInfo* Append(double frequency, std::uint8_t known = 0, std::uint8_t ignore = 0,
                   QString comment = QString());
  // Room for `count` entries in all, so that appending that many allocates
  // the list and the index once.
  void Reserve(qsizetype count);
  // Removes and releases the entry at `index`.
  void RemoveAt(qsizetype index);
  void Clear();
  // Ascending frequency; entries of equal frequency keep their order.
  void Sort();

  // Stores the comment and flags of a frequency: into its entry when there is
  // one, otherwise into a new entry, after which the list is sorted.
  void StoreFreqInfo(std::uint8_t known, std::uint8_t ignore, const QString& comment, double mhz);

  // -1, 0 or 1 as a's frequency is below, equal to or above b's.
  static int CompareFreqInfo(const FreqInfo& a, const FreqInfo& b);

 signals:
  // StoreFreqInfo changed an entry or added one: the frequencies grid repaints.
  void RepaintNeeded();

 private:
  struct Slot {
    FreqInfo* first = nullptr;  // the first entry in list order with this frequency
    qsizetype count = 0;        // how many entries share it
  };

  static bool Indexed(double mhz, quint64* key);
  void IndexEntry(FreqInfo* entry);

  std::vector<std::unique_ptr<FreqInfo>> entries_;
  QHash<quint64, Slot> index_;
};
