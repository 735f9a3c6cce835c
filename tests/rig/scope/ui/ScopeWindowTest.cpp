// The scope windows in the running program's set-up: the full-control
// window's scope key opens them, the fake radio's sweeps draw trace and
// waterfall, clicks tune the radio and the span keys reach it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>

#include "cluster/ui/ViewDxSpots.h"
#include "ScopeTestSpots.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "rig/core/RigTestSupport.h"
#include "rig/icom/IcomEngine.h"
#include "rig/icom/ui/IcomFullControllerWindow.h"
#include "rig/icom/ui/IcomWindows.h"
#include "rig/icom/ui/IcomLamps.h"
#include "rig/scope/ui/IcomScopeFeeder.h"
#include "support/TestSupport.h"
#include "support/radio/FakeCivRadio.h"

namespace tvk::rig::scope::ui {
namespace {

using test::FakeCivRadio;

struct ScopeCase {
    const char *model;
    FakeCivRadio::Full profile;
    double dial;
    int receiver;  // 0 main, 1 sub
    const char *title;
    int points;
};

const ScopeCase kScopeCases[] = {
    {"IC-9700-Ctrl", FakeCivRadio::Full::IC9700, 145500.0, 0, "IC-9700 Main Scope", 475},
    {"IC-705-Ctrl", FakeCivRadio::Full::IC705, 7030.0, 0, "IC-705 Main Scope", 475},
    {"IC-7300-Ctrl", FakeCivRadio::Full::IC7300, 7030.0, 0, "IC-7300 Main Scope", 475},
    {"IC-7610-Ctrl", FakeCivRadio::Full::IC7610, 7030.0, 0, "IC-7610 Main Scope", 690},
    {"IC-7610-Ctrl", FakeCivRadio::Full::IC7610, 7030.0, 1, "IC-7610 Sub Scope", 690},
};

class ScopeWindowTest : public rigtest::FakeRadioLinkTest {
protected:
    void SetUp() override
    {
        FakeRadioLinkTest::SetUp();
        icom::installIcomEngine();
        icom::ui::installIcomWindows();
        installScopeWindows();
    }
    icom::ui::IcomFullControllerWindow *start(FakeCivRadio &fake, const ScopeCase &c)
    {
        fake.useFullControlProfile(c.profile);
        startOn(fake, QString::fromLatin1(c.model), QStringLiteral("Icom"), {{"IcomAddress", fake.address}});
        if (!runUntil([&] { return fake.transceive; }, 3000))
            return nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *win = qobject_cast<icom::ui::IcomFullControllerWindow *>(w);
                win && win->engine() == controller->usedTrx())
                return win;
        return nullptr;
    }
};

TEST_F(ScopeWindowTest, sweepsDrawTraceAndWaterfallAndClicksTune)
{
    for (const ScopeCase &c : kScopeCases) {
        SCOPED_TRACE(c.title);
        FakeCivRadio fake;
        icom::ui::IcomFullControllerWindow *w = start(fake, c);
        ASSERT_NE(w, nullptr);
        fake.freqA = fake.freqB = c.dial;
        fake.setSweepRate(30);
        auto *feeder = dynamic_cast<IcomScopeFeeder *>(w->scopeHost());
        ASSERT_NE(feeder, nullptr);
        auto *key = w->findChild<QPushButton *>(c.receiver ? QStringLiteral("buttonScopeOnSub")
                                                           : QStringLiteral("buttonScopeOn"));
        ASSERT_NE(key, nullptr);
        key->click();
        WinIC9700_Scope_Controller *scope = feeder->window(c.receiver);
        ASSERT_NE(scope, nullptr);
        EXPECT_EQ(scope->windowTitle(), QString::fromLatin1(c.title));
        ASSERT_TRUE(runUntil([&] { return fake.scopeOutput; })) << "the output is switched on";
        ASSERT_TRUE(runUntil([&] { return scope->waterfall()->rowsShown() >= 5 && scope->amplitude()->sweepsShown() >= 5; },
                             5000));
        EXPECT_EQ(scope->amplitude()->paths().trace.size(), c.points + 2);
        EXPECT_DOUBLE_EQ(scope->scopeStartFrequency(), c.dial - 25.0);
        EXPECT_DOUBLE_EQ(scope->scopeEndFrequency(), c.dial + 25.0);
        EXPECT_EQ(scope->khzPerDivLabel()->text(), QStringLiteral("5 kHz/div"));
        // The waterfall is not all black: the carriers show.
        const QImage pic = scope->waterfall()->picture();
        bool coloured = false;
        for (int x = 0; x < pic.width() && !coloured; ++x)
            coloured = (pic.pixel(x, 0) & 0xFFFFFF) != 0;
        EXPECT_TRUE(coloured);
        if (const QByteArray dir = qgetenv("TAVRIKON_SCREENSHOT_DIR"); !dir.isEmpty())
            scope->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/scope-%1-%2.png").arg(c.model).arg(c.receiver));

        // A click a quarter in tunes the scope's receiver there.
        ViewGrid *grid = scope->grid();
        const double target = grid->xToFrequency(grid->width() / 4);
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(grid->width() / 4, grid->height() / 2));
        double &tuned = c.receiver ? fake.freqB : fake.freqA;
        EXPECT_TRUE(runUntil([&] { return std::abs(tuned - target) < 0.01; }, 3000)) << tuned << " " << target;

        // A span key reaches the radio as 27 15 and the next sweeps show it.
        auto *span = w->findChild<QPushButton *>(c.receiver ? QStringLiteral("buttonSpanSub1000")
                                                            : QStringLiteral("buttonSpan1000"));
        ASSERT_NE(span, nullptr);
        span->click();
        EXPECT_TRUE(runUntil([&] { return fake.scopeHalfSpanKhz == 50.0; }, 3000));
        EXPECT_TRUE(runUntil([&] { return scope->khzPerDivLabel()->text() == QStringLiteral("10 kHz/div"); }, 3000))
            << scope->khzPerDivLabel()->text().toStdString() << " " << scope->scopeEndFrequency() - scope->scopeStartFrequency()
            << " sent " << fake.sweepsSent;

        // Edge and speed keys of the scope section.
        const QString side = c.receiver ? QStringLiteral("Sub") : QString();
        const QString ms = c.receiver ? QStringLiteral("01") : QStringLiteral("00");
        w->findChild<QPushButton *>(QStringLiteral("buttonScopeEdge%1%2").arg(side).arg(12))->click();
        EXPECT_TRUE(runUntil([&] { return fake.commands.contains(QStringLiteral("27 16 %1 02").arg(ms)); }, 3000));
        // Sweep speed: the IC-705's keys are its panel's, the IC-7300 has none.
        const QString model = QString::fromLatin1(c.model);
        const QString slow = model.startsWith(QLatin1String("IC-705")) ? QStringLiteral("buttonScopeSlow")
                                                                       : QStringLiteral("buttonScopeSpeed%1%2").arg(side).arg(2);
        auto *speed = w->findChild<QPushButton *>(slow);
        if (model.startsWith(QLatin1String("IC-7300"))) {
            EXPECT_EQ(speed, nullptr);
            EXPECT_EQ(w->findChild<QPushButton *>(QStringLiteral("buttonScopeSlow")), nullptr);
        } else {
            ASSERT_NE(speed, nullptr);
            speed->click();
            EXPECT_TRUE(runUntil([&] { return fake.commands.contains(QStringLiteral("27 1A %1 02").arg(ms)); }, 3000));
        }
        if (model.startsWith(QLatin1String("IC-705"))) {
            EXPECT_EQ(w->findChild<QPushButton *>(QStringLiteral("buttonScopeSpeed2")), nullptr) << "no second row of speed keys";
        }

        // Hiding the window stops the radio's output and keeps its frame.
        scope->hide();
        EXPECT_FALSE(platform::UserDefaults::standard()
                         .dataForKey(QStringLiteral("WinScope9k7_") + scope->trxName() + scope->levelKeySuffix())
                         .isEmpty());
        EXPECT_TRUE(runUntil([&] { return !fake.scopeOutput; }, 3000));
        fake.setSweepRate(0);
        controller.reset();
    }
}

