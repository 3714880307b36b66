/*
 * Copies the two lists between memory and their settings sections. Row order is carried by the
 * order of the entries, and a task's check mark by its key.
 */
#include "scan/scan_lists_store.h"

#include "core/profile_file.h"
#include "scan/ignore_list.h"
#include "scan/scan_task_list.h"

namespace {

const QString kScanSection = QStringLiteral("ScanList");
const QString kIgnoreSection = QStringLiteral("IgnoreList");

}  // namespace

void ScanListsStore::Restore(ProfileFile& file, ScanTaskList& scan_list, IgnoreList& ignore_list) {
  for (const auto& [key, text] : file.ReadSectionEntries(kScanSection)) {
    // An empty line is written by Save but dropped here, so it does not survive a restart.
    if (!text.isEmpty())
      scan_list.Append(text, key.contains(QLatin1Char('*')));
  }
  for (const auto& [key, text] : file.ReadSectionEntries(kIgnoreSection)) {
    if (!text.isEmpty())
      ignore_list.Insert(text);
  }
}

void ScanListsStore::Save(ProfileFile& file, const ScanTaskList& scan_list,
                          const IgnoreList& ignore_list) {
  // Without the erase, rows beyond a shortened list would remain, and a line unchecked since the
  // last save could appear under both "3*" and "3".
  file.EraseSection(kScanSection);
  for (int row = 0; row < scan_list.Count(); ++row) {
    QString key = QString::number(row);
    if (scan_list.IsChecked(row))
      key.append(QLatin1Char('*'));
    file.WriteString(kScanSection, key, scan_list.Text(row));
  }
  file.EraseSection(kIgnoreSection);
  for (int row = 0; row < ignore_list.Count(); ++row)
    file.WriteString(kIgnoreSection, QString::number(row), ignore_list.Text(row));
}
