// Seams that only the program's own start-up wiring joins, each tried in the
// running program (the registry with every area wired) with a loopback
// stand-in for the peer outside: the desktop's browser, WSJT-X, the logging
// window's menu bar as the operator clicks it.
#include "ReachFixture.h"

#include <QDataStream>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QUrlQuery>
#include <QMenuBar>
#include <QMessageBox>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include "app/ui/MainWindow.h"
#include "cluster/ActivityMap.h"
#include "common/MyCommonFucs.h"
#include "cluster/SpotList.h"
#include "cluster/ui/SpotRowsModel.h"
#include "cluster/ui/WinDX_Controller.h"
#include "cluster/ui/Win_Activity_Controller.h"
#include "maps/ui/GrayLine_Controller.h"
#include "maps/ui/WinMap_Controller.h"
#include "network/UdpListener.h"
#include "network/WsjtCodec.h"
#include "network/ui/WinNetWork_Controller.h"
#include "prefs/ui/WinPrefs_Controller.h"
#include "qsoedit/ui/EditQSO_WinController.h"
#include "services/QslExchange.h"
#include "services/ui/WinEqslIn_Controller.h"
#include "services/ui/WinLotwIn_Controller.h"
#include "services/ui/WinQslIn_Controller.h"
#include "services/ClublogTestServer.h"
#include "app/downloads/UserListDownloads.h"

namespace tvk::test::reach {

// Takes the place of the desktop's browser: QDesktopServices hands it the pages.
class PageRecorder : public QObject {
    Q_OBJECT
public:
    // Kept in the order the pages were asked for, repeats included, so a test can tell a page
    // opened once from one opened twice.
    QList<QUrl> pages;
public slots:
    // QDesktopServices finds this method by its name, the "open" given to setUrlHandler, so it has
    // to stay a slot that takes a QUrl; that is also why the class needs Q_OBJECT and the moc
    // include at the end.
    void open(const QUrl &url) { pages << url; }
};

namespace {

// Datagrams as WSJT-X writes them (schema 3, a Qt 5.4 stream), from 127.0.0.1.
class Wsjtx {
public:
    // Port 0 lets the system pick a free one. The socket is bound before it sends anything, so
    // every datagram leaves from the same port and a Reply addressed to the sender comes back to
    // this socket.
    Wsjtx() { m_socket.bind(QHostAddress::LocalHost, 0); }
    // Message type 0. Its first field is the highest schema the sender speaks, here 3, then the
    // version and revision as byte arrays, which QDataStream writes as a length and the bytes, the
    // form the protocol uses for its UTF-8 text.
    void heartbeat(quint16 to) { send(datagram(0, [](QDataStream &s) { s << quint32(3) << QByteArray("2.6.1") << QByteArray("abc"); }), to); }
    void status(quint16 to)
    {
        // Message type 1. The reader takes the fields by position, so their order and widths are
        // fixed: the casts choose how many bytes go out, quint8(0) one and quint32(10) four. The
        // dial frequency is in Hz, 14074000 for 14.074 MHz, and the empty array after the first
        // "FT8" means no DX call is set.
        send(datagram(1, [](QDataStream &s) {
                 s << quint64(14074000) << QByteArray("FT8") << QByteArray() << QByteArray("-10") << QByteArray("FT8")
                   << false << false << false << quint32(1500) << quint32(1500) << QByteArray("DL1XYZ")
                   << QByteArray("JO31") << QByteArray() << false << QByteArray() << false << quint8(0) << quint32(10)
                   << quint32(15) << QByteArray("Default") << QByteArray();
             }),
             to);
    }
    void decode(const QString &message, quint16 to)
    {
        // Message type 2, captured by reference because the lambda runs before datagram() returns.
        // The time goes out as milliseconds since midnight, 43215000 for 12:00:15; then come the
        // report of -7 dB, the time offset of 0.2 s as a double and the audio offset of 1234 Hz.
        send(datagram(2, [&](QDataStream &s) {
                 s << true << QTime(12, 0, 15) << qint32(-7) << 0.2 << quint32(1234) << QByteArray("~")
                   << message.toUtf8() << false << false;
             }),
             to);
    }
    // A QSO Logged message with the contest exchange (schema 3 fields).
    void qsoLogged(const QString &call, const QString &grid, quint16 to)
    {
        // Taken once, so both times of the QSO come from the same moment: it ends now and began 60
        // seconds earlier. The end comes first in the message and the start only after the name
        // field.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        send(datagram(5, [&](QDataStream &s) {
                 s << now << call.toUtf8() << grid.toUtf8() << quint64(14075500) << QByteArray("FT8")
                   << QByteArray("-10") << QByteArray("-07") << QByteArray("100") << QByteArray() << QByteArray()
                   << now.addSecs(-60) << QByteArray("DL1XYZ") << QByteArray("DL1XYZ") << QByteArray("JO31")
                   << QByteArray("599 001") << QByteArray("599 042") << QByteArray();
             }),
             to);
    }
    // The messages of the Reply datagrams the program sent back.
    QStringList replies()
    {
        // Reads whatever has arrived since the last call and adds it to what earlier calls found.
        // The list therefore does not shrink, and the method can be polled from waitUntil without
        // losing a reply.
        while (m_socket.hasPendingDatagrams()) {
            const QByteArray d = m_socket.receiveDatagram().data();
            // Type 4 is Reply. Other datagrams the program sends to this port are read and
            // dropped, as are those whose header can't be read.
            const auto h = network::readWsjtHeader(d);
            if (h && h->type == 4)
                m_replies << network::readReply(d).message;
        }
        return m_replies;
    }

private:
    // Puts the common header before the fields of one message: the fixed first word, schema 3, the
    // message type and the sender's id "WSJT-X". The fields callback writes into the same stream
    // straight after it.
    QByteArray datagram(quint32 type, const std::function<void(QDataStream &)> &fields)
    {
        QByteArray bytes;
        QDataStream s(&bytes, QIODevice::WriteOnly);
        // The stream version decides the byte layout of Qt types such as QDateTime, so it is set
        // before the first value is written.
        s.setVersion(QDataStream::Qt_5_4);
        s << quint32(0xadbccbda) << quint32(3) << type << QByteArray("WSJT-X");
        fields(s);
        return bytes;
    }
    void send(const QByteArray &d, quint16 to) { m_socket.writeDatagram(d, QHostAddress::LocalHost, to); }
    QUdpSocket m_socket;
    QStringList m_replies;
};

