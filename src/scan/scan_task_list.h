#pragma once

#include "core/text_encoding.h"

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include <vector>

class Notices;
class ScanEntryParser;

// The scan task list: ordered lines, each an entry text and a check mark; the
// line order is the scan order and only checked lines are scanned. A list
// model, so that the scan page's list view follows every change (check marks
// in Qt::CheckStateRole).
class ScanTaskList : public QAbstractListModel {
  Q_OBJECT

 public:
  // What the list check found among the remaining lines.
  struct CheckResult {
    int checked_ranges = 0;
    int checked_singles = 0;
    // A scan needs at least one range or two single frequencies.
    bool CanScan() const { return checked_ranges >= 1 || checked_singles >= 2; }
  };

  explicit ScanTaskList(QObject* parent = nullptr);

  int Count() const { return static_cast<int>(lines_.size()); }
  QString Text(int row) const { return lines_.at(static_cast<size_t>(row)).text; }
  bool IsChecked(int row) const { return lines_.at(static_cast<size_t>(row)).checked; }
  // The texts of all lines, checked or not, in order.
  QStringList Texts() const;

  void SetChecked(int row, bool checked);
  // Adds a line at the end; returns its row.
  int Append(const QString& text, bool checked = true);
  // Move the line with its check mark one place; false (and nothing changes)
  // for no line (-1), the first line up or the last line down.
  bool MoveUp(int row);
  bool MoveDown(int row);
  // Deletes a line; false for no line (-1).
  bool Remove(int row);
  void Clear();
  // The lines of an opened list file, every one unchecked. `encoding` is the
  // file's, kept so that the list is saved back in it.
  void Replace(const QStringList& texts, TextEncoding::Kind encoding);
  // The encoding of the list file the lines came from; UTF-8 for a list made
  // here or restored from the settings file.
  TextEncoding::Kind FileEncoding() const { return file_encoding_; }

  // The list check: parses every line in order. A bad line is reported (after
  // the parser's own notice, if any) and deleted, and the check goes on with
  // the line that took its place. A ConversionError from the parser propagates
  // and leaves that line and the ones after it unexamined.
  CheckResult CheckLines(ScanEntryParser& parser, Notices& notices);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  // The user (or the program) toggled the check mark of a line: the list
  // check is due.
  void CheckMarkChanged(int row);

 private:
  struct Line {
    QString text;
    bool checked = false;
  };

  bool Valid(int row) const { return row >= 0 && row < Count(); }
  void Swap(int upper);

  std::vector<Line> lines_;
  TextEncoding::Kind file_encoding_ = TextEncoding::Kind::Utf8;
};
