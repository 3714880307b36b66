/*
 * Opens the frequency input dialog and works it through its widgets, then checks the values it
 * hands back, the notices it raises and the fields it shows. A call such as InputRange comes back
 * only when the dialog is finished, so whatever has to happen inside it is given beforehand to a
 * DialogAnswerer as a callable. What the callable sees leaves it through captured references and
 * is compared once the call has returned. The tests share one settings object and one notice
 * recorder, and only the recorder is cleared between them.
 */
#include "core/receiver_settings.h"
#include "support/dialog_answerer.h"
#include "support/recording_notices.h"
#include "support/test_registry.h"
#include "tuning/frequency_limits.h"
#include "ui/freq_inp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using Answer = DialogAnswerer<TFreqInputForm>::Action;

// Types as a user would, so the field's length limit and key handling apply, which setText would
// partly bypass. The field is cleared first because typed keys add to the text already there. The
// name must be that of an existing line edit, as the pointer is used unchecked.
void Fill(TFreqInputForm* form, const char* name, const QString& text) {
  auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(name));
  edit->clear();
  QTest::keyClicks(edit, text);
}

// Fills the three fields (an empty text leaves a field empty) and presses
// Enter; then, if the dialog is still open, runs `then`.
Answer Submit(const QString& lower, const QString& upper, const QString& step,
              const std::function<void(TFreqInputForm*)>& then = {}) {
  // The texts and `then` are captured by value because the callable runs after Submit has returned
  // and its parameters are gone.
  return [=](TFreqInputForm* form) {
    // With Edit1 hidden the dialog asks for one frequency only, so `lower` and `step` are left
    // untyped and callers may pass empty strings for them.
    if (form->findChild<QLineEdit*>(QStringLiteral("Edit1"))->isVisible()) {
      Fill(form, "Edit1", lower);
      Fill(form, "Edit3", step);
    }
    // Edit2 is filled in both modes: it takes the upper limit of a range or the single frequency.
    Fill(form, "Edit2", upper);
    QTest::keyClick(form->findChild<QLineEdit*>(QStringLiteral("Edit2")), Qt::Key_Return);
    if (then)
      then(form);
  };
}

// Closes a dialog that has refused its input; without it the call that opened the dialog would
// keep waiting.
void PressEscape(TFreqInputForm* form) {
  QTest::keyClick(form->findChild<QLineEdit*>(QStringLiteral("Edit2")), Qt::Key_Escape);
}

}  // namespace

class FreqInputFormTest : public QObject {
  Q_OBJECT

  ReceiverSettings settings_;
  RecordingNotices notices_;

  // The return value of InputRange together with its three output arguments, in the order they are
  // passed.
  struct Outcome {
    bool cancelled;
    double a, b, c;
  };
  Outcome Range(QChar separator, const Answer& answer) {
    FrequencyLimits limits(settings_, notices_, separator);
    TFreqInputForm form(nullptr, limits, notices_, separator);
    // Has to exist before InputRange is called, since this function gets control back only after
    // the dialog has been answered.
    DialogAnswerer<TFreqInputForm> answerer({answer});
    Outcome outcome{};
    // No test expects -1, so an argument that the form never wrote is told apart from one it set,
    // even from one it set to zero.
    outcome.a = outcome.b = outcome.c = -1;
    outcome.cancelled = form.InputRange(outcome.a, outcome.b, outcome.c);
    return outcome;
  }

 private slots:
  // Qt Test calls this before each test function and each data row, so a row sees only its own
  // notices.
  void init() { notices_.Clear(); }

