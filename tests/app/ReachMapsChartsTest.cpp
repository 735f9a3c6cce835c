// Maps, sun and chart windows as the operator reaches them: the Window
// menu's items, the Logbook menu's chart items and the logging window's map
// panel after a callbook answer.
#include "ReachFixture.h"

#include "maps/SunTables.h"
#include "maps/ui/StationMapPanel.h"
#include "services/CallbookTestDoubles.h"
#include "logbook/LogAnswerServices.h"
#include "logbook/LogbookServices.h"
#include "charts/ui/ChartViews.h"
#include "maps/ui/GrayLine_Controller.h"
#include "maps/ui/WinCurrentGrayline.h"
#include "maps/ui/WinSunTimes_Controller.h"
#include "maps/ui/WinSun_Controller.h"
#include "maps/ui/Win_Dxcc_Map_Controller.h"
#include "maps/ui/Win_Weather_Controller.h"

#include "platform/AtomicFile.h"
#include "platform/Queues.h"
#include "support/MainLoopWatch.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <QFile>

namespace tvk::test::reach {

TEST_F(ReachProgram, MapAndSunWindowsOpenFromTheWindowMenu)
{
    // The entity list of the DXCC map comes from the services the program
    // installs at start.
    app::installAreaServices();
    auto &d = platform::UserDefaults::standard();
    d.setString("HamQslUrl", "http://127.0.0.1:1/solar101sc.php?back=transparent");
    d.setString("NetatmoApiHost", "http://127.0.0.1:1");
    maps::Win_Weather_Controller::setUrlOpener([](const QUrl &) {});
    const std::pair<const char *, const char *> items[] = {
        {"menuWindowGrayline", "winGrayLineController"}, {"menuWinDxInGrayline", "winDxInGrayline"},
        {"menuWindowDxccMap", "winDxMapCtrlr"},          {"menuWinSun", "winSunCtrler"},
        {"menuWinCalculations", "winCalculationsCtrler"}, {"menuWindowNetatmoWeather", "winNetAtmoWeather"},
    };
    for (const auto &[action, slot] : items) {
        choose(action);
        EXPECT_NE(delegate->window(QLatin1String(slot)), nullptr) << slot;
    }
    EXPECT_TRUE(qobject_cast<maps::GrayLine_Controller *>(delegate->window("winGrayLineController")));
    EXPECT_TRUE(qobject_cast<maps::WinCurrentGrayline *>(delegate->window("winDxInGrayline")));
    auto *dxccMap = qobject_cast<maps::Win_Dxcc_Map_Controller *>(delegate->window("winDxMapCtrlr"));
    ASSERT_TRUE(dxccMap);
    // The lists are read off the main thread.
    ASSERT_TRUE(test::waitUntil([&] { return dxccMap->backgroundListsReady(); }));
    // Every current entity has its marker; Japan, confirmed on paper, is green.
    ASSERT_GT(dxccMap->dxAnnotations.size(), 300);
    for (const auto &a : dxccMap->dxAnnotations) {
        if (a->title() == "JA") {
            EXPECT_EQ(a->tintColor(), QColor(52, 199, 89));
        } else if (a->title() == "DL") {
            EXPECT_EQ(a->tintColor(), QColor(255, 59, 48));
        }
    }
    EXPECT_FALSE(dxccMap->mapView->clusters().isEmpty());
    if (!qEnvironmentVariableIsEmpty("TAVRIKON_SCREENSHOTS"))
        dxccMap->grab().save(qEnvironmentVariable("TAVRIKON_SCREENSHOTS") + "/dxcc-map.png");
    EXPECT_TRUE(qobject_cast<maps::WinSun_Controller *>(delegate->window("winSunCtrler")));
    EXPECT_TRUE(qobject_cast<maps::WinSunTimes_Controller *>(delegate->window("winCalculationsCtrler")));
    EXPECT_TRUE(qobject_cast<maps::Win_Weather_Controller *>(delegate->window("winNetAtmoWeather")));
    // A released window goes when it closes and comes back new.
    QWidget *grayline = delegate->window("winGrayLineController");
    grayline->close();
    ASSERT_TRUE(test::waitUntil([&] { return delegate->window("winGrayLineController") == nullptr; }));
    choose("menuWindowGrayline");
    EXPECT_NE(delegate->window("winGrayLineController"), nullptr);
    maps::Win_Weather_Controller::setUrlOpener(nullptr);
    logbook::LogAnswerServices::setEntityDirectory(nullptr);
    logbook::LogAnswerServices::setClubLogRecordWriter(nullptr);
    logbook::LogbookServices::setSyncedBackend(nullptr);
    logbook::MediaServices::setSyncedMediaBackend(nullptr);
}

// The own-area sheet left without OK (Escape or its close box) keeps
// nothing of its edits: the table's places are the stored ones, which the
// map window reads too, also when the sheet is opened again.
TEST_F(ReachProgram, OwnAreasSheetClosedWithoutOkKeepsTheStoredList)
{
    app::installAreaServices();
    QFile::remove(maps::ownAreasPath());
    choose("menuWinDxInGrayline");
    auto *w = qobject_cast<maps::WinCurrentGrayline *>(delegate->window("winDxInGrayline"));
    ASSERT_TRUE(w);
    const maps::SunDataList stored = maps::loadOwnAreas();
    ASSERT_FALSE(stored.isEmpty());
    ASSERT_EQ(w->ownDataArray, stored);

    w->buttonAreasPushed();
    w->buttonAddPushed();
    ASSERT_TRUE(w->setOwnAreaValue(int(stored.size()), "area", "Unsaved"));
    w->winConfig->reject();
    EXPECT_EQ(w->ownDataArray, stored);
    EXPECT_EQ(maps::loadOwnAreas(), stored);
    EXPECT_TRUE(w->timerUpdate->isActive());
    w->buttonAreasPushed();
    EXPECT_EQ(w->tableOwnArray->rowCount(), int(stored.size()));

    // With OK the same edit is kept and stored.
    w->buttonAddPushed();
    ASSERT_TRUE(w->setOwnAreaValue(int(stored.size()), "area", "Saved"));
    w->buttonOkayPushed();
    ASSERT_EQ(w->ownDataArray.size(), stored.size() + 1);
    EXPECT_EQ(maps::loadOwnAreas(), w->ownDataArray);
    // Also from the disk, once the job has written it.
    ASSERT_TRUE(platform::drainQueues(std::chrono::seconds(60)));
    EXPECT_EQ(maps::loadOwnAreas(), w->ownDataArray);
    QFile::remove(maps::ownAreasPath());
}

// On a busy disk the syncs of the own-area list and of the grayline
// window's map image take their time: the program goes on meanwhile, and
// the files are there once the disk has answered.
TEST_F(ReachProgram, OwnAreasAndTheGraylineImageOnABusyDiskLeaveTheProgramGoing)
{
    app::installAreaServices();
    constexpr int kSyncMs = 1200;
    const QString appDir = platform::getApplicationDirectory();
    for (const QString &png : QDir(appDir).entryList({"*.png"}, QDir::Files))
        QFile::remove(QDir(appDir).filePath(png));
    QFile::remove(maps::ownAreasPath());
    const auto stored = [] {
        QFile f(maps::ownAreasPath());
        return f.open(QIODevice::ReadOnly) ? maps::unarchiveOwnAreas(f.readAll()) : std::nullopt;
    };
    const auto cachedImages = [&] { return QDir(appDir).entryList({"*.png"}, QDir::Files); };
    const struct {
        const char *what;
        std::function<void()> act;
        std::function<bool()> landed;
    } steps[] = {
        {"the grayline window", [this] { choose("menuWindowGrayline"); },
         [&] { return !cachedImages().isEmpty(); }},
        {"the places in the grayline", [this] { choose("menuWinDxInGrayline"); },
         [&] { return stored().has_value(); }},
        {"their own areas stored with OK",
         [this] {
             auto *w = qobject_cast<maps::WinCurrentGrayline *>(delegate->window("winDxInGrayline"));
             ASSERT_TRUE(w);
             w->buttonAreasPushed();
             w->buttonAddPushed();
             ASSERT_TRUE(w->setOwnAreaValue(int(w->ownDataArray.size()) - 1, "area", "Busy"));
             w->buttonOkayPushed();
             // The map reads the list just stored, also before the disk has answered.
             EXPECT_EQ(maps::loadOwnAreas(), w->ownDataArray);
         },
         [&] {
             const auto list = stored();
             return list && !list->isEmpty() && list->last().area == "Busy";
         }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        platform::delaySyncsForTests(std::chrono::milliseconds(kSyncMs));
        test::MainLoopWatch watch;
        step.act();
        const bool landed = test::waitUntil(step.landed, 60000);
        QTest::qWait(50);
        platform::delaySyncsForTests(std::chrono::milliseconds(0));
        ASSERT_TRUE(landed);
        std::printf("%s, a %d ms sync: longest stall %.1f ms\n", step.what, kSyncMs, watch.longestStallMs());
        EXPECT_LT(watch.longestStallMs(), kSyncMs / 3);
    }
    ASSERT_TRUE(platform::drainQueues(std::chrono::seconds(60)));
    QFile::remove(maps::ownAreasPath());
}

TEST_F(ReachProgram, LogbookChartsCountTheWholeLogbook)
{
    {
        // An imported phone QSO keeps its sideband as its mode; AM is a mode of its own.
        logbook::LogModel log(path);
        logbook::QsoList imported;
        for (QsoClass q : {reachQso("CC1CC", kReachT0.addSecs(180), "20m", "USB"),
                           reachQso("DD1DD", kReachT0.addSecs(240), "10m", "AM")}) {
            ASSERT_GE(log.saveNewQSOtoLog(q), 0);
            imported << q;
        }
        log.newQsosImported(imported);
    }
    for (const char *action : {"menuLogbookChartsBand", "menuLogbookChartsYearByBand", "menuLogbookChartsYearByMode"}) {
        ASSERT_TRUE(test::waitUntil([&] { return !w->chartsAreComputing(); }));
        choose(action);
    }
    ASSERT_TRUE(test::waitUntil([&] { return !w->chartsAreComputing(); }));
    QCoreApplication::processEvents();
    charts::ChartsHostWindowCtrl *band = nullptr, *yearBand = nullptr, *yearMode = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<charts::ChartsHostWindowCtrl *>(top)) {
            if (c->windowTitle() == "QSOs per band")
                band = c;
            else if (c->windowTitle() == "QSOs per year by band")
                yearBand = c;
            else if (c->windowTitle() == "QSOs per year by mode")
                yearMode = c;
        }
    ASSERT_TRUE(band && yearBand && yearMode);
    EXPECT_EQ(band->frameAutosaveName(), "Win-Charts_1");
    EXPECT_EQ(yearMode->frameAutosaveName(), "Win-Charts_6");
    ASSERT_TRUE(test::waitUntil([&] { return yearBand->rootView()->model()->data().size() == 15; }));
    EXPECT_EQ(yearBand->rootView()->block()->categories(), QStringList({"2024"}));
    // 2m FM, 20m CW, 40m SSB and 20m USB: two classes in 2024; 10m AM in none.
    ASSERT_TRUE(test::waitUntil([&] { return yearMode->rootView()->model()->data().size() == 2; }));
    qint64 perBand = 0, perYearAndBand = 0;
    for (const auto &p : band->rootView()->model()->data())
        perBand += p.count;
    for (const auto &p : yearBand->rootView()->model()->data())
        perYearAndBand += p.count;
    EXPECT_EQ(perBand, 4);
    EXPECT_EQ(perYearAndBand, 5);  // every mode counts per year and band
    // Chosen again: the same window.
    choose("menuLogbookChartsBand");
    int bandWindows = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<charts::ChartsHostWindowCtrl *>(top))
            bandWindows += c->windowTitle() == "QSOs per band";
    EXPECT_EQ(bandWindows, 1);
}