quint16 freeUdpPort()
{
    // The probe gives its port back when it goes out of scope, so the program can then bind the
    // number returned. Two calls can give two different ports; a test that needs the number again
    // keeps it in a variable.
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// Chooses an item of the logging window's menu bar with the mouse while
// another window is in front: the window manager brings the logging window to
// the front with the click, the menu opens, the item is clicked.
void clickMenuBarItem(app::MainWindow *main, const QString &action)
{
    // An ASSERT that fails in this helper ends the helper and not the test that called it, and it
    // needs a function returning void. The checks after the call still run and then fail on their
    // own.
    QAction *item = main->menuAction(action);
    ASSERT_NE(item, nullptr) << action.toStdString();
    QAction *title = nullptr;
    // The menu bar knows the geometry of its titles, not of the items below them, so the title
    // whose menu holds the item is looked up first. Items inside a submenu are not found this way.
    for (QAction *a : main->menuBar()->actions())
        if (a->menu() && a->menu()->actions().contains(item))
            title = a;
    ASSERT_NE(title, nullptr) << action.toStdString();
    QApplication::setActiveWindow(main);
    QTest::mouseClick(main->menuBar(), Qt::LeftButton, {}, main->menuBar()->actionGeometry(title).center());
    QMenu *menu = title->menu();
    // The item's rectangle is taken from the menu only once it is on screen.
    ASSERT_TRUE(test::waitUntil([&] { return menu->isVisible(); }));
    // A click on a disabled item would do nothing, and the test would then fail later with a
    // misleading message; checked here, the failure names the item.
    ASSERT_TRUE(item->isEnabled()) << action.toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    ASSERT_TRUE(test::waitUntil([&] { return !menu->isVisible(); }));
}

// The clear commands act on the window that was in front, so the last check makes sure the window
// really counts as active before a test goes to the menu bar. Exposure is awaited first, because a
// window not yet shown may not become active.
void bringToFront(QWidget *window)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::setActiveWindow(window);
    ASSERT_EQ(QApplication::activeWindow(), window);
}

} // namespace

