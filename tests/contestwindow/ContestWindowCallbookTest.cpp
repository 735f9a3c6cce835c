// The contest window's callbook side panel as an operator meets it: the
// panel switched on looks the entry up, a slow answer for the call before
// does not cover the station being worked, pictures come only as images,
// double clicks open only web and mail addresses, the map marks the
// station, the info box lists its QSOs and the needle asks for the rotator.
// With TAVRIKON_SCREENSHOTS=<folder> it leaves a picture of the panel.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include "app/downloads/Downloader.h"
#include "app/downloads/TestHttpServer.h"
#include "contest/modules/ModuleRegistry.h"
#include "contestwindow/ContestCallbook.h"
#include "contestwindow/ContestOpening.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "contestwindow/NewContestLog.h"
#include "contestwindow/ui/C_WInMain_Controller.h"
#include "contestwindow/ui/ContestLogTableModel.h"
#include "contestwindow/ui/ContestWindowServices.h"
#include "maps/MapWindowLogic.h"
#include "maps/ui/StationMapPanel.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"
#include "services/CallbookTestDoubles.h"
#include "support/TestSupport.h"

using namespace tvk::contest;
using tvk::platform::NotificationCenter;
using tvk::platform::UserDefaults;
using tvk::services::CallbookRow;
using tvk::services::CallbookRows;

namespace {

struct AskedLookup {
    QString call;
    int service = -1;
    QDateTime date;
};

class ContestWindowCallbook : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvk::platform::applyProcessTimeZone(false);
        for (const QString &key : panelKeys())
            defaults().removeObject(key);
        registerAllModules(registry);
        path = dir.filePath(QStringLiteral("wpx.vexl"));
        // Pictures come through the checked downloads, as the program installs them.
        ContestWindowServices::shared().fetchPicture = [](const QUrl &url, qint64 maxBytes, int timeoutMs) {
            tvk::downloads::DownloadRequest request;
            request.url = url;
            request.maxBytes = maxBytes;
            request.timeoutMs = timeoutMs;
            tvk::downloads::DownloadResult result = tvk::downloads::fetch(request);
            return ContestWindowServices::FetchedPicture{result.ok, std::move(result.body), result.error};
        };
    }
    void TearDown() override
    {
        for (const QString &key : panelKeys())
            defaults().removeObject(key);
        ContestWindowServices::shared() = ContestWindowServices();
    }
    static QStringList panelKeys()
    {
        return {kContestLogFileKey, kContestRecentFilesKey, kQrzDrawerOpenKey, kQrzSourceIndexKey,
                QStringLiteral("MapType_Contest"), QStringLiteral("C_WinDrawerMapNoAutoZoom"),
                QStringLiteral("ESMisOn")};
    }
    static UserDefaults &defaults() { return UserDefaults::standard(); }

    std::unique_ptr<C_WInMain_Controller> openWindow()
    {
        auto w = tvk::test::openQuietContestWindow(registry, defaults(), &alerts);
        w->callbookLookup = [this](const QString &call, int service, const QDateTime &date) {
            asked.append({call, service, date});
        };
        w->openUrl = [this](const QUrl &url) { opened.append(url); };
        return w;
    }
    void createLog()
    {
        const NewContestForm form = tvk::test::germanContestForm(QStringLiteral("CQ WPX CW/SSB"));
        ASSERT_TRUE(createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {})).created);
    }
    static bool loaded(C_WInMain_Controller &w) { return tvk::test::contestWindowLoaded(w); }
    static void logQso(C_WInMain_Controller &w, const QString &call)
    {
        tvk::test::typeContestQso(w, call, QStringLiteral("007"));
    }
    // An answer as the callbook client hands it over, on a thread of its own.
    static void answer(C_WInMain_Controller &w, const CallbookRows &rows, bool matches = true)
    {
        std::thread([&w, rows, matches] { w.newQrzXmlDataAvailable(rows, matches); }).join();
        QCoreApplication::processEvents();
    }
    static QStringList tableKeys(const C_WInMain_Controller &w)
    {
        QStringList keys;
        for (int r = 0; r < w.tableQrz->rowCount(); ++r)
            keys << w.tableQrz->item(r, 1)->text();
        return keys;
    }
    static QByteArray png()
    {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    static bool hasPicture(const C_WInMain_Controller &w)
    {
        return !w.imageStationImage->pixmap().isNull();
    }

    ModuleRegistry registry;
    QTemporaryDir dir;
    QString path;
    QList<Alert> alerts;
    QList<AskedLookup> asked;
    QList<QUrl> opened;
};

