#include "core/main_state.h"
#include "core/paint_pace.h"
#include "support/test_registry.h"
#include "ui/image_list.h"
#include "ui/status_panels.h"

#include <QAccessible>
#include <QPainter>
#include <QTest>
#include <QToolTip>

#include <utility>
#include <vector>

// The status bar as drawn and as a screen reader reads it, for chosen status
// words. Positions are taken from each panel's rectangle (L, T).
class StatusBarTest : public QObject {
  Q_OBJECT

  using Pictures = std::vector<std::pair<QPoint, QPixmap>>;

  ImageList images_;
  MainState state_;
  std::unique_ptr<StatusPanels> bar_;

  QPoint Origin(int panel) const { return bar_->PanelRect(panel).topLeft(); }
  QColor Background() const { return bar_->palette().color(QPalette::Window); }

  // The bar's background with `pictures` (at offsets from the panel's
  // origin) drawn over it in order: what `area` of the panel has to show.
  QImage Expected(const QRect& area, const Pictures& pictures) const {
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Background());
    QPainter painter(&image);
    for (const auto& [at, pixmap] : pictures)
      painter.drawPixmap(at - area.topLeft(), pixmap);
    return image.convertToFormat(QImage::Format_RGB32);
  }
  static QImage Part(const QImage& shot, int panel_left, int panel_top, const QRect& area) {
    return shot.copy(area.translated(panel_left, panel_top)).convertToFormat(QImage::Format_RGB32);
  }
  void CheckPictures(const QImage& shot, int panel, const QRect& area, const Pictures& pictures) {
    const QPoint o = Origin(panel);
    QCOMPARE(Part(shot, o.x(), o.y(), area), Expected(area, pictures));
  }
  // Whether any pixel of `area` (offsets from the panel's origin) has `colour`.
  bool AnyPixel(const QImage& shot, int panel, const QRect& area, const QColor& colour) const {
    const QRect r = area.translated(Origin(panel));
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) {
        if (shot.pixelColor(x, y).rgb() == colour.rgb())
          return true;
      }
    }
    return false;
  }
  QImage Shot() { return bar_->grab().toImage(); }

 private slots:
  void init() {
    state_ = MainState();
    bar_ = std::make_unique<StatusPanels>(images_, state_, nullptr);
    bar_->resize(465, StatusPanels::kHeight);
    bar_->SetPanelText(0, QStringLiteral("188000"));
    bar_->SetPanelText(1, QStringLiteral("27300"));
    bar_->SetPanelText(5, QStringLiteral(" F (МГц): 150"));
  }
  void cleanup() { bar_.reset(); }

  void Panels_data() {
    QTest::addColumn<int>("word");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<int>("selector_icon");
    QTest::addColumn<int>("synth_icon");
    QTest::addColumn<int>("squelch_icon");
    QTest::addColumn<int>("sound_icon");
    using I = ImageList;
    // 0x68: selector locked, level 5, S-meter on, LC72131 locked, no carrier.
    QTest::newRow("locked, level 5")
        << 0x68 << false << int(I::kCheck) << int(I::kCheck) << int(I::kCross) << int(I::kSpeaker);
    QTest::newRow("level 0, carrier, muted") << 0xC0 << true << int(I::kCheck) << int(I::kCheck)
                                             << int(I::kCheck) << int(I::kSpeakerMuted);
    QTest::newRow("level 2 of 5") << 0x50 << false << int(I::kCheck) << int(I::kCheck)
                                  << int(I::kCross) << int(I::kSpeaker);
    // 0x3A read: answered, not locked; LC72131 unlocked.
    QTest::newRow("not locked") << 0x55 << false << int(I::kWarning) << int(I::kWarning)
                                << int(I::kCross) << int(I::kSpeaker);
    QTest::newRow("no answer") << 0x42 << false << int(I::kError) << int(I::kCheck)
                               << int(I::kCross) << int(I::kSpeaker);
    QTest::newRow("S-meter off") << 0x28 << false << int(I::kCheck) << int(I::kCheck)
                                 << int(I::kCross) << int(I::kSpeaker);
  }
  void Panels() {
    QFETCH(int, word);
    QFETCH(bool, muted);
    QFETCH(int, selector_icon);
    QFETCH(int, synth_icon);
    QFETCH(int, squelch_icon);
    QFETCH(int, sound_icon);
    state_.Muted = muted;
    bar_->SetStatusWord(word);
    const QImage shot = Shot();
    const int level = (word >> 3) & 7;
    const bool use_adc = (word & 0x40) != 0;
    const bool selector_locked = (word & 3) == 0;

    // Panel 0: antenna, chip, lock state; panel 1: chip, lock state.
    CheckPictures(shot, 0, QRect(0, 0, 29, 22),
                  {{{0, 0}, images_.Pixmap(ImageList::kAntenna)},
                   {{1, 6}, images_.Pixmap(ImageList::kChip)},
                   {{13, 3}, images_.Pixmap(selector_icon)}});
    CheckPictures(
        shot, 1, QRect(0, 0, 29, 22),
        {{{1, 3}, images_.Pixmap(ImageList::kChip)}, {{13, 3}, images_.Pixmap(synth_icon)}});
    // The S-meter's antenna: normal only with the S-meter on and the
    // selector locked.
    const bool antenna_normal = use_adc && selector_locked;
    CheckPictures(shot, 2, QRect(0, 0, 20, 22),
                  {{{2, 3},
                    antenna_normal ? images_.Pixmap(ImageList::kAntenna)
                                   : images_.Greyed(ImageList::kAntenna)}});
    CheckPictures(shot, 3, QRect(0, 0, 21, 22), {{{2, 3}, images_.Pixmap(squelch_icon)}});
    CheckPictures(shot, 4, QRect(0, 0, 21, 22), {{{2, 3}, images_.Pixmap(sound_icon)}});

    const QColor navy(0, 0, 128);
    const QColor silver(192, 192, 192);
    const QPoint o = Origin(2);
    if (antenna_normal) {
      // Five bars 7 wide with 2-pixel gaps, 4 to 16 high on one base line.
      for (int i = 0; i < 5; ++i) {
        const QColor colour = i <= level ? navy : silver;
        const int left = o.x() + 22 + 9 * i;
        const int top = o.y() + 16 - 3 * i;
        const int bottom = o.y() + 19;
        QCOMPARE(shot.pixelColor(left, top), colour);
        QCOMPARE(shot.pixelColor(left + 6, bottom), colour);
        QCOMPARE(shot.pixelColor(left, top - 1), Background());
        QCOMPARE(shot.pixelColor(left + 7, bottom), Background());
        QCOMPARE(shot.pixelColor(left + 3, bottom + 1), Background());
      }
    } else {
      QVERIFY(!AnyPixel(shot, 2, QRect(20, 0, 51, 22), navy));
      QVERIFY(!AnyPixel(shot, 2, QRect(20, 0, 51, 22), silver));
    }
    // "(не исп.)" stands right of the antenna only with the S-meter off.
    const QColor text = bar_->palette().color(QPalette::Disabled, QPalette::WindowText);
    QCOMPARE(AnyPixel(shot, 2, QRect(26, 9, 45, 13), text), !use_adc);
  }

  // The frequency texts of panels 0 and 1 end 5 pixels before the declared
  // width.
  void TextsAreRightAligned() {
    bar_->SetStatusWord(0x68);
    const QImage shot = Shot();
    for (int panel : {0, 1}) {
      const QPoint o = Origin(panel);
      int last_ink = -1;
      for (int x = o.x() + 30; x < o.x() + StatusPanels::kWidths[size_t(panel)] - 4; ++x) {
        for (int y = o.y(); y < o.y() + 22; ++y) {
          if (shot.pixelColor(x, y) != Background())
            last_ink = x - o.x();
        }
      }
      QVERIFY2(last_ink > 76 && last_ink <= 82, qPrintable(QString::number(last_ink)));
    }
  }

  void RepaintsOnlyOnChange() {
    bar_->show();
    QVERIFY(QTest::qWaitForWindowExposed(bar_.get()));
    QTRY_VERIFY(bar_->PaintCount() > 0);
    // The texts set before the bar was shown may still be on their way.
    QTest::qWait(3 * PaintPace::kFrameMs);
    const int painted = bar_->PaintCount();
    bar_->SetStatusWord(bar_->StatusWord());
    bar_->SetPanelText(0, QStringLiteral("188000"));
    QTest::qWait(50);
    QCOMPARE(bar_->PaintCount(), painted);
    bar_->SetStatusWord(0x68);
    QTRY_VERIFY(bar_->PaintCount() > painted);
    const int again = bar_->PaintCount();
    bar_->SetStatusWord(0x68);
    QTest::qWait(50);
    QCOMPARE(bar_->PaintCount(), again);
  }

  // A scan changes the texts for every channel it tunes: on its clock the
  // bar paints once in every frame that brought changes, with the latest
  // text, and never twice in a frame.
  void RepaintsAtTheDisplayPace() {
    std::int64_t now = 0;
    StatusPanels bar(images_, state_, nullptr, [&now] { return now; });
    bar.resize(465, StatusPanels::kHeight);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QTRY_VERIFY(bar.PaintCount() > 0);
    const int before = bar.PaintCount();
    for (int frame = 0; frame < 20; ++frame) {
      // Eleven changes 3 ms apart, all within the frame.
      for (int i = 0; i < 11; ++i) {
        now = frame * PaintPace::kFrameMs + 3 * i;
        bar.SetPanelText(5, QStringLiteral(" F (МГц): %1").arg(frame * 11 + i));
        QCoreApplication::processEvents();
      }
      QTRY_COMPARE(bar.PaintCount() - before, frame + 1);
    }
    QTest::qWait(2 * PaintPace::kFrameMs);
    QCOMPARE(bar.PaintCount() - before, 20);
    // A change in a frame already painted waits for the next frame.
    bar.SetPanelText(0, QStringLiteral("123450"));
    QTest::qWait(2 * PaintPace::kFrameMs);
    QCOMPARE(bar.PaintCount() - before, 20);
    now += PaintPace::kFrameMs;
    QTRY_COMPARE(bar.PaintCount() - before, 21);
  }

  // The hint on screen changes as the mouse moves onto another panel.
  void HintOnScreenFollowsTheMouse() {
    bar_->show();
    QVERIFY(QTest::qWaitForWindowExposed(bar_.get()));
    QTest::mouseMove(bar_.get(), QPoint(40, 10));
    QHelpEvent rest(QEvent::ToolTip, QPoint(40, 10), bar_->mapToGlobal(QPoint(40, 10)));
    QCoreApplication::sendEvent(bar_.get(), &rest);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Состояние и частота гетеродина селектора каналов"));
    QTest::mouseMove(bar_.get(), QPoint(200, 10));
    QCOMPARE(QToolTip::text(),
             QStringLiteral("Индикатор уровня сигнала по данным с АЦП селектора"));
    QToolTip::hideText();
  }

  void ScreenReaderReadsEveryPanel_data() {
    QTest::addColumn<int>("word");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<bool>("texts");
    QTest::addColumn<QString>("names");  // the six names, joined by '|'
    QTest::newRow("locked, level 5")
        << 0x68 << false << true
        << "Селектор: захват, 188000 кГц|Синтезатор LC72131: захват, 27300 кГц|"
           "S-метр: 5 из 5|Шумоподавитель: нет несущей|Звук включен|Частота приема: 150 МГц";
    QTest::newRow("not locked, carrier, muted")
        << 0xD5 << true << true
        << "Селектор: нет захвата, 188000 кГц|Синтезатор LC72131: нет захвата, 27300 кГц|"
           "S-метр: нет данных от селектора|Шумоподавитель: есть несущая|Звук отключен|"
           "Частота приема: 150 МГц";
    QTest::newRow("level 0 lights one bar")
        << 0x40 << false << true
        << "Селектор: захват, 188000 кГц|Синтезатор LC72131: захват, 27300 кГц|"
           "S-метр: 1 из 5|Шумоподавитель: нет несущей|Звук включен|Частота приема: 150 МГц";
    QTest::newRow("before the first tuning")
        << 6 << false << false
        << "Селектор: не отвечает|Синтезатор LC72131: нет захвата|S-метр: не используется|"
           "Шумоподавитель: нет несущей|Звук включен|Частота приема не установлена";
  }
  void ScreenReaderReadsEveryPanel() {
    QFETCH(int, word);
    QFETCH(bool, muted);
    QFETCH(bool, texts);
    QFETCH(QString, names);
    if (!texts) {
      for (int panel : {0, 1, 5})
        bar_->SetPanelText(panel, QString());
    }
    state_.Muted = muted;
    bar_->SetStatusWord(word);
    bar_->show();
    QVERIFY(QTest::qWaitForWindowExposed(bar_.get()));

    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(bar_.get());
    QVERIFY(bar != nullptr);
    QCOMPARE(bar->role(), QAccessible::StatusBar);
    QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Строка состояния"));
    QCOMPARE(bar->childCount(), 6);
    const QStringList expected = names.split(QLatin1Char('|'));
    for (int i = 0; i < 6; ++i) {
      QAccessibleInterface* panel = bar->child(i);
      QVERIFY(panel != nullptr && panel->isValid());
      QCOMPARE(panel->text(QAccessible::Name), expected[i]);
      QCOMPARE(panel->text(QAccessible::Description), bar_->PanelHint(i));
      QCOMPARE(panel->parent(), bar);
      QCOMPARE(bar->indexOfChild(panel), i);
      QCOMPARE(bar->child(i), panel);  // the same interface every time
      const QRect where = panel->rect();
      QCOMPARE(where.topLeft(), bar_->mapToGlobal(bar_->PanelRect(i).topLeft()));
      QCOMPARE(bar->childAt(where.center().x(), where.center().y()), panel);
    }
    // The hints are those the mouse shows.
    QCOMPARE(bar->child(2)->text(QAccessible::Description),
             QStringLiteral("Индикатор уровня сигнала по данным с АЦП селектора"));
    QCOMPARE(bar->child(4)->text(QAccessible::Description),
             muted ? QStringLiteral("Звук отключен") : QStringLiteral("Звук включен"));
  }

  // The panels' interfaces go with the bar.
  void PanelsOutliveNothing() {
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(bar_.get());
    const QAccessible::Id id = QAccessible::uniqueId(bar->child(3));
    QVERIFY(QAccessible::accessibleInterface(id) != nullptr);
    bar_.reset();
    QVERIFY(QAccessible::accessibleInterface(id) == nullptr);
  }
};

VEXA_REGISTER_TEST(StatusBarTest)
#include "status_bar_test.moc"