// One table drives the same steps through six windows: open, bring to front, fill, check that
// something is there to clear, give the command, check that it is gone. The logging window's
// callsign serves as a probe throughout, since a command sent to the wrong window would empty it.
TEST_F(ReachProgram, ClearEntryFieldsFromTheMenuBarClearsTheWindowThatWasInFront)
{
    app::MainWindow *main = delegate->mainWindow();
    // What counts as filled and as cleared differs by window, so each case brings its own
    // functions; fill and cleared cast the plain QWidget back to the type their open returned.
    struct Case {
        const char *name;
        std::function<QWidget *()> open;
        std::function<void(QWidget *)> fill;
        std::function<bool(QWidget *)> cleared;
    };
    const Case cases[] = {
        {"map",
         [&] {
             choose("menuWindowMap");
             return delegate->window("winMapCtrler");
         },
         [](QWidget *w) {
             auto *map = qobject_cast<maps::WinMap_Controller *>(w);
             // Setting the text alone does not finish an edit, so the end of editing is called by
             // hand; it is what puts a station on the map for PM95.
             map->textLocator->setText("PM95");
             map->controlTextDidEndEditing();
         },
         [](QWidget *w) {
             auto *map = qobject_cast<maps::WinMap_Controller *>(w);
             // Emptying the field is not enough: the station marks drawn for it must be gone as
             // well.
             return map->textLocator->text().isEmpty() && map->stationAnnotations.isEmpty();
         }},
        {"grayline",
         [&] {
             choose("menuWindowGrayline");
             return delegate->window("winGrayLineController");
         },
         [](QWidget *w) {
             auto *grayline = qobject_cast<maps::GrayLine_Controller *>(w);
             grayline->mapClickedAt(QPointF(240, 60));  // the area is at least 300 x 213
         },
         [](QWidget *w) {
             auto *grayline = qobject_cast<maps::GrayLine_Controller *>(w);
             return grayline->destinationLocator.isEmpty() && grayline->labelLocator->text().isEmpty();
         }},
        {"Club Log viewer",
         [&] {
             choose("menuShowClublogDb");
             return delegate->window("winShowClDb");
         },
         [](QWidget *w) {
             for (QLineEdit *f : w->findChildren<QLineEdit *>())
                 f->setText("JA");
         },
         [](QWidget *w) {
             for (QLineEdit *f : w->findChildren<QLineEdit *>())
                 if (!f->text().isEmpty())
                     return false;
             // A window without any line edit would also come out as cleared here; the check
             // before the command is given catches that, since it demands the opposite.
             return true;
         }},
        {"media",
         [&]() -> QWidget * {
             choose("menuWindowMultimedia");
             // This w comes from the test's own scope. The fill and cleared functions below take a
             // parameter of the same name that hides it.
             return w->winMedia();
         },
         [](QWidget *w) { dynamic_cast<audio::Win_Media_Controller *>(w)->searchCallsign->setText("JA1ABC"); },
         [](QWidget *w) { return dynamic_cast<audio::Win_Media_Controller *>(w)->searchCallsign->text().isEmpty(); }},
        {"paper QSLs received",
         [&] {
             choose("menuQslPaperIn");
             return delegate->window("winQslInCtrler");
         },
         [](QWidget *w) { dynamic_cast<services::WinQslIn_Controller *>(w)->textCallsign()->setText("JA1ABC"); },
         [](QWidget *w) {
             return dynamic_cast<services::WinQslIn_Controller *>(w)->textCallsign()->text().isEmpty();
         }},
        {"eQSL confirmations",
         [&] {
             platform::UserDefaults::standard().setInteger(services::WinEqslIn_Controller::kAutoReadKey, 0);
             choose("menuQslEqslIn");
             return delegate->window("winEqslInController");
         },
         [](QWidget *w) {
             // For this window the command is judged by the selection, not by a text field. One
             // blank row is enough to select, so no card has to be downloaded.
             QTableWidget *cards = dynamic_cast<services::WinEqslIn_Controller *>(w)->tableQsos();
             cards->setRowCount(1);
             cards->selectRow(0);
         },
         [](QWidget *w) {
             return !dynamic_cast<services::WinEqslIn_Controller *>(w)->tableQsos()->selectionModel()->hasSelection();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *window = c.open();
        ASSERT_NE(window, nullptr);
        bringToFront(window);
        c.fill(window);
        // Without this, a fill that did nothing would let the case pass, because the window would
        // look cleared before the command was given.
        ASSERT_FALSE(c.cleared(window));
        w->textCallsign->setText("JA1ABC");

        clickMenuBarItem(main, "menuLogClearFields");
        EXPECT_TRUE(c.cleared(window)) << "the window in front keeps its fields";
        EXPECT_EQ(w->textCallsign->text(), "JA1ABC") << "the logging window was not the one in front";
        // Closed before the next round, so that the next window does not share the screen with one
        // from an earlier case.
        window->close();
    }

    // Once the operator works in the logging window, the command is its own.
    QApplication::setActiveWindow(main);
    // The callsign still holds JA1ABC from the last round, so an empty field below can only come
    // from this last command.
    QTest::mouseClick(w->textCallsign, Qt::LeftButton);
    clickMenuBarItem(main, "menuLogClearFields");
    EXPECT_TRUE(w->textCallsign->text().isEmpty());
}

// The reset command takes the same route as the plain clear: it must reach the window in front and
// leave the logging window alone. The two callsigns differ, so a failure shows which field was
// touched.
TEST_F(ReachProgram, ClearAndResetEntryFromTheMenuBarResetsThePaperQslWindowInFront)
{
    app::MainWindow *main = delegate->mainWindow();
    choose("menuQslPaperIn");
    auto *paper = dynamic_cast<services::WinQslIn_Controller *>(delegate->window("winQslInCtrler"));
    ASSERT_NE(paper, nullptr);
    bringToFront(paper);
    paper->textCallsign()->setText("JA1ABC");
    w->textCallsign->setText("JA1XYZ");
    clickMenuBarItem(main, "menuLogClearAndResetFields");
    EXPECT_TRUE(paper->textCallsign()->text().isEmpty());
    EXPECT_EQ(w->textCallsign->text(), "JA1XYZ") << "the logging window was not the one in front";
    paper->close();
}

TEST_F(ReachProgram, KiwiSdrOpensItsReceiverPageInTheDesktopsBrowser)
{
    PageRecorder browser;
    // The handler is registered for the whole process and for the http scheme; from here on an
    // http page is recorded instead of starting a browser.
    QDesktopServices::setUrlHandler("http", &browser, "open");
    // A scope guard: the deleter ignores the pointer and takes the handler out again. Being
    // declared after browser, it runs before browser is destroyed, also when a failed ASSERT
    // leaves the test early, so no handler is left pointing at a dead object.
    const std::unique_ptr<PageRecorder, void (*)(PageRecorder *)> unset(
        &browser, [](PageRecorder *) { QDesktopServices::unsetUrlHandler("http"); });
    auto &d = platform::UserDefaults::standard();
    d.setBool("TrxUseCat", true);
    d.setString("TrxManufacturer", "Other");
    d.setString("TrxName", "Kiwi SDR");
    d.setInteger("TrxInterfaceIndex", 1);
    d.setString("TrxTcpHost", "kiwi.example");
    d.setString("TrxTcpPort", "8073");
    d.setInteger("AuxKiwiSdrZoomIdx", 10);
    // The radio settings are all stored before this command; the reset is what makes the running
    // program take them up.
    delegate->performMenuAction(QStringLiteral("menuTrxReset"), 0);
    app::TrxController *radio = delegate->trxCtrler();
    ASSERT_NE(radio, nullptr);
    // Both conditions are needed: the name shows that the new settings were read, the active state
    // that the radio can take a spot.
    ASSERT_TRUE(test::waitUntil([&] { return radio->usedTrxName() == "Kiwi SDR" && radio->isActiveTrx(); }));

    // A spot tuned from the spot list (double click) opens the page once.
    common::OneDxSpotClass spot;
    spot.qrg = 14025.0;
    spot.mode = "CW";
    spot.band = "20m";
    platform::NotificationCenter::defaultCenter().post(notif::SetTrx, QVariant::fromValue(spot));
    EXPECT_TRUE(test::waitUntil([&] { return !browser.pages.isEmpty(); }));
    // The address is put together from the settings and the spot: host and port, then 14025.0 kHz
    // as f=14025.000000, the mode CW as cw and the zoom setting 10 as z10. The wait above ends at
    // the first page, and comparing the whole list also fails if a second one has been opened by
    // then.
    EXPECT_EQ(browser.pages, QList<QUrl>{QUrl("http://kiwi.example:8073/?f=14025.000000,cwz10")});
}

// The sign-in page is handed to the recorder and not loaded, so nothing has to listen on the port
// given as the service's host. What counts is where the page points and that it carries the client
// id.
TEST_F(ReachProgram, NetatmoSignInGoesToTheDesktopsBrowser)
{
    PageRecorder browser;
    QDesktopServices::setUrlHandler("http", &browser, "open");
    const std::unique_ptr<PageRecorder, void (*)(PageRecorder *)> unset(
        &browser, [](PageRecorder *) { QDesktopServices::unsetUrlHandler("http"); });
    // The app's client id typed in the window's service settings; no token yet.
    auto &d = platform::UserDefaults::standard();
    // The scheme has to be http, since that is the one the recorder is registered for. Both
    // settings are stored before the window is opened, as opening it is what starts the sign-in.
    d.setString("NetatmoApiHost", "http://127.0.0.1:1");
    d.setString("NetatmoClientId", "my-app");
    choose("menuWindowNetatmoWeather");
    ASSERT_NE(delegate->window("winNetAtmoWeather"), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !browser.pages.isEmpty(); }));
    ASSERT_EQ(browser.pages.size(), 1);
    const QUrl page = browser.pages.first();
    EXPECT_EQ(page.host(), "127.0.0.1");
    EXPECT_EQ(page.path(), "/oauth2/authorize");
    // Read through QUrlQuery, so the check does not depend on where in the query the id stands or
    // on which other items go with it.
    EXPECT_TRUE(QUrlQuery(page).queryItemValue("client_id") == "my-app") << page.toString().toStdString();
    delegate->window("winNetAtmoWeather")->close();
}