TEST_F(ScopeWindowTest, aDragResizeStretchesTheWaterfallOnceWhenItEnds)
{
    const ScopeCase &c = kScopeCases[3];  // IC-7610 main
    FakeCivRadio fake;
    icom::ui::IcomFullControllerWindow *w = start(fake, c);
    ASSERT_NE(w, nullptr);
    fake.freqA = fake.freqB = c.dial;
    fake.setSweepRate(30);
    auto *feeder = dynamic_cast<IcomScopeFeeder *>(w->scopeHost());
    ASSERT_NE(feeder, nullptr);
    w->findChild<QPushButton *>(QStringLiteral("buttonScopeOn"))->click();
    WinIC9700_Scope_Controller *scope = feeder->window(0);
    ASSERT_NE(scope, nullptr);
    ImageWaterfall *fall = scope->waterfall();
    ASSERT_TRUE(runUntil([&] { return fall->rowsShown() >= 40; }, 8000));

    // The radio pauses: the history stands still while the window is dragged.
    fake.scopeOutput = false;
    quint64 rows = fall->rowsShown();
    ASSERT_TRUE(runUntil([&] {
        QTest::qWait(300);
        const bool still = fall->rowsShown() == rows;
        rows = fall->rowsShown();
        return still;
    }, 5000));
    // Twenty steps of a drag, closer together than the end of a resize waits
    // for. A step late by a busy machine ends the resize there: that drag is
    // tried again, the other way.
    QSize to;
    bool dragged = false;
    for (int attempt = 0; attempt < 5 && !dragged; ++attempt) {
        SCOPED_TRACE(attempt);
        const QImage before = fall->picture();
        const QSize from = fall->size();
        ASSERT_EQ(before.size(), from);
        const int sign = attempt % 2 ? 1 : -1;
        bool kept = true;
        QElapsedTimer gap;
        qint64 longest = 0;
        gap.start();
        for (int step = 1; step <= 20; ++step) {
            longest = std::max(longest, gap.restart());
            scope->resize(scope->width() + sign * 6, scope->height() + sign * 8);
            QTest::qWait(20);
            kept = kept && fall->picture().size() == from;
        }
        longest = std::max(longest, gap.elapsed());
        to = fall->size();
        ASSERT_NE(to, from);
        ASSERT_TRUE(runUntil([&] { return fall->picture().size() == to; }, 3000));
        if (longest >= 200)
            continue;
        EXPECT_TRUE(kept) << "the picture keeps its size while dragged";
        // One stretch of the old picture, not twenty: nothing smeared.
        const QImage expected =
            before.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(fall->picture() == expected);
        dragged = true;
    }
    ASSERT_TRUE(dragged) << "no drag without a pause of the machine";

    // The next sweeps come as rows of the new width on top.
    fake.scopeOutput = true;
    const quint64 settled = fall->rowsShown();
    EXPECT_TRUE(runUntil([&] { return fall->rowsShown() >= settled + 3; }, 5000));
    EXPECT_EQ(fall->picture().size(), to);
    scope->hide();
    EXPECT_TRUE(runUntil([&] { return !fake.scopeOutput; }, 3000));
    fake.setSweepRate(0);
    controller.reset();
}

TEST_F(ScopeWindowTest, scopeColoursGoToTheRadioAndComeBack)
{
    struct Case {
        const ScopeCase &model;
        int fillItem, lineItem, peakItem;
    } cases[] = {{kScopeCases[2], 104, 105, 106}, {kScopeCases[0], 194, 195, 196}, {kScopeCases[3], 172, 173, 174}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model.title);
        FakeCivRadio fake;
        icom::ui::IcomFullControllerWindow *w = start(fake, c.model);
        ASSERT_NE(w, nullptr);
        auto *feeder = dynamic_cast<IcomScopeFeeder *>(w->scopeHost());
        ASSERT_NE(feeder, nullptr);
        feeder->open(0);
        WinIC9700_Scope_Controller *scope = feeder->window(0);
        scope->openColorSheet();
        scope->defaultColorSheet();
        scope->colorSheet()->findChild<QPushButton *>(QStringLiteral("buttonColorsToTrx"))->click();
        // Fill (0.4, 0.4, 0.7), line white, peak fill (0.5, 0.5, 0.5) as 0…255 in BCD pairs.
        ASSERT_TRUE(runUntil([&] { return fake.menuItems.contains(c.peakItem); }, 3000));
        EXPECT_EQ(fake.menuItems.value(c.fillItem).toHex(), QByteArray("010201020178"));
        EXPECT_EQ(fake.menuItems.value(c.lineItem).toHex(), QByteArray("025502550255"));
        EXPECT_EQ(fake.menuItems.value(c.peakItem).toHex(), QByteArray("012701270127"));

        fake.menuItems[c.fillItem] = QByteArray::fromHex("000000000255");
        fake.menuItems[c.lineItem] = QByteArray::fromHex("025500000000");
        fake.menuItems[c.peakItem] = QByteArray::fromHex("000002550000");
        scope->colorSheet()->findChild<QPushButton *>(QStringLiteral("buttonColorsFromTrx"))->click();
        ASSERT_TRUE(runUntil([&] { return scope->spectrumColor(3) == QColor(0, 255, 0); }, 3000));
        EXPECT_EQ(scope->spectrumColor(1), QColor(0, 0, 255));
        EXPECT_EQ(scope->spectrumColor(0), QColor(255, 0, 0));
        EXPECT_EQ(scope->spectrumColor(2), QColor(255, 0, 0)) << "one line colour for both outlines";
        // The engine goes first when the radio is closed; the window's keys then send nothing.
        QPointer<QPushButton> span = w->findChild<QPushButton *>(QStringLiteral("buttonSpan1000"));
        controller.reset();
        if (span)
            span->click();
        scope->colorSheet()->findChild<QPushButton *>(QStringLiteral("buttonColorsFromTrx"))->click();
    }
}

struct TuneRecorder : IC9k7ScopeDelegate {
    QList<double> tuned;
    void frequencySet(double kHz, bool) override { tuned << kHz; }
    void frequencySet_B(double kHz, bool) override { tuned << -kHz; }
    void newSpanRequestedFromScope(double, double, bool) override {}
    void mainScrolledUpDn(float) override {}
    void scopePreferencesMayHaveChanged() override {}
};

// An IC-7300 scope window set up as its owner does, telling the recorder.
void setUpIc7300Scope(WinIC9700_Scope_Controller &scope, TuneRecorder &r)
{
    scope.setMaxDbValue(80);
    scope.setTrxName(QStringLiteral("IC-7300"));
    scope.setDelegate(&r);
    scope.setForMain(true);
}

TEST_F(ScopeWindowTest, clicksBeforeTheFirstSpanAndBelowTenKilohertzAreIgnored)
{
    WinIC9700_Scope_Controller scope;
    TuneRecorder r;
    setUpIc7300Scope(scope, r);
    scope.gridLeftMouseClickedFromGrid(14050);
    EXPECT_TRUE(r.tuned.isEmpty()) << "no span yet";
    scope.newSpanSet(0.0, 5.0);
    scope.gridLeftMouseClickedFromGrid(4.0);
    scope.rightMouseClickedInWaterfall(2.0);
    EXPECT_TRUE(r.tuned.isEmpty()) << "below 10 kHz";
    scope.newSpanSet(14000, 14100);
    scope.leftMouseClickedInWaterfall(14050);
    scope.gridRightMouseClickedFromGrid(14060);
    EXPECT_EQ(r.tuned, (QList<double>{14050, -14060}));
}

