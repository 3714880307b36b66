/*
 * Answers the scan's skip questions from the live ignore list and option callbacks, caching
 * nothing.
 */
#include "scan/scan_skip_adapter.h"

#include "scan/ignore_list.h"

#include <utility>

ScanSkipAdapter::ScanSkipAdapter(const IgnoreList& list, Options options)
    : list_(list), options_(std::move(options)) {}

bool ScanSkipAdapter::IgnoreListContains(const QString& mhz_text) const {
  return list_.Contains(mhz_text);
}

bool ScanSkipAdapter::NotUseIgnoreList() const {
  // Calling an empty std::function throws, so it is tested first; an option without a function
  // counts as off.
  return options_.not_use_ignore_list && options_.not_use_ignore_list();
}

bool ScanSkipAdapter::IgnoreKnown() const {
  return options_.ignore_known && options_.ignore_known();
}

bool ScanSkipAdapter::NotUseIgnoreFlag() const {
  return options_.not_use_ignore_flag && options_.not_use_ignore_flag();
}
