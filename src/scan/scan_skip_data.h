#pragma once

#include <QString>

// What the scan page tells the scan about frequencies to pass over, read at
// every frequency so that changes take effect at once.
class ScanSkipData {
 public:
  virtual ~ScanSkipData() = default;
  // The ignore list holds exactly this MHz text.
  virtual bool IgnoreListContains(const QString& mhz_text) const = 0;
  // "Не пропускать": the ignore list is not used.
  virtual bool NotUseIgnoreList() const = 0;
  // Frequencies marked as known in the catalogue are skipped.
  virtual bool IgnoreKnown() const = 0;
  // The catalogue's skip flag is not used.
  virtual bool NotUseIgnoreFlag() const = 0;
};