// The arrow keys tune while the scope window is active, wherever its focus
// is (a slider would take them otherwise); in another window they pass on.
TEST_F(ScopeWindowTest, arrowKeysTuneWhereverTheFocusIsInTheWindow)
{
    struct Scrolls : TuneRecorder {
        QList<float> steps;
        void mainScrolledUpDn(float d) override { steps << d; }
    } r;
    WinIC9700_Scope_Controller scope;
    setUpIc7300Scope(scope, r);
    scope.show();
    scope.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scope));
    scope.floorSlider()->setFocus();
    const int floor = scope.floorSlider()->value();
    QTest::keyClick(scope.floorSlider(), Qt::Key_Right);
    QTest::keyClick(scope.spotSourcePopUp(), Qt::Key_Left);
    EXPECT_EQ(r.steps, (QList<float>{1.0f, -1.0f}));
    EXPECT_EQ(scope.floorSlider()->value(), floor) << "the slider did not take the key";

    QWidget other;
    auto *otherSlider = new QSlider(Qt::Horizontal, &other);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    otherSlider->setFocus();
    QTest::keyClick(otherSlider, Qt::Key_Right);
    EXPECT_EQ(r.steps.size(), 2) << "another window keeps its arrow keys";
    EXPECT_EQ(otherSlider->value(), otherSlider->minimum() + otherSlider->singleStep());
    scope.deinit();
}

TEST_F(ScopeWindowTest, colourSheetKeepsTheAutoReferenceThresholdsInOrder)
{
    WinIC9700_Scope_Controller scope;
    scope.setMaxDbValue(100);
    scope.plannedForMain(false);
    scope.setTrxName(QStringLiteral("IC-7610"));
    EXPECT_EQ(scope.levelKeySuffix(), QStringLiteral("_Sub"));
    EXPECT_EQ(scope.windowTitle(), QStringLiteral("IC-7610 Sub Scope"));
    EXPECT_EQ(scope.rangeSlider()->value(), 80) << "nothing stored: 80, also at full scale 100";
    scope.openColorSheet();
    scope.defaultColorSheet();
    if (const QByteArray dir = qgetenv("TAVRIKON_SCREENSHOT_DIR"); !dir.isEmpty())
        scope.colorSheet()->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/scope-colour-sheet.png"));
    EXPECT_EQ(scope.referenceLow()->value(), 300);
    EXPECT_EQ(scope.referenceHigh()->value(), 500);
    auto &d = platform::UserDefaults::standard();
    scope.referenceLow()->setValue(450);
    scope.referenceHigh()->setValue(400);
    EXPECT_FALSE(scope.confirmColorSheet());
    EXPECT_FALSE(d.hasStoredValue(QStringLiteral("AutoRefLow_IC-7610")));
    EXPECT_TRUE(scope.colorSheet()->isVisible());
    scope.referenceHigh()->setValue(600);
    EXPECT_TRUE(scope.confirmColorSheet());
    EXPECT_EQ(d.integerForKey(QStringLiteral("AutoRefLow_IC-7610")), 450);
    EXPECT_EQ(d.integerForKey(QStringLiteral("AutoRefHigh_IC-7610")), 600);
    EXPECT_DOUBLE_EQ(d.doubleForKey(QStringLiteral("WaterfallColorBreak1_IQ")), 400);

    // The floor and range chosen by an Alt-drag stay within the sliders.
    scope.newFloorSetFromGrid(95);
    EXPECT_EQ(scope.floorSlider()->value(), scope.floorSlider()->maximum());
}

TEST_F(ScopeWindowTest, levelSlidersShowTheirEndCaptionsAndATickEveryTenDecibels)
{
    struct Case {
        double maxDb;
        const char *model;
        const char *top, *bottom;
        int ticks;
    };
    for (const Case c : {Case{80, "IC-7300", "80 db", "-80 db", 8}, Case{100, "IC-7610", "100 db", "-100 db", 10}}) {
        SCOPED_TRACE(c.model);
        WinIC9700_Scope_Controller scope;
        scope.setMaxDbValue(c.maxDb);
        scope.setTrxName(QString::fromLatin1(c.model));
        const auto text = [&](const char *name) {
            const auto *l = scope.findChild<QLabel *>(QLatin1String(name));
            return l ? l->text() : QStringLiteral("(none)");
        };
        EXPECT_EQ(text("textSliderDynMax"), QLatin1String(c.top));
        EXPECT_EQ(text("textSliderFloorMin"), QLatin1String(c.bottom));
        EXPECT_EQ(text("labelMaxDb"), QLatin1String(c.top));
        EXPECT_EQ(text("labelDbPerGrid"), QStringLiteral("10 db/div"));
        for (const QSlider *s : {scope.rangeSlider(), scope.floorSlider()}) {
            ASSERT_NE(s->tickPosition(), QSlider::NoTicks);
            EXPECT_EQ((s->maximum() - s->minimum()) / s->tickInterval() + 1, c.ticks);
        }
        // The floor caption names the bottom end: the floor slider starts at
        // the bottom of the radio's scale.
        EXPECT_EQ(scope.floorSlider()->minimum(), 0);
    }
}


TEST_F(ScopeWindowTest, spotsOfTheChosenSourceShowOverTheSpanAndTuneWhenClicked)
{
    WinIC9700_Scope_Controller scope;
    TuneRecorder r;
    setUpIc7300Scope(scope, r);
    cluster::BandMapPlan plan(13, cluster::BandMapRow{0, 0, 0, 0});
    plan[4] = {14000, 14070, 14100, 14350};
    scope.dxSpots()->setPlan(plan);
    scope.show();
    QApplication::processEvents();
    scope.newSpanSet(14000, 14050);
    EXPECT_EQ(scope.dxSpots()->xBand(), 5);

    // A life-time item titled 10 gives 600 s; the choice is stored.
    auto &d = platform::UserDefaults::standard();
    EXPECT_DOUBLE_EQ(scope.dxSpots()->spotLifeTime(), 600.0);
    scope.spotLifeTimePopUp()->setCurrentIndex(3);
    EXPECT_DOUBLE_EQ(scope.dxSpots()->spotLifeTime(), 1800.0);
    EXPECT_EQ(d.integerForKey(QStringLiteral("ScopeDxSpotsLifeTimeIdx")), 3);
    scope.newsOnlyCheck()->click();
    EXPECT_TRUE(scope.dxSpots()->newOnesOnly());
    EXPECT_TRUE(d.boolForKey(QStringLiteral("ScopeDxSpotsNewsOnly")));
    scope.newsOnlyCheck()->click();

    // Contest spots chosen: cluster spots are ignored, contest spots and logged stations shown.
    scope.spotSourcePopUp()->setCurrentIndex(2);
    EXPECT_EQ(d.integerForKey(QStringLiteral("DxSpotsInScopeIdx")), 2);
    auto &centre = platform::NotificationCenter::defaultCenter();
    centre.post(notif::NewDxSpot, QVariant::fromValue(scopeSpot(QStringLiteral("DL1ABC"), 14010)));
    centre.post(notif::C_NewDxSpot, QVariant::fromValue(scopeSpot(QStringLiteral("3Y0J"), 14030.7)));
    centre.post(notif::C_NewDxSpot_Logged, QVariant::fromValue(scopeSpot(QStringLiteral("OH2BH"), 14040)));
    scope.dxSpots()->waitForIntake();
    QApplication::processEvents();
    scope.dxSpots()->redrawAllSpots();
    const auto &shown = scope.dxSpots()->shownSpots();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].spot.dxCall, QStringLiteral("3Y0J"));
    if (const QByteArray dir = qgetenv("TAVRIKON_SCREENSHOT_DIR"); !dir.isEmpty())
        scope.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/scope-spots.png"));

    // A click on the label tunes to the spot itself, not to the pixel's frequency.
    const QPointF onLabel = shown[0].rect.center() + QPointF(scope.dxSpots()->frame()->x, 0);
    QTest::mouseClick(scope.grid(), Qt::LeftButton, {}, scope.grid()->mapFrom(&scope, scope.dxSpots()->mapTo(&scope, onLabel.toPoint())));
    EXPECT_EQ(r.tuned, QList<double>{14030.7});
    // Elsewhere the click tunes where it lands.
    QTest::mouseClick(scope.grid(), Qt::LeftButton, {}, QPoint(scope.grid()->width() / 4, scope.grid()->height() - 5));
    ASSERT_EQ(r.tuned.size(), 2);
    EXPECT_NEAR(r.tuned[1], 14012.5, 0.2);

    // Back to cluster spots: the contest's spots go with the choice, the cluster's come.
    scope.spotSourcePopUp()->setCurrentIndex(1);
    scope.dxSpots()->redrawAllSpots();
    EXPECT_TRUE(scope.dxSpots()->shownSpots().empty()) << "spots of the source left";
    centre.post(notif::NewDxSpot, QVariant::fromValue(scopeSpot(QStringLiteral("DL1ABC"), 14010)));
    scope.dxSpots()->waitForIntake();
    QApplication::processEvents();
    scope.dxSpots()->redrawAllSpots();
    ASSERT_EQ(scope.dxSpots()->shownSpots().size(), 1u);
    EXPECT_EQ(scope.dxSpots()->shownSpots()[0].spot.dxCall, QStringLiteral("DL1ABC"));

    // No source: the strip forgets its spots.
    scope.spotSourcePopUp()->setCurrentIndex(0);
    EXPECT_TRUE(scope.dxSpots()->shownSpots().empty());
    centre.post(notif::C_NewDxSpot, QVariant::fromValue(scopeSpot(QStringLiteral("K1ABC"), 14020)));
    scope.dxSpots()->waitForIntake();
    QApplication::processEvents();
    scope.dxSpots()->redrawAllSpots();
    EXPECT_TRUE(scope.dxSpots()->shownSpots().empty());
    scope.deinit();
}

