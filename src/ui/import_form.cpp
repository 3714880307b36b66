/*
 * Lays out the question asked before an import: the file's path and format, the plan's summary and
 * details, and a keep-or-replace choice for conflicts. The constructor reads the plan, catalogue
 * and separator while it builds the widgets and keeps none of them, so the text is a snapshot of
 * that moment. The form changes no data itself: its answer is the dialog result together with
 * Replace().
 */
#include "ui/import_form.h"

#include "exchange/exchange_file.h"
#include "exchange/import_plan.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The details list stays readable (and quick to show) for huge files; the
// rest is counted.
constexpr int kDetailLines = 1000;
}  // namespace

TImportForm::TImportForm(QWidget* owner, const QString& path, const ImportPlan& plan,
                         const Catalogue& catalogue, QChar separator)
    : QDialog(owner) {
  setObjectName(QStringLiteral("ImportForm"));
  setWindowTitle(QStringLiteral("Импорт каталога"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  auto* file = new QLabel(QStringLiteral("Файл: %1\nФормат: %2, записей: %3")
                              .arg(path, ExchangeFile::FormatName(plan.Format()))
                              .arg(plan.Items().size()),
                          this);
  file->setObjectName(QStringLiteral("File_Label"));
  file->setTextInteractionFlags(Qt::TextSelectableByMouse);
  file->setWordWrap(true);
  layout->addWidget(file);

  auto* summary = new QLabel(plan.Summary(separator).join(QLatin1Char('\n')), this);
  summary->setObjectName(QStringLiteral("Summary_Label"));
  layout->addWidget(summary);

  auto* details_label = new QLabel(QStringLiteral("Подробности:"), this);
  auto* details = new QPlainTextEdit(this);
  details->setObjectName(QStringLiteral("Details_Memo"));
  details->setReadOnly(true);
  details->setLineWrapMode(QPlainTextEdit::NoWrap);
  details->setTabChangesFocus(true);
  // An empty list becomes a sentence saying there is nothing to report, so that the box does not
  // look as if its text were missing.
  const QStringList lines = plan.Details(catalogue, separator, kDetailLines);
  details->setPlainText(lines.isEmpty()
                            ? QStringLiteral("Расхождений с каталогом и ошибок в файле нет.")
                            : lines.join(QLatin1Char('\n')));
  details_label->setBuddy(details);
  details->setAccessibleName(QStringLiteral("Подробности"));
  layout->addWidget(details_label);
  // Stretch 1 gives the details the extra height when the dialog is enlarged.
  layout->addWidget(details, 1);

  const qsizetype conflicts = plan.Count(ImportPlan::Kind::kConflict);
  auto* choice = new QGroupBox(
      QStringLiteral("Записи каталога, расходящиеся с файлом (%1)").arg(conflicts), this);
  choice->setObjectName(QStringLiteral("Conflicts_GroupBox"));
  auto* choice_layout = new QVBoxLayout(choice);
  // Both radio buttons have the group box as parent, which makes them mutually exclusive, so
  // Replace() needs to look at only one of them.
  keep_ = new QRadioButton(QStringLiteral("Оставить как есть"), choice);
  keep_->setObjectName(QStringLiteral("Keep_RadioButton"));
  keep_->setChecked(true);
  replace_ = new QRadioButton(QStringLiteral("Заменить записями из файла"), choice);
  replace_->setObjectName(QStringLiteral("Replace_RadioButton"));
  choice_layout->addWidget(keep_);
  choice_layout->addWidget(replace_);
  // With no conflicts the group is disabled while keep_ stays checked, so Replace() then returns
  // false.
  choice->setEnabled(conflicts > 0);
  layout->addWidget(choice);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* import =
      buttons->addButton(QStringLiteral("Импортировать"), QDialogButtonBox::AcceptRole);
  import->setObjectName(QStringLiteral("Import_Button"));
  import->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("Cancel_Button"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  resize(560, 420);
  // Must follow resize(), since rect() has to hold the final size: at 560 by 420 its centre is
  // (279, 209), so an owner window centred on (1000, 600) puts the dialog at (721, 391).
  if (owner != nullptr)
    move(owner->window()->geometry().center() - rect().center());
  import->setFocus(Qt::OtherFocusReason);
}

// Reads the button however the dialog was closed: it can be true after a cancel too, so the dialog
// result has to be checked first.
bool TImportForm::Replace() const {
  return replace_->isChecked();
}
