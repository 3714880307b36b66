#pragma once

#include <QAbstractListModel>
#include <QChar>
#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

// Frequencies locked out of the scan until a time of day (UTC milliseconds),
// as a hardware scanner's timed lockout: besides the ignore list, which is for
// good, and the skip of one run. The scan asks IsLockedOut at every frequency,
// so that is a hash lookup; the rows, for the scan page, are kept in order of
// frequency and show the time left as counted from the last SetNow.
class LockoutList : public QAbstractListModel {
  Q_OBJECT

 public:
  struct Entry {
    std::uint32_t hz = 0;
    std::int64_t until_ms = 0;
    bool operator==(const Entry&) const = default;
  };

  explicit LockoutList(QChar separator, QObject* parent = nullptr);

  // Locks `hz` out until `until_ms`; an earlier lockout of it is replaced.
  void Lock(std::uint32_t hz, std::int64_t until_ms);
  // Lifts the lockout of `hz`, or of a row; false when there was none.
  bool Lift(std::uint32_t hz);
  bool LiftRow(int row);
  void Clear();

  // True while `hz` is locked out at `now_ms`: up to, not including, its end.
  bool IsLockedOut(std::uint32_t hz, std::int64_t now_ms) const {
    const auto it = until_.find(hz);
    return it != until_.end() && it->second > now_ms;
  }
  // When the lockout of `hz` ends, whether or not that has passed.
  std::optional<std::int64_t> Until(std::uint32_t hz) const;
  bool IsEmpty() const { return entries_.empty(); }
  int Count() const { return static_cast<int>(entries_.size()); }
  // Row `row`, in order of frequency.
  const Entry& At(int row) const { return entries_.at(static_cast<std::size_t>(row)); }
  const std::vector<Entry>& Entries() const { return entries_; }

  // Drops the lockouts that have ended by `now_ms`; returns how many.
  int DropExpired(std::int64_t now_ms);
  // The time the rows count the time left from; the rows show it anew.
  void SetNow(std::int64_t now_ms);

  // The time left as the list shows it: "45 с", "9 мин 58 с", "2 ч 05 мин",
  // "3 дн. 4 ч"; a part of a second counts as a whole one.
  static QString RemainingText(std::int64_t ms);
  // A time of day in local time, to the minute: "15.12.2026 14:00".
  static QString LocalText(std::int64_t utc_ms);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  int RowOf(std::uint32_t hz) const;

  QChar separator_;
  std::vector<Entry> entries_;
  std::unordered_map<std::uint32_t, std::int64_t> until_;
  std::int64_t now_ms_ = 0;
};
