#include "core/main_state.h"
#include "support/program_sandbox.h"
#include "support/test_registry.h"
#include "ui/freq_form.h"
#include "ui/freq_page.h"
#include "ui/image_list.h"
#include "ui/scan_page.h"
#include "ui/status_panels.h"
#include "ui/vexa_application.h"
#include "ui/vexa_main.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTableView>
#include <QTest>

namespace {

constexpr qreal kRatio = 2.0;

// Whether `area` of the image is only a 16-pixel picture blown up: every
// 2 x 2 block of real pixels one colour. A picture drawn at twice the
// resolution has edges inside those blocks.
bool Doubled(const QImage& image, const QRect& area) {
  for (int y = area.top(); y + 1 <= area.bottom(); y += 2) {
    for (int x = area.left(); x + 1 <= area.right(); x += 2) {
      const QRgb c = image.pixel(x, y);
      if (image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c ||
          image.pixel(x + 1, y + 1) != c)
        return false;
    }
  }
  return true;
}

// Whether the area shows a picture at all, not a plain background.
bool Drawn(const QImage& image, const QRect& area) {
  const QRgb first = image.pixel(area.topLeft());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.pixel(x, y) != first)
        return true;
    }
  }
  return false;
}

// A widget as a screen of twice the density shows it.
QImage AtDoubleRatio(QWidget& widget) {
  QImage image(widget.size() * kRatio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(kRatio);
  image.fill(Qt::transparent);
  widget.render(&image);
  image.setDevicePixelRatio(1.0);
  return image;
}

// The real pixels of a picture of `size` at (x, y) in a widget.
QRect Real(QPoint at, QSize size = QSize(ImageList::kSize, ImageList::kSize)) {
  return {at * kRatio, size * kRatio};
}

}  // namespace

// On a HiDPI screen (device pixel ratio 2) every picture of the program is
// drawn from its vector source at the screen's resolution, never a 16-pixel
// picture blown up.
class HiDpiTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramSandbox> box_;

 private slots:
  void init() { box_ = std::make_unique<ProgramSandbox>(); }
  void cleanup() { box_.reset(); }

  void StatusBarPictures() {
    ImageList images;
    MainState state;
    state.Muted = true;
    StatusPanels bar(images, state, nullptr);
    bar.resize(465, StatusPanels::kHeight);
    // Selector locked, LC72131 unlocked, S-meter on, a carrier.
    bar.SetStatusWord(0x68 | 0x04 | 0x80);
    const QImage shot = AtDoubleRatio(bar);
    const auto at = [&](int panel, int dx, int dy) {
      return bar.PanelRect(panel).topLeft() + QPoint(dx, dy);
    };
    const QList<std::pair<const char*, QPoint>> pictures = {
        {"antenna", at(0, 0, 0)},
        {"selector lock", at(0, 13, 3)},
        {"chip", at(1, 1, 3)},
        {"synthesizer lock", at(1, 13, 3)},
        {"S-meter antenna", at(2, 2, 3)},
        {"squelch", at(3, 2, 3)},
        {"sound", at(4, 2, 3)},
    };
    for (const auto& [name, point] : pictures) {
      QVERIFY2(Drawn(shot, Real(point)), name);
      QVERIFY2(!Doubled(shot, Real(point)), name);
    }
    // The greyed look too.
    bar.SetStatusWord(0x28 | 0x02);
    const QImage greyed = AtDoubleRatio(bar);
    QVERIFY(Drawn(greyed, Real(at(2, 2, 3))));
    QVERIFY(!Doubled(greyed, Real(at(2, 2, 3))));
  }

  void GridMarksMessageLineAndWarning() {
    QVERIFY(box_->Write(QStringLiteral("channels.ini"), "[Channels]\n145500000=*! маяк\n"));
    auto form = box_->Make();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->MainPageControl().setCurrentWidget(&form->FreqSheet());
    auto* grid = form->findChild<QTableView*>(QStringLiteral("Freq_StringGrid"));
    const QImage cells = AtDoubleRatio(*grid->viewport());
    for (int column : {1, 2}) {
      const QRect cell = grid->visualRect(grid->model()->index(0, column));
      QVERIFY(Drawn(cells, Real(cell.topLeft(), cell.size())));
      QVERIFY(!Doubled(cells, Real(cell.topLeft(), cell.size())));
    }

    form->ShowStatusMessage(QStringLiteral("сообщение"));
    QLabel* image = form->MessageImage();
    const QImage line = AtDoubleRatio(*image);
    QVERIFY(Drawn(line, line.rect()));
    QVERIFY(!Doubled(line, line.rect()));

    // The scan page's warning with an empty list.
    form->MainPageControl().setCurrentWidget(&form->ScanSheet());
    auto* warning = form->findChild<QLabel*>(QStringLiteral("ScanWarning_Image"));
    QVERIFY(warning->isVisible());
    const QImage big = AtDoubleRatio(*warning);
    QCOMPARE(big.size(), QSize(64, 64));
    QVERIFY(Drawn(big, big.rect()));
    QVERIFY(!Doubled(big, big.rect()));
  }

  // The pictures of every button, in the main window and in the dialog that
  // pauses a scan, and the program's icon.
  void ButtonsAndProgramIcon() {
    auto form = box_->Make();
    TFreqForm dialog(form.get(), form->TheCatalogue(), form->Settings(), form->Lines());
    QList<QAbstractButton*> buttons = form->findChildren<QAbstractButton*>();
    buttons += dialog.findChildren<QAbstractButton*>();
    int with_pictures = 0;
    for (QAbstractButton* button : buttons) {
      if (button->icon().isNull())
        continue;
      ++with_pictures;
      const QSize size = button->iconSize();
      const QImage picture = button->icon().pixmap(size, kRatio).toImage();
      const QByteArray name = button->objectName().toUtf8();
      QCOMPARE(picture.size(), size * kRatio);
      QVERIFY2(Drawn(picture, picture.rect()), name.constData());
      QVERIFY2(!Doubled(picture, picture.rect()), name.constData());
    }
    QVERIFY(with_pictures > 0);

    const QIcon icon = QGuiApplication::windowIcon();
    for (const int size : {16, 24, 32, 48}) {
      const QImage picture = icon.pixmap(QSize(size, size), kRatio).toImage();
      QCOMPARE(picture.size(), QSize(size, size) * kRatio);
      QVERIFY(!Doubled(picture, picture.rect()));
    }
  }
};

VEXA_REGISTER_TEST(HiDpiTest)
#include "hidpi_test.moc"