TEST_F(ReachProgram, CqDxDecodesAreAnsweredOnlyFromAnotherContinent)
{
    // The logbook's own call DL1XYZ: Europe. WSJT-X on 127.0.0.1 with its
    // automatic answer switched on in the network window.
    auto &d = platform::UserDefaults::standard();
    d.setString("NetworkListenAddress", "127.0.0.1");
    d.setBool("UdbWsjtFillDx", true);
    // Spots of entities never worked are marked (the preferences' colour
    // switch, told as the preferences tell it).
    d.setInteger("CheckDxAlarm_511", -1);
    platform::NotificationCenter::defaultCenter().post(notif::DxClusterForMyFucsChanged);
    platform::NotificationCenter::defaultCenter().post(notif::DxColorsChanged);
    // A port of the test's own, so that a program already using the usual port on this machine
    // does not get in the way. It is stored before the notification below, which makes the
    // listener bind again with the new settings.
    d.setInteger("UdpWjstPort", freeUdpPort());
    platform::NotificationCenter::defaultCenter().post(notif::UdpHasChanged);
    auto *listener = qobject_cast<network::UdpListener *>(delegate->myUdpListener());
    ASSERT_NE(listener, nullptr);
    // The binding is not finished when post returns; boundPort gives 0 until the socket is up, and
    // a datagram sent before that would be lost.
    ASSERT_TRUE(test::waitUntil([&] { return listener->boundPort(network::UdpListener::Socket::Wsjt) != 0; }));
    const quint16 port = listener->boundPort(network::UdpListener::Socket::Wsjt);
    // The own continent arrives later than the start of the listener. Decodes sent before it is
    // known could not be compared with it, and the European call might be judged differently.
    ASSERT_TRUE(test::waitUntil([&] { return listener->myContinent() == "EU"; }));

    Wsjtx wsjtx;
    wsjtx.heartbeat(port);
    wsjtx.status(port);
    network::WinNetWork_Controller *net = nullptr;
    // The switch can be set once the program's first Status has come in.
    ASSERT_TRUE(test::waitUntil([&] {
        // Looked up anew on each try, because the window may not exist yet. The pointer found last
        // stays in net and is used after the wait.
        net = qobject_cast<network::WinNetWork_Controller *>(delegate->window("winNet"));
        return net && !net->stations().stations().isEmpty() && net->stations().wsjtAnswerEditable(0);
    }));
    ASSERT_TRUE(net->stations().setCheckBox(0, "wsjtAnswer", true));

    // France is in Europe: not answered. Australia is not: answered.
    wsjtx.decode("CQ DX F5ABC JN18", port);
    // That nothing is sent can only be shown by giving the program time to send it, so events run
    // for half a second. An answer to F5ABC that came even later would still be caught below,
    // where the whole list of replies is compared.
    test::settleEvents(500);
    EXPECT_TRUE(wsjtx.replies().isEmpty());
    wsjtx.decode("CQ DX VK2ABC QF56", port);
    ASSERT_TRUE(test::waitUntil([&] { return !wsjtx.replies().isEmpty(); }));
    // A Reply repeats the text of the decode it answers, so the message tells which of the two
    // calls was chosen.
    EXPECT_EQ(wsjtx.replies(), QStringList{"CQ DX VK2ABC QF56"});
}

TEST_F(ReachProgram, TheFirstDecodeShowsInTheSpotListItOpens)
{
    // No spot list is open yet: the first decoded CQ opens it and is its first row.
    auto &d = platform::UserDefaults::standard();
    d.setString("NetworkListenAddress", "127.0.0.1");
    d.setBool("UdbWsjtFillDx", true);
    d.setInteger("UdpWjstPort", freeUdpPort());
    platform::NotificationCenter::defaultCenter().post(notif::UdpHasChanged);
    auto *listener = qobject_cast<network::UdpListener *>(delegate->myUdpListener());
    ASSERT_NE(listener, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return listener->boundPort(network::UdpListener::Socket::Wsjt) != 0; }));
    const quint16 port = listener->boundPort(network::UdpListener::Socket::Wsjt);
    // Makes sure the case is the intended one: had the list been open already, the test would not
    // show that the first decode survives its opening.
    ASSERT_EQ(delegate->window("winDxSpotController"), nullptr);

    Wsjtx wsjtx;
    wsjtx.heartbeat(port);
    wsjtx.status(port);
    // The program must have taken in the heartbeat and the status before the decode arrives, and a
    // station in the network window is the sign of that.
    ASSERT_TRUE(test::waitUntil([&] {
        auto *net = qobject_cast<network::WinNetWork_Controller *>(delegate->window("winNet"));
        return net && !net->stations().stations().isEmpty();
    }));
    test::settleEvents(300);
    wsjtx.decode("CQ DX K1ABC FN42", port);
    cluster::WinDX_Controller *spots = nullptr;
    // Two waits, since the window and its content come at different times: first the window is
    // there, then the spot that opened it reaches the store.
    ASSERT_TRUE(test::waitUntil([&] {
        spots = qobject_cast<cluster::WinDX_Controller *>(delegate->window("winDxSpotController"));
        return spots != nullptr;
    }));
    ASSERT_TRUE(test::waitUntil([&] { return !spots->store().snapshot().isEmpty(); }));
    EXPECT_EQ(spots->store().snapshot().first()->dxCall, "K1ABC");
}

TEST_F(ReachProgram, AQsoLoggedWithRealTimeUploadOnReachesClubLog)
{
    // The Club Log records come from the services the program installs at start.
    app::installAreaServices();
    test::ClublogTestServer clublog;
    // Stored before the QSO is saved, so the upload goes to the loopback server instead of the
    // real service.
    platform::UserDefaults::standard().setString("ClublogApiBase", clublog.base());
    storeClublogRealTimeAccount(path);

    w->textCallsign->setFocus();
    // Typed in small letters on purpose; the upload and the logbook are expected to carry JA1XYZ.
    QTest::keyClicks(w->textCallsign, "ja1xyz");
    w->textFrequency->setText("14025");
    // QLineEdit emits editingFinished for the operator's input, not for setText, so the signal
    // that makes the window take up the frequency is sent by hand.
    emit w->textFrequency->editingFinished();
    w->comboMode->setEditText("CW");
    QTest::mouseClick(w->buttonSave, Qt::LeftButton);
    ASSERT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();

    ASSERT_TRUE(test::waitUntil([&] { return !clublog.requests().isEmpty(); }));
    const test::ClublogRequest &sent = clublog.requests().first();
    EXPECT_EQ(sent.path, "realtime.php");
    EXPECT_EQ(sent.formValue("email"), "op@example.org");
    EXPECT_EQ(sent.formValue("callsign"), "DL1XYZ");
    // An ADIF field gives the length of its value, 6 for JA1XYZ. The tag may be written in either
    // case, so the comparison ignores it.
    EXPECT_TRUE(sent.formValue("adif").contains("<call:6>JA1XYZ", Qt::CaseInsensitive)) << sent.formValue("adif").toStdString();
    // The answer marks the QSO uploaded and empties the queue.
    EXPECT_TRUE(test::waitUntil([&] { return column("JA1XYZ", "clublog") == "X"; }));
    EXPECT_TRUE(test::waitUntil([&] { return logbook::LogModel(path).getDataForClublog().isEmpty(); }));
}