TEST_F(ContestWindowCallbook, ThePanelLooksUpTheEntryAndKeepsTheLatestStation)
{
    defaults().setInteger(kQrzSourceIndexKey, 1);
    auto w = openWindow();
    ASSERT_TRUE(w->disQrz->isChecked());
    EXPECT_FALSE(w->winQrz->isVisible());
    EXPECT_EQ(w->segXmlSource->currentIndex(), 1);

    // Hidden panel: leaving the call field asks nothing.
    w->textCallsign->setText(QStringLiteral("K1ABC"));
    w->controlTextDidEndEditing(w->textCallsign);
    EXPECT_TRUE(asked.isEmpty());

    // Switched on: the panel shows and looks the entry up, now, at the chosen service.
    w->disQrz->setChecked(false);
    EXPECT_TRUE(w->winQrz->isVisible());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].call, QStringLiteral("K1ABC"));
    EXPECT_EQ(asked[0].service, 1);
    EXPECT_FALSE(asked[0].date.isValid());

    // The operator moves on to DL1XYZ before K1ABC's answer is in.
    w->textCallsign->setText(QStringLiteral("DL1XYZ"));
    w->controlTextDidEndEditing(w->textCallsign);
    ASSERT_EQ(asked.size(), 2);
    answer(*w, {{QStringLiteral("call"), QStringLiteral("K1ABC")}, {QStringLiteral("name"), QStringLiteral("Al")}});
    EXPECT_EQ(w->tableQrz->rowCount(), 0);
    answer(*w, {{QStringLiteral("call"), QStringLiteral("DL1XYZ")}, {QStringLiteral("name"), QStringLiteral("Xaver")},
                {QStringLiteral("web"), QStringLiteral("javascript:alert(1)")},
                {QStringLiteral("web"), QStringLiteral("https://example.org/dl1xyz")}});
    EXPECT_EQ(tableKeys(*w).mid(0, 2), (QStringList{"DL1XYZ", "Xaver"}));

    // Double clicks open web addresses only.
    w->doubleClickInQrzTable(2);
    EXPECT_TRUE(opened.isEmpty());
    w->doubleClickInQrzTable(3);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/dl1xyz"))});

    // A callbook error shows its alert and keeps the answer.
    w->qrzParserError({QStringLiteral("No callbook session"), QStringLiteral("Check the user name")});
    EXPECT_TRUE(tvk::test::waitUntil([&] { return alerts.size() == 1; }));
    EXPECT_EQ(w->tableQrz->rowCount(), 4);

    // Another service with an empty entry and nothing selected: only stored.
    w->textCallsign->clear();
    const qsizetype before = asked.size();
    w->segXmlSource->setCurrentIndex(3);
    emit w->segXmlSource->activated(3);
    EXPECT_EQ(asked.size(), before);
    EXPECT_EQ(defaults().integerForKey(kQrzSourceIndexKey), 3);

    // Its close button switches the panel off; the state survives the window.
    w->qrzPanelClosedByUser();
    EXPECT_TRUE(w->disQrz->isChecked());
    EXPECT_FALSE(w->winQrz->isVisible());
    w->disQrz->setChecked(false);
    w->close();
    w.reset();
    EXPECT_TRUE(defaults().boolForKey(kQrzDrawerOpenKey));
    auto again = openWindow();
    EXPECT_FALSE(again->disQrz->isChecked());
    EXPECT_TRUE(again->winQrz->isVisible());
}

