#pragma once

#include <QAbstractListModel>
#include <QChar>
#include <QString>

#include <cstdint>
#include <vector>

// The priority watch: frequencies that a running scan looks at again every
// Interval seconds wherever it is, as a hardware scanner's priority channel.
// An interval of 0 switches the watch off. The scan reads the frequencies
// at every look, so a change reaches a running scan; the rows show them as
// MHz texts, in the order the user gave them.
class PriorityList : public QAbstractListModel {
  Q_OBJECT

 public:
  static constexpr int kMaxInterval = 10;
  static constexpr int kDefaultInterval = 2;

  explicit PriorityList(QChar separator, QObject* parent = nullptr);

  int Count() const { return static_cast<int>(hz_.size()); }
  std::uint32_t Frequency(int row) const { return hz_.at(static_cast<std::size_t>(row)); }
  const std::vector<std::uint32_t>& Frequencies() const { return hz_; }
  // The MHz text of a row, as the scan lists write it.
  QString Text(int row) const;
  bool Contains(std::uint32_t hz) const;

  // Appends `hz`; false (nothing added) when it is in the list already.
  bool Add(std::uint32_t hz);
  // Removes a row, or a frequency; false when there was none.
  bool Remove(int row);
  bool RemoveFrequency(std::uint32_t hz);
  void Clear();

  // Seconds between two looks; 0 is off.
  int Interval() const { return interval_; }
  // Takes the nearest of 0 and kMaxInterval for a value outside them.
  void SetInterval(int seconds);
  static int ClampInterval(int seconds);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 signals:
  void IntervalChanged(int seconds);

 private:
  QChar separator_;
  std::vector<std::uint32_t> hz_;
  int interval_ = kDefaultInterval;
};