TEST_F(ReachProgram, MapPanelFollowsTheCallbookAnswer)
{
    maps::StationMapPanel *panel = w->mapPanel();
    ASSERT_NE(panel, nullptr);
    // The drawer as the operator sees it.
    w->winQrz()->show();
    QCoreApplication::processEvents();
    // The path starts at the own station, which an own locator places.
    panel->setOwnStation("DL1XYZ", "JO62QM");
    auto &nc = platform::NotificationCenter::defaultCenter();
    const QVariantMap where{{"latitude", 40.77}, {"longitude", -73.96}};
    nc.post(notif::NewDxLocationSet, QVariantList{where, "FN30", "W1AW"});
    ASSERT_TRUE(panel->dxAnnotation);
    EXPECT_EQ(panel->dxAnnotation->title(), "W1AW");
    QStringList titles;
    for (const auto &o : panel->mapView->overlays())
        titles << o->title();
    EXPECT_TRUE(titles.contains("Grid"));
    EXPECT_EQ(titles.size(), 2);  // the square and the path
    // The square of a 4-character locator: 2° × 1°, the view about 2° wide.
    for (const auto &o : panel->mapView->overlays())
        if (o->title() == "Grid") {
            EXPECT_DOUBLE_EQ(o->points().at(2).longitude - o->points().at(0).longitude, 2.0);
            EXPECT_DOUBLE_EQ(o->points().at(1).latitude - o->points().at(0).latitude, 1.0);
        }
    EXPECT_LT(panel->mapView->region().longitudeDelta, 6.0);
    const QPointF pin = panel->mapView->pointForCoordinate(panel->dxAnnotation->coordinate());
    EXPECT_TRUE(QRectF(panel->mapView->rect()).contains(pin));
    if (!qEnvironmentVariableIsEmpty("TAVRIKON_SCREENSHOTS"))
        w->winQrz()->grab().save(qEnvironmentVariable("TAVRIKON_SCREENSHOTS") + "/map-panel.png");
    // Only the country known: purple pin with its name, the path, no square.
    nc.post(notif::NewDxLocationSet, QVariantList{where, "United States"});
    EXPECT_EQ(panel->dxAnnotation->title(), "United States");
    EXPECT_EQ(panel->mapView->overlays().size(), 1);
    // Clearing the entry takes the station off the map.
    choose("menuLogClearAndResetFields");
    EXPECT_FALSE(panel->mapView->containsAnnotation(panel->dxAnnotation));
    EXPECT_TRUE(panel->mapView->overlays().isEmpty());
}

