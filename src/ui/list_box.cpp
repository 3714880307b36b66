/*
 * Creates list views with one common setup and reads the selected line back from their selection
 * model.
 */
#include "ui/list_box.h"

#include <QItemSelectionModel>
#include <QListView>

namespace list_box {

QListView* Make(QWidget* parent, const char* name, QAbstractItemModel* model,
                const QString& accessible_name) {
  auto* view = new QListView(parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setModel(model);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The view measures one item and uses its size for all, so the model's rows must have equal
  // heights.
  view->setUniformItemSizes(true);
  view->setAccessibleName(accessible_name);
  return view;
}

int SelectedRow(const QListView* view) {
  const QModelIndexList rows = view->selectionModel()->selectedIndexes();
  return rows.isEmpty() ? -1 : rows.constFirst().row();
}

}  // namespace list_box