TEST_F(ContestWindowCallbook, PicturesAreShownOnlyWhenTheyAreImages)
{
    tvk::test::TestHttpServer server;
    server.answer(QStringLiteral("/p.png"), {200, png()});
    server.answer(QStringLiteral("/page.png"), {200, QByteArray("<html><body>Moved</body></html>")});
    server.answer(QStringLiteral("/broken.png"), {200, png().left(50)});
    server.answer(QStringLiteral("/big.png"), {200, QByteArray(kQrzPictureMaxBytes + 1024, 'x')});
    auto w = openWindow();
    w->disQrz->setChecked(false);
    w->askCallbook(QStringLiteral("DL1XYZ"), QDateTime());
    const auto withPicture = [&](const QString &where) {
        return CallbookRows{{QStringLiteral("call"), QStringLiteral("DL1XYZ")},
                            {QStringLiteral("image"), server.base() + where}};
    };

    answer(*w, withPicture(QStringLiteral("/p.png")));
    EXPECT_TRUE(tvk::test::waitUntil([&] { return hasPicture(*w); }));
    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    if (!folder.isEmpty())
        w->winQrz->grab().save(QDir(folder).filePath(QStringLiteral("contest-callbook-panel.png")));

    for (const char *bad : {"/page.png", "/broken.png", "/big.png"}) {
        const int before = server.requests();
        answer(*w, withPicture(QString::fromLatin1(bad)));
        EXPECT_FALSE(hasPicture(*w)) << bad;  // a new answer clears the old picture at once
        ASSERT_TRUE(tvk::test::waitUntil([&] { return server.requests() > before; })) << bad;
        QTest::qWait(200);  // let the dropped picture's answer come back
        EXPECT_FALSE(hasPicture(*w)) << bad;
    }
    // Another scheme is not even asked for.
    const int before = server.requests();
    answer(*w, {{QStringLiteral("call"), QStringLiteral("DL1XYZ")},
                {QStringLiteral("picture"), QStringLiteral("file:///etc/hostname")}});
    QTest::qWait(100);
    EXPECT_EQ(server.requests(), before);
    EXPECT_FALSE(hasPicture(*w));
}

TEST_F(ContestWindowCallbook, TheMapMarksTheStationItsSquareAndThePath)
{
    auto w = openWindow();
    w->disQrz->setChecked(false);
    tvk::maps::StationMapPanel *map = w->mapPanel;
    // The path starts at the own station, which an own locator places.
    map->setOwnStation(QStringLiteral("DL2OWN"), QStringLiteral("JO62QM"));
    const auto post = [](const QVariantList &object) {
        NotificationCenter::defaultCenter().post(tvk::notif::C_NewDxLocationSet, object);
        QCoreApplication::processEvents();
    };
    const QVariantMap jo31{{QStringLiteral("latitude"), 51.5}, {QStringLiteral("longitude"), 7.0}};
    post({jo31, QStringLiteral("JO31"), QStringLiteral("DL1ABC")});
    ASSERT_TRUE(map->dxAnnotation);
    EXPECT_EQ(map->dxAnnotation->title(), QStringLiteral("DL1ABC"));
    QStringList titles;
    for (const auto &o : map->mapView->overlays())
        titles << o->title();
    EXPECT_TRUE(titles.contains(tvk::maps::kOutlineTitle));
    EXPECT_EQ(map->mapView->overlays().size(), 2);  // the square and the path
    EXPECT_NEAR(map->mapView->centerCoordinate().latitude, 51.5, 0.01);
    EXPECT_NEAR(map->mapView->centerCoordinate().longitude, 7.0, 0.01);
    // The logging window's map does not take contest positions.
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("MapType_Log")), 0);

    // Zoom kept: a country position moves marker and path but not the map.
    map->checkNoZoom->setChecked(true);
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("C_WinDrawerMapNoAutoZoom")));
    const tvk::platform::GeoCoordinate before = map->mapView->centerCoordinate();
    const QVariantMap japan{{QStringLiteral("latitude"), 36.0}, {QStringLiteral("longitude"), 138.0}};
    post({japan, QStringLiteral("Japan")});
    EXPECT_EQ(map->dxAnnotation->title(), QStringLiteral("Japan"));
    EXPECT_EQ(map->mapView->overlays().size(), 1);
    EXPECT_NEAR(map->mapView->centerCoordinate().longitude, before.longitude, 0.01);
}