TEST_F(ReachProgram, AContestQsoLoggedInWsjtxShowsOnTheMapOfOwnQsos)
{
    // WSJT-X on 127.0.0.1; its logged QSOs go to the contest log.
    auto &d = platform::UserDefaults::standard();
    d.setString("NetworkListenAddress", "127.0.0.1");
    // The key with the C_ prefix is the one for the contest log; the tests of the ordinary log use
    // the same name without it.
    d.setBool("C_UdbWsjtSaveQs", true);
    d.setInteger("UdpWjstPort", freeUdpPort());
    platform::NotificationCenter::defaultCenter().post(notif::UdpHasChanged);
    auto *listener = qobject_cast<network::UdpListener *>(delegate->myUdpListener());
    ASSERT_NE(listener, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return listener->boundPort(network::UdpListener::Socket::Wsjt) != 0; }));
    const quint16 port = listener->boundPort(network::UdpListener::Socket::Wsjt);

    choose("menuWindowMyQsosMap");
    auto *map = qobject_cast<cluster::Win_Activity_Controller *>(delegate->window("winActivity_MyQSOs"));
    ASSERT_NE(map, nullptr);
    // WSJT-X sends the four characters JN88, while the map keys its entries by six. Subsquares run
    // from A to X, so L and M lie at the middle, and JN88 becomes JN88LM.
    const QString key = cluster::activityEntryKey("JN88LM", "20m");  // the middle of the square
    // The entry must be absent at first, or its presence at the end would not show that the logged
    // QSO brought it.
    ASSERT_FALSE(map->model().entry(key).has_value());

    Wsjtx wsjtx;
    // The heartbeat has to go first: a QSO is taken only from a program that has announced itself.
    wsjtx.heartbeat(port);
    wsjtx.qsoLogged("OE1XYZ", "JN88", port);
    EXPECT_TRUE(test::waitUntil([&] { return map->model().entry(key).has_value(); }));
}

TEST_F(ReachProgram, LoweringTheDistanceFilterStillsPinDropsEvenWithNothingHidden)
{
    auto &d = platform::UserDefaults::standard();
    // Both settings are put in place before the window opens, so the map starts with pin drops on
    // and with no distance stored from an earlier test.
    d.setBool("ActivityAnimatePinDrop", true);
    d.removeObject("ActivityDistanceIdx_WsjtX");
    choose("menuWindowWsjtMap");
    auto *map = qobject_cast<cluster::Win_Activity_Controller *>(delegate->window("winActivity_wsjt"));
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->checkAnimatePins->isChecked());
    const auto pick = [&](int index) {
        // Setting the index in code does not emit activated, which stands for a choice by the
        // operator, so the two steps together imitate one.
        map->popDistance->setCurrentIndex(index);
        emit map->popDistance->activated(index);
    };
    // Reports a spot and tells whether its pin is dropping at that moment. It also gives false
    // when the spot made no entry on the map. Every call uses a locator of its own, because the
    // question is about a new pin.
    const auto decode = [&](const char *call, const char *locator) {
        common::OneDxSpotClass s;
        s.dxCall = call;
        s.locator = locator;
        s.band = "20m";
        s.xBand = common::MyCommonFucs::band2xBand(s.band);
        map->newWsjtSpot(s, true);
        // The four-character locator is brought to the map's six-character form first; with FN42
        // itself the key would match no entry.
        const auto e = map->model().entry(cluster::activityEntryKey(cluster::activityMapLocator(locator), "20m"));
        return e && map->pinAnimates(e->path->annotation());
    };
    // 2500 km, then 1000 km: nothing was hidden, so nothing comes back.
    pick(3);
    ASSERT_FALSE(map->pinDropInhibit);
    EXPECT_TRUE(decode("K1ABC", "FN42")) << "a new pin drops";
    // From index 3 to index 2 is a lowering, and that alone sets the inhibit flag, whether or not
    // a pin was hidden before.
    pick(2);
    EXPECT_TRUE(map->pinDropInhibit);
    EXPECT_FALSE(decode("JA1ABC", "PM95")) << "no drop within 2 s of lowering the filter";
    // The inhibit lasts about 2 s, so the wait gets 5 s; after it a new pin must drop again.
    EXPECT_TRUE(test::waitUntil([&] { return !map->pinDropInhibit; }, 5000));
    EXPECT_TRUE(decode("VK2ABC", "QF56"));
    // Raising it again stills nothing.
    pick(4);
    // The other direction, from index 2 to 4, must leave the flag unset, so it is checked right
    // after the choice and without a wait.
    EXPECT_FALSE(map->pinDropInhibit);
    d.removeObject("ActivityAnimatePinDrop");
    d.removeObject("ActivityDistanceIdx_WsjtX");
}

TEST_F(ReachProgram, AnEqslDownloadShowsItsDateInTheOpenPreferences)
{
    // eQSL's two-step inbox on 127.0.0.1: one card.
    test::ClublogTestServer eqsl;
    // The first step answers with a page whose link names the file; the program has to find in.adi
    // there and fetch it with a second request.
    eqsl.answer("qslcard/DownloadInBox.cfm",
                {200, "<p>Your ADIF log file has been built. <a href=\"downloadedfiles/in.adi\">x</a>"});
    eqsl.answer("qslcard/downloadedfiles/in.adi",
                {200, "eQSL <EOH>\n<CALL:5>QQ1AA <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20240305 <TIME_ON:4>1003 <EOR>\n"});
    auto &d = platform::UserDefaults::standard();
    d.setString(services::qsl::kEqslHostKey, eqsl.base());
    // The old date is stored before the preferences open, so the picker starts at 2024-01-01 and a
    // later change must come from the download.
    logbook::LogModel(path).saveEqslPrefs({{"eqsluser", "dl1xyz"}, {"eqsllastqsl", "2024-01-01 00:00:00"}});

    choose("menuApplicatiomPreferences");
    auto *prefs = qobject_cast<prefs::WinPrefs_Controller *>(delegate->window("winPrefsController"));
    ASSERT_NE(prefs, nullptr);
    ASSERT_EQ(prefs->pickerEqslLastQsl->date(), QDate(2024, 1, 1));

    choose("menuQslEqslIn");
    auto *inbox = dynamic_cast<services::WinEqslIn_Controller *>(delegate->window("winEqslInController"));
    ASSERT_NE(inbox, nullptr);
    // The window may already be reading when it opens, and then its button is disabled. Pushing it
    // only when enabled keeps the download to one run and the requests below to two.
    if (inbox->buttonReadData()->isEnabled())
        inbox->buttonReadDataPushed();
    // Two requests are the page and the file. The enabled button is needed as well, since the
    // second request is counted before its answer has been dealt with.
    ASSERT_TRUE(test::waitUntil([&] { return eqsl.requests().size() == 2 && inbox->buttonReadData()->isEnabled(); }));
    // The new date is not known beforehand, so it is read back from the logbook and compared with
    // the picker. The check below it makes sure that it is no longer the old one.
    const QString stored = logbook::LogModel(path).getEqslPrefs().value("eqsllastqsl").toString();
    ASSERT_NE(stored, "2024-01-01 00:00:00");
    EXPECT_TRUE(test::waitUntil([&] {
        return prefs->pickerEqslLastQsl->dateTime().toString("yyyy-MM-dd HH:mm:ss") == stored;
    })) << prefs->pickerEqslLastQsl->dateTime().toString(Qt::ISODate).toStdString() << " " << stored.toStdString();
}

