#pragma once

#include <QString>

class QAbstractItemModel;
class QListView;
class QWidget;

// The pages' list boxes: one line selected at a time, not edited in place,
// named for screen readers.
namespace list_box {

QListView* Make(QWidget* parent, const char* name, QAbstractItemModel* model,
                const QString& accessible_name);
// The selected line; -1 for none.
int SelectedRow(const QListView* view);

}  // namespace list_box
