/*
 * Builds the tabbed settings page and ties its controls to the program's live settings. Each Bind
 * overload connects a control's signal to a setter of settings_ and, through OnChange, stores a
 * closure in refreshers_ that copies the setting back into the control. The constructor builds the
 * tabs first, then connects Changed to Refresh and runs the stored closures once to fill the
 * controls. The port tab bypasses this and writes straight into port_. The two frequency limits
 * and the port address are taken only when their field is left, and the limits stay blank until
 * ShowLimits is called.
 */
#include "ui/setup_page.h"

#include "core/notices.h"
#include "core/number_text.h"
#include "platform/port_settings.h"
#include "tuning/setup_checks.h"
#include "ui/ks_protocol_form.h"
#include "ui/mask_edit.h"
#include "ui/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The position of an item in these lists is the value that goes into the settings: picking D3
// stores 3. Reordering or inserting items would change the meaning of stored choices.
const QStringList kDataLines = {"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7"};
const QStringList kStatusLines = {"BUSY", "ACK", "PE", "SLCT", "ERROR"};
const QStringList kControlLines = {"Strobe", "Auto LF", "Init", "Select In"};

// Pitches of the line rows: every caption fits at the program's font.
constexpr int kDataPitch = 46;
constexpr int kStatusPitch = 66;
constexpr int kControlPitch = 80;

// A plain text field that tells when the user leaves it (the focus moves to
// another control of the window; the window losing activation is no leaving).
class ExitingLineEdit : public QLineEdit {
 public:
  explicit ExitingLineEdit(QWidget* parent) : QLineEdit(parent) {}

  // A plain callback instead of a signal, so this class needs no Q_OBJECT. It may be empty, in
  // which case leaving the field does nothing more.
  std::function<void()> on_exit;

 protected:
  void focusInEvent(QFocusEvent* event) override {
    has_focus_ = true;
    QLineEdit::focusInEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    // The flag is copied and cleared before on_exit runs, because the callback may give the focus
    // straight back to this field. focusInEvent then sets the flag again; clearing it afterwards
    // would erase that, and the next leaving would go unreported.
    const bool had_focus = has_focus_;
    has_focus_ = false;
    if (had_focus && MaskEdit::IsLeaving(event->reason()) && on_exit)
      on_exit();
  }

 private:
  bool has_focus_ = false;
};

// The diode between the SDA line and the port's output line: anode up at the
// SDA input row, cathode down toward the output row, whose first item the
// lead then reaches to the right.
class DiodePicture : public QWidget {
 public:
  explicit DiodePicture(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Диод: катодом к выходной линии SDA"));
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::WindowText);
    painter.setPen(QPen(ink, 1.2));
    // Half-pixel coordinates put the thin lines on pixel centres. The triangle spans 0.5 to 12.5
    // across, and in a widget 29 high the lead turns right at 29 - 5.5 = 23.5.
    const qreal x = 6.5;
    const qreal bottom = height() - 5.5;
    painter.drawLine(QPointF(x, 0), QPointF(x, 5));
    QPainterPath triangle;
    triangle.moveTo(x - 6, 5);
    triangle.lineTo(x + 6, 5);
    triangle.lineTo(x, 14);
    triangle.closeSubpath();
    painter.fillPath(triangle, ink);
    painter.drawLine(QPointF(x - 6, 14.5), QPointF(x + 6, 14.5));
    painter.drawLine(QPointF(x, 14.5), QPointF(x, bottom));
    painter.drawLine(QPointF(x, bottom), QPointF(width(), bottom));
  }
};

QLabel* Caption(const QString& text, QWidget* parent, int x, int y) {
  auto* label = new QLabel(text, parent);
  // No layout manages these labels, so the size has to be set here; CaptionBeside also needs the
  // final height for its centring.
  label->adjustSize();
  label->move(x, y);
  return label;
}

// A caption on the line of the control it belongs to.
QLabel* CaptionBeside(const QString& text, QWidget* parent, int x, const QWidget* control) {
  // The zero is a temporary position, since the label's height is known only once it exists. A
  // label 15 high beside a field at y 20 and 21 high ends up at 20 + (21 - 15) / 2 = 23. The
  // control must already be in place and share the label's parent.
  QLabel* label = Caption(text, parent, x, 0);
  label->move(x, control->y() + (control->height() - label->height()) / 2);
  return label;
}

QGroupBox* Frame(const char* name, const QString& title, QWidget* parent, const QRect& rect) {
  auto* frame = new QGroupBox(title, parent);
  frame->setObjectName(QString::fromLatin1(name));
  frame->setGeometry(rect);
  return frame;
}