// The IC-9700's clicks: a left click tunes the band its scope shows and
// gives the selection back; a right click sets the other VFO only within the
// active band. The reference slider sends its level and shows the reported one.
TEST_F(ScopeWindowTest, ic9700ClicksTuneTheScopesBandAndReferenceSliderSends)
{
    FakeCivRadio fake;
    icom::ui::IcomFullControllerWindow *w = start(fake, kScopeCases[0]);
    ASSERT_NE(w, nullptr);
    auto *feeder = dynamic_cast<IcomScopeFeeder *>(w->scopeHost());
    ASSERT_NE(feeder, nullptr);
    icom::IcomEngine *engine = w->engine();
    engine->newDataFromTrx_2(QByteArray::fromHex("000000504501"));  // 145,500 kHz
    ASSERT_EQ(engine->state().activeFrequency, 145500.0);
    const auto sent = [&](auto act) {
        const size_t before = engine->queuedFrames().size();
        act();
        QStringList out;
        for (size_t i = before; i < engine->queuedFrames().size(); ++i) {
            const QByteArray &f = engine->queuedFrames()[i];
            out << QString::fromLatin1(f.mid(4, f.size() - 5).toHex(' '));
        }
        return out.join(u'|').toStdString();
    };
    struct Case {
        const char *what;
        bool subSelected, forMain, right;
        double kHz;
        const char *frames;
    };
    const Case cases[] = {
        {"main scope, main selected", false, true, false, 145100.0, "05 00 00 10 45 01"},
        {"sub scope, main selected", false, false, false, 435100.0, "07 d1|05 00 00 10 35 04|07 d0"},
        {"main scope, sub selected", true, true, false, 145100.0, "07 d0|05 00 00 10 45 01|07 d1"},
        {"sub scope, sub selected", true, false, false, 435100.0, "05 00 00 10 35 04"},
        {"right click in the active band", false, true, true, 145200.0, "25 01 00 00 20 45 01"},
        {"right click in another band", false, true, true, 435000.0, ""},
        {"right click on the sub scope", false, false, true, 145200.0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        engine->newDataFromTrx_2(QByteArray::fromHex(c.subSelected ? "07D201" : "07D200"));
        ASSERT_EQ(engine->state().subIsSelected, c.subSelected);
        engine->newDataFromTrx_2(QByteArray::fromHex("000000504501"));
        EXPECT_EQ(sent([&] {
                      c.right ? feeder->frequencySet_B(c.kHz, c.forMain) : feeder->frequencySet(c.kHz, c.forMain);
                  }),
                  c.frames);
    }

    auto *reference = w->findChild<QSlider *>(QStringLiteral("sliderReference"));
    auto *label = w->findChild<QLabel *>(QStringLiteral("labelReference"));
    ASSERT_TRUE(reference && label);
    EXPECT_EQ(sent([&] { reference->setValue(-7); }), "27 19 00 03 50 01");
    EXPECT_EQ(label->text(), QStringLiteral("-3.5 db"));
    EXPECT_EQ(sent([&] { reference->setValue(7); }), "27 19 00 03 50 00");

    // While the scope shows the sub band, its controls address the sub scope
    // (the dynamic shift alone always addresses the main one).
    auto *span = w->findChild<QPushButton *>(QStringLiteral("buttonSpan100"));
    auto *speed = w->findChild<QPushButton *>(QStringLiteral("buttonScopeSpeed2"));
    auto *scroll = w->findChild<QCheckBox *>(QStringLiteral("checkScopeScroll"));
    ASSERT_TRUE(span && speed && scroll);
    engine->newDataFromTrx_2(QByteArray::fromHex("271201"));  // the sub band shown
    engine->newDataFromTrx_2(QByteArray::fromHex("27140101"));  // sub scope: fixed edges
    ASSERT_TRUE(engine->state().scopeSubIsActive);
    EXPECT_FALSE(scroll->isChecked());
    EXPECT_EQ(sent([&] { reference->setValue(0); }), "27 19 01 00 00 00");
    EXPECT_EQ(sent([&] { span->click(); }), "27 15 01 00 50 00 00 00");
    EXPECT_EQ(sent([&] { speed->click(); }), "27 1a 01 02");
    scroll->click();
    ASSERT_FALSE(engine->queuedFrames().empty());
    const QByteArray &head = engine->queuedFrames().front();
    EXPECT_EQ(head.mid(4, head.size() - 5).toHex(' '), QByteArray("27 14 01 03")) << "the sub scope's mode + 2, at the head";
    engine->newDataFromTrx_2(QByteArray::fromHex("271200"));
    engine->newDataFromTrx_2(QByteArray::fromHex("27140000"));
    EXPECT_EQ(sent([&] { reference->setValue(7); }), "27 19 00 03 50 00");
    // The radio's report moves the slider without sending anything.
    EXPECT_EQ(sent([&] { engine->newDataFromTrx_2(QByteArray::fromHex("271900105001")); }), "");
    EXPECT_EQ(reference->value(), -21);
    EXPECT_EQ(label->text(), QStringLiteral("-10.5 db"));

    // The fixed-edge fields show the pairs the radio reported.
    engine->newDataFromTrx_2(QByteArray::fromHex("1A0502020000440100004601"));
    const auto edge = [&](int tag) { return w->findChild<QLabel *>(QStringLiteral("textEdge%1").arg(tag))->text(); };
    EXPECT_EQ(edge(1), QStringLiteral("144,000.0 kHz"));
    EXPECT_EQ(edge(2), QStringLiteral("146,000.0 kHz"));
    EXPECT_EQ(edge(3), QStringLiteral("No data"));
    controller.reset();
}

// The IC-7300's panel readouts follow the radio's replies without a scope
// window: filter width, AGC time, notch and reference level.
TEST_F(ScopeWindowTest, ic7300ReadoutsFollowTheRadioWithoutAScopeWindow)
{
    FakeCivRadio fake;
    icom::ui::IcomFullControllerWindow *w = start(fake, kScopeCases[2]);
    ASSERT_NE(w, nullptr);
    auto *feeder = dynamic_cast<IcomScopeFeeder *>(w->scopeHost());
    ASSERT_NE(feeder, nullptr);
    ASSERT_EQ(feeder->window(0), nullptr);
    icom::IcomEngine *engine = w->engine();
    const auto text = [&](const char *name) {
        auto *l = w->findChild<QLabel *>(QString::fromLatin1(name));
        return l ? l->text().toStdString() : std::string("(no label)");
    };
    engine->newDataFromTrx_2(QByteArray::fromHex("010101"));  // USB, filter 1
    struct Step {
        const char *reply, *label, *text;
    };
    const Step steps[] = {
        {"1A0309", "labelBandWidth", "Width: 500 Hz"}, {"1A0340", "labelBandWidth", "Width: 3.6 kHz"},
        {"1A0405", "labelAgc", "AGC: 0.8 s"},          {"1A0400", "labelAgc", "AGC: Off"},
        {"164800", "labelNotch", "Notch: Off"},        {"164801", "labelNotch", ""},
        {"140D0138", "labelNotch", "MN: 1700 Hz"},     {"164101", "labelNotch", "Notch: Auto"},
        {"271900105001", "labelReference", "-10.5 db"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.reply);
        engine->newDataFromTrx_2(QByteArray::fromHex(s.reply));
        if (*s.text) {
            EXPECT_EQ(text(s.label), s.text);
        }
    }

    // The scope tab follows the reported mode without sending; the
    // operator's tab keeps the reported scroll setting.
    auto *tab = w->findChild<QTabBar *>(QStringLiteral("tabScope"));
    ASSERT_NE(tab, nullptr);
    const size_t before = engine->queuedFrames().size();
    engine->newDataFromTrx_2(QByteArray::fromHex("27140003"));
    EXPECT_EQ(tab->currentIndex(), 0);
    engine->newDataFromTrx_2(QByteArray::fromHex("27140002"));
    EXPECT_EQ(tab->currentIndex(), 1);
    EXPECT_EQ(engine->queuedFrames().size(), before) << "a reported mode asks for nothing";
    tab->setCurrentIndex(0);
    ASSERT_FALSE(engine->queuedFrames().empty());
    const QByteArray &f = engine->queuedFrames().front();
    EXPECT_EQ(f.mid(4, f.size() - 5).toHex(' '), QByteArray("27 14 00 03")) << "fixed with scroll, at the head";
    controller.reset();
}

// The radio's grid report moves the grid slider and its number, and sends
// nothing back; another model's item number leaves them alone.
TEST_F(ScopeWindowTest, gridSliderFollowsTheRadiosGridReport)
{
    struct Case {
        int scopeCase;
        const char *report, *otherItem;
    };
    const Case cases[] = {
        {1, "1A05018602", "1A05011001"},  // IC-705, item 0186
        {2, "1A05011002", "1A05018601"},  // IC-7300, item 0110
        {0, "1A05020002", "1A05011001"},  // IC-9700, item 0200
        {3, "1A05017802", "1A05011001"},  // IC-7610, item 0178
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(kScopeCases[c.scopeCase].title);
        FakeCivRadio fake;
        icom::ui::IcomFullControllerWindow *w = start(fake, kScopeCases[c.scopeCase]);
        ASSERT_NE(w, nullptr);
        icom::IcomEngine *engine = w->engine();
        auto *slider = w->findChild<QSlider *>(QStringLiteral("sliderGrid"));
        auto *label = w->findChild<QLabel *>(QStringLiteral("labelGrid"));
        ASSERT_TRUE(slider && label);
        const size_t before = engine->queuedFrames().size();
        engine->newDataFromTrx_2(QByteArray::fromHex(c.report));
        EXPECT_EQ(slider->value(), 3);
        EXPECT_EQ(label->text(), QStringLiteral("3"));
        EXPECT_EQ(engine->queuedFrames().size(), before) << "a report is not sent back";
        engine->newDataFromTrx_2(QByteArray::fromHex(c.otherItem));
        EXPECT_EQ(slider->value(), 3);
        controller.reset();
    }
}

// The IC-705's filter readout: FM and DV widths come from the filter number
// alone, before the radio ever reported a width index.
TEST_F(ScopeWindowTest, ic705FilterWidthShowsWithoutAWidthReportInFmAndDv)
{
    FakeCivRadio fake;
    icom::ui::IcomFullControllerWindow *w = start(fake, kScopeCases[1]);
    ASSERT_NE(w, nullptr);
    icom::IcomEngine *engine = w->engine();
    auto *width = w->findChild<QLabel *>(QStringLiteral("labelFilterWidth"));
    ASSERT_NE(width, nullptr);
    struct Step {
        const char *reply, *text;
    };
    const Step steps[] = {
        {"2600050002", "Width: 10.0 kHz"},  // FM, filter 2
        {"2600170003", "Width: 7.0 kHz"},   // DV, filter 3
        {"1A0312", "Width: 7.0 kHz"},       // a width index changes nothing in DV
        {"2600010001", "Width: 800 Hz"},    // USB with that index
    };
    for (const Step &st : steps) {
        SCOPED_TRACE(st.reply);
        engine->newDataFromTrx_2(QByteArray::fromHex(st.reply));
        EXPECT_EQ(width->text(), QString::fromLatin1(st.text));
    }
    controller.reset();
}

TEST_F(ScopeWindowTest, scopeSectionKeysReachTheRadioAndShowItsAnswers)
{
    using icom::ui::IcomLamp;
    FakeCivRadio fake;
    icom::ui::IcomFullControllerWindow *w = start(fake, kScopeCases[3]);
    ASSERT_NE(w, nullptr);
    auto *feeder = dynamic_cast<IcomScopeFeeder *>(w->scopeHost());
    ASSERT_NE(feeder, nullptr);
    icom::IcomEngine *engine = w->engine();
    const auto has = [&](const char *hex) { return runUntil([&] { return fake.commands.contains(QLatin1String(hex)); }, 3000); };

    // Grid slider: value − 1 in the model's item.
    w->findChild<QSlider *>(QStringLiteral("sliderGrid"))->setValue(3);
    EXPECT_TRUE(has("1A 05 01 78 02"));

    // Scroll box: the reported mode + 2, per scope.
    engine->newDataFromTrx_2(QByteArray::fromHex("27140101"));
    auto *scrollSub = w->findChild<QCheckBox *>(QStringLiteral("checkScopeScrollSub"));
    ASSERT_NE(scrollSub, nullptr);
    scrollSub->click();
    EXPECT_TRUE(has("27 14 01 03"));

    // Dynamic shift: nothing in centre mode; in centre mode with scroll the
    // VFO goes a fifth of the span down and back, around 27 14 00 00 / 02.
    fake.freqA = 7030.0;
    fake.setSweepRate(30);
    feeder->open(0);
    ASSERT_TRUE(runUntil([&] { return feeder->window(0)->scopeEndFrequency() > 0 && engine->state().activeFrequency == 7030.0; }, 5000));
    fake.setSweepRate(0);
    auto *shiftDown = w->findChild<QPushButton *>(QStringLiteral("buttonScopeDynamicShift2"));
    ASSERT_NE(shiftDown, nullptr);
    engine->newDataFromTrx_2(QByteArray::fromHex("27140000"));
    shiftDown->click();
    QTest::qWait(100);
    EXPECT_FALSE(fake.commands.contains(QStringLiteral("27 14 00 00")));
    engine->newDataFromTrx_2(QByteArray::fromHex("27140002"));
    QList<double> dials;
    QObject::connect(&fake, &FakeCivRadio::stateChanged, &fake, [&] {
        if (dials.isEmpty() || dials.last() != fake.freqA)
            dials << fake.freqA;
    });
    shiftDown->click();
    EXPECT_TRUE(has("27 14 00 02"));
    EXPECT_TRUE(runUntil([&] { return dials.size() >= 2 && dials.last() == 7030.0; }, 3000));
    ASSERT_FALSE(dials.isEmpty());
    EXPECT_DOUBLE_EQ(dials.first(), 7030.0 - 50.0 / 5) << "a fifth of the 50 kHz span below the centre";

    // Span keys set the span at once, before the radio's report.
    w->findChild<QPushButton *>(QStringLiteral("buttonSpan2000"))->click();
    EXPECT_DOUBLE_EQ(engine->state().scopeSpanKHz, 200.0);

    // Span key: yellow once pushed, green when the radio reports that span.
    auto *span = w->findChild<QPushButton *>(QStringLiteral("buttonSpan500"));
    auto *other = w->findChild<QPushButton *>(QStringLiteral("buttonSpan1000"));
    span->click();
    EXPECT_EQ(icom::ui::lampOf(span), IcomLamp::Yellow);
    engine->newDataFromTrx_2(QByteArray::fromHex("2715000050020000"));
    EXPECT_EQ(icom::ui::lampOf(span), IcomLamp::Green);
    EXPECT_EQ(icom::ui::lampOf(other), IcomLamp::Grey);

    // The radio's own scope display and dual scope toggle from what it reported.
    auto *display = w->findChild<QPushButton *>(QStringLiteral("buttonScopeDisplay"));
    auto *dual = w->findChild<QPushButton *>(QStringLiteral("buttonScopeDual"));
    ASSERT_TRUE(display && dual);
    display->click();
    EXPECT_TRUE(has("27 10 01"));
    EXPECT_EQ(icom::ui::lampOf(display), IcomLamp::Yellow);
    engine->newDataFromTrx_2(QByteArray::fromHex("271001"));
    EXPECT_EQ(icom::ui::lampOf(display), IcomLamp::Green);
    engine->newDataFromTrx_2(QByteArray::fromHex("271301"));
    dual->click();
    EXPECT_TRUE(has("27 13 00"));
    engine->newDataFromTrx_2(QByteArray::fromHex("271300"));
    EXPECT_EQ(icom::ui::lampOf(dual), IcomLamp::Grey);

    // Passband texts: CW with a 1200 Hz filter and both PBT centred.
    engine->newDataFromTrx_2(QByteArray::fromHex("2600030001"));
    engine->newDataFromTrx_2(QByteArray::fromHex("1A0316"));
    auto *width = w->findChild<QLabel *>(QStringLiteral("labelBandWidthMain"));
    auto *shift = w->findChild<QLabel *>(QStringLiteral("labelShiftMain"));
    ASSERT_TRUE(width && shift);
    // Read at once: the fake's own reports would bring its mode back.
    EXPECT_EQ(width->text(), QStringLiteral("Width: 1200 Hz"));
    EXPECT_EQ(shift->text(), QStringLiteral("Shift: -300 Hz"));
    controller.reset();
}

// Each IC-7610 receiver has its own filter, twin PBT and mode: its width
// and shift texts and its passband on the scope are its own, whichever
// receiver is selected.
TEST_F(ScopeWindowTest, ic7610EachReceiverShowsItsOwnPassband)
{
    FakeCivRadio fake;
    icom::ui::IcomFullControllerWindow *w = start(fake, kScopeCases[4]);
    ASSERT_NE(w, nullptr);
    auto *feeder = dynamic_cast<IcomScopeFeeder *>(w->scopeHost());
    ASSERT_NE(feeder, nullptr);
    icom::IcomEngine *engine = w->engine();
    fake.freqA = fake.freqB = 7030.0;
    fake.setSweepRate(30);
    feeder->open(1);
    WinIC9700_Scope_Controller *scope = feeder->window(1);
    ASSERT_NE(scope, nullptr);
    ASSERT_TRUE(runUntil([&] { return scope->scopeEndFrequency() > 0; }, 5000));
    fake.setSweepRate(0);
    const auto text = [&](const char *name) {
        auto *l = w->findChild<QLabel *>(QLatin1String(name));
        return l ? l->text() : QStringLiteral("(no label)");
    };
    // Main: CW, 1200 Hz filter, PBT centred. Sub: USB, 3000 Hz filter, the
    // inner PBT five steps up (250 Hz narrower, 125 Hz higher).
    for (const char *selected : {"07D200", "07D201"}) {
        SCOPED_TRACE(selected);
        // Read at once: the fake's own reports would bring its state back.
        for (const char *reply : {selected, "2600030001", "2601010001", "29001A0316", "290014070128", "290014080128",
                                  "29011A0334", "290114070150", "290114080128", "25010000030700"})
            engine->newDataFromTrx_2(QByteArray::fromHex(reply));
        EXPECT_EQ(text("labelBandWidthMain"), QStringLiteral("Width: 1200 Hz"));
        EXPECT_EQ(text("labelShiftMain"), QStringLiteral("Shift: -300 Hz"));
        EXPECT_EQ(text("labelBandWidthSub"), QStringLiteral("Width: 2750 Hz"));
        EXPECT_EQ(text("labelShiftSub"), QStringLiteral("Shift: +125 Hz"));
        const MarkerPlaces p = scope->markerPlaces();
        ASSERT_TRUE(p.mainPass.shown && p.subPass.shown);
        EXPECT_NEAR(p.subPass.width / p.mainPass.width, 2.75 / 1.2, 1e-9);
    }
    controller.reset();
}

// The IC-7610 sub scope's reference level is its own: its slider and
// label follow the radio's sub answers, and its automatic reference steps
// from that level, not from the main scope's.
TEST_F(ScopeWindowTest, ic7610SubScopeReferenceIsItsOwn)
{
    platform::UserDefaults::standard().setBool(QStringLiteral("IC7610_AutoReference_Sub"), true);
    FakeCivRadio fake;
    fake.dualWatch = true;
    icom::ui::IcomFullControllerWindow *w = start(fake, kScopeCases[4]);
    ASSERT_NE(w, nullptr);
    auto *feeder = dynamic_cast<IcomScopeFeeder *>(w->scopeHost());
    ASSERT_NE(feeder, nullptr);
    icom::IcomEngine *engine = w->engine();
    ASSERT_TRUE(runUntil([&] { return engine->state().dualWatchIsOn; }, 3000));
    for (const char *reply : {"271900100001", "271901050000"})
        engine->newDataFromTrx_2(QByteArray::fromHex(reply));
    auto *main = w->findChild<QSlider *>(QStringLiteral("sliderReference"));
    auto *sub = w->findChild<QSlider *>(QStringLiteral("sliderReference_Sub"));
    auto *subLabel = w->findChild<QLabel *>(QStringLiteral("labelReference_Sub"));
    ASSERT_TRUE(main && sub && subLabel);
    EXPECT_EQ(main->value(), -20);
    EXPECT_EQ(sub->value(), 10);
    EXPECT_EQ(subLabel->text(), QStringLiteral("+5.0 db"));
    // The fake's floor has no zero points: the level goes down 1.5 dB from +5.0.
    fake.freqA = fake.freqB = 7030.0;
    fake.setSweepRate(30);
    feeder->open(1);
    EXPECT_TRUE(runUntil([&] { return !fake.commands.filter(QStringLiteral("27 19 01")).isEmpty(); }, 5000));
    fake.setSweepRate(0);
    const QStringList sent = fake.commands.filter(QStringLiteral("27 19 01"));
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first(), QStringLiteral("27 19 01 03 50 00"));

    // The sub scope's speed keys show the sub scope's answer.
    auto *slowSub = w->findChild<QPushButton *>(QStringLiteral("buttonScopeSpeedSub2"));
    auto *slowMain = w->findChild<QPushButton *>(QStringLiteral("buttonScopeSpeed2"));
    ASSERT_TRUE(slowSub && slowMain);
    slowSub->click();
    EXPECT_EQ(icom::ui::lampOf(slowSub), icom::ui::IcomLamp::Yellow);
    for (const char *reply : {"271A0100", "271A0102"})
        engine->newDataFromTrx_2(QByteArray::fromHex(reply));
    EXPECT_EQ(icom::ui::lampOf(slowSub), icom::ui::IcomLamp::Green);
    EXPECT_EQ(icom::ui::lampOf(slowMain), icom::ui::IcomLamp::Grey);
    controller.reset();
}