TEST_F(ContestWindowCallbook, TheStationBoxListsItsQsosAndTheNeedleAsksForTheRotator)
{
    auto w = openWindow();
    createLog();
    ASSERT_TRUE(loaded(*w));
    w->popBand->setCurrentText(QStringLiteral("20m"));
    logQso(*w, QStringLiteral("dl1abc"));
    logQso(*w, QStringLiteral("k1abc"));
    w->popBand->setCurrentText(QStringLiteral("40m"));
    logQso(*w, QStringLiteral("dl1abc"));
    ASSERT_EQ(w->allQSOs().size(), 3);

    w->labelCallsignInfo1->setText(QStringLiteral("DL1ABC"));
    w->boxClicked(w->boxStationInfo);
    EXPECT_EQ(w->logTableModel()->rowCount(), 2);
    EXPECT_TRUE(w->logTableIsInUse);
    // Clearing the entry gives the whole log back.
    w->clearFields();
    EXPECT_FALSE(w->logTableIsInUse);
    EXPECT_EQ(w->logTableModel()->rowCount(), 3);

    // The rotator requests the window hands its broadcaster.
    const auto turned = [&w] {
        QList<QPair<qint64, QString>> out;
        for (const RecordingContestUdp::Event &e : static_cast<RecordingContestUdp &>(w->udp()).events)
            if (e.kind == RecordingContestUdp::Event::Rotor)
                out.append({e.number, e.text});
        return out;
    };
    // No heading yet: a click asks for nothing.
    QTest::mouseClick(w->imageNeedle, Qt::LeftButton);
    EXPECT_TRUE(turned().isEmpty());
    // A locator in the exchange turns the needle; clicks ask for short and long path.
    w->updateStationInfo5(QStringLiteral("JO31"));
    ASSERT_GE(w->needlePosition, 0);
    const int heading = w->needlePosition;
    QTest::mouseClick(w->imageNeedle, Qt::LeftButton);
    QTest::mouseClick(w->imageNeedle, Qt::RightButton);
    ASSERT_EQ(turned().size(), 2);
    EXPECT_EQ(turned()[0], (QPair<qint64, QString>{heading, QStringLiteral("40m")}));
    EXPECT_EQ(turned()[1].first, qrzLongPathHeading(heading));
}