// Saved preferences (here a new own locator) reload the map panel: only the
// own station is left on it, at its new place; the station, its square and
// the path drawn from where the own station stood before are gone.
TEST_F(ReachProgram, SavedPreferencesLeaveOnlyTheOwnStationOnTheMap)
{
    maps::StationMapPanel *panel = w->mapPanel();
    ASSERT_NE(panel, nullptr);
    w->winQrz()->show();
    auto &nc = platform::NotificationCenter::defaultCenter();
    // As the preferences window saves: the logbook's setting, then the notice.
    const auto saveOwnLocator = [&](const QString &locator) {
        ASSERT_TRUE(logbook::LogModel(path).updatePrefs("mylocator", locator));
        nc.post(notif::MinorPrefsHaveChanged, QVariant());
        ASSERT_TRUE(test::waitUntil([&] { return panel->myLocator == locator; }));
    };
    saveOwnLocator("JO62QM");
    const QVariantMap where{{"latitude", 40.77}, {"longitude", -73.96}};
    nc.post(notif::NewDxLocationSet, QVariantList{where, "FN30", "W1AW"});
    ASSERT_TRUE(panel->dxAnnotation);
    ASSERT_EQ(panel->mapView->overlays().size(), 2);  // the square and the path
    saveOwnLocator("PM95TQ");
    EXPECT_TRUE(panel->mapView->overlays().isEmpty());
    EXPECT_FALSE(panel->mapView->containsAnnotation(panel->dxAnnotation));
    const QList<platform::GeoAnnotationPtr> left = panel->mapView->annotations();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first()->title(), "DL1XYZ");
    EXPECT_EQ(left.first()->subtitle(), "PM95TQ");
}