TEST_F(ReachProgram, ThePreferencesShowTheTqslFolderPathChosen)
{
    // The path the operator chose is shown; the folder is read through its own key.
    auto &d = platform::UserDefaults::standard();
    const QString tqsl = dir.filePath(".tqsl");
    ASSERT_TRUE(QDir().mkpath(tqsl));
    // The two keys hold different paths on purpose: a label filled from the key for reading would
    // show the temporary folder and fail the test.
    d.setString("LotwTqslFolderPath", "/home/op/.tqsl");
    d.setString("tqslFolderUrlStringSecured", tqsl);
    choose("menuApplicatiomPreferences");
    auto *prefs = qobject_cast<prefs::WinPrefs_Controller *>(delegate->window("winPrefsController"));
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->labelLotwTqslFolderPath->text(), "/home/op/.tqsl");
}


TEST_F(ReachProgram, TheCompleteEqslListItemIsDisabledWhileItsDownloadRuns)
{
    test::ClublogTestServer eqsl;
    test::ClublogTestServer::Answer list{200, "QQ1AA,JO62,Y,20240101\r\nQQ2BB,FN42,N,20240102\r\n"};
    // The server keeps this answer back until releaseHeld, which leaves the download running for
    // as long as the test needs to look at the menu item.
    list.held = true;
    eqsl.answer("DownloadedFiles/eQSLMemberList.csv", list);
    platform::UserDefaults::standard().setString(downloads::UserListDownloads::kEqslHostKey, eqsl.base());

    choose("menuLoadDataAllEqslUsers");
    // One held answer means the request has arrived, so from here the download is certainly under
    // way.
    ASSERT_TRUE(test::waitUntil([&] { return eqsl.heldCount() == 1; }));
    EXPECT_FALSE(item("menuLoadDataAllEqslUsers")->isEnabled());

    // The result is said in an alert of its own; answered, the item comes back.
    QStringList said;
    // The alert is modal and waits for an answer in an event loop of its own. The timer keeps
    // firing inside that loop, notes the text and accepts the box; without it the program would
    // wait there.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&said] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            said << box->text();
            box->accept();
        }
    });
    // Started before the answer is released, so that it is already running when the alert appears.
    closer.start(20);
    eqsl.releaseHeld();
    ASSERT_TRUE(test::waitUntil([&] { return !said.isEmpty(); }));
    EXPECT_EQ(said, QStringList{"All eQSL users loaded:"});
    EXPECT_TRUE(item("menuLoadDataAllEqslUsers")->isEnabled());
}