// The IC-9700 reports the filter of the selected band only: selecting the
// sub band leaves the main band's passband unknown, and the scope drops it,
// unless the satellite refresh keeps reading the other band.
TEST_F(ScopeWindowTest, ic9700SubBandSelectedDropsTheMainPassbandUnlessRefreshed)
{
    FakeCivRadio fake;
    icom::ui::IcomFullControllerWindow *w = start(fake, kScopeCases[0]);
    ASSERT_NE(w, nullptr);
    auto *feeder = dynamic_cast<IcomScopeFeeder *>(w->scopeHost());
    ASSERT_NE(feeder, nullptr);
    icom::IcomEngine *engine = w->engine();
    fake.freqA = 145500.0;
    fake.setSweepRate(30);
    feeder->open(0);
    WinIC9700_Scope_Controller *scope = feeder->window(0);
    ASSERT_NE(scope, nullptr);
    ASSERT_TRUE(runUntil([&] { return scope->scopeEndFrequency() > 0; }, 5000));
    fake.setSweepRate(0);
    const auto feed = [&](std::initializer_list<const char *> replies) {
        for (const char *reply : replies)
            engine->newDataFromTrx_2(QByteArray::fromHex(reply));
    };
    for (const bool refresh : {false, true}) {
        SCOPED_TRACE(refresh ? "satellite refresh" : "no refresh");
        // Read at once: the fake's own reports would bring its state back.
        feed({"07D200", "1A0340"});
        ASSERT_TRUE(scope->markerPlaces().mainPass.shown);
        if (refresh) {
            feed({"165A01"});
            engine->setSatRefresh(true);
        }
        feed({"07D201", "1A0320"});
        EXPECT_EQ(scope->markerPlaces().mainPass.shown, refresh);
        engine->setSatRefresh(false);
        feed({"165A00"});
    }
    controller.reset();
}