RadioGroup* LineRow(const char* name, const QString& row_name, const QStringList& items, int pitch,
                    QWidget* parent, int x, int y) {
  auto* group = new RadioGroup(row_name, items, pitch, parent);
  group->setObjectName(QString::fromLatin1(name));
  // The row is only moved, never sized here; its width and height are left to RadioGroup.
  group->move(x, y);
  return group;
}

// In qt_mask the character after the semicolon is the one shown for a blank place, so "999999;_"
// gives six digit places drawn as underscores.
MaskEdit* NumberField(const char* name, const QString& qt_mask, QWidget* parent,
                      const QRect& rect) {
  auto* edit = new MaskEdit(qt_mask, parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(rect);
  return edit;
}

// A field with the label after it that says what it holds.
void Describe(QWidget* field, const QString& text, QWidget* parent) {
  // QRect::right() is x + width - 1, so adding 7 leaves a gap of 6 pixels: a field at x 6 and 52
  // wide has right() = 57 and its label starts at 64. The field's geometry must therefore be set
  // before this call.
  QLabel* label = CaptionBeside(text, parent, field->geometry().right() + 7, field);
  label->setBuddy(field);
  // Callers whose label is just a unit replace this name afterwards with one that also says what
  // is measured.
  field->setAccessibleName(text);
}

QComboBox* List(const char* name, const QStringList& items, QWidget* parent, const QRect& rect) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  // Filling an empty combo box selects item 0 and emits currentIndexChanged. The list is therefore
  // filled here, before Bind connects the signal; in the other order, building the page would
  // overwrite the stored choice with 0.
  box->addItems(items);
  box->setGeometry(rect);
  return box;
}

}  // namespace

