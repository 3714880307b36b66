#include "placing_window_manager.h"
#include "support/program_sandbox.h"
#include "support/test_registry.h"
#include "ui/freq_inp.h"
#include "ui/input_form.h"
#include "ui/qt_notices.h"
#include "ui/vexa_application.h"
#include "ui/vexa_main.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <functional>

// The program as an X window manager sees it, on an X server of the test's
// own with a placing window manager: the titles of its windows and where its
// main window ends up.
class WindowSystemTest : public QObject {
  Q_OBJECT

  static constexpr QPoint kPlace{123, 77};  // where the window manager puts new windows
  std::unique_ptr<ProgramSandbox> box_;
  std::unique_ptr<PlacingWindowManager> manager_;

  // Opens a modal window with `open` and returns the title the window
  // manager reads while it is up; the window is then closed.
  QString TitleOfModal(const std::function<void()>& open) {
    QString title = QStringLiteral("(no window came up)");
    int polls = 0;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr && ++polls < 500)
        return;
      poll.stop();
      if (modal == nullptr)
        return;
      if (QTest::qWaitForWindowExposed(modal))
        title = manager_->Title(modal->winId());
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
      else
        modal->close();
    });
    poll.start();
    open();
    return title;
  }

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      QSKIP("needs an X server (the test runs under xvfb-run)");
  }
  void init() {
    box_ = std::make_unique<ProgramSandbox>();
    manager_ = std::make_unique<PlacingWindowManager>(kPlace);
    if (!manager_->Running())
      QSKIP("another window manager runs on this X server");
  }
  void cleanup() {
    manager_.reset();
    box_.reset();
  }

  // Every title is exactly its caption: the toolkit adds no program name.
  void TitlesAreTheCaptions() {
    auto form = box_->Make();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(manager_->Title(form->winId()),
             QStringLiteral("Программа управления приемником на базе СК ТВ и LC72131"));

    QtNotices notices(form.get());
    QCOMPARE(TitleOfModal([&] { notices.ShowNotice(Notices::kWarning, QStringLiteral("w")); }),
             QStringLiteral("Предупреждение"));
    QCOMPARE(TitleOfModal([&] { notices.ShowNotice(Notices::kError, QStringLiteral("e")); }),
             QStringLiteral("Ошибка"));
    QCOMPARE(TitleOfModal([&] { notices.ShowNotice(Notices::kInformation, QStringLiteral("i")); }),
             QStringLiteral("Информация"));
    QCOMPARE(TitleOfModal([&] { notices.Confirm(QStringLiteral("?")); }),
             QStringLiteral("Подтверждение"));
    auto* app = qobject_cast<VexaApplication*>(QCoreApplication::instance());
    app->SetErrorHandler(nullptr);  // the real error box
    QCOMPARE(TitleOfModal([&] { app->ReportError(QStringLiteral("x")); }),
             QStringLiteral("Ошибка"));
    QString text;
    QCOMPARE(TitleOfModal([&] {
               TInputForm::InputText(form.get(), QStringLiteral("Комментарий"),
                                     QStringLiteral("Текст:"), text, true, 100);
             }),
             QStringLiteral("Комментарий"));
    QCOMPARE(TitleOfModal([&] {
               double mhz = 0;
               TFreqInputForm(form.get(), form->Limits(), notices, form->Separator())
                   .InputFrequency(mhz);
             }),
             QStringLiteral("Ввод частоты"));
  }

  // Each stored edge is handled on its own: an edge out of range stays where
  // the window manager placed the window, and is saved from there.
  void WindowPosition_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("left only") << 100 << 500 << QPoint(100, kPlace.y());
    QTest::newRow("top only") << 700 << 40 << QPoint(kPlace.x(), 40);
    QTest::newRow("both") << 100 << 40 << QPoint(100, 40);
    QTest::newRow("neither") << 700 << 500 << kPlace;
  }
  void WindowPosition() {
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(QPoint, expected);
    QVERIFY(box_->WriteSettings(
        QStringLiteral("[Window]\nLeft=%1\nTop=%2\n").arg(left).arg(top).toUtf8()));
    auto form = box_->Make();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTRY_COMPARE(manager_->Position(form->winId()), expected);
    QCOMPARE(form->pos(), expected);
    form->close();
    const QByteArray saved = box_->ReadSettings();
    QVERIFY2(saved.contains(QStringLiteral("Left=%1\n").arg(expected.x()).toUtf8()),
             saved.constData());
    QVERIFY2(saved.contains(QStringLiteral("Top=%1\n").arg(expected.y()).toUtf8()),
             saved.constData());
  }
};

VEXA_REGISTER_TEST(WindowSystemTest)
#include "window_system_test.moc"