TEST_F(ScopeWindowTest, ic9700SubScopeFramesShowTheSubBandsSpan)
{
    // The IC-9700 has one scope that the radio switches between its bands:
    // a header for the sub band (byte 2 = 01) brings that band's span.
    FakeCivRadio fake;
    icom::ui::IcomFullControllerWindow *w = start(fake, kScopeCases[0]);
    ASSERT_NE(w, nullptr);
    auto *feeder = dynamic_cast<IcomScopeFeeder *>(w->scopeHost());
    ASSERT_NE(feeder, nullptr);
    w->findChild<QPushButton *>(QStringLiteral("buttonScopeOn"))->click();
    WinIC9700_Scope_Controller *scope = feeder->window(0);
    ASSERT_NE(scope, nullptr);
    ASSERT_TRUE(runUntil([&] { return scope->isVisible(); }));
    // One single-frame sweep in centre mode: scope, centre (BCD, Hz), half span.
    const auto sweep = [](const char *scopeByte, const char *centre, const char *half) {
        return QByteArray::fromHex(QByteArray("27 00 ") + scopeByte + " 01 01 00 " + centre + " " + half + " 00")
               + QByteArray(475, char(40));
    };
    struct Case {
        const char *what, *scopeByte, *centre, *half, *title, *perDiv;
        double start, end;
    };
    const Case cases[] = {
        {"main band", "00", "00 00 50 45 01", "00 50 02 00 00", "IC-9700 Main Scope", "5 kHz/div", 145475.0, 145525.0},
        {"sub band", "01", "00 00 10 35 04", "00 00 05 00 00", "IC-9700 Sub Scope", "10 kHz/div", 435050.0, 435150.0},
        {"sub band, narrower", "01", "00 00 10 35 04", "00 50 00 00 00", "IC-9700 Sub Scope", "1 kHz/div", 435095.0, 435105.0},
        {"main band again", "00", "00 00 50 45 01", "00 50 02 00 00", "IC-9700 Main Scope", "5 kHz/div", 145475.0, 145525.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        w->engine()->newDataFromTrx_2(sweep(c.scopeByte, c.centre, c.half));
        EXPECT_TRUE(runUntil([&] { return scope->scopeStartFrequency() == c.start; }, 3000)) << scope->scopeStartFrequency();
        EXPECT_DOUBLE_EQ(scope->scopeEndFrequency(), c.end);
        EXPECT_EQ(scope->khzPerDivLabel()->text(), QString::fromLatin1(c.perDiv));
        EXPECT_EQ(scope->windowTitle(), QString::fromLatin1(c.title));
    }
    controller.reset();
}

TEST_F(ScopeWindowTest, aScopeOpenWhenTheRadioGoesComesBackNextTime)
{
    const QString key = QStringLiteral("IC9700_ScopeIsOpen");
    platform::UserDefaults::standard().removeObject(key);
    {
        FakeCivRadio fake;
        icom::ui::IcomFullControllerWindow *w = start(fake, kScopeCases[0]);
        ASSERT_NE(w, nullptr);
        w->findChild<QPushButton *>(QStringLiteral("buttonScopeOn"))->click();
        ASSERT_TRUE(runUntil([&] {
            auto *f = dynamic_cast<IcomScopeFeeder *>(w->scopeHost());
            return f && f->window(0) && f->window(0)->isVisible();
        }));
        controller.reset();
        settle(50);
        EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(key)) << "stored as the radio goes";
    }
    FakeCivRadio fake;
    icom::ui::IcomFullControllerWindow *w = start(fake, kScopeCases[0]);
    ASSERT_NE(w, nullptr);
    auto *feeder = dynamic_cast<IcomScopeFeeder *>(w->scopeHost());
    ASSERT_NE(feeder, nullptr);
    EXPECT_TRUE(runUntil([&] { return feeder->window(0) && feeder->window(0)->isVisible(); })) << "open again";
    feeder->window(0)->close();
    controller.reset();
    settle(50);
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(key)) << "closed before the radio went";
}

