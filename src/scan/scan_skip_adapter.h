#pragma once

#include "scan/scan_skip_data.h"

#include <functional>

class IgnoreList;

// The scan page's skip data for the scan: its ignore list and its three check
// boxes, each read through a function at the moment the scan asks.
class ScanSkipAdapter final : public ScanSkipData {
 public:
  struct Options {
    std::function<bool()> not_use_ignore_list;  // "Не пропускать"
    std::function<bool()> ignore_known;         // IgnoreKnown_CheckBox
    std::function<bool()> not_use_ignore_flag;  // NotUseIgnoreFlag_CheckBox
  };

  ScanSkipAdapter(const IgnoreList& list, Options options);

  bool IgnoreListContains(const QString& mhz_text) const override;
  bool NotUseIgnoreList() const override;
  bool IgnoreKnown() const override;
  bool NotUseIgnoreFlag() const override;

 private:
  const IgnoreList& list_;
  Options options_;
};
