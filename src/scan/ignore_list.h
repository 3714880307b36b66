#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QStringList>

// The frequencies a scan always passes over, as MHz texts. The texts stay
// sorted as a sorted list box keeps them: ascending, compared as text without
// regard to case, character by character ('100,5' stands before '99').
// Duplicates are allowed. The scan engine asks Contains for every frequency,
// so that lookup is a hash, not a walk through the list.
class IgnoreList : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit IgnoreList(QObject* parent = nullptr);

  int Count() const { return static_cast<int>(texts_.size()); }
  const QString& Text(int row) const { return texts_.at(row); }
  const QStringList& Texts() const { return texts_; }

  // Inserts in sort order, after equal texts; returns the new row.
  int Insert(const QString& text);
  // Deletes a line; false for no line (-1).
  bool Remove(int row);
  void Clear();
  // True when some line holds exactly `text`: texts are compared as they
  // stand, so '145,50' does not match '145,5'.
  bool Contains(const QString& text) const { return counts_.contains(text); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // The list box's order: negative, zero or positive.
  static int CompareTexts(const QString& a, const QString& b);

 private:
  QStringList texts_;
  QHash<QString, int> counts_;
};