// A link that starts while a scope window is open (a radio that answers
// late at the program's start, or one that comes back) empties the send
// queue: the scope's switch-on must go out again, or no sweep ever comes and
// clicks into the scope never tune.
TEST_F(ScopeWindowTest, anOpenScopeHasItsOutputSwitchedOnWhenTheLinkStartsAgain)
{
    FakeCivRadio fake;
    icom::ui::IcomFullControllerWindow *w = start(fake, kScopeCases[3]);
    ASSERT_NE(w, nullptr);
    fake.setSweepRate(30);
    auto *feeder = dynamic_cast<IcomScopeFeeder *>(w->scopeHost());
    ASSERT_NE(feeder, nullptr);
    w->findChild<QPushButton *>(QStringLiteral("buttonScopeOn"))->click();
    ASSERT_TRUE(runUntil([&] { return fake.scopeOutput; })) << "the output is switched on";
    auto *engine = dynamic_cast<icom::IcomEngine *>(controller->usedTrx());
    ASSERT_NE(engine, nullptr);
    engine->deinitTrx();
    ASSERT_TRUE(runUntil([&] { return !fake.scopeOutput; })) << "switched off as the link ends";
    // Queued before the start, and dropped by it.
    feeder->open(0);
    engine->initTrx();
    // The start's own frames go first, each waiting for its answer.
    EXPECT_TRUE(runUntil([&] { return fake.scopeOutput; }, 10000)) << "switched on again once the link has started";
    WinIC9700_Scope_Controller *scope = feeder->window(0);
    ASSERT_NE(scope, nullptr);
    const quint64 before = scope->amplitude()->sweepsShown();
    EXPECT_TRUE(runUntil([&] { return scope->amplitude()->sweepsShown() >= before + 5; }, 5000))
        << "sweeps are drawn again";
    controller.reset();
}

