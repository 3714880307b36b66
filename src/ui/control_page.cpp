/*
 * Lets the user type, step and set the receive frequency and edit the catalogue entry that belongs
 * to it. Buttons, keys and the wheel all end in SetFreq_ButtonClick, which hands the typed digits,
 * the step text and a direction to the frequency control, then shows the frequency that came back
 * and reloads the comment area. The comment area works on the current frequency kept in the
 * settings, not on the digits in the field. The step box and the settings are kept equal in both
 * directions.
 */
#include "ui/control_page.h"

#include "catalogue/catalogue.h"
#include "core/number_text.h"
#include "core/receiver_settings.h"
#include "tuning/frequency_control.h"
#include "ui/mask_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// In a Qt input mask 9 is a required digit and 0 an optional one; the part after the semicolon
// makes a space the blank character. The first place may therefore stay empty, as for 99,999,999
// Hz.
const QString kNineDigits = QStringLiteral("099,999,999; ");
const QString kTenDigits = QStringLiteral("0,999,999,999; ");

// The comment memo: Enter does not break lines (Ctrl+Enter does).
class CommentMemo : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Qt reports the main Enter key and the keypad one under different codes, so both are tested.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ControlModifier)) {
      // An ignored key event passes on to the parent widget instead of ending in the memo.
      event->ignore();
      return;
    }
    if (enter) {
      insertPlainText(QStringLiteral("\n"));
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }
};

// Builds a step button whose direction travels in the "Tag" property; the click handler and the
// key and wheel code read it back from there.
QToolButton* StepButton(QWidget* parent, const char* name, const QString& caption,
                        QStyle::StandardPixmap picture, int tag) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(caption);
  button->setIcon(parent->style()->standardIcon(picture));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setProperty("Tag", tag);
  button->setAccessibleName(caption);
  return button;
}

}  // namespace

ControlPage::ControlPage(ReceiverSettings& settings, FrequencyControl& control,
                         Catalogue& catalogue, QWidget* parent)
    : QWidget(parent), settings_(settings), control_(control), catalogue_(catalogue) {
  setObjectName(QStringLiteral("Control_TabSheet"));
  Build();
}

