/*
 * Puts scripted answers into the modal dialog behind TInputForm's InputText and InputReal and
 * checks what the caller gets back. A DialogAnswerer is set up before the call, since the call
 * returns only when the dialog has closed, and its list gives one answer for each time the dialog
 * is shown. The tests then compare the returned flag, the value passed by reference and the
 * warnings gathered in notices_. A refused number brings the dialog back, so one call may use up
 * several answers.
 */
#include "ui/input_form.h"
#include "support/dialog_answerer.h"
#include "support/input_form_answers.h"
#include "support/recording_notices.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using input_form_answers::Answer;
using input_form_answers::Escape;
using input_form_answers::Type;

class InputFormTest : public QObject {
  Q_OBJECT

  RecordingNotices notices_;

 private slots:
  // Qt Test calls init before each test function and each data row, so warnings of one row are not
  // counted in the next.
  void init() { notices_.Clear(); }

  void DialogLooksAsDesigned() {
    // The form exists only while InputText runs, so its looks are copied out here and compared
    // after the call.
    QString seen_caption, seen_prompt, seen_text;
    QRect edit_geometry, ok_geometry, cancel_geometry;
    QSize size;
    bool edit_focused = false;
    // Both flags start at the opposite of what is expected, so the checks below fail if the answer
    // never runs.
    bool selected = true;
    DialogAnswerer<TInputForm> answerer({[&](TInputForm* form) {
      QTest::qWait(20);  // what the user sees once the dialog has settled
      seen_caption = form->windowTitle();
      seen_prompt = form->findChild<QLabel*>(QStringLiteral("Label"))->text();
      auto* edit = form->findChild<QLineEdit*>(QStringLiteral("Edit"));
      seen_text = edit->text();
      edit_focused = form->focusWidget() == edit;
      selected = edit->hasSelectedText();
      edit_geometry = edit->geometry();
      ok_geometry = form->findChild<QPushButton*>(QStringLiteral("OK_BitBtn"))->geometry();
      cancel_geometry = form->findChild<QPushButton*>(QStringLiteral("Cancel_BitBtn"))->geometry();
      size = form->size();
      QCOMPARE(form->findChild<QPushButton*>(QStringLiteral("Cancel_BitBtn"))->text(),
               QStringLiteral("Отмена"));
      form->reject();
    }});
    QString value = QStringLiteral("ретранслятор");
    // The dialog is rejected, so the call returns false and must leave value alone.
    QVERIFY(!TInputForm::InputText(nullptr, QStringLiteral("Комментарий"),
                                   QStringLiteral("Введите комментарий к частоте"), value, true,
                                   0));
    QCOMPARE(value, QStringLiteral("ретранслятор"));  // Cancel keeps it
    QCOMPARE(seen_caption, QStringLiteral("Комментарий"));
    QCOMPARE(seen_prompt, QStringLiteral("Введите комментарий к частоте"));
    QCOMPARE(seen_text, QStringLiteral("ретранслятор"));
    QVERIFY(edit_focused);
    QVERIFY(!selected);
    QCOMPARE(size, QSize(265, 113));
    QCOMPARE(edit_geometry, QRect(16, 32, 233, 21));
    QCOMPARE(ok_geometry, QRect(32, 80, 81, 25));
    QCOMPARE(cancel_geometry, QRect(152, 80, 81, 25));
  }

  void TextConfirmedWithEnter() {
    DialogAnswerer<TInputForm> answerer({Type(QStringLiteral("маяк"))});
    QString value = QStringLiteral("old");
    // An accepted answer returns true and replaces the old text.
    QVERIFY(TInputForm::InputText(nullptr, "c", "p", value, false, 0));
    QCOMPARE(value, QStringLiteral("маяк"));
  }

