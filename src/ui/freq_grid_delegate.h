#pragma once

#include <QStyledItemDelegate>

class ImageList;

// Paints the frequencies grid's cells: the frequency and the comment as text,
// the known and ignore marks as pictures, the current frequency's row in green.
class FreqGridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  FreqGridDelegate(const ImageList& images, QObject* parent = nullptr)
      : QStyledItemDelegate(parent), images_(images) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  const ImageList& images_;
};