// The spot list's context menu acts on the spot under the pointer when it
// opened, though a newer spot re-sorts the table while the menu is open.
TEST_F(ReachProgram, TheSpotListMenuActsOnTheSpotItOpenedOnWhileNewSpotsArrive)
{
    auto *spots = test::spotListWithOneSpot(*delegate, "VK2AAA", 14025.0);
    ASSERT_NE(spots, nullptr);
    auto &center = platform::NotificationCenter::defaultCenter();
    auto &d = platform::UserDefaults::standard();
    QStringList posted;  // "name call"
    // Stands for the three observers below as their key, so one removeObserver at the end takes
    // all of them out. They write into local variables and must not outlive the test.
    QObject owner;
    for (const QString &name : {notif::SetTrx, notif::SetLogWithSpot, notif::RemoveSpotFromMap})
        center.addObserver(&owner, name, [&posted, name](const QVariant &v) {
            posted << name + ' ' + v.value<common::OneDxSpotClass>().dxCall;
        });
    // Gives the row a call has in the table at that moment, or -1 when it isn't there. Asked again
    // each time, since rows move as spots arrive.
    const auto rowOf = [spots](const QString &call) {
        cluster::SpotTableModel *model = spots->modelForTag(10);
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->spotAt(r) && model->spotAt(r)->dxCall == call)
                return r;
        return -1;
    };
    // Looks in the store and not in the table, so the answer does not depend on which rows are
    // shown.
    const auto storeHolds = [spots](const QString &call) {
        for (const cluster::SpotPtr &s : spots->store().snapshot())
            if (s->dxCall == call)
                return true;
        return false;
    };

    struct Case {
        const char *item;
        QStringList posts;  // with the call the menu opened on
    };
    // The order matters: "Remove Spot" takes VK2AAA away and has to be last, because each case
    // starts by finding that spot in the table. A case that posts nothing expects an empty list.
    const QList<Case> cases = {
        {"QSY", {"SetTrx VK2AAA"}},
        {"To Log", {"SetLogWithSpot VK2AAA"}},
        {"QSY and To Log", {"SetTrx VK2AAA", "SetLogWithSpot VK2AAA"}},
        {"Add Call to Alarm List", {}},
        {"Remove Spot", {"RemoveSpotFromMap VK2AAA"}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        posted.clear();
        const int before = rowOf("VK2AAA");
        ASSERT_GE(before, 0);
        const QString newer = QStringLiteral("DL%1XYZ").arg(++n);
        bool chosen = false;
        // The signal sent below does not return until the menu is closed, so the work to be done
        // while it is open is queued beforehand and runs in the menu's own event loop. For the
        // same reason the local variables captured by reference are still alive.
        QTimer::singleShot(0, spots, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            // A newer spot comes in and takes the top row while the menu is open.
            common::OneDxSpotClass s;
            s.dxCall = newer;
            s.band = "20m";
            s.xBand = common::MyCommonFucs::band2xBand("20m");
            s.xMode = 1;
            s.mode = "CW";
            s.qrg = 14030.0 + n;
            // Each new spot lies further ahead, 1 s for the first and 5 s for the fifth, so it
            // sorts above those before it and pushes VK2AAA down.
            s.spotTimeStamp = QDateTime::currentDateTimeUtc().addSecs(n);
            s.timeSince1970 = double(s.spotTimeStamp.toMSecsSinceEpoch()) / 1000.0;
            center.post(notif::NewDxSpot, QVariant::fromValue(s));
            spots->store().sync();
            // The new spot must be in the table and VK2AAA must have left its old row. Only then
            // does choosing by row number give a different spot from choosing by what was clicked.
            const bool moved = test::waitUntil([&] { return rowOf(newer) >= 0 && rowOf("VK2AAA") != before; });
            for (QAction *a : menu->actions())
                if (a->text() == QLatin1String(c.item)) {
                    menu->setActiveAction(a);
                    // Stays false if the table did not move or the item was not found, so the
                    // check after the menu fails instead of passing on an unchanged table.
                    chosen = moved;
                }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTableView *table = spots->tableForTag(10);
        emit table->customContextMenuRequested(table->visualRect(spots->modelForTag(10)->index(before, 0)).center());
        ASSERT_TRUE(chosen);
        spots->store().sync();
        QCoreApplication::processEvents();
        EXPECT_EQ(posted.join(", ").toStdString(), c.posts.join(", ").toStdString());
        EXPECT_TRUE(storeHolds(newer));
    }
    // The call added by the fourth case. Had the menu gone by row, one of the newer DL calls would
    // stand here.
    EXPECT_EQ(d.stringArrayForKey("CallsToMark").join(", ").toStdString(), "VK2AAA");
    EXPECT_TRUE(test::waitUntil([&] { return !storeHolds("VK2AAA"); }));
    center.removeObserver(&owner);
}

// The log table's context menu acts on the QSO under the pointer when it
// opened, though a QSO logged in WSJT-X meanwhile re-sorts the table; a QSO
// gone from the table meanwhile is left alone, and the operator is told.
TEST_F(ReachProgram, TheLogTableMenuActsOnTheQsoItOpenedOnWhileQsosArrive)
{
    auto &d = platform::UserDefaults::standard();
    d.setString("NetworkListenAddress", "127.0.0.1");
    d.setInteger("UdbWsjtSaveQs", 1);
    // Kept in a variable, since the test waits below for exactly this port; a mere non-zero one
    // could still be the port bound before the change.
    const quint16 port = freeUdpPort();
    d.setInteger("UdpWjstPort", port);
    platform::NotificationCenter::defaultCenter().post(notif::UdpHasChanged);
    auto *listener = qobject_cast<network::UdpListener *>(delegate->myUdpListener());
    ASSERT_NE(listener, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return listener->boundPort(network::UdpListener::Socket::Wsjt) == port; }));
    Wsjtx wsjtx;
    wsjtx.heartbeat(port);  // a QSO is stored only from a program that announced itself
    ASSERT_TRUE(test::waitUntil([&] { return listener->peers().size() == 1; }));

    QStringList urls;
    // Without a value it means that no note was asked for, which an empty string could not tell
    // apart from an empty proposal.
    std::optional<QString> proposal;
    w->openUrl = [&urls](const QString &url) { urls << url; };
    w->askSpotNote = [&proposal](const QString &p) {
        proposal = p;
        // An optional without a value: the proposal has been recorded and no note is given.
        return std::optional<QString>();
    };
    w->askOld = [](const QString &, const QString &) { return true; };  // spot it, though old
    w->askYes = [](const QString &, const QString &) { return true; };
    // Reads the logbook itself, so a QSO that has left the table but is still stored counts as
    // present.
    const auto inLog = [this](const QString &call) { return column(call, "callsign") == call; };

    struct Case {
        const char *item, *sub;  // a top item, or one of its submenu
        bool goneMeanwhile;      // another program deletes the QSO while the menu is open
        std::function<void()> check;
    };
    // The cases build on each other. BB1BB is the QSO clicked in all but one, so its deletion
    // comes last; JA1ABC is used up by the case in which it disappears while the menu is open.
    const QList<Case> cases = {
        {"QRZ Page", nullptr, false,
         [&] {
             ASSERT_EQ(urls.size(), 1);
             EXPECT_TRUE(urls.first().endsWith("/db/BB1BB")) << urls.first().toStdString();
         }},
        {"Send DX Spot with Note...", nullptr, false,
         [&] {
             ASSERT_TRUE(proposal.has_value());
             EXPECT_TRUE(proposal->contains("BB1BB")) << proposal->toStdString();
         }},
        {"Colour Code", "3", false, [&] { EXPECT_EQ(column("BB1BB", "arrlcredit"), "3"); }},
        {"Edit QSO(s)...", nullptr, false,
         [&] {
             auto *edit = dynamic_cast<qsoedit::EditQSO_WinController *>(w->editWindow());
             ASSERT_NE(edit, nullptr);
             EXPECT_EQ(edit->qsoToEdit().callsign.toStdString(), "BB1BB");
             edit->reject();
             // The edit window goes away some time after reject, and the next case should not
             // start with it still open.
             EXPECT_TRUE(test::waitUntil([&] { return w->editWindow() == nullptr; }));
         }},
        {"Delete QSO(s)...", nullptr, true,
         [&] {
             EXPECT_EQ(alerts.join('\n').toStdString(),
                       "The QSO is no longer in the table. | JA1ABC was deleted or left the table while the menu "
                       "was open; nothing was done.");
             // The other half of leaving things alone: the QSO that moved into the clicked row
             // must not be deleted in place of the missing one.
             EXPECT_TRUE(inLog("BB1BB"));
         }},
        {"Delete QSO(s)...", nullptr, false,
         [&] {
             // Deleted on a job: the table shows it once it is stored.
             EXPECT_TRUE(test::waitUntil([&] { return rowOf("BB1BB") < 0; }));
             EXPECT_FALSE(inLog("BB1BB"));
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.goneMeanwhile ? " (gone)" : ""));
        urls.clear();
        proposal.reset();
        alerts.clear();
        const QString clicked = c.goneMeanwhile ? "JA1ABC" : "BB1BB";
        const int before = rowOf(clicked);
        ASSERT_GE(before, 0);
        // Counted before the menu opens, as the wait inside it compares with this number.
        const int rows = w->tableModel()->rowCount();
        const QString newer = QStringLiteral("OE%1XYZ").arg(++n);
        bool chosen = false;
        QTimer::singleShot(0, w, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            if (c.goneMeanwhile) {
                // Deleted through a LogModel of its own on the same file, as another program would
                // do it. The row number still fits, because the new QSO has not been sent yet.
                ASSERT_TRUE(logbook::LogModel(path).deleteQSOs({w->tableModel()->qsoAt(before)}));
            }
            // WSJT-X logs a QSO: it takes the top row while the menu is open.
            wsjtx.qsoLogged(newer, "JN88", port);
            const bool moved = test::waitUntil([&] {
                // The row count shows that the table has caught up: with 3 rows before, 4 are
                // expected after the new QSO, but 3 again if one was deleted as well. Waiting for
                // the new call alone could end too early for that.
                return rowOf(newer) >= 0 && w->tableModel()->rowCount() == rows + (c.goneMeanwhile ? 0 : 1);
            });
            QAction *found = nullptr;
            for (QAction *a : menu->actions())
                if (a->text() == QLatin1String(c.item))
                    found = a;
            if (found && c.sub) {
                QAction *top = found;
                // Reset before the submenu is searched, so that a missing sub-item is reported as
                // not found and its parent is not triggered instead.
                found = nullptr;
                for (QAction *a : top->menu()->actions())
                    if (a->text() == QLatin1String(c.sub))
                        found = a;
            }
            chosen = moved && found;
            if (chosen)
                found->trigger();
            // Closed in every case, also when nothing was chosen, so the menu's event loop ends
            // and the signal sent below returns.
            menu->close();
        });
        emit w->tableLog->customContextMenuRequested(
            w->tableLog->visualRect(w->tableModel()->index(before, 0)).center());
        ASSERT_TRUE(chosen);
        c.check();
        EXPECT_TRUE(inLog(newer));
        // A QSO that no case clicks. It must outlast all of them, the two deletions included.
        EXPECT_TRUE(inLog("AA1AA"));
    }
}

