#pragma once

#include <QDialog>

class Catalogue;
class ImportPlan;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The question before an import: what the file holds against the catalogue
// (new, equal, conflicting entries, frequencies outside the limits, lines
// that could not be read), and whether the conflicting entries of the
// catalogue are kept or replaced. Keeping is the default.
class TImportForm : public QDialog {
  Q_OBJECT

 public:
  TImportForm(QWidget* owner, const QString& path, const ImportPlan& plan,
              const Catalogue& catalogue, QChar separator);

  // The user chose to replace the conflicting entries.
  bool Replace() const;

 private:
  QRadioButton* keep_ = nullptr;
  QRadioButton* replace_ = nullptr;
};
