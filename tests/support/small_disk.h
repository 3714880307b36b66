#pragma once

#include <QString>

// A small file system of its own (tmpfs) mounted over a folder for one test,
// so that a test can really fill the disk. Mounting needs root; Mounted() says
// whether it worked and Why() why not.
class SmallDisk {
 public:
  SmallDisk(const QString& folder, int kib);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const QString& Why() const { return why_; }

  // Takes every free byte with a file of its own; false when the disk did not
  // fill up.
  bool Fill();

 private:
  QString folder_;
  bool mounted_ = false;
  QString why_;
};
