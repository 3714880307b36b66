/*
 * Checks the dialog that edits four settings bytes as four rows of eight check boxes: the control
 * byte and the LOW, MID and HIGH band bytes. Except for the layout test, which builds the dialog
 * directly, each test starts the program through Open with a chosen settings file and works the
 * dialog through RunDialog. Rows are read back as text with Bits, and the stored bytes are read
 * from the form's settings after the dialog has closed.
 */
#include "ui/ks_protocol_form.h"
#include "support/program_sandbox.h"
#include "support/test_registry.h"
#include "ui/setup_page.h"
#include "ui/vexa_main.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

class KsProtocolFormTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramSandbox> box_;

  // Starts the program on the given settings and goes to its setup page. The file has to be
  // written before Make so that the new form can read it. A failed write ends in qFatal because
  // QVERIFY returns without a value and cannot be used in a function that returns one.
  std::unique_ptr<TForm1> Open(const QByteArray& settings) {
    if (!box_->WriteSettings(settings))
      qFatal("the settings file cannot be written");
    auto form = box_->Make();
    // Stopped before the window is shown, so that no tick runs while a test works the dialog.
    form->Timer1().stop();
    form->show();
    QTabBar* bar = form->MainPageControl().tabBar();
    // Tab 3 is the last of the four, "Настройка". The click takes the way a user takes instead of
    // setting the page directly.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
    return form;
  }

  // Presses "Настройка протокола обмена" and lets `user` work the dialog
  // while it is shown modally.
  static void RunDialog(TForm1& form, const std::function<void(TKS_Setup_Form&)>& user) {
    bool ran = false;
    // Has to be queued before the click below: the click does not return until the modal dialog
    // closes, so the timer fires inside the dialog's own event loop. If no such dialog is active,
    // ran stays false and the check after the click reports it.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TKS_Setup_Form*>(QApplication::activeModalWidget());
      if (dialog == nullptr)
        return;
      ran = true;
      user(*dialog);
      if (dialog->isVisible())
        dialog->reject();  // never leave a test hanging in the dialog
    });
    auto* button = form.findChild<QPushButton*>(QStringLiteral("KS_Protocol_Button"));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY2(ran, "the dialog was not shown modally");
    QVERIFY(form.findChildren<TKS_Setup_Form*>().isEmpty());  // destroyed after closing
  }

  // Reads bit 7 first, so the text is the byte in ordinary binary: 6 gives "00000110".
  static QString Bits(const TKS_Setup_Form& dialog, int row) {
    QString bits;
    for (int bit = 7; bit >= 0; --bit)
      bits += dialog.BitCheckBox(row, bit)->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return bits;
  }

 private slots:
  // The forms are locals of the test functions, so they are gone before the next init replaces the
  // sandbox.
  void init() { box_ = std::make_unique<ProgramSandbox>(); }

  void Layout() {
    ReceiverSettings settings;
    TKS_Setup_Form dialog(settings);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Настройка протокола"));
    QCOMPARE(dialog.size(), QSize(264, 176));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    auto* control = dialog.findChild<QGroupBox*>(QStringLiteral("CB_GroupBox"));
    auto* bands = dialog.findChild<QGroupBox*>(QStringLiteral("BSB_GroupBox"));
    QCOMPARE(control->title(), QStringLiteral(" Байт управления "));
    QCOMPARE(control->geometry(), QRect(24, 8, 217, 49));
    QCOMPARE(bands->title(), QStringLiteral(" Байт выбора диапазонов  "));
    QCOMPARE(bands->geometry(), QRect(24, 64, 217, 73));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("OK_Button"))->text(),
             QStringLiteral("Принять"));
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("Cancel_Button"))->text(),
             QStringLiteral("Отмена"));
    QStringList labels;
    for (const char* name : {"Label4", "Label5", "Label1", "Label2", "Label3"})
      labels << dialog.findChild<QLabel*>(QString::fromLatin1(name))->text();
    QCOMPARE(labels, QStringList({"Шаг", "50 кГц", "LOW:", "MID:", "HIGH:"}));

    // Positions are relative to the parent box. Row 0 sits in the control group, so its 20 does
    // not belong to the series 18, 34, 50 of the band group.
    const int tops[4] = {20, 18, 34, 50};
    for (int row = 0; row < 4; ++row) {
      for (int bit = 0; bit < 8; ++bit) {
        QCheckBox* box = dialog.BitCheckBox(row, bit);
        QCOMPARE(box->parentWidget(), row == 0 ? control : bands);
        // Bit 0 is rightmost at 185 and bit 7 leftmost at 185 - 133 = 52, the order in which a
        // binary number is written.
        QCOMPARE(box->pos(), QPoint(185 - 19 * bit, tops[row]));
        QCOMPARE(box->width(), 15);
        QVERIFY(box->text().isEmpty());
        // The boxes carry no text, so the accessible name is what tells them apart for a screen
        // reader.
        QVERIFY(!box->accessibleName().isEmpty());
        // A box reaching past its group would be clipped.
        QVERIFY(box->parentWidget()->rect().contains(box->geometry()));
      }
    }
    // Indexed by bit number, so the first hint belongs to the rightmost box. The fixed bit 7 has
    // none.
    const QStringList hints = {"WSB (только 148)",
                               "Выбор шага сетки (д.б. 50 кГц)",
                               "Выбор шага сетки (д.б. 50 кГц)",
                               "Тестовый бит",
                               "Тестовый бит",
                               "Тестовый бит",
                               "Charge Pump Current",
                               ""};
    for (int bit = 0; bit < 8; ++bit)
      QCOMPARE(dialog.BitCheckBox(TKS_Setup_Form::kControl, bit)->toolTip(), hints[bit]);
    QVERIFY(dialog.BitCheckBox(TKS_Setup_Form::kLow, 1)->toolTip().isEmpty());
  }

  // The rows show the bytes; bit 7 of the control byte is always set and fixed.
  void RowsShowTheBytes_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("defaults") << QByteArray()
                              << QStringList{"10000000", "00000001", "00000010", "00000100"};
    QTest::newRow("CB 134") << QByteArray("[KS-H-148]\nCB=134\nBSB_High=255\n")
                            << QStringList{"10000110", "00000001", "00000010", "11111111"};
    // Only the low eight bits count: 300 - 256 = 44 is 00101100, and the fixed bit 7 makes it
    // 10101100.
    QTest::newRow("CB 300 is 44") << QByteArray("[KS-H-148]\nCB=300\nBSB_Low=0\n")
                                  << QStringList{"10101100", "00000000", "00000010", "00000100"};
  }
  void RowsShowTheBytes() {
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, rows);
    auto form = Open(settings);
    RunDialog(*form, [&](TKS_Setup_Form& dialog) {
      QCOMPARE(dialog.parentWidget(), form.get());
      QVERIFY(dialog.isModal());
      for (int row = 0; row < 4; ++row)
        QCOMPARE(Bits(dialog, row), rows[row]);
      QCheckBox* fixed = dialog.BitCheckBox(TKS_Setup_Form::kControl, 7);
      QVERIFY(fixed->isChecked() && !fixed->isEnabled());
    });
  }

  // "Принять" stores the rows; the fixed bit 7 is not stored (the driver adds it).
  void AcceptStoresTheRows() {
    auto form = Open("[KS-H-148]\nCB=134\n");
    RunDialog(*form, [](TKS_Setup_Form& dialog) {
      QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OK_Button")),
                        Qt::LeftButton);
    });
    ReceiverSettings& settings = form->Settings();
    // 134 is 128 + 6, and without the fixed bit 6 remains.
    QCOMPARE(settings.Byte(Setting::KsCb), 6);
    QCOMPARE(settings.Byte(Setting::KsBsbLow), 1);

    // Clicking boxes as a user does: CB bit 6 on, LOW emptied, HIGH bit 7 on.
    RunDialog(*form, [](TKS_Setup_Form& dialog) {
      QTest::mouseClick(dialog.BitCheckBox(TKS_Setup_Form::kControl, 6), Qt::LeftButton);
      // This box is disabled, so the click must change nothing.
      QTest::mouseClick(dialog.BitCheckBox(TKS_Setup_Form::kControl, 7), Qt::LeftButton);
      QTest::mouseClick(dialog.BitCheckBox(TKS_Setup_Form::kLow, 0), Qt::LeftButton);
      QTest::mouseClick(dialog.BitCheckBox(TKS_Setup_Form::kHigh, 7), Qt::LeftButton);
      QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OK_Button")),
                        Qt::LeftButton);
    });
    // The 6 stored by the first run plus bit 6 (0x40).
    QCOMPARE(settings.Byte(Setting::KsCb), 0x46);
    QCOMPARE(settings.Byte(Setting::KsBsbLow), 0);  // a band row may be empty
    QCOMPARE(settings.Byte(Setting::KsBsbMid), 2);
    // 4 plus bit 7 (0x80). In a band row bit 7 is an ordinary bit and is stored.
    QCOMPARE(settings.Byte(Setting::KsBsbHigh), 0x84);

    // Closing the window saves the settings, in decimal: 0x46 is 70 and 0x84 is 132.
    form->close();
    const QByteArray text = box_->ReadSettings();
    QVERIFY(text.contains("CB=70\n") && text.contains("BSB_Low=0\n") &&
            text.contains("BSB_High=132\n"));
  }

  // "Отмена" and Esc leave the bytes as they were, whatever was clicked.
  void CancelLeavesTheBytes_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Отмена") << false;
    QTest::newRow("Esc") << true;
  }
  void CancelLeavesTheBytes() {
    QFETCH(bool, escape);
    auto form = Open(QByteArray());
    RunDialog(*form, [&](TKS_Setup_Form& dialog) {
      for (int row = 0; row < 4; ++row)
        QTest::mouseClick(dialog.BitCheckBox(row, 3), Qt::LeftButton);
      QTest::mouseClick(dialog.BitCheckBox(TKS_Setup_Form::kMid, 1), Qt::LeftButton);
      // Proves that the clicks took effect before the cancel: MID starts as 00000010, bit 3 makes
      // it 00001010, and clearing bit 1 leaves 00001000.
      QCOMPARE(Bits(dialog, TKS_Setup_Form::kMid), QStringLiteral("00001000"));
      if (escape) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
      } else {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Cancel_Button")),
                          Qt::LeftButton);
      }
      // Checked inside the callback, before RunDialog would reject a dialog still open, so it is
      // the button or the key that closed it.
      QVERIFY(!dialog.isVisible());
    });
    ReceiverSettings& settings = form->Settings();
    // The default control byte is 0, although its row shows 10000000.
    QCOMPARE(settings.Byte(Setting::KsCb), 0);
    QCOMPARE(settings.Byte(Setting::KsBsbLow), 1);
    QCOMPARE(settings.Byte(Setting::KsBsbMid), 2);
    QCOMPARE(settings.Byte(Setting::KsBsbHigh), 4);
  }
};

VEXA_REGISTER_TEST(KsProtocolFormTest)
#include "ks_protocol_form_test.moc"
