#pragma once

class IgnoreList;
class ProfileFile;
class ScanTaskList;

// The scan task list and the ignore list in the settings file, sections
// `ScanList` and `IgnoreList`: one key per line, the value the line's text.
class ScanListsStore {
 public:
  // Start-up: every non-empty value, in the file's order of keys, is appended
  // to the task list (checked when its key holds a "*" anywhere; the key's
  // number means nothing) and inserted into the ignore list.
  static void Restore(ProfileFile& file, ScanTaskList& scan_list, IgnoreList& ignore_list);

  // Shut-down: each section is erased and written again, keys numbered from 0
  // in list order, a checked line's key followed by "*". Write errors of the
  // file propagate (FileWriteError).
  static void Save(ProfileFile& file, const ScanTaskList& scan_list, const IgnoreList& ignore_list);
};
