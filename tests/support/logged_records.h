/*
 * Reads the form's whole activity log into a vector for tests, opening the store for viewing if
 * needed.
 */
#pragma once

#include "activity/activity_log.h"
#include "activity/activity_store.h"
#include "activity/hit_queries.h"
#include "activity/hit_record.h"
#include "ui/vexa_main.h"

#include <vector>

// What the program's activity log holds, oldest first.
inline std::vector<HitRecord> LoggedRecords(TForm1& form) {
  std::vector<HitRecord> records;
  ActivityLog& log = form.Activity();
  // A log that cannot be opened looks the same as an empty one.
  if (!log.Store().IsOpen() && !log.OpenForViewing())
    return records;
  HitQueries(log.Store().Database()).ForEach({}, HitOrder::kOldestFirst, [&](const HitRecord& r) {
    records.push_back(r);
    return true;
  });
  return records;
}
