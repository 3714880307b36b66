#include "ui/control_page.h"
#include "catalogue/catalogue.h"
#include "core/number_text.h"
#include "sim/sim_receiver.h"
#include "support/program_sandbox.h"
#include "support/test_registry.h"
#include "ui/mask_edit.h"
#include "ui/vexa_application.h"
#include "ui/vexa_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

class ControlPageTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramSandbox> box_;
  std::unique_ptr<TForm1> form_;

  MaskEdit* Field() { return form_->findChild<MaskEdit*>(QStringLiteral("Freq_MaskEdit")); }
  QComboBox* Step() { return form_->findChild<QComboBox*>(QStringLiteral("Step_ComboBox")); }
  template <typename T>
  T* Child(const char* name) {
    return form_->findChild<T*>(QString::fromLatin1(name));
  }
  void Type(const QString& digits) {
    Field()->setFocus();
    Field()->selectAll();
    QTest::keyClicks(Field(), digits);
  }
  void SetStep(const QString& text) {
    Step()->setEditText(QString());
    QTest::keyClicks(Step()->lineEdit(), text);
  }
  std::uint32_t Current() { return form_->Settings().CurrentFrequency(); }
  // Turns the mouse wheel over the frequency field by `delta` eighths of a
  // degree (120 a notch), through the window as the user's wheel comes.
  void Wheel(int delta) {
    const QPointF at = Field()->mapTo(form_.get(), Field()->rect().center());
    QWheelEvent event(at, Field()->mapToGlobal(Field()->rect().center()), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form_->windowHandle(), &event);
  }
  // Steps the way `way` names in `direction` (+1 up, -1 down).
  void Step(const QString& way, int direction) {
    const bool up = direction > 0;
    if (way == QLatin1String("button")) {
      QTest::mouseClick(Child<QToolButton>(up ? "FreqUp_BitBtn" : "FreqDown_BitBtn"),
                        Qt::LeftButton);
    } else if (way == QLatin1String("wheel")) {
      Wheel(up ? 120 : -120);
    } else {
      Field()->setFocus();
      const bool page = way == QLatin1String("PageUp/PageDown");
      QTest::keyClick(Field(), page ? (up ? Qt::Key_PageUp : Qt::Key_PageDown)
                                    : (up ? Qt::Key_Up : Qt::Key_Down));
    }
  }
  SimView Wire() { return dynamic_cast<SimReceiver&>(form_->Port()).View(); }
  // Enter, the set button, or a step button, as the user presses them.
  void Press(const QString& how) {
    if (how == QLatin1String("enter")) {
      QTest::keyClick(Field(), Qt::Key_Return);
    } else if (how == QLatin1String("set")) {
      QTest::mouseClick(Child<QPushButton>("SetFreq_Button"), Qt::LeftButton);
    } else {
      QTest::mouseClick(
          Child<QToolButton>(how == QLatin1String("up") ? "FreqUp_BitBtn" : "FreqDown_BitBtn"),
          Qt::LeftButton);
    }
    QCoreApplication::processEvents();  // what the field does after losing the focus
  }

 private slots:
  void init() {
    box_ = std::make_unique<ProgramSandbox>();
    form_ = box_->Make();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void cleanup() {
    form_.reset();
    box_.reset();
  }

  void ShowsTheCurrentFrequency() {
    QCOMPARE(Field()->displayText(), QStringLiteral("150,000,000"));
    QCOMPARE(Step()->currentText(), QStringLiteral("25"));
    QCOMPARE(Step()->count(), 7);
    QCOMPARE(Step()->itemText(0), QStringLiteral("12,5"));
    QCOMPARE(Child<QToolButton>("FreqUp_BitBtn")->text(), QStringLiteral("Вверх"));
    QCOMPARE(Child<QToolButton>("FreqDown_BitBtn")->text(), QStringLiteral("Вниз"));
    QCOMPARE(Child<QPushButton>("SetFreq_Button")->text(),
             QStringLiteral("Установить текущую частоту"));
  }

  void TypedFrequencyOutsideTheLimitsTunesNothing() {
    const std::uint32_t before = Current();
    Type(QStringLiteral("039999999"));
    QTest::mouseClick(Child<QPushButton>("SetFreq_Button"), Qt::LeftButton);
    QCOMPARE(box_->notices.notices.size(), 1);
    QCOMPARE(box_->notices.notices[0].first, 2);
    const QString sep = number_text::SystemSeparator();
    QVERIFY(box_->notices.notices[0].second.startsWith(
        QStringLiteral("Внимание, введена недопустимая частота 39") + sep +
        QStringLiteral("999999 МГц!\n")));
    QCOMPARE(Current(), before);
    // Tested before stepping: the step buttons show the same box.
    QTest::mouseClick(Child<QToolButton>("FreqUp_BitBtn"), Qt::LeftButton);
    QCOMPARE(box_->notices.notices.size(), 2);
    QCOMPARE(Current(), before);
  }

  void StepPastALimitBeeps() {
    Type(QStringLiteral("899990000"));
    QTest::mouseClick(Child<QToolButton>("FreqUp_BitBtn"), Qt::LeftButton);
    QCOMPARE(box_->notices.beeps, QList<int>{0x40});
    QVERIFY(box_->notices.notices.isEmpty());
    QCOMPARE(
        form_->MessageLabel()->text(),
        QStringLiteral("Достигнут предел допустимой частоты, указанный в настройках программы!"));
    QCOMPARE(Current(), 150000000u);
    QTest::mouseClick(Child<QToolButton>("FreqDown_BitBtn"), Qt::LeftButton);
    QCOMPARE(Field()->displayText(), QStringLiteral("899,965,000"));
    // 899 965 000 Hz is off the LC72131's 12,5 kHz grid: the receiver is on the
    // frequency really reached, and the message line now says so.
    QCOMPARE(Current(), 899975000u);
    QVERIFY(form_->MessageLabel()->text().startsWith(QStringLiteral("LC72131: ")));
    SetStep(QStringLiteral("40"));
    QTest::mouseClick(Child<QToolButton>("FreqDown_BitBtn"), Qt::LeftButton);
    QCOMPARE(Current(), 899925000u);
    QVERIFY(form_->MessageLabel() == nullptr);  // a set on the grid clears the line
  }

  void StepTexts_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<uint>("expected");
    QTest::newRow("comma") << "12,5" << true << 145512500u;
    QTest::newRow("point") << "12.5" << true << 145512500u;
    QTest::newRow("blanks") << " 25 " << true << 145525000u;
    QTest::newRow("letters") << "abc" << false << 0u;
    QTest::newRow("empty") << "" << false << 0u;
  }
  void StepTexts() {
    QFETCH(QString, step);
    QFETCH(bool, valid);
    QFETCH(uint, expected);
    Type(QStringLiteral("145500000"));
    SetStep(step);
    QTest::mouseClick(Child<QToolButton>("FreqUp_BitBtn"), Qt::LeftButton);
    if (valid) {
      QCOMPARE(Current(), expected);
      QVERIFY(box_->errors.isEmpty());
    } else {
      QCOMPARE(Current(), 150000000u);
      QCOMPARE(box_->errors.size(), 1);
      // A bad step fails a plain set too.
      QTest::mouseClick(Child<QPushButton>("SetFreq_Button"), Qt::LeftButton);
      QCOMPARE(box_->errors.size(), 2);
      QCOMPARE(Current(), 150000000u);
    }
  }

  // Every way of stepping goes through the step buttons' checks: the typed
  // value against the limits, then the stepped one.
  void StepWays_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<uint>("expected");  // the current frequency afterwards
    QTest::addColumn<int>("beeps");      // the limit beep of a stepped value
    QTest::addColumn<int>("boxes");      // the error box of a typed value
    for (const char* way : {"button", "Up/Down", "PageUp/PageDown", "wheel"}) {
      const auto row = [way](const char* what) -> QTestData& {
        return QTest::addRow("%s, %s", way, what) << QString::fromLatin1(way);
      };
      row("up") << 1 << QStringLiteral("145500000") << 145525000u << 0 << 0;
      row("down") << -1 << QStringLiteral("145500000") << 145475000u << 0 << 0;
      row("up past the maximum") << 1 << QStringLiteral("899990000") << 150000000u << 1 << 0;
      row("down past the minimum") << -1 << QStringLiteral("040010000") << 150000000u << 1 << 0;
      row("typed below the minimum") << 1 << QStringLiteral("039999999") << 150000000u << 0 << 1;
    }
  }
  void StepWays() {
    QFETCH(QString, way);
    QFETCH(int, direction);
    QFETCH(QString, typed);
    QFETCH(uint, expected);
    QFETCH(int, beeps);
    QFETCH(int, boxes);
    Type(typed);
    Step(way, direction);
    QCOMPARE(Current(), expected);
    QCOMPARE(box_->notices.beeps.size(), beeps);
    QCOMPARE(box_->notices.notices.size(), boxes);
    if (beeps > 0) {
      QCOMPARE(box_->notices.beeps.first(), 0x40);
      QCOMPARE(
          form_->MessageLabel()->text(),
          QStringLiteral("Достигнут предел допустимой частоты, указанный в настройках программы!"));
    }
    if (boxes > 0) {
      QCOMPARE(box_->notices.notices.first().first, 2);
      QVERIFY(box_->notices.notices.first().second.startsWith(
          QStringLiteral("Внимание, введена недопустимая частота 39")));
    }
    if (beeps == 0 && boxes == 0)
      QCOMPARE(Field()->displayText(), QString::number(expected).insert(6, ',').insert(3, ','));
    // A step that was refused leaves what was typed.
    if (beeps > 0 || boxes > 0)
      QCOMPARE(Field()->Value(), typed);
  }

  // Each press and each notch is one step of the step box's value; a
  // touchpad's finer turns add up to notches, and turning back starts anew.
  void RepeatedStepsUseTheStepBox() {
    Type(QStringLiteral("145500000"));
    SetStep(QStringLiteral("12,5"));
    Field()->setFocus();
    QTest::keyClick(Field(), Qt::Key_Up);
    QTest::keyClick(Field(), Qt::Key_Up);
    QCOMPARE(Current(), 145525000u);
    QTest::keyClick(Field(), Qt::Key_PageDown);
    QCOMPARE(Current(), 145512500u);
    Wheel(240);  // two notches in one event
    QCOMPARE(Current(), 145537500u);
    Wheel(60);
    QCOMPARE(Current(), 145537500u);
    Wheel(60);
    QCOMPARE(Current(), 145550000u);
    Wheel(90);
    Wheel(-60);  // back again: the 90 are forgotten
    Wheel(-60);
    QCOMPARE(Current(), 145537500u);
    QCOMPARE(Field()->displayText(), QStringLiteral("145,537,500"));
    // With Ctrl the keys are left to the field and its window.
    QTest::keyClick(Field(), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(Current(), 145537500u);
    QVERIFY(box_->errors.isEmpty());
  }

  void EnterSetsTheTypedFrequencyOnRelease() {
    Type(QStringLiteral("145500000"));
    QTest::keyPress(Field(), Qt::Key_Return);
    QCOMPARE(Current(), 150000000u);
    QTest::keyRelease(Field(), Qt::Key_Return);
    QCOMPARE(Current(), 145500000u);
  }

  void EmptyRequiredPlacesGiveTheConversionError() {
    Field()->setFocus();
    Field()->clear();
    QTest::keyRelease(Field(), Qt::Key_Return);
    QCOMPARE(box_->errors.size(), 1);
    QCOMPARE(Current(), 150000000u);
  }

  // A frequency typed only part of the way ("145,5  ,   ") has empty
  // required places: whatever sets or steps it, the user gets one error box
  // (no limit box), and the receiver is not touched.
  void HalfTypedFrequencyTunesNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<uint>("min");
    QTest::newRow("Enter") << "enter" << 40000000u;
    QTest::newRow("Enter, lower limit 0") << "enter" << 0u;
    QTest::newRow("set button") << "set" << 0u;
    QTest::newRow("set button, default limits") << "set" << 40000000u;
    QTest::newRow("Вверх") << "up" << 0u;
    QTest::newRow("Вниз") << "down" << 0u;
  }
  void HalfTypedFrequencyTunesNothing() {
    QFETCH(QString, how);
    QFETCH(uint, min);
    form_->Settings().SetHz(Setting::RxMinFrequency, min);
    const SimView before = Wire();
    Type(QStringLiteral("1455"));
    QCOMPARE(Field()->displayText(), QStringLiteral("145,5  ,   "));
    Press(how);
    QCOMPARE(box_->errors.size(), 1);
    QVERIFY(box_->notices.notices.isEmpty());
    QCOMPARE(Current(), 150000000u);
    QCOMPARE(Wire().lc72131.in1_latches, before.lc72131.in1_latches);
    QCOMPARE(Wire().selector.writes, before.selector.writes);
    QCOMPARE(Field()->displayText(), QStringLiteral("145,5  ,   "));
  }

  // Stepping onto a limit exactly is inside: both limits are inclusive.
  void SteppingOntoALimitTunes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    QTest::addColumn<uint>("expected");
    QTest::newRow("onto the maximum") << "899975000"
                                      << "up" << 900000000u;
    QTest::newRow("onto the minimum") << "040025000"
                                      << "down" << 40000000u;
  }
  void SteppingOntoALimitTunes() {
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(uint, expected);
    Type(typed);
    Press(how);
    QCOMPARE(Current(), expected);
    // Both chips set: the selector 38 MHz above, the LC72131 at 27,3 MHz.
    QCOMPARE(Wire().selector.oscillator_hz, qint64(expected) + 38000000);
    QCOMPARE(Wire().lc72131.frequency_hz, 27300000);
    QVERIFY(box_->notices.beeps.isEmpty());
    QVERIFY(form_->MessageLabel() == nullptr);
  }

  // The set button tunes with force: the same frequency twice sends both
  // chips twice.
  void SettingTheSameFrequencyAgainSendsBothChips() {
    Type(QStringLiteral("145500000"));
    const SimView before = Wire();
    Press(QStringLiteral("set"));
    Press(QStringLiteral("set"));
    QCOMPARE(Wire().lc72131.in1_latches, before.lc72131.in1_latches + 2);
    QCOMPARE(Wire().lc72131.in2_latches, before.lc72131.in2_latches + 2);
    QCOMPARE(Wire().selector.writes, before.selector.writes + 2);
    QCOMPARE(Current(), 145500000u);
  }

  // With the field grown to ten places, a value beyond 32 bits is no number.
  void TypedValueBeyond32BitsIsNoNumber() {
    form_->Settings().SetHz(Setting::RxMaxFrequency, 4294967295u);
    form_->ControlSheet().ShowFrequency(1000000000u);
    const SimView before = Wire();
    Type(QStringLiteral("4294967296"));
    Press(QStringLiteral("enter"));
    QCOMPARE(box_->errors.size(), 1);
    QVERIFY(box_->errors[0].contains(QStringLiteral("4294967296")));
    QCOMPARE(Current(), 150000000u);
    QCOMPARE(Wire().lc72131.in1_latches, before.lc72131.in1_latches);
    QCOMPARE(Wire().selector.writes, before.selector.writes);
  }

  void CommentAreaFollowsTheCatalogue() {
    Catalogue& catalogue = form_->TheCatalogue();
    catalogue.Append(145.5, 1, 0, QStringLiteral("ретранслятор"));
    Type(QStringLiteral("145500000"));
    QTest::mouseClick(Child<QPushButton>("SetFreq_Button"), Qt::LeftButton);
    auto* memo = Child<QPlainTextEdit>("Comment_Memo");
    auto* known = Child<QCheckBox>("CommentKnown_CheckBox");
    auto* ignore = Child<QCheckBox>("CommentIgnore_CheckBox");
    QCOMPARE(memo->toPlainText(), QStringLiteral("ретранслятор"));
    QVERIFY(known->isChecked());
    QVERIFY(!ignore->isChecked());
    // Edits reach the catalogue only through "Сохранить"; "Отменить" reloads.
    memo->setPlainText(QStringLiteral("маяк"));
    QTest::mouseClick(Child<QPushButton>("CommentCancel_Button"), Qt::LeftButton);
    QCOMPARE(memo->toPlainText(), QStringLiteral("ретранслятор"));
    memo->setPlainText(QStringLiteral("маяк"));
    QTest::mouseClick(ignore, Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>("CommentSave_Button"), Qt::LeftButton);
    const FreqInfo* info = catalogue.FindFreqInfo(145.5);
    QCOMPARE(info->Comment, QStringLiteral("маяк"));
    QCOMPARE(info->Ignore, 1);
    QCOMPARE(catalogue.Size(), 1);
  }

  void SaveMakesAnEntryEvenWhenEmpty() {
    Type(QStringLiteral("146000000"));
    QTest::mouseClick(Child<QPushButton>("SetFreq_Button"), Qt::LeftButton);
    auto* memo = Child<QPlainTextEdit>("Comment_Memo");
    QVERIFY(memo->toPlainText().isEmpty());
    QVERIFY(!Child<QCheckBox>("CommentKnown_CheckBox")->isChecked());
    Catalogue& catalogue = form_->TheCatalogue();
    catalogue.Append(100.0);
    QTest::mouseClick(Child<QPushButton>("CommentSave_Button"), Qt::LeftButton);
    QCOMPARE(catalogue.Size(), 2);
    QCOMPARE(catalogue.At(1)->Frequency, 146.0);  // appended, not sorted
  }

  // Coming back to the page shows the current frequency and its comment in
  // place of what was typed; minimising and restoring the window is no new
  // show of the page and leaves the typing alone.
  void ShowingThePage() {
    form_->TheCatalogue().Append(150.0, 0, 0, QStringLiteral("маяк"));
    auto* memo = Child<QPlainTextEdit>("Comment_Memo");
    memo->setPlainText(QStringLiteral("набранное"));
    Type(QStringLiteral("145500000"));
    form_->showMinimized();
    QTest::qWait(50);
    form_->showNormal();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QCOMPARE(Field()->displayText(), QStringLiteral("145,500,000"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("набранное"));

    QTabBar* tabs = form_->MainPageControl().tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(form_->MainPageControl().currentIndex(), 0);
    QCOMPARE(Field()->displayText(), QStringLiteral("150,000,000"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("маяк"));
    QCOMPARE(Current(), 150000000u);
  }

  void EnterInTheMemoDoesNotBreakLines() {
    auto* memo = Child<QPlainTextEdit>("Comment_Memo");
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("ab"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("c"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("abc"));
  }
};

VEXA_REGISTER_TEST(ControlPageTest)
#include "control_page_test.moc"