  void Accepted_data() {
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("step");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    // Every case runs under both program separators, which shows that "145,5" and "145.5" are each
    // accepted whichever of the two is configured.
    for (const QChar sep : {QLatin1Char(','), QLatin1Char('.')}) {
      const QByteArray s(1, static_cast<char>(sep.unicode()));
      QTest::newRow("comma " + s) << sep << "145,5"
                                  << "146"
                                  << "12,5" << 145.5 << 146.0 << 12.5;
      QTest::newRow("point " + s) << sep << "145.5"
                                  << "146"
                                  << "12.5" << 145.5 << 146.0 << 12.5;
      // The limits are in MHz and the step in kHz: 100,0125 - 100 is 0.0125 MHz, or 12.5 kHz. A
      // range exactly as wide as the step is the narrowest one accepted.
      QTest::newRow("difference equals the step " + s) << sep << "100"
                                                       << "100,0125"
                                                       << "12,5" << 100.0 << 100.0125 << 12.5;
      QTest::newRow("step of exactly 1 kHz " + s) << sep << "100"
                                                  << "101"
                                                  << "1" << 100.0 << 101.0 << 1.0;
    }
  }
  void Accepted() {
    QFETCH(QChar, separator);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, step);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    const Outcome outcome = Range(separator, Submit(lower, upper, step));
    QVERIFY(!outcome.cancelled);
    QCOMPARE(outcome.a, a);
    QCOMPARE(outcome.b, b);
    QCOMPARE(outcome.c, c);
    QVERIFY(notices_.notices.isEmpty());
  }

  // Each refusal shows its error and leaves the dialog open with the texts as
  // typed; Esc then cancels.
  void Refused_data() {
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("error");
    const QString narrow = QStringLiteral(
        "Неверно указаны минимальная и максимальная частоты!\n"
        "Их разность не может быть меньше шага сканирования.");
    const QString numbers =
        QStringLiteral("Введены недопустимые числовые значения!\nПроверьть правильность ввода.");
    // 100,01 - 100 is 10 kHz, less than the 12.5 kHz step.
    QTest::newRow("narrower than the step") << "100"
                                            << "100,01"
                                            << "12,5" << narrow;
    QTest::newRow("upper below lower") << "146"
                                       << "145"
                                       << "12,5" << narrow;
    // The limits 1 and 2 MHz would be refused too, being below 40 MHz. The test expects exactly
    // one notice, so this row fixes the order of the checks: the step comes first.
    QTest::newRow("step below 1 kHz before the limits")
        << "1"
        << "2"
        << "0,5" << QStringLiteral("Ошибка!\nЗначение шага не может быть меньше 1 кГц.");
    QTest::newRow("empty step") << "145"
                                << "146"
                                << "" << numbers;
    QTest::newRow("letters") << "145"
                             << "abc"
                             << "12,5" << numbers;
    QTest::newRow("lower outside the limits")
        << "30"
        << "146"
        << "12,5"
        << QStringLiteral(
               "Внимание, введена недопустимая частота 30 МГц!\nДопустимы значения от "
               "40 до 900 Мгц.\n\nДанные пределы могут быть изменены на странице "
               "настроек программы.");
  }
  void Refused() {
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QString, step);
    QFETCH(QString, error);
    QString kept;
    bool still_open = false;
    // The last callable runs after Enter has been handled, so a dialog still visible there is one
    // that refused the input. The locals it captures by reference outlive it, because Range
    // returns only after the dialog has closed.
    const Outcome outcome =
        Range(QLatin1Char(','), Submit(lower, upper, step, [&](TFreqInputForm* f) {
                still_open = f->isVisible();
                kept = f->findChild<QLineEdit*>(QStringLiteral("Edit2"))->text();
                PressEscape(f);
              }));
    QVERIFY(outcome.cancelled);
    QVERIFY(still_open);
    QCOMPARE(kept, upper);
    // Comparing whole lists also rules out a second notice after the first.
    QCOMPARE(notices_.NoticeTexts(), QStringList{error});
    QCOMPARE(notices_.notices[0].first, 2);
  }

  void FrequencyModeReadsOnlyTheFrequency() {
    const Outcome outcome = Range(QLatin1Char(','), [](TFreqInputForm* form) {
      QTest::mouseClick(form->findChild<QRadioButton*>(QStringLiteral("F_RadioButton")),
                        Qt::LeftButton);
      QCOMPARE(form->windowTitle(), QStringLiteral("Ввод частоты"));
      QCOMPARE(form->findChild<QLabel*>(QStringLiteral("Fmax_Label"))->text(),
               QStringLiteral("Частота:"));
      QVERIFY(!form->findChild<QLineEdit*>(QStringLiteral("Edit1"))->isVisible());
      Fill(form, "Edit2", QStringLiteral("145.5"));
      // The hidden step field holds garbage; it is not looked at.
      form->findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("x"));
      QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("OK_BitBtn")), Qt::LeftButton);
    });
    QVERIFY(!outcome.cancelled);
    QCOMPARE(outcome.a, 145.5);
    // Both started at -1, so the zeros show that the form writes all three arguments in this mode
    // as well.
    QCOMPARE(outcome.b, 0.0);
    QCOMPARE(outcome.c, 0.0);
  }

  void IgnoreListUseShowsOnlyTheFrequency() {
    FrequencyLimits limits(settings_, notices_, QLatin1Char(','));
    TFreqInputForm form(nullptr, limits, notices_, QLatin1Char(','));
    QString caption, label;
    // Each flag starts at the opposite of its expected value, so the final check fails if the
    // callable never ran.
    bool b_enabled = true, f_enabled = true, edit1_visible = true;
    DialogAnswerer<TFreqInputForm> answerer({[&](TFreqInputForm* f) {
      caption = f->windowTitle();
      label = f->findChild<QLabel*>(QStringLiteral("Fmax_Label"))->text();
      b_enabled = f->findChild<QRadioButton*>(QStringLiteral("B_RadioButton"))->isEnabled();
      f_enabled = f->findChild<QRadioButton*>(QStringLiteral("F_RadioButton"))->isEnabled();
      edit1_visible = f->findChild<QLineEdit*>(QStringLiteral("Edit1"))->isVisible();
      // Submit only builds a callable; the second pair of brackets runs it at once on this form.
      Submit(QString(), QStringLiteral("433,075"), QString())(f);
    }});
    double frequency = 0;
    // As with InputRange, true means cancelled, so false is the success case.
    QVERIFY(!form.InputFrequency(frequency));
    QCOMPARE(frequency, 433.075);
    QCOMPARE(caption, QStringLiteral("Ввод частоты"));
    QCOMPARE(label, QStringLiteral("Частота:"));
    QVERIFY(!b_enabled && !f_enabled && !edit1_visible);
  }

  // The form is only constructed here and never run, so no answerer is needed.
  void OpensInRangeModeWithItsLabels() {
    FrequencyLimits limits(settings_, notices_, QLatin1Char(','));
    TFreqInputForm form(nullptr, limits, notices_, QLatin1Char(','));
    QCOMPARE(form.windowTitle(), QStringLiteral("Ввод диапазона частот"));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Fmax_Label"))->text(),
             QStringLiteral("F max:"));
    for (const char* name : {"Edit1", "Edit2", "Edit3"}) {
      QCOMPARE(form.findChild<QLineEdit*>(QString::fromLatin1(name))->maxLength(), 10);
    }
  }
};

// The include below brings in the output of moc, which a Q_OBJECT class declared in a .cpp file
// needs in order to link.
VEXA_REGISTER_TEST(FreqInputFormTest)
#include "freq_input_form_test.moc"