void ControlPage::Build() {
  auto* title = new QLabel(QStringLiteral("Частота приема"), this);
  QFont title_font = title->font();
  title_font.setBold(true);
  title_font.setPixelSize(16);
  title->setFont(title_font);
  title->setGeometry(8, 4, 300, 20);

  freq_edit_ = new MaskEdit(kNineDigits, this);
  freq_edit_->setObjectName(QStringLiteral("Freq_MaskEdit"));
  QFont digits(QStringLiteral("Courier New"));
  digits.setStyleHint(QFont::Monospace);
  digits.setPixelSize(53);
  freq_edit_->setFont(digits);
  QPalette palette = freq_edit_->palette();
  palette.setColor(QPalette::Text, Qt::blue);
  freq_edit_->setPalette(palette);
  freq_edit_->setGeometry(8, 26, 425, 68);
  // A starting value only: each non-spontaneous show replaces it with the current frequency from
  // the settings.
  freq_edit_->SetDigits(QStringLiteral("150000000"));
  // The filter sees the field's events first, so Enter, the arrows and the wheel can be taken
  // before the field acts on them.
  freq_edit_->installEventFilter(this);
  title->setBuddy(freq_edit_);
  freq_edit_->setAccessibleName(QStringLiteral("Частота приема, Гц"));

  auto* group = new QGroupBox(QStringLiteral(" Управление частотой настройки "), this);
  group->setGeometry(8, 100, 425, 78);
  down_button_ =
      StepButton(group, "FreqDown_BitBtn", QStringLiteral("Вниз"), QStyle::SP_ArrowDown, -1);
  down_button_->setGeometry(8, 20, 58, 50);
  up_button_ = StepButton(group, "FreqUp_BitBtn", QStringLiteral("Вверх"), QStyle::SP_ArrowUp, 1);
  up_button_->setGeometry(70, 20, 58, 50);
  auto* step_label = new QLabel(QStringLiteral("Шаг"), group);
  step_label->setGeometry(136, 37, 24, 16);
  step_box_ = new QComboBox(group);
  step_box_->setObjectName(QStringLiteral("Step_ComboBox"));
  step_box_->setEditable(true);
  // A step typed by hand is used as it stands but isn't added to the list.
  step_box_->setInsertPolicy(QComboBox::NoInsert);
  step_box_->addItems({QStringLiteral("12,5"), QStringLiteral("25"), QStringLiteral("50"),
                       QStringLiteral("100"), QStringLiteral("500"), QStringLiteral("1000"),
                       QStringLiteral("10000")});
  step_box_->setGeometry(162, 34, 66, 22);
  // Must come before the editTextChanged connection below. Filling an empty editable box selects
  // its first item, and with the connection in place that "12,5" would overwrite the stored step.
  step_box_->setEditText(settings_.Text(Setting::RxStep));
  step_label->setBuddy(step_box_);
  step_box_->setAccessibleName(QStringLiteral("Шаг, кГц"));
  auto* khz_label = new QLabel(QStringLiteral("кГц"), group);
  khz_label->setGeometry(232, 37, 24, 16);
  set_button_ = new QPushButton(QStringLiteral("Установить текущую частоту"), group);
  set_button_->setObjectName(QStringLiteral("SetFreq_Button"));
  set_button_->setProperty("Tag", 0);
  set_button_->setGeometry(258, 30, 160, 28);

  for (QAbstractButton* button :
       {static_cast<QAbstractButton*>(down_button_), static_cast<QAbstractButton*>(up_button_),
        static_cast<QAbstractButton*>(set_button_)}) {
    // One handler serves all three buttons; the tag is read at the moment of the click.
    connect(button, &QAbstractButton::clicked, this,
            [this, button] { SetFreq_ButtonClick(button->property("Tag").toInt()); });
  }
  connect(step_box_, &QComboBox::editTextChanged, this,
          [this](const QString& text) { settings_.SetText(Setting::RxStep, text); });
  connect(&settings_, &ReceiverSettings::Changed, this, [this](Setting id) {
    // The comparison stops the echo: when the change came from this box the texts already agree,
    // and setting the text again would disturb the cursor while the user types.
    if (id == Setting::RxStep && step_box_->currentText() != settings_.Text(id)) {
      step_box_->setEditText(settings_.Text(id));
    }
  });

  auto* bevel = new QFrame(this);
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Raised);
  bevel->setGeometry(4, 188, 433, 6);
  auto* comment_title = new QLabel(QStringLiteral("  Комментарий к текущей частоте  "), this);
  comment_title->setAutoFillBackground(true);
  comment_title->adjustSize();
  // The bevel spans x from 4 to 437, so its middle is 220.5, half of 441. A caption 201 wide lands
  // at x = 120. Its filled background covers the line behind it.
  comment_title->move((441 - comment_title->width()) / 2, 183);

  comment_memo_ = new CommentMemo(this);
  comment_memo_->setObjectName(QStringLiteral("Comment_Memo"));
  comment_memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves on to the check boxes instead of entering a tab character into the comment.
  comment_memo_->setTabChangesFocus(true);
  comment_memo_->setGeometry(8, 202, 425, 78);
  comment_memo_->setAccessibleName(QStringLiteral("Комментарий к текущей частоте"));

  known_box_ = new QCheckBox(QStringLiteral("Опознана"), this);
  known_box_->setObjectName(QStringLiteral("CommentKnown_CheckBox"));
  known_box_->setGeometry(8, 288, 80, 20);
  ignore_box_ = new QCheckBox(QStringLiteral("Пропускать при сканировании"), this);
  ignore_box_->setObjectName(QStringLiteral("CommentIgnore_CheckBox"));
  ignore_box_->setGeometry(92, 288, 180, 20);
  save_button_ = new QPushButton(QStringLiteral("Сохранить"), this);
  save_button_->setObjectName(QStringLiteral("CommentSave_Button"));
  save_button_->setGeometry(276, 285, 76, 25);
  cancel_button_ = new QPushButton(QStringLiteral("Отменить"), this);
  cancel_button_->setObjectName(QStringLiteral("CommentCancel_Button"));
  cancel_button_->setGeometry(357, 285, 76, 25);
  connect(save_button_, &QPushButton::clicked, this, &ControlPage::CommentSave_ButtonClick);
  connect(cancel_button_, &QPushButton::clicked, this, &ControlPage::CommentCancel_ButtonClick);
}

void ControlPage::ShowFrequency(std::uint32_t hz) {
  // 999,999,999 still fits nine places; 1,000,000,000 needs ten, which is enough for the largest
  // 32-bit value, 4,294,967,295. The mask is switched before the digits go in, so that there is a
  // place for each of them.
  const QString mask = hz > 999999999u ? kTenDigits : kNineDigits;
  if (freq_edit_->inputMask() != mask)
    freq_edit_->setInputMask(mask);
  freq_edit_->SetDigits(QString::number(hz));
}

