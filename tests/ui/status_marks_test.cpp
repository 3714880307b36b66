#include "remote/rigctl_server.h"
#include "support/program_sandbox.h"
#include "support/test_registry.h"
#include "ui/vexa_main.h"

#include <QDir>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

// The marks at the tab bar's corner (the simulated receiver, the Hamlib
// server with its clients) and the message line, in every state they can be
// in: nothing clipped, nothing overlapping. With VEXA_SCREENSHOT_DIR set, each
// state is also saved as a picture there.
class StatusMarksTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramSandbox> box_;

  static void Save(QWidget& window, const QString& name) {
    const QString dir = qEnvironmentVariable("VEXA_SCREENSHOT_DIR");
    if (dir.isEmpty())
      return;
    const QString scale = window.devicePixelRatioF() > 1 ? QStringLiteral("_120dpi") : QString();
    window.grab().save(QDir(dir).filePath(name + scale + QStringLiteral(".png")));
  }
  static QRect InWindow(const QWidget* widget, const QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
  }

 private slots:
  void init() { box_ = std::make_unique<ProgramSandbox>(); }

  void MarksLeaveTheTabsAlone_data() {
    QTest::addColumn<bool>("simulated");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("clients");  // the widest count the server allows, or none
    QTest::newRow("marks_simulator") << true << false << QString();
    QTest::newRow("marks_simulator_hamlib") << true << true << QString();
    QTest::newRow("marks_simulator_hamlib_128") << true << true << QStringLiteral("128");
    QTest::newRow("marks_port") << false << false << QString();
    QTest::newRow("marks_port_hamlib") << false << true << QString();
  }
  void MarksLeaveTheTabsAlone() {
    QFETCH(bool, simulated);
    QFETCH(bool, server);
    QFETCH(QString, clients);
    auto form = box_->Make();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    auto* simulator = form->findChild<QLabel*>(QStringLiteral("Simulator_Label"));
    auto* remote = form->findChild<QLabel*>(QStringLiteral("Remote_Label"));
    // On a real port the program hides the simulator's mark.
    simulator->setVisible(simulated);
    if (server) {
      QVERIFY(form->RemoteServer().Listen(QHostAddress::LocalHost, 0));
    } else {
      form->RemoteServer().Stop();
      QVERIFY(remote->toolTip().contains(QStringLiteral("выключен")));
      QVERIFY(!remote->toolTip().contains(QStringLiteral(":0")));
    }
    if (!clients.isEmpty())
      remote->setText(clients);
    QTest::qWait(1);  // the layouts settle
    QCOMPARE(remote->isVisible(), server);
    QCOMPARE(simulator->isVisible(), simulated);

    QTabWidget& pages = form->MainPageControl();
    QTabBar* tabs = pages.tabBar();
    for (const QToolButton* arrow : tabs->findChildren<QToolButton*>())
      QVERIFY2(!arrow->isVisible(), "the tab bar scrolls");
    for (int i = 0; i < pages.count(); ++i) {
      const QRect tab = tabs->tabRect(i);
      QVERIFY(tabs->rect().contains(tab));
      QVERIFY2(tab.width() > tabs->fontMetrics().horizontalAdvance(pages.tabText(i)),
               qPrintable(pages.tabText(i)));
      for (const QLabel* mark : {simulator, remote}) {
        if (mark->isVisible()) {
          QVERIFY2(!InWindow(mark, form.get()).intersects(InWindow(tabs, form.get())),
                   qPrintable(mark->objectName()));
        }
      }
    }
    for (const QLabel* mark : {simulator, remote}) {
      if (!mark->isVisible())
        continue;
      QVERIFY(mark->width() >= mark->sizeHint().width());
      QVERIFY(mark->height() >= mark->sizeHint().height());
      QVERIFY(QRect(QPoint(0, 0), form->size()).contains(InWindow(mark, form.get())));
      QVERIFY(!mark->accessibleName().isEmpty());
    }
    if (simulated && server) {
      QVERIFY(!InWindow(simulator, form.get()).intersects(InWindow(remote, form.get())));
    }
    Save(*form, QString::fromLatin1(QTest::currentDataTag()));
  }

  // A message longer than the line is cut short within the window; the whole
  // text is the hint and what a screen reader says.
  void LongMessageStaysInTheWindow() {
    auto form = box_->Make();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QString text = QStringLiteral(
        "Установка частоты 145,5 МГц невозможна: для частоты LC72131 68000 кГц нужен делитель "
        "68000, больше 65535!");
    form->ShowStatusMessage(text);
    QLabel* label = form->MessageLabel();
    QVERIFY(InWindow(label, form.get()).right() < form->width());
    QVERIFY(label->width() >= label->sizeHint().width());
    QVERIFY(label->text().endsWith(QChar(0x2026)));
    QVERIFY(text.startsWith(label->text().chopped(1)));
    QCOMPARE(label->toolTip(), text);
    QCOMPARE(label->accessibleName(), text);
    Save(*form, QStringLiteral("message_line_long"));
    // A short one is shown whole.
    form->ShowStatusMessage(QStringLiteral("Коротко"));
    QCOMPARE(label->text(), QStringLiteral("Коротко"));
  }
};

VEXA_REGISTER_TEST(StatusMarksTest)
#include "status_marks_test.moc"
