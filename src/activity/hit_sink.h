#pragma once

struct HitRecord;

// Where the records of a scan go.
class HitSink {
 public:
  virtual ~HitSink() = default;
  // Stores the record and gives it its id; false when it could not be
  // stored (the sink says why).
  virtual bool Append(HitRecord& record) = 0;
  // A moment when the scan waits anyway (a pause begins): upkeep that would
  // otherwise fall on a record's write may be done now.
  virtual bool Tidy() { return false; }
};