void ControlPage::SetFreq_ButtonClick(int tag) {
  // A click that took the focus from a half-typed field: the field has
  // refused to be left and shows its own error; the click does nothing.
  if (freq_edit_->Refusing())
    return;
  // The step goes over as raw text, along with the direction. An empty result leaves both the
  // field and the comment area as they were.
  const std::optional<std::uint32_t> set =
      control_.SetFreq(freq_edit_->Places(), step_box_->currentText(), tag);
  if (!set)
    return;
  // The field shows the value that was actually returned, which after a step differs from the
  // digits typed.
  ShowFrequency(*set);
  CommentCancel_ButtonClick();
}

// Goes through the field because SetFreq_ButtonClick takes its frequency from there. If the
// setting is turned down, the field keeps showing `hz`.
void ControlPage::SetFrequency(std::uint32_t hz) {
  ShowFrequency(hz);
  SetFreq_ButtonClick(0);
}

void ControlPage::Control_TabSheetShow() {
  ShowFrequency(settings_.CurrentFrequency());
  CommentCancel_ButtonClick();
}

void ControlPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window system's own shows (the window restored after minimising) do
  // not make the page visible anew; they leave what the user typed alone.
  if (!event->spontaneous())
    Control_TabSheetShow();
}

bool ControlPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched != freq_edit_)
    return QWidget::eventFilter(watched, event);
  // Enter sets the typed frequency, on key release.
  if (event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Holding Enter down produces repeated releases; only the real one sets the frequency.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
      SetFreq_ButtonClick(0);
      return true;
    }
  }
  // Up, Down, PageUp and PageDown press the step buttons.
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keypad arrows carry the keypad modifier, so it is masked out. With Shift, Ctrl or Alt the
    // key is left to the field.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    QToolButton* button = nullptr;
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_PageUp)
      button = up_button_;
    else if (key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown)
      button = down_button_;
    if (button != nullptr && plain) {
      // Repeats aren't filtered here, so holding the key keeps stepping.
      SetFreq_ButtonClick(button->property("Tag").toInt());
      return true;
    }
  }
  // The wheel: one notch (120 eighths of a degree) one step; the finer
  // deltas of touchpads add up to notches.
  if (event->type() == QEvent::Wheel) {
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (delta != 0) {
      // The remainder keeps its sign between events. Three deltas of 50 reach 150, which makes one
      // step up and leaves 30; a following -40 drops the 30 and starts from -40. With a remainder
      // of zero the reset changes nothing.
      if ((delta > 0) != (wheel_rest_ > 0))
        wheel_rest_ = 0;  // turned back: what was left over counts no more
      wheel_rest_ += delta;
      // A loop, because one event may carry several notches: 240 makes two steps.
      while (wheel_rest_ >= kWheelNotch) {
        wheel_rest_ -= kWheelNotch;
        SetFreq_ButtonClick(up_button_->property("Tag").toInt());
      }
      while (wheel_rest_ <= -kWheelNotch) {
        wheel_rest_ += kWheelNotch;
        SetFreq_ButtonClick(down_button_->property("Tag").toInt());
      }
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Overwrites whatever stands in the comment area. With no entry the memo is emptied and both boxes
// are cleared, so nothing remains from the previous frequency.
void ControlPage::CommentCancel_ButtonClick() {
  const FreqInfo* info =
      catalogue_.FindFreqInfo(number_text::HzToMHz(settings_.CurrentFrequency()));
  comment_memo_->setPlainText(info != nullptr ? info->Comment : QString());
  known_box_->setChecked(info != nullptr && info->Known != 0);
  ignore_box_->setChecked(info != nullptr && info->Ignore != 0);
}

// Saves under the current frequency from the settings; digits typed into the field but not yet set
// have no influence on which entry is written.
void ControlPage::CommentSave_ButtonClick() {
  const double mhz = number_text::HzToMHz(settings_.CurrentFrequency());
  FreqInfo* info = catalogue_.FindFreqInfo(mhz);
  // A new entry goes to the end of the list, unsorted; the frequencies page
  // sorts whenever it is shown. It is stored even when empty.
  if (info == nullptr)
    info = catalogue_.Append(mhz);
  info->Comment = comment_memo_->toPlainText();
  info->Known = known_box_->isChecked() ? 1 : 0;
  info->Ignore = ignore_box_->isChecked() ? 1 : 0;
}