// The operator types over a call whose callbook answer is slow: the answer
// that comes after the next call was asked belongs to the call before, so
// the map keeps the station now entered, not the earlier one's position
// under the new call.
TEST_F(ReachProgram, LateCallbookAnswerLeavesTheMapToTheCallEntered)
{
    test::CallbookServer server([](const QByteArray &target) {
        const QByteArray call = target.mid(target.indexOf("callsign=") + 9).split('&').first();
        const QByteArray session = "<Session><Key>QRZKEY12345</Key></Session>";
        if (call == "K1XY") {
            test::CallbookReply r{200, "<QRZDatabase><Callsign><call>K1XY</call><fname>Bob</fname>"
                                       "<grid>FN42ab</grid></Callsign>" + session + "</QRZDatabase>"};
            r.delayMs = 1500;
            return r;
        }
        return test::CallbookReply{200, "<QRZDatabase><Session><Error>Not found: " + call
                                            + "</Error><Key>QRZKEY12345</Key></Session></QRZDatabase>"};
    });
    test::setUpCallbookAccount(services::CallbookService::QRZ, server.base(), "secret", "QRZKEY12345");
    w->callbookLookup = nullptr;  // the program's own callbook client
    w->checkUseXmlData->setChecked(true);
    w->segXmlSource->setCurrentIndex(1);
    w->disQrz_1->setChecked(true);
    w->disQrz_1->setChecked(false);  // the callbook panel open
    maps::StationMapPanel *panel = w->mapPanel();
    ASSERT_NE(panel, nullptr);
    panel->setOwnStation("DL1XYZ", "JO62QM");
    const auto asked = [&](const QByteArray &call) {
        return std::any_of(server.targets.begin(), server.targets.end(),
                           [&](const QByteArray &t) { return t.contains("callsign=" + call + "&"); });
    };
    const auto panelShows = [this](const QString &call) {
        return w->tableQrz->rowCount() > 0 && w->tableQrz->item(0, 1)->text() == call;
    };
    leaveCallTyped("k1xy");
    ASSERT_TRUE(test::waitUntil([&] { return asked("K1XY"); }, 10000));
    leaveCallTyped("zz9zzz");
    ASSERT_TRUE(test::waitUntil([&] { return asked("ZZ9ZZZ"); }, 10000));
    // K1XY's answer, shown in the panel (it fills nothing), comes last.
    ASSERT_TRUE(test::waitUntil([&] { return panelShows("K1XY"); }, 10000));
    test::endBackgroundJobs();
    test::settleEvents(50);
    EXPECT_TRUE(w->textName->text().isEmpty());
    ASSERT_TRUE(panel->dxAnnotation);
    EXPECT_NE(panel->dxAnnotation->subtitle().toStdString(), "FN42AB")
        << "K1XY's square is drawn for " << panel->dxAnnotation->title().toStdString();
    for (const auto &o : panel->mapView->overlays())
        EXPECT_NE(o->title().toStdString(), "Grid");
}

} // namespace tvk::test::reach
