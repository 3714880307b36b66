#pragma once

#include <QAbstractTableModel>

#include <cstdint>

class Catalogue;
struct FreqInfo;
class ReceiverSettings;

// The frequencies grid's cells, painted from the catalogue: nothing is stored
// here but the row count, which follows the catalogue only when the page sets
// it (on show, add and delete), as the grid's own row count did.
class FreqGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Role { kKnownRole = Qt::UserRole + 1, kIgnoreRole, kCurrentRole };

  FreqGridModel(const Catalogue& catalogue, const ReceiverSettings& settings, QChar separator,
                QObject* parent = nullptr);

  // The catalogue's size, at least 1 (an empty catalogue shows one blank row).
  void UpdateRowCount();
  // Every cell repaints.
  void Repaint();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  // The entry's frequency is the receiver's current one.
  bool IsCurrent(const FreqInfo& info) const;

  const Catalogue& catalogue_;
  const ReceiverSettings& settings_;
  QChar separator_;
  int rows_ = 1;
};