TEST_F(ContestWindowCallbook, ARealLookupFillsThePanelAndTheMap)
{
    // The callbook client itself against a QRZ double on this machine.
    using tvk::services::CallbookService;
    tvk::test::CallbookServer server([](const QByteArray &target) {
        // DL1ABC in a subsquare; DL2ABC and DL3ABC with an 8-character locator, away from its middle.
        const bool longLocator = target.contains("DL2ABC") || target.contains("DL3ABC");
        const QByteArray call = target.contains("DL2ABC") ? "DL2ABC" : target.contains("DL3ABC") ? "DL3ABC" : "DL1ABC";
        return tvk::test::CallbookReply{
            200, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QRZDatabase version=\"1.34\">"
                 "<Callsign><call>" + call + "</call><fname>Anna</fname><addr2>Essen</addr2><grid>" +
                     (longLocator ? QByteArray("JO31NK55") : QByteArray("JO31NK")) +
                     "</grid><lat>51.45</lat><lon>7.0</lon><country>Germany</country></Callsign>"
                     "<Session><Key>QRZKEY12345</Key></Session></QRZDatabase>"};
    });
    tvk::test::setUpCallbookAccount(CallbookService::QRZ, server.base(), "secret", "QRZKEY12345");
    defaults().setInteger(kQrzSourceIndexKey, 1);
    auto w = std::make_unique<C_WInMain_Controller>(registry, defaults());
    w->show();
    createLog();
    ASSERT_TRUE(loaded(*w));
    w->disQrz->setChecked(false);
    w->textCallsign->setText(QStringLiteral("DL1ABC"));
    w->controlTextDidEndEditing(w->textCallsign);
    ASSERT_TRUE(tvk::test::waitUntil([&] { return w->tableQrz->rowCount() > 0 && w->mapPanel->dxAnnotation; }));
    EXPECT_TRUE(tableKeys(*w).contains(QStringLiteral("Anna")));
    EXPECT_EQ(w->mapPanel->dxAnnotation->title(), QStringLiteral("DL1ABC"));
    EXPECT_EQ(w->mapPanel->mapView->overlays().size(), 2);  // the subsquare and the path from JO62QM
    tvk::platform::GeoMapView *map = w->mapPanel->mapView;
    const auto outline = [map] {
        for (const auto &o : map->overlays())
            if (o->title() == tvk::maps::kOutlineTitle)
                return o->points();
        return QVector<tvk::platform::GeoCoordinate>();
    };
    const auto lookUp = [&](const char *call) {
        w->textCallsign->setText(QLatin1String(call));
        w->controlTextDidEndEditing(w->textCallsign);
        return tvk::test::waitUntil([&] {
            return w->mapPanel->dxAnnotation && w->mapPanel->dxAnnotation->title() == QLatin1String(call) &&
                   map->containsAnnotation(w->mapPanel->dxAnnotation);
        });
    };
    // A 6-character locator: the region is centred on the middle of the subsquare.
    ASSERT_EQ(outline().size(), 5);
    EXPECT_NEAR(map->region().center.latitude, (outline()[0].latitude + outline()[2].latitude) / 2, 1e-6);
    EXPECT_NEAR(map->region().center.longitude, (outline()[0].longitude + outline()[2].longitude) / 2, 1e-6);

    // Zoom kept: the map is centred on the station itself and keeps its span.
    w->mapPanel->checkNoZoom->setChecked(true);
    const double spanBefore = map->region().longitudeDelta;
    ASSERT_TRUE(lookUp("DL2ABC"));
    const tvk::platform::GeoCoordinate station = w->mapPanel->dxAnnotation->coordinate();
    EXPECT_NEAR(map->region().center.latitude, station.latitude, 1e-6);
    EXPECT_NEAR(map->region().center.longitude, station.longitude, 1e-6);
    EXPECT_NEAR(map->region().longitudeDelta, spanBefore, 1e-6);

    // Zoom on, more than 6 characters: the region is centred on the subsquare's south-west corner.
    w->mapPanel->checkNoZoom->setChecked(false);
    ASSERT_TRUE(lookUp("DL3ABC"));
    ASSERT_EQ(outline().size(), 5);
    EXPECT_NEAR(map->region().center.latitude, outline()[0].latitude, 1e-6);
    EXPECT_NEAR(map->region().center.longitude, outline()[0].longitude, 1e-6);
    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    if (!folder.isEmpty()) {
        w->winQrz->resize(460, 760);
        QTest::qWait(500);
        w->winQrz->grab().save(QDir(folder).filePath(QStringLiteral("contest-callbook-lookup.png")));
        w->grab().save(QDir(folder).filePath(QStringLiteral("contest-callbook-window.png")));
    }
    w.reset();
    auto &d = defaults();
    const auto &info = tvk::services::callbookServiceInfo(CallbookService::QRZ);
    d.removeObject(info.hostKey);
    d.removeObject(info.userNameKey);
}

} // namespace
