/*
 * Drives the setup pages of the main window with simulated mouse and keyboard input and checks
 * three places where the result must appear: the control, the receiver settings, and the next bus
 * transfer, tuning or saved settings file that uses them. A test may first write a settings file
 * into its sandbox, then opens the window on a page, acts like a user and compares. The sandbox is
 * the state shared between the steps: it makes the window, holds the settings file and collects
 * notices, errors and file dialogs instead of leaving them on screen. The order matters, because a
 * settings file has to be written before the window is made, and the window has to be gone before
 * the saved file is read back.
 */
#include "ui/setup_page.h"
#include "bus/lc72131_driver.h"
#include "bus/selector_driver.h"
#include "core/number_text.h"
#include "core/port_lines.h"
#include "core/profile_file.h"
#include "platform/port_access.h"
#include "support/program_sandbox.h"
#include "support/test_registry.h"
#include "tuning/tuner.h"
#include "ui/mask_edit.h"
#include "ui/radio_group.h"
#include "ui/vexa_application.h"
#include "ui/vexa_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name plus
// "_data", which supplies its rows. The helpers above the slots section are therefore not run as
// tests. The window stays local to a test function, so it is destroyed before cleanup() drops the
// sandbox that made it, even when a failed check returns early.
class SetupPageTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramSandbox> box_;

  // The main window as the user meets it, on the setup page `page`.
  std::unique_ptr<TForm1> Open(int page) {
    // The sandbox makes the form here, so WriteSettings() has to come before Open() for its values
    // to count as start-up values.
    auto form = box_->Make();
    form->Timer1().stop();  // no status polls between the steps of a test
    form->show();
    // Focus checks and key presses depend on an active window. A window that stays inactive is
    // only reported, so a later focus failure can be traced back to this warning.
    if (!QTest::qWaitForWindowActive(form.get()))
      qWarning("the window did not become active");
    // Index 3 of the main tabs is the setup sheet, which Pages() verifies. The inner tab bar can
    // be clicked only once this outer page is in front.
    ClickTab(form->MainPageControl(), 3);
    ClickTab(form->SetupSheet().SetupPageControl(), page);
    return form;
  }
  // Clicks the tab itself instead of setting the index, so the page changes the way it does for a
  // user. The comparison catches a click that missed the tab.
  static void ClickTab(QTabWidget& pages, int index) {
    QTabBar* bar = pages.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCOMPARE(pages.currentIndex(), index);
  }
  // The name has to match the object name and T the widget's class, otherwise findChild gives
  // null. Ending the program at once spares the tests a null check and names the control that was
  // not found. The usual Qt checks fail with a bare return, which does not fit a function that
  // returns a pointer.
  template <typename T>
  static T* Find(TForm1& form, const char* name) {
    T* widget = form.findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr)
      qFatal("no %s", name);
    return widget;
  }
  // Clicks into a field, selects what it holds and types over it.
  static void TypeInto(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_Home);
    // Shift+End after Home selects from the first position to the end, so the first typed key
    // replaces the old content. With an empty text no key follows and the old content merely stays
    // selected, which is why PortBaseAddress() presses Delete in that case.
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(edit, text);
  }
  // Tab moves the focus on, and that is what makes a field check its content. A field that refuses
  // its content has the focus again afterwards, so the tests read acceptance or refusal from
  // hasFocus().
  static void Leave(QWidget* field) { QTest::keyClick(field, Qt::Key_Tab); }
  static void ClickItem(RadioGroup* group, int index) {
    QTest::mouseClick(group->Button(index), Qt::LeftButton);
  }

  // Reads the visible text by control type; the first matching cast wins, so a RadioGroup answers
  // with its items before the more general casts are tried. A line edit or plain container gives
  // an empty list, which NothingClipped() joins to an empty string in its messages.
  static QStringList Captions(QWidget* widget) {
    if (auto* group = qobject_cast<RadioGroup*>(widget)) {
      QStringList items;
      for (int i = 0; i < group->Count(); ++i)
        items << group->Button(i)->text();
      return items;
    }
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
      QStringList items;
      for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
      return items;
    }
    if (auto* frame = qobject_cast<QGroupBox*>(widget))
      return {frame->title()};
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
      return {button->text()};
    if (auto* label = qobject_cast<QLabel*>(widget))
      return {label->text()};
    return {};
  }

 private slots:
  // Qt Test calls init() and cleanup() around every data row as well as every test, so a row never
  // sees the settings, notices or errors of the row before.
  void init() { box_ = std::make_unique<ProgramSandbox>(); }
  void cleanup() { box_.reset(); }

  // Fixes the tab order that the other tests rely on when they call Open() with a bare number: 0
  // selector, 1 LC72131, 2 receiver, 3 additional settings, 4 port.
  void Pages() {
    auto form = Open(0);
    QTabWidget& pages = form->SetupSheet().SetupPageControl();
    QCOMPARE(pages.objectName(), QStringLiteral("SetupPageControl"));
    const QStringList captions = {"Селектор", "LC72131", "Приемник", "Дополнительно", "Порт"};
    const QStringList names = {"KS_TabSheet", "LC_TabSheet", "RX_TabSheet", "Misc_TabSheet",
                               "Port_TabSheet"};
    QCOMPARE(pages.count(), captions.size());
    for (int i = 0; i < pages.count(); ++i) {
      QCOMPARE(pages.tabText(i), captions[i]);
      QCOMPARE(pages.widget(i)->objectName(), names[i]);
    }
    // Open() clicks main tab 3 to reach the setup sheet, so moving that sheet would break the
    // other tests too.
    QCOMPARE(form->MainPageControl().widget(3), &form->SetupSheet());
  }

  // What the user reads: captions, items and frames, by control.
  void Captions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("captions");
    // The order of these lists is part of the contract, because the settings store the index of an
    // item and not its caption. Item 6 of the data lines is D6, and item 4 of the status lines is
    // ERROR.
    const QStringList data = {"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7"};
    const QStringList status = {"BUSY", "ACK", "PE", "SLCT", "ERROR"};
    // The comparison is exact, so the spaces around a frame title belong to the expected text.
    QTest::newRow("GroupBox1") << "GroupBox1" << QStringList{" Подключение шины I2C к порту LPT "};
    QTest::newRow("SCL") << "SCL_RadioGroup" << data;
    QTest::newRow("SDAin") << "SDAin_RadioGroup" << status;
    QTest::newRow("SDAout") << "SDAout_RadioGroup"
                            << QStringList{"Strobe", "Auto LF", "Init", "Select In"};
    QTest::newRow("Label3") << "Label3"
                            << QStringList{
                                   "Линия SDA подкл. к входной линии LPT напрямую, а к "
                                   "выходной - через диод"};
    QTest::newRow("AS") << "AS_ComboBox"
                        << QStringList{"0 V -- 0,1 Vcc", "(0,2 - 0,3) Vcc или не подключен",
                                       "(0,4 - 0,6) Vcc", "(0,9 - 1,0) Vcc"};
    QTest::newRow("protocol") << "KS_Protocol_Button" << QStringList{"Настройка протокола обмена"};
    QTest::newRow("GroupBox3") << "GroupBox3" << QStringList{" Подключение линий к порту LPT "};
    QTest::newRow("CE") << "CE_RadioGroup" << data;
    QTest::newRow("CL") << "CL_RadioGroup" << data;
    QTest::newRow("DI") << "DI_RadioGroup" << data;
    QTest::newRow("DO") << "DO_RadioGroup" << status;
    QTest::newRow("XTAL") << "XTAL_RadioGroup" << QStringList{"4,5 МГц", "7,2 МГц"};
    QTest::newRow("XTAL frame") << "XTAL_GroupBox" << QStringList{" Кварцевый резонатор "};
    QTest::newRow("mode frame") << "Mode_GroupBox" << QStringList{" Минимальный шаг и режим "};
    QTest::newRow("step") << "LC72131_Step_ComboBox" << QStringList{"1", "3,125", "6,25", "12,5"};
    QTest::newRow("AMIN") << "LC72131_AMIN_RadioButton" << QStringList{"AMIN"};
    QTest::newRow("FMIN") << "LC72131_FMIN_RadioButton" << QStringList{"FMIN"};
    QTest::newRow("outputs") << "Outputs_GroupBox" << QStringList{" Выходные порты (OFF = low) "};
    QTest::newRow("BO4") << "BO4_CheckBox" << QStringList{"BO4"};
    QTest::newRow("GroupBox4") << "GroupBox4"
                               << QStringList{" Дополнительные линии (для режима сканирования) "};
    QTest::newRow("CD") << "CD_RadioGroup" << status;
    QTest::newRow("Mute") << "Mute_RadioGroup" << data;
    QTest::newRow("GroupBox6") << "GroupBox6" << QStringList{" Промежуточные частоты "};
    QTest::newRow("monitoring")
        << "KSMonitoring_CheckBox"
        << QStringList{"Проводить постоянный опрос селектора каналов (возможны помехи)"};
    QTest::newRow("S-meter") << "UseADC_CheckBox"
                             << QStringList{"Использовать значение АЦП селектора для S-метра"};
    QTest::newRow("GroupBox8") << "GroupBox8" << QStringList{" Ограничения частот приема "};
    QTest::newRow("GroupBox10") << "GroupBox10"
                                << QStringList{" Временная задержка при обмене данными "};
    QTest::newRow("multiplier") << "TimeMul_ComboBox"
                                << QStringList{"1", "10", "100", "1000", "10000"};
    QTest::newRow("backend") << "Backend_RadioGroup"
                             << QStringList{"Имитатор приемника", "ppdev", "Прямой доступ"};
    QTest::newRow("port note") << "PortNote_Label"
                               << QStringList{
                                      "Изменения вступают в силу при следующем запуске программы."};
  }
  void Captions() {
    QFETCH(QString, name);
    QFETCH(QStringList, captions);
    auto form = Open(0);
    // The search covers the whole setup sheet, hidden pages included, so opening page 0 is enough
    // for controls on the other pages as well.
    QWidget* widget = form->SetupSheet().findChild<QWidget*>(name);
    QVERIFY2(widget != nullptr, qPrintable(name));
    QCOMPARE(Captions(widget), captions);
  }

  // The labels that name a field say what it holds, and a screen reader hears it.
  void FieldLabels_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::newRow("LOW") << "LOW_MaxFreq_MaskEdit"
                         << "кГц - граница между диапазонами LOW и MID (частота гетеродина)";
    QTest::newRow("MID") << "MID_MaxFreq_MaskEdit"
                         << "кГц - граница между диапазонами MID и HIGH (частота гетеродина)";
    QTest::newRow("IF1") << "IF1_MaskEdit"
                         << "кГц";
    QTest::newRow("IF2") << "IF2_MaskEdit"
                         << "кГц (с учетом знака)";
    QTest::newRow("Delay") << "Delay_MaskEdit"
                           << "сек. - длительность паузы перед продолжением сканирования";
    QTest::newRow("PLLTimeout") << "PLLTimeout_MaskEdit"
                                << "мс - максимальное время ожидания захвата частоты";
    QTest::newRow("SQLWait") << "SQLWait_MaskEdit"
                             << "мс - задержка между установкой частоты и проверкой ШП";
    QTest::newRow("Min") << "MinFreq_Edit"
                         << "Min:";
    QTest::newRow("Max") << "MaxFreq_Edit"
                         << "Max:";
    QTest::newRow("AS") << "AS_ComboBox"
                        << "Напряжение выбора адреса (вывод AS):";
    QTest::newRow("trace") << "Trace_Edit"
                           << "Файл трассировки (VCD):";
  }
  void FieldLabels() {
    QFETCH(QString, name);
    QFETCH(QString, label);
    auto form = Open(0);
    QWidget* field = form->SetupSheet().findChild<QWidget*>(name);
    QVERIFY(field != nullptr);
    QLabel* named_by = nullptr;
    for (QLabel* candidate : form->SetupSheet().findChildren<QLabel*>()) {
      // The buddy link ties a label to its field, so it is followed backwards from the field. A
      // label that merely stands next to the field does not count.
      if (candidate->buddy() == field)
        named_by = candidate;
    }
    QVERIFY2(named_by != nullptr, qPrintable(name));
    QCOMPARE(named_by->text(), label);
    // The accessible name only has to be present; its wording is not compared with the label.
    QVERIFY(!field->accessibleName().isEmpty());
  }

  // A caption such as D3 occurs in several groups, so on its own it does not tell which signal is
  // meant. The accessible name has to put the row in front, as in "SCL: D3".
  void LineChoicesSpeakRowAndLine() {
    auto form = Open(0);
    auto* scl = Find<RadioGroup>(*form, "SCL_RadioGroup");
    QCOMPARE(scl->Button(3)->accessibleName(), QStringLiteral("SCL: D3"));
    QCOMPARE(Find<RadioGroup>(*form, "CD_RadioGroup")->Button(0)->accessibleName(),
             QStringLiteral("Сигнал наличия несущей: BUSY"));
    QCOMPARE(Find<RadioGroup>(*form, "Mute_RadioGroup")->Button(4)->accessibleName(),
             QStringLiteral("Блокировка ШП: D4"));
    QCOMPARE(Find<QRadioButton>(*form, "LC72131_FMIN_RadioButton")->toolTip(),
             QStringLiteral("Внимание! В режиме FMIN используется предделитель на 2."));
  }

  // Every control lies inside its page or frame and shows its caption whole.
  void NothingClipped() {
    auto form = Open(0);
    QTabWidget& pages = form->SetupSheet().SetupPageControl();
    for (int i = 0; i < pages.count(); ++i) {
      // Widgets on a page that is not in front count as invisible and would be skipped below, so
      // each page is brought forward before it is measured.
      ClickTab(pages, i);
      QWidget* page = pages.widget(i);
      for (QWidget* widget : page->findChildren<QWidget*>()) {
        QWidget* parent = widget->parentWidget();
        // Hidden widgets and the inner parts of combo boxes and spin boxes are left out, as is the
        // container of a drop-down list. Their geometry is managed by Qt and not by the page
        // layout.
        if (!widget->isVisible() || qobject_cast<QComboBox*>(parent) != nullptr ||
            parent->inherits("QAbstractSpinBox") || widget->inherits("QComboBoxPrivateContainer"))
          continue;
        // The geometry is in the parent's coordinates, which is why it is compared with the
        // parent's own rect and not with the page.
        const QRect r = widget->geometry();
        const QString what = pages.tabText(i) + QStringLiteral(": ") + widget->objectName() +
                             QStringLiteral(" ") + Captions(widget).join(QLatin1Char('|')) +
                             QStringLiteral(" at %1,%2 %3x%4 in %5x%6")
                                 .arg(r.x())
                                 .arg(r.y())
                                 .arg(r.width())
                                 .arg(r.height())
                                 .arg(parent->width())
                                 .arg(parent->height());
        QVERIFY2(parent->rect().contains(widget->geometry()), qPrintable(what));
        if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
          // The 16 extra pixels leave room for the frame's border beside the title: a title 200
          // pixels wide needs a frame of at least 216.
          QVERIFY2(frame->fontMetrics().horizontalAdvance(frame->title()) + 16 <= frame->width(),
                   qPrintable(what));
        } else if (qobject_cast<QLabel*>(widget) != nullptr ||
                   qobject_cast<QAbstractButton*>(widget) != nullptr) {
          QVERIFY2(widget->sizeHint().width() <= widget->width(), qPrintable(what));
          // The height may fall short of the size hint by up to 2 pixels, while the width has no
          // such tolerance because a narrower widget would cut its text.
          QVERIFY2(widget->sizeHint().height() <= widget->height() + 2, qPrintable(what));
        }
      }
      // Neighbours do not cover each other.
      QList<QWidget*> parents = page->findChildren<QWidget*>();
      // findChildren() does not return the page itself, so it is added to have its direct children
      // compared too.
      parents.append(page);
      for (QWidget* parent : parents) {
        QList<QWidget*> children;
        // Only siblings are compared, since a control always overlaps the frame that contains it.
        // Going through every parent in turn still reaches the nested levels.
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
          if (child->isVisible() && !child->isWindow())
            children.append(child);
        }
        for (qsizetype a = 0; a < children.size(); ++a) {
          // Starting at a + 1 takes each pair once and never compares a widget with itself; four
          // children give six pairs. Widgets that merely touch pass: one covering x 0 to 9 does
          // not intersect one that starts at x 10.
          for (qsizetype b = a + 1; b < children.size(); ++b) {
            const QString what = pages.tabText(i) + QStringLiteral(": ") +
                                 Captions(children[a]).join(QLatin1Char('|')) +
                                 QStringLiteral(" / ") +
                                 Captions(children[b]).join(QLatin1Char('|'));
            QVERIFY2(!children[a]->geometry().intersects(children[b]->geometry()),
                     qPrintable(what));
          }
        }
      }
      // childrenRect() spans the visible direct children, so this is a last check that together
      // they stay within the page.
      QVERIFY(page->rect().contains(page->childrenRect()));
    }
  }

  // Start-up puts the file's values into the controls.
  void StartUpValuesShow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("SCL") << "SCL_RadioGroup" << QByteArray("itemIndex") << QVariant(6);
    // The file holds -3, which matches no item, so the group shows no choice at all, index -1.
    QTest::newRow("SDA-out") << "SDAout_RadioGroup" << QByteArray("itemIndex") << QVariant(-1);
    QTest::newRow("AS") << "AS_ComboBox" << QByteArray("currentIndex") << QVariant(2);
    QTest::newRow("LOW") << "LOW_MaxFreq_MaskEdit" << QByteArray("displayText")
                         << QVariant("170000");
    // The file holds 9 but the group has five items, so the last one, index 4, is shown. Too large
    // a number is pulled back to the end, whereas a negative one clears the choice.
    QTest::newRow("DO past the end") << "DO_RadioGroup" << QByteArray("itemIndex") << QVariant(4);
    // Mode=0 in the file means FMIN, so exactly one of the two mode buttons is checked.
    QTest::newRow("FMIN") << "LC72131_FMIN_RadioButton" << QByteArray("checked") << QVariant(true);
    QTest::newRow("AMIN") << "LC72131_AMIN_RadioButton" << QByteArray("checked") << QVariant(false);
    QTest::newRow("BO2") << "BO2_CheckBox" << QByteArray("checked") << QVariant(false);
    // The file sets BO2 but not BO3, so this row shows the default used for a missing key.
    QTest::newRow("BO3") << "BO3_CheckBox" << QByteArray("checked") << QVariant(true);
    QTest::newRow("IF2") << "IF2_MaskEdit" << QByteArray("displayText") << QVariant("-10700");
    // A short value from the file is shown with blanks up to the five places of the mask. It loads
    // without complaint, although typing too few digits is refused, as If1Incomplete() shows.
    QTest::newRow("IF1 short") << "IF1_MaskEdit" << QByteArray("displayText") << QVariant("450__");
    QTest::newRow("monitoring") << "KSMonitoring_CheckBox" << QByteArray("checked")
                                << QVariant(false);
    // Monitoring off clears and disables it, then the file's own value is read.
    QTest::newRow("S-meter") << "UseADC_CheckBox" << QByteArray("checked") << QVariant(true);
    QTest::newRow("S-meter disabled")
        << "UseADC_CheckBox" << QByteArray("enabled") << QVariant(false);
    QTest::newRow("delay") << "Delay_MaskEdit" << QByteArray("displayText") << QVariant("5__");
    QTest::newRow("slider") << "Time_TrackBar" << QByteArray("value") << QVariant(7);
    QTest::newRow("multiplier") << "TimeMul_ComboBox" << QByteArray("currentIndex") << QVariant(1);
    // The frequency limits are shown with the system's decimal separator, so the expected text is
    // built with it and does not depend on the locale of the machine.
    const QChar sep = number_text::SystemSeparator();
    QTest::newRow("Min") << "MinFreq_Edit" << QByteArray("text")
                         << QVariant(QStringLiteral("27") + sep + "5");
    // The file holds -1, which read as an unsigned 32-bit number is 4294967295 Hz, shown in MHz as
    // 4294, the separator and 967295.
    QTest::newRow("Max") << "MaxFreq_Edit" << QByteArray("text")
                         << QVariant(QStringLiteral("4294") + sep + "967295");
    QTest::newRow("backend") << "Backend_RadioGroup" << QByteArray("itemIndex") << QVariant(1);
    QTest::newRow("device") << "Device_Edit" << QByteArray("text") << QVariant("/dev/parport1");
    QTest::newRow("device enabled") << "Device_Edit" << QByteArray("enabled") << QVariant(true);
    // The file writes 0x278, while the field shows the hexadecimal digits without the prefix.
    QTest::newRow("base") << "Base_Edit" << QByteArray("text") << QVariant("278");
    // The ppdev backend uses the device name and not a base address, so the device field is
    // enabled and the base field is not.
    QTest::newRow("base disabled") << "Base_Edit" << QByteArray("enabled") << QVariant(false);
  }
  void StartUpValuesShow() {
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    QVERIFY(box_->WriteSettings(
        "[KS-H-148]\nSCL=6\nSDA-out=-3\nAS=2\nLOW_Fmax=170000\n[LC72131]\nDO=9\nMode=0\nBO2=0\n"
        "[Receiver]\nIF1=450\nIF2=-10700\nKS_Monitor=0\nUseADC=1\nScanDelay=5\nHWDelay=7\n"
        "HWDelayMul=1\nMinFrequency=27500000\nMaxFrequency=-1\n"
        "[Port]\nBackend=ppdev\nDevice=/dev/parport1\nBase=0x278\n"));
    auto form = Open(0);
    QWidget* widget = form->SetupSheet().findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    // Reading by property name lets one test body serve every type of control. The name in the row
    // has to be a declared property, otherwise an invalid QVariant comes back and the row fails.
    QCOMPARE(widget->property(property.constData()), value);
  }

  // Each control writes its setting as the user changes it.
  void EditsReachTheSettings() {
    auto form = Open(0);
    ReceiverSettings& settings = form->Settings();
    ClickItem(Find<RadioGroup>(*form, "SDAin_RadioGroup"), 4);
    QCOMPARE(settings.Choice(Setting::KsSdaIn), 4);
    QComboBox* as = Find<QComboBox>(*form, "AS_ComboBox");
    as->setFocus();
    // One Down key moves the choice by one row, so arriving at 2 also shows that the default is 1.
    QTest::keyClick(as, Qt::Key_Down);
    QCOMPARE(settings.Choice(Setting::KsAs), 2);
    TypeInto(Find<MaskEdit>(*form, "MID_MaxFreq_MaskEdit"), QStringLiteral("480500"));
    // The setting is read while the focus is still in the field, so the value is written during
    // typing and not only on leaving.
    QCOMPARE(settings.Number(Setting::KsMidFmax), 480500);

    ClickTab(form->SetupSheet().SetupPageControl(), 1);
    QTest::mouseClick(Find<QRadioButton>(*form, "LC72131_FMIN_RadioButton"), Qt::LeftButton);
    // LcMode is true for AMIN and false for FMIN, so choosing FMIN clears it.
    QVERIFY(!settings.Checked(Setting::LcMode));
    QTest::mouseClick(Find<QCheckBox>(*form, "BO3_CheckBox"), Qt::LeftButton);
    QVERIFY(!settings.Checked(Setting::LcBo3));
    ClickItem(Find<RadioGroup>(*form, "XTAL_RadioGroup"), 0);
    QCOMPARE(settings.Choice(Setting::LcXtal), 0);

    ClickTab(form->SetupSheet().SetupPageControl(), 2);
    auto* use_adc = Find<QCheckBox>(*form, "UseADC_CheckBox");
    QTest::mouseClick(use_adc, Qt::LeftButton);
    QVERIFY(settings.Checked(Setting::RxUseAdc));
    // Monitoring off disables the S-meter choice and remembers it.
    QTest::mouseClick(Find<QCheckBox>(*form, "KSMonitoring_CheckBox"), Qt::LeftButton);
    QVERIFY(!settings.Checked(Setting::RxKsMonitor));
    QVERIFY(!use_adc->isEnabled() && !use_adc->isChecked());
    QTest::mouseClick(Find<QCheckBox>(*form, "KSMonitoring_CheckBox"), Qt::LeftButton);
    QVERIFY(use_adc->isEnabled() && use_adc->isChecked());
    QVERIFY(settings.Checked(Setting::RxUseAdc));

    ClickTab(form->SetupSheet().SetupPageControl(), 3);
    TypeInto(Find<MaskEdit>(*form, "SQLWait_MaskEdit"), QStringLiteral("7"));
    // The stored text holds only the typed characters; the underscores that displayText() adds for
    // empty places do not reach the settings.
    QCOMPARE(settings.Text(Setting::RxSqlDelay), QStringLiteral("7"));
    // Valid edits across four pages must not raise a single notice or error.
    QVERIFY(box_->notices.notices.isEmpty() && box_->errors.isEmpty());
  }

  // Monitoring off greys the S-meter choice out and clears it; monitoring on
  // again brings back the choice the user had made.
  void SMeterChoiceRememberedWhileMonitoringIsOff_data() {
    QTest::addColumn<bool>("chosen");
    QTest::newRow("S-meter checked") << true;
    QTest::newRow("S-meter unchecked") << false;
  }
  void SMeterChoiceRememberedWhileMonitoringIsOff() {
    QFETCH(bool, chosen);
    QVERIFY(box_->WriteSettings(chosen ? "[Receiver]\nUseADC=1\n" : "[Receiver]\nUseADC=0\n"));
    auto form = Open(2);
    auto* monitoring = Find<QCheckBox>(*form, "KSMonitoring_CheckBox");
    auto* use_adc = Find<QCheckBox>(*form, "UseADC_CheckBox");
    // The file does not mention monitoring, so this confirms that it is on by default, which the
    // first click below relies on to switch it off.
    QVERIFY(monitoring->isChecked());
    QCOMPARE(use_adc->isChecked(), chosen);

    QTest::mouseClick(monitoring, Qt::LeftButton);
    QVERIFY(!use_adc->isEnabled());
    QVERIFY(!use_adc->isChecked());
    // The setting itself turns false while monitoring is off, so the user's choice has to be
    // remembered apart from it to come back later.
    QVERIFY(!form->Settings().Checked(Setting::RxUseAdc));
    QTest::mouseClick(use_adc, Qt::LeftButton);  // greyed out: nothing happens
    QVERIFY(!use_adc->isChecked());

    QTest::mouseClick(monitoring, Qt::LeftButton);
    QVERIFY(use_adc->isEnabled());
    QCOMPARE(use_adc->isChecked(), chosen);
    QCOMPARE(form->Settings().Checked(Setting::RxUseAdc), chosen);
  }

  // A change of the settings shows in the controls (the remote control and the
  // protocol dialog change them too).
  void SettingsChangesShow() {
    auto form = Open(0);
    ReceiverSettings& settings = form->Settings();
    // The controls are compared straight after the changes without running the event loop, so a
    // setting has to reach its control before the setter returns.
    settings.SetChoice(Setting::LcCl, 7);
    settings.SetText(Setting::RxIf2, QStringLiteral("-455"));
    settings.SetChoice(Setting::LcStep, -1);
    settings.SetChecked(Setting::LcMode, false);
    QCOMPARE(Find<RadioGroup>(*form, "CL_RadioGroup")->ItemIndex(), 7);
    QCOMPARE(Find<MaskEdit>(*form, "IF2_MaskEdit")->displayText(), QStringLiteral("-455__"));
    QCOMPARE(Find<QComboBox>(*form, "LC72131_Step_ComboBox")->currentIndex(), -1);
    QVERIFY(Find<QRadioButton>(*form, "LC72131_FMIN_RadioButton")->isChecked());
    // Clearing a group that already has a choice is a case of its own, because Qt's exclusive
    // buttons do not simply let go of the checked one.
    settings.SetChoice(Setting::LcCl, -1);
    QCOMPARE(Find<RadioGroup>(*form, "CL_RadioGroup")->ItemIndex(), -1);
  }

  // A rejected IF1 comes back as the value the program started with, also
  // after an accepted change, and the user stays in the field.
  void If1RejectedAfterAcceptedChange() {
    QVERIFY(box_->WriteSettings("[Receiver]\nIF1=45000\n"));
    auto form = Open(2);
    auto* if1 = Find<MaskEdit>(*form, "IF1_MaskEdit");
    TypeInto(if1, QStringLiteral("30000"));
    Leave(if1);
    QVERIFY(box_->notices.notices.isEmpty());
    QCOMPARE(form->Settings().Number(Setting::RxIf1), 30000);
    QVERIFY(!if1->hasFocus());

    // Both values fill all five places, so the mask accepts them and the range check has to refuse
    // them; 09000 is a complete entry worth 9000. After each refusal the field must show 45000
    // from the file and not the 30000 accepted in between.
    for (const QString& typed : {QStringLiteral("19999"), QStringLiteral("09000")}) {
      box_->notices.Clear();
      TypeInto(if1, typed);
      Leave(if1);
      QCOMPARE(box_->notices.notices.size(), 1);
      QCOMPARE(box_->notices.notices[0].first, 1);
      QVERIFY(box_->notices.notices[0].second.startsWith(
          QStringLiteral("Введено недопустимое значение ПЧ1!")));
      QCOMPARE(if1->displayText(), QStringLiteral("45000"));
      QCOMPARE(form->Settings().Text(Setting::RxIf1), QStringLiteral("45000"));
      QVERIFY(if1->hasFocus());
    }
    // Leaving again with the restored value is quiet.
    box_->notices.Clear();
    // The restored 45000 passes the same check that refused the typed values, so the user is not
    // trapped in the field.
    Leave(if1);
    QVERIFY(box_->notices.notices.isEmpty());
    QVERIFY(!if1->hasFocus());
  }

  void If2WithSign() {
    auto form = Open(2);
    auto* if2 = Find<MaskEdit>(*form, "IF2_MaskEdit");
    TypeInto(if2, QStringLiteral("-400"));
    Leave(if2);
    QVERIFY(box_->notices.notices.isEmpty());
    QCOMPARE(form->Settings().Number(Setting::RxIf2), -400);
    // -400 was accepted and -399 is refused, so the limit also holds for a negative IF2. What
    // comes back is the start value, 10700 by default because no file was written.
    TypeInto(if2, QStringLiteral("-399"));
    Leave(if2);
    QCOMPARE(box_->notices.notices.size(), 1);
    QCOMPARE(form->Settings().Number(Setting::RxIf2), 10700);
    QVERIFY(if2->hasFocus());
  }

  // A sign alone is no number: the error box reports it and the text stays.
  void If2WithoutNumber() {
    auto form = Open(2);
    auto* if2 = Find<MaskEdit>(*form, "IF2_MaskEdit");
    TypeInto(if2, QStringLiteral("-"));
    Leave(if2);
    // A text that is no number goes to the error list and not to the notices, unlike a number
    // outside the range. The field also keeps the text instead of restoring the start value.
    QCOMPARE(box_->errors.size(), 1);
    QVERIFY2(box_->errors[0].contains(QStringLiteral("«-»")), qPrintable(box_->errors[0]));
    QVERIFY(box_->notices.notices.isEmpty());
    QCOMPARE(if2->displayText(), QStringLiteral("-_____"));
    QCOMPARE(form->Settings().Text(Setting::RxIf2), QStringLiteral("-"));
  }

  // The incomplete IF1 is refused by the field itself before any check.
  void If1Incomplete() {
    auto form = Open(2);
    auto* if1 = Find<MaskEdit>(*form, "IF1_MaskEdit");
    TypeInto(if1, QStringLiteral("123"));
    Leave(if1);
    // The field may report after the key press has returned, so the check keeps the event loop
    // running until the error arrives or the wait times out. The focus check below waits for the
    // same reason.
    QTRY_COMPARE(box_->errors.size(), 1);
    QCOMPARE(box_->errors[0], MaskEdit::InvalidInputText());
    QVERIFY(box_->notices.notices.isEmpty());
    QTRY_VERIFY(if1->hasFocus());
  }

  void Limits_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<uint>("hz");
    // Comma and point are both accepted whatever the system separator is, and MHz become Hz: 27,5
    // gives 27500000. The typed text is not rewritten to the system's form.
    QTest::newRow("comma") << "27,5" << 27500000u;
    QTest::newRow("point") << "27.5" << 27500000u;
  }
  void Limits() {
    QFETCH(QString, typed);
    QFETCH(uint, hz);
    auto form = Open(3);
    auto* min = Find<QLineEdit>(*form, "MinFreq_Edit");
    TypeInto(min, typed);
    Leave(min);
    QCOMPARE(form->Settings().MinFrequency(), hz);
    QCOMPARE(min->text(), typed);  // as the user typed it
    QVERIFY(box_->notices.notices.isEmpty());
  }

  void LimitWithLetters() {
    auto form = Open(3);
    auto* min = Find<QLineEdit>(*form, "MinFreq_Edit");
    // The second character is the letter O and not a zero, a slip that looks right on screen.
    TypeInto(min, QStringLiteral("4O"));
    // The text is not restored here, so leaving a second time has to complain again, while the
    // setting keeps its 40 MHz.
    for (int leaving = 1; leaving <= 2; ++leaving) {
      Leave(min);
      QCOMPARE(box_->notices.notices.size(), leaving);
      QCOMPARE(box_->notices.notices.last(),
               qMakePair(1, QStringLiteral("Неверно указаны предельные частоты!\n"
                                           "Введены недопустимые символы.")));
      QVERIFY(min->hasFocus());
      QCOMPARE(form->Settings().MinFrequency(), 40000000u);
    }
    // This works only if the caret still stands behind the O with nothing selected: Backspace
    // removes the letter and the 0 completes 40. Had the refusal selected the text, the field
    // would end up holding just 0.
    QTest::keyClick(min, Qt::Key_Backspace);
    QTest::keyClicks(min, QStringLiteral("0"));
    Leave(min);
    QCOMPARE(box_->notices.notices.size(), 2);
    QCOMPARE(form->Settings().MinFrequency(), 40000000u);
    QVERIFY(!min->hasFocus());
  }

  // A limit beyond what 32 bits of Hz hold is refused, not wrapped around.
  void LimitBeyond32Bits() {
    auto form = Open(3);
    auto* max = Find<QLineEdit>(*form, "MaxFreq_Edit");
    // 5000 MHz is 5000000000 Hz, above the 32-bit maximum of 4294967295. Wrapped around it would
    // turn into 705032704 Hz, a believable but wrong limit, so the old 900 MHz has to stay.
    TypeInto(max, QStringLiteral("5000"));
    Leave(max);
    QCOMPARE(box_->notices.notices.size(), 1);
    QCOMPARE(box_->notices.notices[0].first, 1);
    QVERIFY(box_->notices.notices[0].second.contains(QStringLiteral("4294")));
    QCOMPARE(form->Settings().MaxFrequency(), 900000000u);
    QVERIFY(max->hasFocus());
  }

  // 145,0125 MHz taken again would be 145012499 Hz: passing through the field
  // without typing takes nothing, and the typed mark is not cleared.
  void TabbingThroughTakesNothing() {
    QVERIFY(box_->WriteSettings("[Receiver]\nMinFrequency=27500000\nMaxFrequency=145012500\n"));
    auto form = Open(3);
    auto* min = Find<QLineEdit>(*form, "MinFreq_Edit");
    auto* max = Find<QLineEdit>(*form, "MaxFreq_Edit");
    QTest::mouseClick(max, Qt::LeftButton);
    Leave(max);
    QCOMPARE(form->Settings().MaxFrequency(), 145012500u);
    QCOMPARE(max->text(), QStringLiteral("145") + form->Separator() + "0125");

    TypeInto(min, QStringLiteral("500"));
    Leave(min);
    QCOMPARE(form->Settings().MinFrequency(), 500000000u);  // above the maximum: accepted
    // The value 1 is a probe put in behind the field's back. The field still counts as typed, so
    // passing through it takes its 500 again and overwrites the probe; had the mark been cleared,
    // 1 would remain.
    form->Settings().SetHz(Setting::RxMinFrequency, 1);
    QTest::mouseClick(min, Qt::LeftButton);
    Leave(min);
    QCOMPARE(form->Settings().MinFrequency(), 500000000u);
    QVERIFY(box_->notices.notices.isEmpty());
  }

  // Each page's settings reach the next operation that reads them.
  void SelectorLineReachesTheNextTransfer() {
    auto form = Open(0);
    ClickItem(Find<RadioGroup>(*form, "SCL_RadioGroup"), 6);
    // The data byte is cleared first so that only the lines driven by the transfer can be set
    // afterwards. SCL on D6 is bit 6, which gives 0x40.
    form->Port().WritePortByte(PortAccess::kDataAddress, 0);
    form->Selector().ReadSelectorStatus();
    // The transfer ends with a stop: the clock rests high on D6, nothing else moved.
    QCOMPARE(form->Port().ReadPortByte(PortAccess::kDataAddress), 0x40);
  }

  void SynthesizerStepReachesTheNextTransfer() {
    auto form = Open(1);
    // With the default step 27301000 Hz cannot be hit and 27300000 is set instead. Home then picks
    // the first entry, step 1, and the same request is met exactly, which proves that the step is
    // read for each call.
    QCOMPARE(form->Synthesizer().SetSynthesizerFrequency(27301000, true), 27300000u);
    QComboBox* step = Find<QComboBox>(*form, "LC72131_Step_ComboBox");
    step->setFocus();
    QTest::keyClick(step, Qt::Key_Home);
    QCOMPARE(form->Settings().Choice(Setting::LcStep), 0);
    QCOMPARE(form->Synthesizer().SetSynthesizerFrequency(27301000, true), 27301000u);
  }

  void If1ReachesTheNextTuning() {
    auto form = Open(2);
    auto* if1 = Find<MaskEdit>(*form, "IF1_MaskEdit");
    TypeInto(if1, QStringLiteral("45000"));
    Leave(if1);
    form->Tuning().TuneReceiver(145000000, true);
    // The first oscillator runs above the reception frequency by IF1: 145000000 + 45000000 =
    // 190000000 Hz. The synthesizer then gets IF1 less the default IF2: 45000000 - 10700000 =
    // 34300000 Hz.
    QCOMPARE(form->Selector().LastSelectorOscillator(), 190000000u);
    QCOMPARE(form->Synthesizer().LastSynthesizerFrequency(), 34300000u);
    QCOMPARE(form->Settings().CurrentFrequency(), 145000000u);
  }

  void BusDelayFollowsSliderAndMultiplier() {
    auto form = Open(3);
    auto* slider = Find<QSlider>(*form, "Time_TrackBar");
    auto* label = Find<QLabel>(*form, "DelayTime_Label");
    const BusDelayTiming& timing = form->SetupSheet().DelayTiming();
    // The expected text comes from the page's own timing object instead of a literal, so the test
    // checks that the label is refreshed and not what duration it states.
    QCOMPARE(label->text(), timing.Text(form->Settings(), form->Separator()));
    const QString before = label->text();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    // The delay is the slider position times the multiplier: one step to the right gives 4, and 4
    // x 10000 = 40000. Home then selects the multiplier 1, which leaves 4.
    QCOMPARE(form->Lines().BusDelay(1), 40000u);
    QCOMPARE(label->text(), timing.Text(form->Settings(), form->Separator()));
    QVERIFY(label->text() != before);
    QComboBox* multiplier = Find<QComboBox>(*form, "TimeMul_ComboBox");
    multiplier->setFocus();
    QTest::keyClick(multiplier, Qt::Key_Home);
    QCOMPARE(form->Lines().BusDelay(1), 4u);
    QCOMPARE(label->text(), timing.Text(form->Settings(), form->Separator()));
  }

  // The port page edits the section that the next start reads.
  void PortSettingsSavedForTheNextStart() {
    // The answer has to be in place before the Trace button is clicked, since the sandbox gives it
    // in place of a user choosing a file.
    box_->notices.file_answers = {QStringLiteral("/tmp/bus.vcd")};
    {
      auto form = Open(4);
      auto* device = Find<QLineEdit>(*form, "Device_Edit");
      QVERIFY(!device->isEnabled());
      ClickItem(Find<RadioGroup>(*form, "Backend_RadioGroup"), 1);
      QVERIFY(device->isEnabled());
      TypeInto(device, QStringLiteral("/dev/parport2"));
      QTest::mouseClick(Find<QAbstractButton>(*form, "Trace_Button"), Qt::LeftButton);
      QCOMPARE(box_->notices.file_dialogs.size(), 1);
      QCOMPARE(box_->notices.file_dialogs[0].suffix, QStringLiteral("vcd"));
      QCOMPARE(Find<QLineEdit>(*form, "Trace_Edit")->text(), QStringLiteral("/tmp/bus.vcd"));
      // The window is closed and then destroyed at the end of this block, so the file below is
      // read only after the program's end has had its chance to save.
      form->close();
    }
    ProfileFile file(box_->SettingsPath());
    // The backend is saved as a word and not as the index of the radio button, so item 1 reads
    // back as ppdev.
    QCOMPARE(file.ReadString("Port", "Backend", QString()), QStringLiteral("ppdev"));
    QCOMPARE(file.ReadString("Port", "Device", QString()), QStringLiteral("/dev/parport2"));
    QCOMPARE(file.ReadString("Port", "Trace", QString()), QStringLiteral("/tmp/bus.vcd"));
    QVERIFY(box_->notices.notices.isEmpty());
  }

  void PortBaseAddress_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("warned");
    QTest::newRow("278") << "278"
                         << "0x278" << false;
    // The saved form is normalised: 3bc typed in lower case is written with the 0x prefix and
    // capital digits.
    QTest::newRow("lower case") << "3bc"
                                << "0x3BC" << false;
    QTest::newRow("zero") << "0"
                          << "0x378" << true;
    QTest::newRow("empty") << ""
                           << "0x378" << true;
    // The port takes the base address and the two after it, and FFFE + 2 = 0x10000 no longer fits
    // into 16 bits.
    QTest::newRow("no room for three registers") << "FFFE"
                                                 << "0x378" << true;
  }
  void PortBaseAddress() {
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(bool, warned);
    {
      auto form = Open(4);
      ClickItem(Find<RadioGroup>(*form, "Backend_RadioGroup"), 2);
      auto* base = Find<QLineEdit>(*form, "Base_Edit");
      TypeInto(base, typed);
      if (typed.isEmpty())
        QTest::keyClick(base, Qt::Key_Delete);
      Leave(base);
      QCOMPARE(box_->notices.notices.size(), warned ? 1 : 0);
      // A refused address keeps the user in the field and puts 378 back there, and that is also
      // the value saved when the window closes.
      QCOMPARE(base->hasFocus(), warned);
      if (warned)
        QCOMPARE(base->text(), QStringLiteral("378"));
      form->close();
    }
    ProfileFile file(box_->SettingsPath());
    QCOMPARE(file.ReadString("Port", "Backend", QString()), QStringLiteral("direct"));
    QCOMPARE(file.ReadString("Port", "Base", QString()), saved);
  }
};

// The class is defined in a source file, so the moc output has to be included here, after the
// class, for its signals and slots data to be compiled.
VEXA_REGISTER_TEST(SetupPageTest)
#include "setup_page_test.moc"