// A Save in the preferences while a confirmation download runs: the
// download's end stores the date it brings and leaves the settings just saved.
TEST_F(ReachProgram, ASettingSavedWhileAConfirmationDownloadRunsOutlivesItsEnd)
{
    test::ClublogTestServer site;
    auto &d = platform::UserDefaults::standard();
    // One server plays both sites, so its request count runs on from the first case to the second.
    d.setString(services::qsl::kLotwHostKey, site.base());
    d.setString(services::qsl::kEqslHostKey, site.base());
    // Stored before either window opens. The test clicks the read button itself and counts
    // requests exactly, so a read begun by a window on its own would upset the numbers.
    d.setInteger(services::WinLotwIn_Controller::kAutoReadKey, 0);
    d.setInteger(services::WinEqslIn_Controller::kAutoReadKey, 0);
    test::ClublogTestServer::Answer report{
        200, "ARRL Logbook of the World Status Report\n<APP_LoTW_LASTQSL:19>2024-03-06 01:02:03 "
             "<APP_LoTW_NUMREC:1>1 <eoh>\n<CALL:5>QQ1AA <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20240305 "
             "<TIME_ON:6>100059 <eor>\n"};
    report.held = true;
    site.answer("lotwuser/lotwreport.adi", report);
    site.answer("qslcard/DownloadInBox.cfm",
                {200, "<p>Your ADIF log file has been built. <a href=\"downloadedfiles/in.adi\">x</a>"});
    test::ClublogTestServer::Answer cards{
        200, "eQSL <EOH>\n<CALL:5>QQ1AA <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20240305 <TIME_ON:4>1003 <EOR>\n"};
    // Only the file is held, not the page that links to it, so the eQSL download stands still in
    // its second step.
    cards.held = true;
    site.answer("qslcard/downloadedfiles/in.adi", cards);
    {
        logbook::LogModel log(path);
        // Start values that differ from what the cases save: false turns into True by a click and
        // Home into Portable, while both dates are old enough to be replaced.
        log.saveLotwPrefs({{"lotwuser", "dl1xyz"}, {"lotwlastqsl", "2024-01-01 00:00:00"}, {"lotwqsodetails", false}});
        log.saveEqslPrefs({{"eqsluser", "dl1xyz"}, {"eqsllastqsl", "2024-01-01 00:00:00"}, {"eqslqth", "Home"}});
    }
    struct Case {
        const char *menu, *window;
        // Counted over both cases: the LoTW report is one request, and the eQSL page and file
        // bring the total to 3.
        int requests;  // once the answer is held
        std::function<void(prefs::WinPrefs_Controller &)> change;
        const char *entry, *saved, *dateEntry;
    };
    const QList<Case> cases = {
        {"menuQslLotwIn", "winLotwInCtrler", 1, [](prefs::WinPrefs_Controller &p) { p.checkLotwUseQslDetails->click(); },
         "lotwqsodetails", "True", "lotwlastqsl"},
        {"menuQslEqslIn", "winEqslInController", 3,
         [](prefs::WinPrefs_Controller &p) {
             p.textEqslLocation->setText("Portable");
             // Has to follow setText, which clears the modified mark.
             p.textEqslLocation->setModified(true);  // as typed
             emit p.textEqslLocation->editingFinished();
         },
         "eqslqth", "Portable", "eqsllastqsl"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu);
        choose(c.menu);
        QWidget *window = delegate->window(c.window);
        ASSERT_NE(window, nullptr);
        auto *read = window->findChild<QPushButton *>("buttonReadData");
        ASSERT_NE(read, nullptr);
        read->click();
        // The count of held answers is back at 0 after the first case, so 1 here means that this
        // case's own download is waiting.
        ASSERT_TRUE(test::waitUntil([&] { return site.heldCount() == 1 && site.requests().size() == c.requests; }));
        choose("menuApplicatiomPreferences");
        // A QPointer, because Save closes the window and the program may delete it; the pointer is
        // then null, and the end of the loop asks before closing.
        QPointer<prefs::WinPrefs_Controller> prefs =
            qobject_cast<prefs::WinPrefs_Controller *>(delegate->window("winPrefsController"));
        ASSERT_FALSE(prefs.isNull());
        c.change(*prefs);
        prefs->pushSavepushed();
        // Makes sure the setting is in the logbook before the download is allowed to finish;
        // otherwise the last check could not tell a lost setting from one that was not stored.
        ASSERT_EQ(logbook::LogModel(path).readPrefsForEntry(c.entry).toStdString(), c.saved);
        site.releaseHeld();
        // The date shows that the download's end has written to the logbook and the button that it
        // is over. Looking at the setting earlier would prove nothing.
        ASSERT_TRUE(test::waitUntil([&] {
            return read->isEnabled() && logbook::LogModel(path).readPrefsForEntry(c.dateEntry) != "2024-01-01 00:00:00";
        }));
        EXPECT_EQ(logbook::LogModel(path).readPrefsForEntry(c.entry).toStdString(), c.saved);
        window->close();
        if (prefs)
            prefs->close();
    }
}

} // namespace tvk::test::reach

#include "ProgramWiringTest.moc"
