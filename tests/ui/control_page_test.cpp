#include "ui/control_page.h"
#include "catalogue/catalogue.h"
#include "core/number_text.h"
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