  // Each of the nine rows runs with both separators. A refused entry adds one warning and asks
  // again, so warnings is one shorter than typed: "1", "10", "5" with exclusive bounds gives two
  // warnings and the value 5.
  void Real_data() {
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("inclusive");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QStringList>("warnings");
    const QString not_real = QStringLiteral("Необходимо ввести вещественное число!");
    for (const QChar sep : {QLatin1Char(','), QLatin1Char('.')}) {
      // The separator ends each row name, which keeps the names of the two passes apart.
      const QByteArray s(1, static_cast<char>(sep.unicode()));
      QTest::newRow("comma " + s) << sep << QStringList{"12,5"} << 0.0 << 0.0 << true << true
                                  << 12.5 << QStringList();
      QTest::newRow("point " + s) << sep << QStringList{"12.5"} << 0.0 << 0.0 << true << true
                                  << 12.5 << QStringList();
      QTest::newRow("two marks, then fine " + s)
          << sep << QStringList{"1,2.3", "", "7"} << 0.0 << 0.0 << true << true << 7.0
          << QStringList{not_real, not_real};
      QTest::newRow("no bounds: zero " + s)
          << sep << QStringList{"0"} << 0.0 << 0.0 << true << true << 0.0 << QStringList();
      // Bounds of 0 and 0 mean no limits: -10 lies outside 0..0 and is still accepted.
      QTest::newRow("no bounds: negative " + s)
          << sep << QStringList{"-10"} << 0.0 << 0.0 << true << true << -10.0 << QStringList();
      QTest::newRow("inclusive low " + s)
          << sep << QStringList{"1"} << 1.0 << 10.0 << true << true << 1.0 << QStringList();
      QTest::newRow("inclusive high " + s)
          << sep << QStringList{"10"} << 1.0 << 10.0 << true << true << 10.0 << QStringList();
      QTest::newRow("exclusive refuses both " + s)
          << sep << QStringList{"1", "10", "5"} << 1.0 << 10.0 << false << true << 5.0
          << QStringList{"Число должно находиться между 1 и 10\n(исключая границы)",
                         "Число должно находиться между 1 и 10\n(исключая границы)"};
      // The fraction is typed with the row's own separator, so 0.5 is refused for being below 1
      // and not for its mark.
      QTest::newRow("inclusive refuses outside " + s)
          << sep << QStringList{"0" + QString(sep) + "5", "2"} << 1.0 << 10.0 << true << true << 2.0
          << QStringList{"Число должно находиться между 1 и 10\n(включая границы)"};
    }
  }
  void Real() {
    QFETCH(QChar, separator);
    QFETCH(QStringList, typed);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(bool, inclusive);
    QFETCH(bool, confirmed);
    QFETCH(double, value);
    QFETCH(QStringList, warnings);
    QList<Answer> answers;
    // One answer per typed text, in order; the last one is the accepted one.
    for (const QString& text : typed)
      answers.append(Type(text));
    DialogAnswerer<TInputForm> answerer(answers);
    // No row expects 99, so a result that was never stored is noticed.
    double result = 99;
    QCOMPARE(TInputForm::InputReal(nullptr, notices_, QStringLiteral("Новая частота"),
                                   QStringLiteral("Введите частоту в МГц"), result, false, low,
                                   high, inclusive, separator),
             confirmed);
    QCOMPARE(result, value);
    // Comparing whole lists checks the number and the order of the warnings as well as their
    // wording.
    QCOMPARE(notices_.NoticeTexts(), warnings);
    for (const auto& notice : notices_.notices)
      QCOMPARE(notice.first, 1);
  }

  // After the refusal of "abc" the dialog comes up again and is cancelled there. Two answers used
  // and one warning prove that path, and value stays 145.5.
  void CancelAfterRefusedNumberKeepsTheValue() {
    DialogAnswerer<TInputForm> answerer({Type(QStringLiteral("abc")), Escape()});
    double value = 145.5;
    QVERIFY(!TInputForm::InputReal(nullptr, notices_, "c", "p", value, true, 0, 0, true,
                                   QLatin1Char(',')));
    QCOMPARE(value, 145.5);
    QCOMPARE(notices_.notices.size(), 1);
    QCOMPARE(answerer.Answered(), 2);
  }

  // The second showing must hold what the user typed, not the initial 0. With a comma as separator
  // both points are replaced, so "1.2.3" comes back as "1,2,3".
  void RepeatedQuestionShowsTheRetypedText() {
    QString second_text;
    DialogAnswerer<TInputForm> answerer(
        {Type(QStringLiteral("1.2.3")), [&](TInputForm* form) {
           second_text = form->findChild<QLineEdit*>(QStringLiteral("Edit"))->text();
           form->reject();
         }});
    double value = 0;
    QVERIFY(!TInputForm::InputReal(nullptr, notices_, "c", "p", value, true, 0, 0, true,
                                   QLatin1Char(',')));
    QCOMPARE(second_text, QStringLiteral("1,2,3"));
  }
};

VEXA_REGISTER_TEST(InputFormTest)
#include "input_form_test.moc"