// The automatic reference goes on from the level it set last, one step a
// sweep, and its slider shows it, while the radio reports nothing new.
TEST_F(ScopeWindowTest, automaticReferenceStepsOnFromItsOwnLevel)
{
    platform::UserDefaults::standard().setBool(QStringLiteral("IC9700_AutoReference"), true);
    FakeCivRadio fake;
    icom::ui::IcomFullControllerWindow *w = start(fake, kScopeCases[0]);
    ASSERT_NE(w, nullptr);
    auto *feeder = dynamic_cast<IcomScopeFeeder *>(w->scopeHost());
    ASSERT_NE(feeder, nullptr);
    icom::IcomEngine *engine = w->engine();
    feeder->open(0);
    ASSERT_TRUE(runUntil([&] { return feeder->window(0) && feeder->window(0)->isVisible(); }));
    auto *slider = w->findChild<QSlider *>(QStringLiteral("sliderReference"));
    auto *label = w->findChild<QLabel *>(QStringLiteral("labelReference"));
    ASSERT_TRUE(slider && label);
    engine->newDataFromTrx_2(QByteArray::fromHex("271900010000"));  // the radio reads +1.0 dB
    ASSERT_EQ(engine->state().referenceLevel, 1.0);
    // Single-frame sweeps with no point at the bottom of the scale: each lowers the level 0.5 dB.
    const QByteArray sweep = QByteArray::fromHex("27 00 00 01 01 00 00 00 50 45 01 00 50 02 00 00 00") + QByteArray(475, char(40));
    const auto sentFor = [&] {
        const size_t before = engine->queuedFrames().size();
        engine->newDataFromTrx_2(sweep);
        QStringList out;
        for (size_t i = before; i < engine->queuedFrames().size(); ++i) {
            const QByteArray &f = engine->queuedFrames()[i];
            if (f.mid(4, 2) == QByteArray::fromHex("2719"))
                out << QString::fromLatin1(f.mid(4, f.size() - 5).toHex(' '));
        }
        return out.join(u'|');
    };
    EXPECT_EQ(sentFor(), QStringLiteral("27 19 00 00 50 00"));
    EXPECT_EQ(sentFor(), QStringLiteral("27 19 00 00 00 00"));
    EXPECT_EQ(sentFor(), QStringLiteral("27 19 00 00 50 01"));
    EXPECT_EQ(slider->value(), -1);
    EXPECT_EQ(label->text(), QStringLiteral("-0.5 db"));
    // A level the radio reports (its own knob) is where the next step starts.
    engine->newDataFromTrx_2(QByteArray::fromHex("271900050001"));
    EXPECT_EQ(sentFor(), QStringLiteral("27 19 00 05 50 01"));
    controller.reset();
    platform::UserDefaults::standard().removeObject(QStringLiteral("IC9700_AutoReference"));
}

TEST(ScopeTraceFills, theReusedImageShowsEachSweepWhole)
{
    // Sweeps that move up and down, and the peak above them: the image taken
    // again from two sweeps back shows nothing of the older sweeps.
    ViewAmplitude view;
    view.resize(300, 120);
    QPalette pal = view.palette();
    pal.setColor(QPalette::Window, QColor(20, 20, 28));
    view.setPalette(pal);
    view.setColors(Qt::white, QColor(100, 100, 180), QColor(200, 200, 200), QColor(128, 128, 128));
    view.setMaxDb(80);
    view.setDynamicRange(60);
    view.setAverage(1);
    quint32 seed = 7;
    const auto noise = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 16) & 0x7FFF) / 32768.0;
    };
    for (int sweep = 0; sweep < 12; ++sweep) {
        SCOPED_TRACE(sweep);
        QVector<double> levels(475);
        for (int i = 0; i < levels.size(); ++i)
            levels[i] = (sweep % 3 == 2 ? 0.1 : 0.4) * noise() + (i == 200 + sweep * 5 ? 0.5 : 0.0);
        const quint64 before = view.sweepsShown();
        view.newBins(levels);
        ASSERT_TRUE(test::waitUntil([&] { return view.sweepsShown() > before; }));
        QImage whole(view.fillImage().size(), QImage::Format_RGB32);
        ViewAmplitude::paintFills(whole, view.paths(),
                                  {QColor(20, 20, 28).rgb(), QColor(100, 100, 180).rgb(), QColor(128, 128, 128).rgb(),
                                   QColor(Qt::white).rgb(), QColor(200, 200, 200).rgb()});
        ASSERT_EQ(view.fillImage().size(), QSize(300, 120));
        EXPECT_TRUE(view.fillImage() == whole);
        // A low sweep under the held peak shows all five: background, both areas, both outlines.
        if (sweep % 3 != 2)
            continue;
        QSet<QRgb> seen;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                seen.insert(whole.pixel(x, y) | 0xFF000000u);
        EXPECT_EQ(seen.size(), 5) << "colours in the picture";
    }
}

TEST(ScopeTraceFills, aPeakBelowTheTraceIsHiddenUnderItsFill)
{
    // Peaks sink while older sweeps still lift the mean: where the held peak
    // lies under the trace, the trace's fill covers the peak outline.
    const int w = 100, h = 100;
    const auto outline = [&](double lowY, double highY) {
        QVector<QPointF> pts;
        for (int x = 0; x <= w; x += 5)
            pts << QPointF(x, x < w / 2 ? lowY : highY);
        pts << QPointF(w, -1) << QPointF(-1, -1);
        return pts;
    };
    AmplitudePaths paths;
    paths.trace = outline(70, 70);
    paths.peak = outline(40, 90);  // under the trace on the left, above it on the right
    const AmplitudeColors colors{QColor(20, 20, 28).rgb(), QColor(100, 100, 180).rgb(), QColor(128, 128, 128).rgb(),
                                 QColor(Qt::white).rgb(), QColor(200, 200, 200).rgb()};
    QImage image(w, h, QImage::Format_RGB32);
    ViewAmplitude::paintFills(image, paths, colors);
    const auto count = [&](int x0, int x1, QRgb colour) {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = x0; x < x1; ++x)
                n += (image.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u);
        return n;
    };
    EXPECT_EQ(count(0, w / 2 - 5, colors.peakLine), 0) << "peak outline inside the trace's fill";
    EXPECT_EQ(count(0, w / 2 - 5, colors.peakFill), 0);
    EXPECT_GT(count(w / 2 + 5, w, colors.peakLine), 0) << "a peak above the trace keeps its outline";
    EXPECT_GT(count(w / 2 + 5, w, colors.peakFill), 0);
}

} // namespace
} // namespace tvk::rig::scope::ui
