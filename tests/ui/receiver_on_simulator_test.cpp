#include "platform/port_access.h"
#include "sim/sim_receiver.h"
#include "support/program_sandbox.h"
#include "support/test_registry.h"
#include "ui/mask_edit.h"
#include "ui/setup_page.h"
#include "ui/status_panels.h"
#include "ui/vexa_main.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

// The program as a user meets it, on the simulated receiver with the real
// clock and its 100 ms status timer: one station on the air, tuned from the
// control page, watched on the status bar, and a comment kept for the next
// start.
class ReceiverOnSimulatorTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramSandbox> box_;

  template <typename T>
  static T* Find(TForm1& form, const char* name) {
    T* widget = form.findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr)
      qFatal("no %s", name);
    return widget;
  }
  static void ClickTab(QTabWidget& pages, int index) {
    QTabBar* bar = pages.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCOMPARE(pages.currentIndex(), index);
  }
  static QString PanelName(StatusPanels& bar, int panel) {
    return QAccessible::queryAccessibleInterface(&bar)->child(panel)->text(QAccessible::Name);
  }

 private slots:
  void TunedWatchedAndCommented() {
    box_ = std::make_unique<ProgramSandbox>();
    QVERIFY(box_->Write(QStringLiteral("band.txt"), "# one station, always on\n145500000 3\n"));
    QVERIFY(box_->WriteSettings("[Simulator]\nBand=band.txt\nLockTime=1\n"));
    auto form = box_->Make(true);  // on the system clock, as the user runs it
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto* sim = dynamic_cast<SimReceiver*>(&form->Port());
    QVERIFY(sim != nullptr);
    StatusPanels& bar = form->StatusBar();

    // The S-meter from the selector's converter, on the receiver setup page.
    ClickTab(form->MainPageControl(), 3);
    ClickTab(form->SetupSheet().SetupPageControl(), 2);
    auto* use_adc = Find<QCheckBox>(*form, "UseADC_CheckBox");
    QVERIFY(use_adc->isEnabled() && !use_adc->isChecked());
    QTest::mouseClick(use_adc, Qt::LeftButton);
    QVERIFY(use_adc->isChecked());

    ClickTab(form->MainPageControl(), 0);
    auto* field = Find<MaskEdit>(*form, "Freq_MaskEdit");
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("145500000"));
    auto* step = Find<QComboBox>(*form, "Step_ComboBox");
    step->setEditText(QString());
    QTest::keyClicks(step->lineEdit(), QStringLiteral("25"));
    QTest::mouseClick(Find<QPushButton>(*form, "SetFreq_Button"), Qt::LeftButton);

    // Both loops lock on the station: the status bar shows both locks, the
    // station's level 3 and the carrier.
    QTRY_COMPARE(sim->View().reception.frequency_hz.value_or(0), 145500000);
    QTRY_COMPARE(bar.StatusWord(), 0xD8);
    QVERIFY(PanelName(bar, 0).startsWith(QStringLiteral("Селектор: захват, ")));
    QVERIFY(PanelName(bar, 1).startsWith(QStringLiteral("Синтезатор LC72131: захват, ")));
    QCOMPARE(PanelName(bar, 2), QStringLiteral("S-метр: 4 из 5"));
    QCOMPARE(PanelName(bar, 3), QStringLiteral("Шумоподавитель: есть несущая"));
    QCOMPARE(
        PanelName(bar, 5),
        QStringLiteral("Частота приема: 145,5 МГц").replace(QLatin1Char(','), form->Separator()));

    // 25 kHz up is off the station: level 0, squelch closed; and back.
    QTest::mouseClick(Find<QToolButton>(*form, "FreqUp_BitBtn"), Qt::LeftButton);
    QTRY_COMPARE(sim->View().reception.frequency_hz.value_or(0), 145525000);
    QTRY_COMPARE(bar.StatusWord(), 0x40);
    QVERIFY(!sim->View().reception.carrier);
    QTest::mouseClick(Find<QToolButton>(*form, "FreqDown_BitBtn"), Qt::LeftButton);
    QTRY_COMPARE(bar.StatusWord(), 0xD8);

    // A comment for the station, kept at the end.
    auto* memo = Find<QPlainTextEdit>(*form, "Comment_Memo");
    QVERIFY(memo->toPlainText().isEmpty());
    memo->setFocus();
    QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QStringLiteral("Маяк 2 м"),
                        Qt::NoModifier);
    QTest::mouseClick(Find<QCheckBox>(*form, "CommentKnown_CheckBox"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(*form, "CommentSave_Button"), Qt::LeftButton);
    QVERIFY(form->close());
    form.reset();

    QVERIFY(box_->notices.notices.isEmpty());
    QFile channels(box_->Path(QStringLiteral("channels.ini")));
    QVERIFY(channels.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(channels.readAll());
    QVERIFY2(text.contains(QStringLiteral("[Channels]")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("145500000=*  Маяк 2 м")), qPrintable(text));
  }
};

VEXA_REGISTER_TEST(ReceiverOnSimulatorTest)
#include "receiver_on_simulator_test.moc"