// The four objects passed by reference are kept as references and must outlive the page. The delay
// timing is measured once, during construction, and reused for each later update of the delay
// label.
SetupPage::SetupPage(ReceiverSettings& settings, SetupChecks& checks, PortSettings& port,
                     Notices& notices, QChar separator, QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      checks_(checks),
      port_(port),
      notices_(notices),
      separator_(separator),
      timing_(BusDelayTiming::Measure()) {
  setObjectName(QStringLiteral("Setup_TabSheet"));
  page_control_ = new QTabWidget(this);
  page_control_->setObjectName(QStringLiteral("SetupPageControl"));
  page_control_->setAccessibleName(QStringLiteral("Страницы настройки"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(page_control_);

  // The order of these calls is the order of the tabs. page_control_ has to exist by now, because
  // AddPage puts each new page into it.
  BuildSelectorPage(AddPage("KS_TabSheet", QStringLiteral("Селектор")));
  BuildSynthesizerPage(AddPage("LC_TabSheet", QStringLiteral("LC72131")));
  BuildReceiverPage(AddPage("RX_TabSheet", QStringLiteral("Приемник")));
  BuildMiscPage(AddPage("Misc_TabSheet", QStringLiteral("Дополнительно")));
  port_sheet_ = AddPage("Port_TabSheet", QStringLiteral("Порт"));
  BuildPortPage(port_sheet_);
  page_control_->setCurrentIndex(0);

  // The closures run only after all tabs are built, so a closure can use any control of the page.
  // The bindings are live at this point: a control that changes during this first fill writes the
  // value it has just been given back to the settings.
  connect(&settings_, &ReceiverSettings::Changed, this, &SetupPage::Refresh);
  for (const auto& [id, refresh] : refreshers_)
    refresh();
}

QWidget* SetupPage::AddPage(const char* object_name, const QString& caption) {
  auto* page = new QWidget;
  page->setObjectName(QString::fromLatin1(object_name));
  page->setAccessibleName(caption);
  // The page is created without a parent; addTab hands it over to the tab widget, which then owns
  // it.
  page_control_->addTab(page, caption);
  return page;
}

void SetupPage::BuildSelectorPage(QWidget* page) {
  QGroupBox* bus = Frame("GroupBox1", QStringLiteral(" Подключение шины I2C к порту LPT "), page,
                         QRect(6, 4, 425, 126));
  RadioGroup* scl =
      LineRow("SCL_RadioGroup", QStringLiteral("SCL"), kDataLines, kDataPitch, bus, 44, 20);
  CaptionBeside(QStringLiteral("SCL"), bus, 10, scl);
  Bind(scl, Setting::KsScl);
  RadioGroup* sda_in = LineRow("SDAin_RadioGroup", QStringLiteral("SDA вход"), kStatusLines,
                               kStatusPitch, bus, 44, 44);
  CaptionBeside(QStringLiteral("SDA"), bus, 10, sda_in);
  Bind(sda_in, Setting::KsSdaIn);
  auto* diode = new DiodePicture(bus);
  diode->setObjectName(QStringLiteral("Diode_Image"));
  // The right edge, 14 + 30 = 44, is where the output row below begins, so the cathode lead meets
  // its first item. Moving either row means moving the picture too.
  diode->setGeometry(14, 61, 30, 29);
  // This row gets no caption of its own on screen: the diode picture takes that place, and the
  // row's name is passed to RadioGroup only.
  Bind(LineRow("SDAout_RadioGroup", QStringLiteral("SDA выход через диод"), kControlLines,
               kControlPitch, bus, 44, 76),
       Setting::KsSdaOut);
  QLabel* note = Caption(
      QStringLiteral("Линия SDA подкл. к входной линии LPT напрямую, а к выходной - через диод"),
      bus, 10, 102);
  note->setObjectName(QStringLiteral("Label3"));

  QLabel* as_label = Caption(QStringLiteral("Напряжение выбора адреса (вывод AS):"), page, 6, 143);
  // The list position is what is stored, so the four voltage ranges must keep this order.
  QComboBox* as_box =
      List("AS_ComboBox",
           {QStringLiteral("0 V -- 0,1 Vcc"), QStringLiteral("(0,2 - 0,3) Vcc или не подключен"),
            QStringLiteral("(0,4 - 0,6) Vcc"), QStringLiteral("(0,9 - 1,0) Vcc")},
           page, QRect(228, 139, 203, 22));
  as_label->setBuddy(as_box);
  as_box->setAccessibleName(QStringLiteral("Напряжение выбора адреса (вывод AS)"));
  Bind(as_box, Setting::KsAs);

  auto* protocol = new QPushButton(QStringLiteral("Настройка протокола обмена"), page);
  protocol->setObjectName(QStringLiteral("KS_Protocol_Button"));
  protocol->setGeometry(6, 168, 180, 25);
  connect(protocol, &QPushButton::clicked, this, &SetupPage::KS_Protocol_ButtonClick);

  auto* bevel = new QFrame(page);
  bevel->setObjectName(QStringLiteral("Bevel1"));
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Raised);
  bevel->setLineWidth(1);
  bevel->setGeometry(6, 201, 425, 4);

  MaskEdit* low =
      NumberField("LOW_MaxFreq_MaskEdit", QStringLiteral("999999;_"), page, QRect(6, 212, 52, 21));
  Describe(low, QStringLiteral("кГц - граница между диапазонами LOW и MID (частота гетеродина)"),
           page);
  Bind(low, Setting::KsLowFmax);
  MaskEdit* mid =
      NumberField("MID_MaxFreq_MaskEdit", QStringLiteral("999999;_"), page, QRect(6, 239, 52, 21));
  Describe(mid, QStringLiteral("кГц - граница между диапазонами MID и HIGH (частота гетеродина)"),
           page);
  Bind(mid, Setting::KsMidFmax);
}

void SetupPage::BuildSynthesizerPage(QWidget* page) {
  QGroupBox* lines = Frame("GroupBox3", QStringLiteral(" Подключение линий к порту LPT "), page,
                           QRect(6, 4, 425, 118));
  struct Row {
    const char* name;
    const char* caption;
    // A reference to one of the constant lists at the top, which outlive the table, so no list is
    // copied.
    const QStringList& items;
    int pitch;
    Setting id;
  };
  // DO is the line read back from the chip, so it is offered the port's status inputs, while CE,
  // CL and DI are driven and are offered the data outputs.
  const Row rows[] = {{"CE_RadioGroup", "CE", kDataLines, kDataPitch, Setting::LcCe},
                      {"CL_RadioGroup", "CL", kDataLines, kDataPitch, Setting::LcCl},
                      {"DI_RadioGroup", "DI", kDataLines, kDataPitch, Setting::LcDi},
                      {"DO_RadioGroup", "DO", kStatusLines, kStatusPitch, Setting::LcDo}};
  // Rows are 24 pixels apart: CE at 20, CL at 44, DI at 68 and DO at 92, which fits the frame's
  // height of 118. A fifth row would need a taller frame and a shift of everything below.
  int y = 20;
  for (const Row& row : rows) {
    const QString caption = QString::fromLatin1(row.caption);
    RadioGroup* group = LineRow(row.name, caption, row.items, row.pitch, lines, 44, y);
    CaptionBeside(caption, lines, 10, group);
    Bind(group, row.id);
    y += 24;
  }

  QGroupBox* xtal =
      Frame("XTAL_GroupBox", QStringLiteral(" Кварцевый резонатор "), page, QRect(6, 128, 180, 50));
  Bind(LineRow("XTAL_RadioGroup", QStringLiteral("Кварцевый резонатор"),
               {QStringLiteral("4,5 МГц"), QStringLiteral("7,2 МГц")}, 80, xtal, 12, 22),
       Setting::LcXtal);

  QGroupBox* mode = Frame("Mode_GroupBox", QStringLiteral(" Минимальный шаг и режим "), page,
                          QRect(192, 128, 239, 50));
  QComboBox* step = List("LC72131_Step_ComboBox",
                         {QStringLiteral("1"), QStringLiteral("3,125"), QStringLiteral("6,25"),
                          QStringLiteral("12,5")},
                         mode, QRect(10, 19, 64, 22));
  Describe(step, QStringLiteral("кГц"), mode);
  // Replaces the bare unit that Describe has set as the accessible name.
  step->setAccessibleName(QStringLiteral("Минимальный шаг, кГц"));
  Bind(step, Setting::LcStep);
  // The two buttons exclude each other because they share the parent frame; no button group is
  // needed as long as no other radio button is added to it.
  auto* amin = new QRadioButton(QStringLiteral("AMIN"), mode);
  amin->setObjectName(QStringLiteral("LC72131_AMIN_RadioButton"));
  amin->setGeometry(120, 21, 54, 18);
  auto* fmin = new QRadioButton(QStringLiteral("FMIN"), mode);
  fmin->setObjectName(QStringLiteral("LC72131_FMIN_RadioButton"));
  fmin->setGeometry(178, 21, 54, 18);
  fmin->setToolTip(QStringLiteral("Внимание! В режиме FMIN используется предделитель на 2."));
  fmin->setAccessibleDescription(fmin->toolTip());
  // Listening to AMIN alone is enough: choosing FMIN switches AMIN off, its toggled signal arrives
  // with false, and that is stored.
  connect(amin, &QRadioButton::toggled, this,
          [this](bool on) { settings_.SetChecked(Setting::LcMode, on); });
  // The refresh switches on the button that should be on instead of switching the other off,
  // because Qt refuses to uncheck the checked button of an exclusive set.
  OnChange(Setting::LcMode, [this, amin, fmin] {
    (settings_.Checked(Setting::LcMode) ? amin : fmin)->setChecked(true);
  });

  QGroupBox* outputs = Frame("Outputs_GroupBox", QStringLiteral(" Выходные порты (OFF = low) "),
                             page, QRect(6, 184, 425, 46));
  const Setting bo[] = {Setting::LcBo1, Setting::LcBo2, Setting::LcBo3, Setting::LcBo4};
  // The loop index gives the caption, the object name and the setting together: i = 2 makes BO3,
  // named BO3_CheckBox, at x = 12 + 140 = 152 and bound to LcBo3. The array above must stay in the
  // order of the captions.
  for (int i = 0; i < 4; ++i) {
    const QString caption = QStringLiteral("BO%1").arg(i + 1);
    auto* box = new QCheckBox(caption, outputs);
    box->setObjectName(caption + QStringLiteral("_CheckBox"));
    box->setGeometry(12 + 70 * i, 20, 56, 18);
    Bind(box, bo[i]);
  }
}

void SetupPage::BuildReceiverPage(QWidget* page) {
  QGroupBox* extra =
      Frame("GroupBox4", QStringLiteral(" Дополнительные линии (для режима сканирования) "), page,
            QRect(6, 4, 425, 92));
  // A two-line label, so it is placed by hand; CaptionBeside is used for the one-line captions.
  auto* cd_label = new QLabel(QStringLiteral("Сигнал наличия\nнесущей"), extra);
  cd_label->setGeometry(8, 22, 84, 28);
  // The rows of this frame start at 96 instead of 44, hence the tighter pitch: five items at 62
  // end at 96 + 310 = 406, whereas the usual 66 would reach 426 and overrun the frame's width of
  // 425.
  Bind(LineRow("CD_RadioGroup", QStringLiteral("Сигнал наличия несущей"), kStatusLines, 62, extra,
               96, 28),
       Setting::RxCd);
  // Same reason for 41 here: eight items end at 96 + 328 = 424, just inside the frame, while the
  // usual pitch of 46 would reach 464.
  RadioGroup* mute =
      LineRow("Mute_RadioGroup", QStringLiteral("Блокировка ШП"), kDataLines, 41, extra, 96, 62);
  CaptionBeside(QStringLiteral("Блокировка ШП"), extra, 8, mute);
  Bind(mute, Setting::RxMute);

  QGroupBox* ifs =
      Frame("GroupBox6", QStringLiteral(" Промежуточные частоты "), page, QRect(6, 102, 425, 76));
  if1_edit_ = NumberField("IF1_MaskEdit", QStringLiteral("99999;_"), ifs, QRect(38, 20, 56, 21));
  CaptionBeside(QStringLiteral("ПЧ1"), ifs, 10, if1_edit_);
  Describe(if1_edit_, QStringLiteral("кГц"), ifs);
  if1_edit_->setAccessibleName(QStringLiteral("ПЧ1, кГц"));
  Bind(if1_edit_, Setting::RxIf1);
  // The leading # admits a sign as well as a digit, since this frequency may be negative; the mask
  // of the field above takes digits only.
  if2_edit_ = NumberField("IF2_MaskEdit", QStringLiteral("#00000;_"), ifs, QRect(38, 46, 56, 21));
  CaptionBeside(QStringLiteral("ПЧ2"), ifs, 10, if2_edit_);
  Describe(if2_edit_, QStringLiteral("кГц (с учетом знака)"), ifs);
  if2_edit_->setAccessibleName(QStringLiteral("ПЧ2, кГц (с учетом знака)"));
  Bind(if2_edit_, Setting::RxIf2);
  // Bind has already stored the text on each edit, so these handlers pass no text to the checks;
  // they only decide whether the focus may leave.
  connect(if1_edit_, &MaskEdit::Exited, this, &SetupPage::IF1_MaskEditExit);
  connect(if2_edit_, &MaskEdit::Exited, this, &SetupPage::IF2_MaskEditExit);

  auto* monitoring = new QCheckBox(
      QStringLiteral("Проводить постоянный опрос селектора каналов (возможны помехи)"), page);
  monitoring->setObjectName(QStringLiteral("KSMonitoring_CheckBox"));
  monitoring->setGeometry(6, 188, 425, 20);
  Bind(monitoring, Setting::RxKsMonitor);
  auto* use_adc =
      new QCheckBox(QStringLiteral("Использовать значение АЦП селектора для S-метра"), page);
  use_adc->setObjectName(QStringLiteral("UseADC_CheckBox"));
  use_adc->setGeometry(6, 210, 425, 20);
  Bind(use_adc, Setting::RxUseAdc);
}

void SetupPage::BuildMiscPage(QWidget* page) {
  QGroupBox* limits =
      Frame("GroupBox8", QStringLiteral(" Ограничения частот приема "), page, QRect(6, 4, 425, 70));
  Caption(QStringLiteral("Данные значения используются для проверки всех вводимых частот"), limits,
          10, 20);
  struct Limit {
    const char* name;
    const char* caption;
    int x;
    // Points at the member that receives the created field, so one loop can fill both min_edit_
    // and max_edit_.
    QLineEdit** edit;
  };
  const Limit fields[] = {{"MinFreq_Edit", "Min:", 10, &min_edit_},
                          {"MaxFreq_Edit", "Max:", 160, &max_edit_}};
  for (const Limit& field : fields) {
    auto* edit = new ExitingLineEdit(limits);
    edit->setObjectName(QString::fromLatin1(field.name));
    edit->setGeometry(field.x + 30, 41, 80, 21);
    QLabel* label = CaptionBeside(QString::fromLatin1(field.caption), limits, field.x, edit);
    label->setBuddy(edit);
    CaptionBeside(QStringLiteral("МГц"), limits, field.x + 116, edit);
    // chopped(1) drops the colon, so "Min:" becomes the accessible name "Min, МГц".
    edit->setAccessibleName(QString::fromLatin1(field.caption).chopped(1) +
                            QStringLiteral(", МГц"));
    // These two fields have no Bind: their text reaches the settings checks only through this
    // callback. The handler tells them apart by comparing with min_edit_, so the member must be
    // assigned before the user can leave the field.
    edit->on_exit = [this, edit] { MinMaxFreq_EditExit(edit); };
    *field.edit = edit;
  }

  struct Field {
    const char* name;
    const char* mask;
    const char* caption;
    Setting id;
  };
  const Field fields2[] = {
      {"Delay_MaskEdit", "000;_", "сек. - длительность паузы перед продолжением сканирования",
       Setting::RxScanDelay},
      {"PLLTimeout_MaskEdit", "000;_", "мс - максимальное время ожидания захвата частоты",
       Setting::RxPllTimeout},
      {"SQLWait_MaskEdit", "00;_", "мс - задержка между установкой частоты и проверкой ШП",
       Setting::RxSqlDelay}};
  int y = 82;
  for (const Field& field : fields2) {
    MaskEdit* edit =
        NumberField(field.name, QString::fromLatin1(field.mask), page, QRect(6, y, 36, 21));
    // The captions hold Cyrillic text in narrow strings and must be read as UTF-8; fromLatin1,
    // which suits the ASCII names and masks, would garble them.
    Describe(edit, QString::fromUtf8(field.caption), page);
    Bind(edit, field.id);
    y += 27;
  }

  QGroupBox* delay = Frame("GroupBox10", QStringLiteral(" Временная задержка при обмене данными "),
                           page, QRect(6, 166, 425, 66));
  auto* slider = new QSlider(Qt::Horizontal, delay);
  slider->setObjectName(QStringLiteral("Time_TrackBar"));
  // The position is stored as it stands, from 0 to 20. QSlider clamps a value outside this range
  // when it is set, so the range belongs before the binding.
  slider->setRange(0, 20);
  slider->setSingleStep(1);
  slider->setPageStep(1);
  slider->setTickInterval(1);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setGeometry(8, 22, 240, 26);
  slider->setAccessibleName(QStringLiteral("Временная задержка при обмене данными"));
  Bind(slider, Setting::RxHwDelay);
  // What is stored is the position in the list, not the factor itself: choosing 100 stores 2.
  QComboBox* multiplier = List("TimeMul_ComboBox",
                               {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100"),
                                QStringLiteral("1000"), QStringLiteral("10000")},
                               delay, QRect(268, 22, 64, 22));
  QLabel* times = CaptionBeside(QStringLiteral("x"), delay, 256, multiplier);
  times->setBuddy(multiplier);
  multiplier->setAccessibleName(QStringLiteral("Множитель задержки"));
  Bind(multiplier, Setting::RxHwDelayMul);

  delay_time_label_ = new QLabel(delay);
  delay_time_label_->setObjectName(QStringLiteral("DelayTime_Label"));
  delay_time_label_->setGeometry(338, 25, 82, 16);
  delay_time_label_->setToolTip(
      QStringLiteral("Длительность одной задержки при обмене данными на этом компьютере"));
  const auto show_time = [this] {
    const QString text = timing_.Text(settings_, separator_);
    delay_time_label_->setText(text);
    delay_time_label_->setAccessibleName(QStringLiteral("Длительность одной задержки: ") + text);
  };
  // The text depends on both the delay and its multiplier, so the same closure is registered under
  // each of the two settings.
  OnChange(Setting::RxHwDelay, show_time);
  OnChange(Setting::RxHwDelayMul, show_time);
}

void SetupPage::BuildPortPage(QWidget* page) {
  QGroupBox* frame =
      Frame("Port_GroupBox", QStringLiteral(" Порт LPT "), page, QRect(6, 4, 425, 128));
  backend_group_ = LineRow("Backend_RadioGroup", QStringLiteral("Порт"),
                           {QStringLiteral("Имитатор приемника"), QStringLiteral("ppdev"),
                            QStringLiteral("Прямой доступ")},
                           0, frame, 10, 20);
  backend_group_->Button(0)->setToolTip(
      QStringLiteral("Программа работает с имитатором приемника, без настоящего порта"));
  backend_group_->Button(1)->setToolTip(
      QStringLiteral("Порт через драйвер ppdev ядра Linux (нужна группа lp)"));
  backend_group_->Button(2)->setToolTip(
      QStringLiteral("Прямой доступ к регистрам порта (нужны права root)"));
  connect(backend_group_, &RadioGroup::Changed, this, [this](int index) {
    // The button index is cast straight to the enum, so the captions above must follow the order
    // of PortSettings::Backend.
    port_.Choose(static_cast<PortSettings::Backend>(index));
    ShowPortBackend();
  });

  QLabel* device_label = Caption(QStringLiteral("Устройство ppdev:"), frame, 10, 50);
  device_edit_ = new QLineEdit(frame);
  device_edit_->setObjectName(QStringLiteral("Device_Edit"));
  device_edit_->setGeometry(144, 46, 150, 21);
  device_label->setBuddy(device_edit_);
  device_edit_->setAccessibleName(QStringLiteral("Устройство ppdev"));
  // textEdited fires for the user's typing but not for setText, so filling the field at the end of
  // this method does not write back into port_.
  connect(device_edit_, &QLineEdit::textEdited, this,
          [this](const QString& text) { port_.device = text; });

  QLabel* base_label = Caption(QStringLiteral("Адрес порта (шестн.):"), frame, 10, 76);
  Caption(QStringLiteral("0x"), frame, 130, 76);
  auto* base = new ExitingLineEdit(frame);
  base->setObjectName(QStringLiteral("Base_Edit"));
  base->setGeometry(144, 72, 50, 21);
  // The validator only keeps out wrong characters and a fifth digit. It still lets through an
  // empty field and FFFE or FFFF, which lie outside the range named in the warning, so the value
  // itself is judged in BaseExit.
  base->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,4}")), base));
  base_label->setBuddy(base);
  base->setAccessibleName(QStringLiteral("Адрес порта, шестнадцатеричный"));
  base->on_exit = [this] { BaseExit(); };
  base_edit_ = base;

  QLabel* trace_label = Caption(QStringLiteral("Файл трассировки (VCD):"), frame, 10, 102);
  trace_edit_ = new QLineEdit(frame);
  trace_edit_->setObjectName(QStringLiteral("Trace_Edit"));
  trace_edit_->setGeometry(144, 98, 240, 21);
  trace_edit_->setToolTip(
      QStringLiteral("Запись всех изменений линий порта для PulseView, GTKWave и sigrok-cli; "
                     "пустое поле - без записи"));
  trace_label->setBuddy(trace_edit_);
  trace_edit_->setAccessibleName(QStringLiteral("Файл трассировки (VCD)"));
  connect(trace_edit_, &QLineEdit::textEdited, this,
          [this](const QString& text) { port_.trace = text; });
  auto* choose = new QToolButton(frame);
  choose->setText(QStringLiteral("…"));
  choose->setObjectName(QStringLiteral("Trace_Button"));
  choose->setGeometry(388, 97, 28, 23);
  choose->setAccessibleName(QStringLiteral("Выбрать файл трассировки"));
  choose->setToolTip(choose->accessibleName());
  connect(choose, &QToolButton::clicked, this, &SetupPage::ChooseTraceFile);

  QLabel* note = Caption(
      QStringLiteral("Изменения вступают в силу при следующем запуске программы."), page, 6, 140);
  note->setObjectName(QStringLiteral("PortNote_Label"));

  // Comes after the fields are created, because it enables or disables the device and address
  // fields according to the chosen backend.
  ShowPortBackend();
  device_edit_->setText(port_.device);
  base_edit_->setText(PortSettings::BaseText(port_.base));
  trace_edit_->setText(port_.trace);
}

// The device field is open only for ppdev and the address field only for direct access; with the
// simulator both are greyed out but keep their text.
void SetupPage::ShowPortBackend() {
  backend_group_->SetItemIndex(static_cast<int>(port_.backend));
  device_edit_->setEnabled(port_.backend == PortSettings::Backend::kPpdev);
  base_edit_->setEnabled(port_.backend == PortSettings::Backend::kDirect);
}

void SetupPage::BaseExit() {
  // A valid address is stored and the text is left as typed. Otherwise port_.base keeps its last
  // value, and the field is reset to that value after the warning.
  if (const std::optional<unsigned> base = PortSettings::ParseBase(base_edit_->text())) {
    port_.base = *base;
    return;
  }
  notices_.ShowNotice(Notices::kWarning,
                      QStringLiteral("Неверно указан адрес порта!\nДопустимы шестнадцатеричные "
                                     "значения от 1 до FFFD."));
  base_edit_->setText(PortSettings::BaseText(port_.base));
  // The focus goes back last, after the warning has been shown, so the user can correct the
  // restored address at once.
  base_edit_->setFocus(Qt::OtherFocusReason);
}

void SetupPage::ChooseTraceFile() {
  const QString directory = port_.trace.isEmpty() ? QString() : QFileInfo(port_.trace).path();
  const QString file = notices_.AskSaveFileName(
      QStringLiteral("Файл трассировки"), directory,
      QStringLiteral("Трассировка VCD (*.vcd);;Все файлы (*)"), QStringLiteral("vcd"));
  // An empty name leaves the current trace file unchanged; recording is turned off by clearing the
  // field, not from here.
  if (file.isEmpty())
    return;
  // Has to be assigned explicitly, because the setText below does not emit textEdited.
  port_.trace = file;
  trace_edit_->setText(file);
}

void SetupPage::ShowLimits() {
  using number_text::FormatReal;
  using number_text::HzToMHz;
  // The settings hold these limits in hertz. setText also clears the field's modified mark, which
  // is how MinMaxFreq_EditExit recognises a field the user has not touched.
  min_edit_->setText(FormatReal(HzToMHz(settings_.MinFrequency()), separator_));
  max_edit_->setText(FormatReal(HzToMHz(settings_.MaxFrequency()), separator_));
}

void SetupPage::IF1_MaskEditExit() {
  // A false result means the value was refused, and the focus returns to the field; the same holds
  // for the second frequency below.
  if (!checks_.IF1_MaskEditExit())
    if1_edit_->setFocus(Qt::OtherFocusReason);
}

void SetupPage::IF2_MaskEditExit() {
  if (!checks_.IF2_MaskEditExit())
    if2_edit_->setFocus(Qt::OtherFocusReason);
}

void SetupPage::MinMaxFreq_EditExit(QLineEdit* sender) {
  // Untouched since it was last set: nothing to take. The mark stays once the
  // user has typed, so every later leaving takes the text again.
  if (!sender->isModified())
    return;
  // Any sender other than min_edit_ counts as the maximum, so a third field could not share this
  // handler as it stands. The raw text is handed over because these fields are not bound to a
  // setting.
  const Setting limit = sender == min_edit_ ? Setting::RxMinFrequency : Setting::RxMaxFrequency;
  if (!checks_.MinMaxFreq_EditExit(limit, sender->text()))
    sender->setFocus(Qt::OtherFocusReason);
}

void SetupPage::KS_Protocol_ButtonClick() {
  // The dialog lives on the stack and exec blocks until it closes. It works on the same settings
  // object, so no result has to be copied back here.
  TKS_Setup_Form form(settings_, window());
  form.exec();
}

void SetupPage::OnChange(Setting id, std::function<void()> refresh) {
  // Only stores the closure without running it; one registered after the constructor has finished
  // would first run at the next change of its setting. Several closures may share one id and run
  // in the order they were added.
  refreshers_.emplace_back(id, std::move(refresh));
}

void SetupPage::Refresh(Setting id) {
  // A closure can make its control emit, which writes the setting and may lead back here. This
  // settles because the controls stay silent when given the value they already have. No closure
  // may call OnChange, as growing the vector would invalidate this loop.
  for (const auto& [setting, refresh] : refreshers_) {
    if (setting == id)
      refresh();
  }
}

void SetupPage::Bind(RadioGroup* group, Setting id) {
  connect(group, &RadioGroup::Changed, this,
          [this, id](int index) { settings_.SetChoice(id, index); });
  OnChange(id, [this, group, id] { group->SetItemIndex(settings_.Choice(id)); });
}

void SetupPage::Bind(QComboBox* box, Setting id) {
  // This signal also fires when the refresh below sets the index. With 2 stored and 0 shown,
  // setCurrentIndex(2) emits and stores 2 again; the next refresh finds 2 already shown and emits
  // nothing.
  connect(box, &QComboBox::currentIndexChanged, this,
          [this, id](int index) { settings_.SetChoice(id, index); });
  OnChange(id, [this, box, id] { box->setCurrentIndex(settings_.Choice(id)); });
}

void SetupPage::Bind(QCheckBox* box, Setting id) {
  connect(box, &QCheckBox::toggled, this, [this, id](bool on) { settings_.SetChecked(id, on); });
  OnChange(id, [this, box, id] {
    box->setChecked(settings_.Checked(id));
    // One box also follows a condition besides its own value. Its enabled state is renewed only by
    // a change reported for RxUseAdc, not by one reported for another setting.
    if (id == Setting::RxUseAdc)
      box->setEnabled(settings_.UseAdcEnabled());
  });
}

void SetupPage::Bind(MaskEdit* edit, Setting id) {
  // Fires on each keystroke, so the resulting change comes back to this very field while the user
  // is still typing. That is why the refresh compares first; an unconditional SetValue would
  // rewrite the text under the cursor.
  connect(edit, &QLineEdit::textChanged, this,
          [this, edit, id] { settings_.SetText(id, edit->Value()); });
  OnChange(id, [this, edit, id] {
    // Compared as the setting holds it, so a field being typed in (a blank
    // place in the middle) is left alone.
    const SettingInfo& info = ReceiverSettings::Info(id);
    if (ReceiverSettings::ApplyMask(info, edit->Value()) != settings_.Text(id))
      edit->SetValue(settings_.Text(id));
  });
}

void SetupPage::Bind(QSlider* slider, Setting id) {
  // With Qt's default tracking this fires during a drag, so the setting and the delay label follow
  // the handle before it is released.
  connect(slider, &QSlider::valueChanged, this,
          [this, id](int position) { settings_.SetChoice(id, position); });
  OnChange(id, [this, slider, id] { slider->setValue(settings_.Choice(id)); });
}
