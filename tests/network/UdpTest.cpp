/*
 * Drives a real Udp object through posted notifications and direct calls, then checks what reaches
 * loopback sockets: XML datagrams at the Info, Radio, Spot and Contact targets, numbered text
 * reports at the Fldigi port, and XML documents at a TCP peer. The fixture writes the receivers'
 * ports into the settings. A test then turns on its switches, calls start(), connects a peer if it
 * needs one, posts, and flushes before it looks. Switches and test hooks have to be in place
 * before start(), because the services come up while Udp is being constructed. The hooks and the
 * notification center are shared by the whole process, so what one test leaves there would reach
 * the next.
 */
#include <gtest/gtest.h>

#include "logbook/LogModel.h"
#include "logbook/LogbookTestSupport.h"
#include "network/HostReachability.h"
#include "network/StationIdentity.h"
#include "network/TcpServer.h"
#include "network/Udp.h"
#include "NetworkTestSupport.h"

using namespace tvk;
using namespace tvk::network;
using tvk::test::childNames;
using tvk::test::settle;
using tvk::test::waitUntil;

namespace {

// Keeps the order of arrival and gives an empty list if nothing matches. The Info target gets
// AppInfo beside the QSO and rotor messages, so a plain count of its datagrams would mix them.
QList<XmlElement> withRoot(const test::UdpReceiver &r, const QString &root)
{
    QList<XmlElement> out;
    for (const auto &d : r.documents())
        if (d.name == root)
            out << d;
    return out;
}

// Holds one receiver per target, so a datagram sent to the wrong service shows up as a wrong
// count. Udp itself is not created here, which leaves a test free to change settings and hooks
// first.
class UdpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::UserDefaults::standard().registerShippedDefaults();  // the band plan
        // The Info port is both the UDP target and the server's TCP port.
        info = test::udpReceiverWithFreeTcpPort();
        // The station name appears in the AppInfo and in the head of the text reports, as in
        // "000000 shack [".
        settings.set("LocalStationName", "shack");
        settings.set("UdpN1mmInfoHost", "127.0.0.1");
        settings.set("UdpN1mmInfoPort", info->port());
        settings.set("UdpN1mmRadioHost", "127.0.0.1");
        settings.set("UdpN1mmRadioPort", radio.port());
        settings.set("UdpN1mmSpotHost", "127.0.0.1");
        settings.set("UdpN1mmSpotPort", spot.port());
        settings.set("UdpN1mmContactHost", "127.0.0.1");
        settings.set("UdpN1mmContactPort", contact1.port());
        settings.set("UdpN1mmContactHost_2", "127.0.0.1");
        settings.set("UdpN1mmContactPort_2", contact2.port());
        settings.set("UdpFldigiHost", "127.0.0.1");
        // The port for the text reports is set through a hook, unlike the other targets, whose
        // ports are settings.
        Udp::setTextReportPortForTesting(fldigi.port());
    }
    void TearDown() override
    {
        // Udp goes first, while the port and the probe it was started with are still in place.
        // Both hooks are static and would otherwise last into the next test.
        udp.reset();
        Udp::setTextReportPortForTesting(0);
        HostReachability::setProbeForTesting({});
    }

    // Call it before start(). A switch set on a running Udp takes effect after a UdpHasChanged
    // post, as the settings test does it.
    void enable(std::initializer_list<const char *> switches)
    {
        for (const char *s : switches)
            settings.set(s, true);
    }
    // The new Udp is built before the assignment drops an old one. A test that starts twice
    // therefore resets udp first, or two objects would want the same TCP port at once.
    void start()
    {
        udp = std::make_unique<Udp>();
    }
    // Waits for the datagrams, then for the TCP writes if there is a server, and last gives the
    // receivers time to read. Tests that expect nothing to arrive depend on it, since there is no
    // count to wait for.
    void flush()
    {
        udp->waitForPendingSends();
        if (udp->tcpServer())
            udp->tcpServer()->waitForPendingWrites();
        settle(100);
    }
    // Notifications without a payload, such as UdpHasChanged, go out with an invalid QVariant.
    void post(const QString &name, const QVariant &object = {})
    {
        platform::NotificationCenter::defaultCenter().post(name, object);
    }
    // checked marks a QSO of another station: contact datagrams carry it with IsOriginal "NO",
    // while the Info target and the TCP peers are not told of it.
    static logbook::QsoClass qso(const QString &call, bool checked = false)
    {
        logbook::QsoClass q = test::fullQso(call);
        q.checked = checked;
        return q;
    }
    // The observers take the QSO list out of a QVariant, so it is wrapped here in its exact type.
    static QVariant list(const logbook::QsoList &l) { return QVariant::fromValue(l); }
    // A CW spot on 14025 kHz.
    static common::OneDxSpotClass cwSpot(const QString &call)
    {
        common::OneDxSpotClass s;
        s.dxCall = call;
        s.band = "20m";
        s.qrg = 14025.0;
        s.mode = "CW";
        s.xMode = 1;
        return s;
    }

    // Needs a server, so start() with UdbN1mmInfoEnable comes first. It waits until Udp itself
    // counts the client, because a message posted between connect and accept would miss the peer.
    std::unique_ptr<test::TcpPeer> connectPeer()
    {
        auto peer = std::make_unique<test::TcpPeer>();
        EXPECT_NE(udp->tcpServer(), nullptr);
        EXPECT_TRUE(peer->connectTo(udp->tcpServer()->listeningPort()));
        EXPECT_TRUE(waitUntil([&] { return udp->anyClientIsConnected(); }));
        return peer;
    }

    // Members are destroyed in reverse order, so udp, declared last, goes before the receivers,
    // the status lines and the settings it works with.
    test::ScopedSettings settings;
    test::StatusLines status;
    // A pointer because SetUp has to pick a port that is free for TCP as well; the other receivers
    // need a UDP port alone.
    std::unique_ptr<test::UdpReceiver> info;
    test::UdpReceiver radio, spot, contact1, contact2, fldigi;
    std::unique_ptr<Udp> udp;
};

} // namespace

TEST_F(UdpTest, StartReportsEachServiceAndOpensTheServerWithInfo)
{
    enable({"UdbN1mmInfoEnable", "UdbN1mmRadioEnable", "UdbN1mmContactEnable_2", "UdbFldigiEnable"});
    start();
    const QStringList texts = status.texts();
    const QStringList want = {"[Fldigi UDP Broadcast] started\n",
                              QStringLiteral("[TVL 'Info' UDP Broadcast] started on port %1\n").arg(info->port()),
                              QStringLiteral("[TVL 'Radio' UDP Broadcast] started on port %1\n").arg(radio.port()),
                              QStringLiteral("[TVL 'Contact_2' UDP Broadcast] started on port %1\n").arg(contact2.port())};
    for (const auto &w : want)
        EXPECT_TRUE(texts.contains(w)) << qPrintable(w);
    // indexOf gives -1 for a missing text, which would pass as "earlier". The loop above has
    // already reported such a gap, so this line is about the order alone: Info before Contact_2.
    EXPECT_LT(texts.indexOf(want[1]), texts.indexOf(want[3]));
    EXPECT_TRUE(udp->infoTimerIsRunning());
    EXPECT_TRUE(udp->radioTimerIsRunning());
    EXPECT_TRUE(udp->fldigiTimerIsRunning());
    ASSERT_NE(udp->tcpServer(), nullptr);
    EXPECT_EQ(udp->tcpServer()->listeningPort(), info->port());
}

// Taking the local network while the beacon goes to this computer only is
// said; loopback only, it is what the station wants.
TEST_F(UdpTest, ABeaconToThisComputerWhileTheNetworkIsTakenIsSaid)
{
    enable({"UdbN1mmInfoEnable"});
    for (const bool lan : {false, true}) {
        SCOPED_TRACE(lan ? "the local network taken" : "loopback only");
        settings.set("NetworkServersOnLan", lan);
        {
            // The lines are guarded by a lock, so it is held while they are cleared. Without the
            // clearing, the second pass would also read the first one's messages.
            std::lock_guard g(status.lock);
            status.lines.clear();
        }
        start();
        const QString said = status.texts().join(QString());
        // Comparing with lan checks both directions at once: the text must be there with the
        // network taken and must be missing on loopback only.
        EXPECT_EQ(said.contains(QStringLiteral("[TVL 'Info' UDP Broadcast] goes to 127.0.0.1 only")), lan)
            << said.toStdString();
        // Frees the TCP port before the next pass starts a server on it.
        udp.reset();
    }
}

TEST_F(UdpTest, NothingSwitchedOnStartsNothing)
{
    start();
    EXPECT_TRUE(status.texts().isEmpty());
    EXPECT_EQ(udp->tcpServer(), nullptr);
    EXPECT_FALSE(udp->anyClientIsConnected());
    EXPECT_FALSE(udp->infoTimerIsRunning() || udp->radioTimerIsRunning() || udp->fldigiTimerIsRunning());
    udp->sendToTCP({qso("DL1ABC")});  // no server: nothing happens
    udp->turnRotorTo(90, "20m");
    // With no server, flush() skips the TCP part and waits for the datagrams alone.
    flush();
    EXPECT_TRUE(info->received.isEmpty());
}

TEST_F(UdpTest, LogbookNameForOtherStations)
{
    test::TempLogbook file(false, "my station.tavl");
    struct Case {
        const char *what;
        // An invalid QVariant leaves the key unset, which is a different case from storing an
        // empty value. The last case sets both keys and shows that the synced logbook wins over
        // the file path.
        QVariant synced, path;
        QString want;
    } cases[] = {
        {"no logbook chosen", {}, {}, "Unknown"},
        {"a file", {}, file.path, "my station.tavl"},
        {"synced logbook", true, file.path, "iCloud synced log"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A scope of its own for the pass, so the path set for one case is not still there in the
        // next.
        test::ScopedSettings s;
        if (c.synced.isValid())
            s.set("UseSyncedLogbook", c.synced);
        if (c.path.isValid())
            s.set("LogFileUrlStringSecured", c.path);
        EXPECT_EQ(logbookDbName(), c.want);
    }
}

TEST_F(UdpTest, PeriodicAppInfoTellsWhatTheWindowShows)
{
    enable({"UdbN1mmInfoEnable"});
    start();
    udp->setShownDxcc("Germany");
    udp->setLocatorFromShownDxcc("JO40");
    udp->setBandLabel("20m");
    // Sent by hand, so the test does not have to wait for the info timer.
    udp->sendN1mmInfo();
    ASSERT_TRUE(info->waitFor(1));
    const XmlElement doc = info->documents().value(0);
    EXPECT_EQ(doc.name, "AppInfo");
    // The station server's port closes it, so that a second instance on one computer is found.
    EXPECT_EQ(childNames(doc), QStringList({"Application", "AppVersion", "StationName", "dbname", "ShownDxcc",
                                            "HdgToDxcc", "ShownDxccLocation", "CurrentBand", "TcpPort"}));
    EXPECT_EQ(doc.childText("StationName"), "shack");
    // No heading has been set, and the element is still sent, with -1.
    EXPECT_EQ(doc.childText("HdgToDxcc"), "-1");
    ASSERT_NE(udp->tcpServer(), nullptr);
    EXPECT_EQ(doc.childText("TcpPort"), QString::number(udp->tcpServer()->listeningPort()));
}

TEST_F(UdpTest, HeadingChangesSendAppInfoWithoutVersionOrLogbook)
{
    enable({"UdbN1mmInfoEnable"});
    start();
    // The steps share one Udp and build on each other: "same heading again" sends nothing because
    // the step before it has already set 45.
    struct Step {
        const char *what;
        std::function<void(Udp &)> act;
        QStringList want;  // heading elements of the datagrams that follow
    } steps[] = {
        {"country shown, heading set",
         [](Udp &u) {
             u.setShownDxcc("Germany");
             u.setHeadingToCountry(45);
         },
         {"HdgToDxcc=45"}},
        {"same heading again", [](Udp &u) { u.setHeadingToCountry(45); }, {}},
        {"heading gone", [](Udp &u) { u.setHeadingToCountry(-1); }, {}},
        {"no country shown",
         [](Udp &u) {
             // With an empty country text, even a changed heading stays unsent. The 90 does not
             // turn up in the next step's datagram either.
             u.setShownDxcc("");
             u.setHeadingToCountry(90);
         },
         {}},
        // The texts set in the same update as the heading are the ones sent.
        {"heading set before the station text",
         [](Udp &u) {
             // The heading comes first here on purpose. The datagram can carry a text set after it
             // because the sending is put off until the event loop runs.
             u.setHeadingToStation(10);
             u.setShownStation("DL1ABC");
         },
         {"HdgToStation=10"}},
        {"station heading to -1", [](Udp &u) { u.setHeadingToStation(-1); }, {}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        info->received.clear();
        step.act(*udp);
        // Lets the event loop run the postponed send first; flush() alone could find the queue
        // still empty and return too early.
        settle(50);
        flush();
        QStringList got;
        for (const auto &d : info->documents()) {
            EXPECT_EQ(d.child("AppVersion"), nullptr);
            EXPECT_EQ(d.child("dbname"), nullptr);
            for (const char *h : {"HdgToDxcc", "HdgToStation"})
                if (d.child(h))
                    got << QStringLiteral("%1=%2").arg(h, d.childText(h));
        }
        EXPECT_EQ(got, step.want);
    }
}

TEST_F(UdpTest, RadioInfoFollowsTheRadios)
{
    enable({"UdbN1mmRadioEnable"});
    start();
    // Turns the datagrams since the last call into "radio:receive/transmit/transmitting" and
    // clears them, so each expectation covers one step. Frequencies go out in steps of 10 Hz:
    // 14074.0 kHz becomes 1407400.
    auto take = [&] {
        flush();
        QStringList got;
        for (const auto &d : withRoot(radio, "RadioInfo"))
            got << QStringLiteral("%1:%2/%3/%4").arg(d.childText("RadioNr"), d.childText("Freq"), d.childText("TXFreq"),
                                                   d.childText("IsTransmitting"));
        radio.received.clear();
        return got;
    };
    post(notif::NewFrequencyFromTrx, 14074.0);
    EXPECT_EQ(take(), QStringList({"1:1407400/1407400/False"}));  // radio 2 at 0 kHz sends nothing
    post(notif::NewFrequencyFromTrx, 14074.005);
    EXPECT_EQ(take(), QStringList());  // 0.01 kHz or less is no change
    // Once radio 2 has a frequency, a change on one radio sends the data of both.
    post(notif::NewFrequencyFromTrx_2, 7074.0);
    EXPECT_EQ(take(), QStringList({"1:1407400/1407400/False", "2:707400/707400/False"}));
    // The split is subtracted from the receive frequency: 14074.0 - 1.5 = 14072.5 kHz, sent as
    // 1407250. Freq itself stays as it was.
    post(notif::SplitForTrx_1, 1.5);
    udp->sendN1mmRadioData();
    EXPECT_EQ(take(), QStringList({"1:1407400/1407250/False", "2:707400/707400/False"}));
    // 9999.0 is not subtracted but ends the split, so the transmit frequency is 1407400 again.
    post(notif::SplitForTrx_1, 9999.0);
    post(notif::ActiveTrxIsNow, 1);
    post(notif::Trx2PttIsOn, true);  // one flag for both radios: the active one transmits
    EXPECT_EQ(take(), QStringList({"1:1407400/1407400/True", "2:707400/707400/False"}));
    post(notif::ActiveTrxIsNow, 2);
    post(notif::SwitchPtt, false);
    EXPECT_EQ(take(), QStringList({"1:1407400/1407400/False", "2:707400/707400/False"}));
    // Radio 1 drops out of the data although its frequency is still known; radio 2 keeps its
    // number.
    post(notif::TrxIsAvailableNotif, 0);
    udp->sendN1mmRadioData();
    EXPECT_EQ(take(), QStringList({"2:707400/707400/False"}));
    post(notif::NewModeFromTrx_2, "SSB");
    post(notif::NewModeFromTrx_2, "");  // an empty mode keeps the last one
    udp->sendN1mmRadioData();
    flush();
    // The first element is radio 2 here, since radio 1 is no longer available.
    EXPECT_EQ(withRoot(radio, "RadioInfo").value(0).childText("Mode"), "SSB");
}

TEST_F(UdpTest, SpotsGoOutAsDatagramAndReport)
{
    test::TempLogbook file;
    settings.set("LogFileUrlStringSecured", file.path);
    {
        // The block closes this LogModel before Udp starts and looks up the last QSO in the same
        // file.
        logbook::LogModel log(file.path);
        logbook::QsoClass q = test::fullQso("DL1ABC");
        q.sqlDateTime = "2024-03-05 14:32:00";
        // Derived from the text form, so the two date fields of the QSO agree.
        q.dateTime = logbook::dateFromSqlDateTime(q.sqlDateTime);
        ASSERT_GE(log.saveNewQSOtoLog(q), 1);
    }
    enable({"UdbN1mmSpotEnable", "UdbFldigiEnable"});
    start();
    // The trailing dot is dropped on the way: both outputs show DL1ABC, and the logbook search for
    // the last QSO finds the call saved without it.
    common::OneDxSpotClass s = cwSpot("DL1ABC.");
    s.dxCountry = "Fed. Rep. of Germany";
    s.note = "tnx";
    s.stnWkdB4 = true;
    post(notif::NewDxSpot, QVariant::fromValue(s));
    ASSERT_TRUE(spot.waitFor(1));
    const XmlElement doc = spot.documents().value(0);
    EXPECT_EQ(doc.childText("dxcall"), "DL1ABC");
    EXPECT_EQ(doc.childText("status"), "double mult");
    EXPECT_EQ(doc.childText("lastQsoDate"), "2024-03-05 14:32:00");
    ASSERT_TRUE(fldigi.waitFor(1));
    // The report converts kHz to MHz with five decimals, 14025.0 to 14.02500, and writes the band
    // in capitals. Numbering begins at 000000 for a new Udp.
    EXPECT_EQ(fldigi.received[0].toStdString(),
              "000000 shack [Spot Report:RxMHz:14.02500, TxMHz:14.02500, Band:20M, Mode:CW, Call:DL1ABC, "
              "dxcc_string:Fed. Rep. of Germany, Comment:tnx]");
    // Taking a spot into the log sends a shorter report without the call, and no second datagram
    // to the Spot target; the count at the end covers that too.
    post(notif::SetLogWithSpot, QVariant::fromValue(s));
    ASSERT_TRUE(fldigi.waitFor(2));
    EXPECT_EQ(fldigi.received[1].toStdString(), "000001 shack [SpotTune:RxMHz:14.02500, TxMHz:14.02500, Band:20M, Mode:CW]");
    post(notif::NewDxSpot, QString("not a spot"));  // ignored
    flush();
    EXPECT_EQ(spot.received.size(), 1);
}

TEST_F(UdpTest, LoggedQsosReachEveryServiceOnce)
{
    enable({"UdbN1mmInfoEnable", "UdbN1mmContactEnable", "UdbN1mmContactEnable_2", "UdbFldigiEnable"});
    start();
    auto peer = connectPeer();
    logbook::QsoClass own = qso("DL1AAA");
    // A fixed UTC time, because the expected report spells it out with its offset, +0000.
    own.dateTime = QDateTime(QDate(2024, 3, 5), QTime(14, 32), Qt::UTC);
    // One own QSO and one of another station in a single post. The Info target and the peer get
    // the first, the contact targets and the text reports get both.
    post(notif::TcpInfoQsosLogged, list({own, qso("DL2BBB", true)}));
    flush();
    const auto logged = withRoot(*info, "QsoLogged");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].childText("Qso"), "DL1AAA 20m CW");
    for (auto *r : {&contact1, &contact2}) {
        const auto contacts = withRoot(*r, "contactinfo");
        ASSERT_EQ(contacts.size(), 2);
        EXPECT_EQ(contacts[0].childText("IsOriginal"), "YES");
        EXPECT_EQ(contacts[1].childText("IsOriginal"), "NO");
    }
    ASSERT_TRUE(fldigi.waitFor(2));
    // Start and end are compared separately, which leaves the country name between them open.
    // Decoding as UTF-8 also proves that the umlauts survive.
    EXPECT_TRUE(QString::fromUtf8(fldigi.received[0])
                    .startsWith("000000 shack[Log Report:Call:DL1AAA, RxMHz:14.02550, TxMHz:14.02550, Band:20M, Mode:CW, "
                                "Power:100, dxcc_num:230, logged_time:2024-03-05 14:32:00 +0000, dxcc_string:"));
    EXPECT_TRUE(QString::fromUtf8(fldigi.received[0]).endsWith(", city:Köln (city), state:NW, first_name:Zoë-Marie, last_name:]"));
    ASSERT_TRUE(waitUntil([&] { return peer->documents.size() == 1; }));
    // A single QSO_Data child shows that the other station's QSO was left out of the document, not
    // just sent apart.
    EXPECT_EQ(childNames(*peer->documents[0].child("QsoLogged")), QStringList({"QSO_Data"}));
}

TEST_F(UdpTest, DeletedQsosFromOtherStationsAreNotAnnounced)
{
    enable({"UdbN1mmInfoEnable", "UdbN1mmContactEnable"});
    start();
    auto peer = connectPeer();
    post(notif::TcpInfoQsosDeleted, list({qso("DL2BBB", true)}));
    flush();
    // A list holding nothing but other stations' QSOs sends no message here, not even an empty
    // one.
    EXPECT_TRUE(withRoot(*info, "QsoDeleted").isEmpty());
    EXPECT_EQ(withRoot(contact1, "contactdelete").size(), 1);
    settle();
    EXPECT_TRUE(peer->documents.isEmpty());

    post(notif::TcpInfoQsosDeleted, list({qso("DL1AAA"), qso("DL2BBB", true)}));
    flush();
    EXPECT_EQ(withRoot(*info, "QsoDeleted").size(), 1);
    // The receiver was not cleared: one datagram from the first post and two from the second. The
    // Info target gets one message for the whole second post.
    EXPECT_EQ(withRoot(contact1, "contactdelete").size(), 3);
    ASSERT_TRUE(waitUntil([&] { return peer->documents.size() == 1; }));
    EXPECT_NE(peer->documents[0].child("QsoDeleted"), nullptr);
}

TEST_F(UdpTest, AnEditTravelsAsDeleteThenLogged)
{
    enable({"UdbN1mmInfoEnable", "UdbN1mmContactEnable"});
    start();
    auto peer = connectPeer();
    // An edit is a list of exactly two, the old QSO and then the new one. Lists of three or one
    // are dropped whole.
    post(notif::TcpInfoQsoChanged, list({qso("DL1OLD"), qso("DL1NEW"), qso("DL1XXX")}));  // not a pair
    post(notif::TcpInfoQsoChanged, list({qso("DL1OLD")}));
    flush();
    EXPECT_TRUE(contact1.received.isEmpty());
    EXPECT_TRUE(peer->documents.isEmpty());

    post(notif::TcpInfoQsoChanged, list({qso("DL1OLD"), qso("DL1NEW")}));
    flush();
    // The delete has to come first, and it carries contactreplace "YES", so a receiver can tell an
    // edit from a real deletion.
    const auto docs = contact1.documents();
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[0].name, "contactdelete");
    EXPECT_EQ(docs[0].childText("contactreplace"), "YES");
    EXPECT_EQ(docs[0].childText("call"), "DL1OLD");
    EXPECT_EQ(docs[1].name, "contactreplace");
    EXPECT_EQ(docs[1].childText("call"), "DL1NEW");
    EXPECT_TRUE(info->received.isEmpty());  // no datagram to the Info target
    // The peer sees the same order, as two separate documents.
    ASSERT_TRUE(waitUntil([&] { return peer->documents.size() == 2; }));
    EXPECT_NE(peer->documents[0].child("QsoDeleted"), nullptr);
    EXPECT_NE(peer->documents[1].child("QsoLogged"), nullptr);
}

TEST_F(UdpTest, InfoFollowsTheReachabilityOfItsHost)
{
    bool reachable = false;
    // The probe reads the local flag by reference, so the test switches the network by changing
    // the flag and calling recheck(). It is installed before start(), which already asks for the
    // state.
    HostReachability::setProbeForTesting([&](const QString &) { return reachable; });
    enable({"UdbN1mmInfoEnable"});
    start();
    EXPECT_TRUE(status.texts().contains("[TVL UDP Broadcast] Network not available\n"));
    EXPECT_EQ(udp->tcpServer(), nullptr);
    EXPECT_FALSE(udp->infoTimerIsRunning());
    udp->setShownDxcc("Germany");
    // With a reachable host this change would send an AppInfo.
    udp->setHeadingToCountry(45);
    settle(50);
    flush();
    EXPECT_TRUE(info->received.isEmpty());  // no AppInfo while the host cannot be reached

    reachable = true;
    udp->reachability()->recheck();
    EXPECT_TRUE(status.texts().contains("[TVL UDP Broadcast] restarted\n"));
    EXPECT_TRUE(udp->infoTimerIsRunning());
    EXPECT_NE(udp->tcpServer(), nullptr);
    flush();
    // Exactly one: the heading set while the host was away is not sent as a datagram of its own
    // afterwards.
    EXPECT_EQ(withRoot(*info, "AppInfo").size(), 1);  // sent at once

    reachable = false;
    udp->reachability()->recheck();
    EXPECT_TRUE(status.texts().contains("[TVL UDP Broadcast] Network lost\n"));
    EXPECT_FALSE(udp->infoTimerIsRunning());
    EXPECT_NE(udp->tcpServer(), nullptr);  // a lost network does not stop the server
}

TEST_F(UdpTest, SettingsChangeRestartsEveryServiceAndKeepsThePeers)
{
    enable({"UdbN1mmInfoEnable"});
    start();
    auto peer = connectPeer();
    // Kept to compare afterwards: the reload must keep this very server object and leave it
    // listening, not build a new one.
    TcpServer *server = udp->tcpServer();
    status.clear();
    settings.set("UdbN1mmRadioEnable", true);
    post(notif::UdpHasChanged);
    const QStringList texts = status.texts();
    EXPECT_TRUE(texts.contains("[TVL UDP Broadcast] All services stopped\n"));
    EXPECT_TRUE(texts.contains(QStringLiteral("[TVL 'Radio' UDP Broadcast] started on port %1\n").arg(radio.port())));
    EXPECT_TRUE(udp->radioTimerIsRunning());
    EXPECT_EQ(udp->tcpServer(), server);
    EXPECT_TRUE(server->isListening());
    // stopAll on reload closes the connections; a new peer can connect again.
    auto again = connectPeer();
    EXPECT_TRUE(udp->anyClientIsConnected());
}

TEST_F(UdpTest, RotorCommandGoesToTheInfoTarget)
{
    enable({"UdbN1mmInfoEnable"});
    start();
    udp->turnRotorTo(200, "20m");
    // Calls the method by its name through Qt's meta-object. invokeMethod returns false if the
    // name or the argument types do not match, so a changed signature fails here and not at
    // compile time.
    ASSERT_TRUE(QMetaObject::invokeMethod(udp.get(), "turnRotorTo", Q_ARG(int, 20), Q_ARG(QString, "40m")));
    flush();
    const auto cmds = withRoot(*info, "RotorCommand");
    ASSERT_EQ(cmds.size(), 2);
    EXPECT_EQ(cmds[0].childText("TurnTo"), "200");
    EXPECT_EQ(cmds[1].childText("UsedBand"), "40m");
}

TEST_F(UdpTest, TextReportsOfRadioAndLookup)
{
    enable({"UdbFldigiEnable"});
    start();
    post(notif::NewModeFromTrxForFldigi, "PKTUSB");
    udp->sendFldigiRadioData();
    ASSERT_TRUE(fldigi.waitFor(1));
    EXPECT_EQ(fldigi.received[0].toStdString(),
              "000000 shack [Radio Report:RxMHz:0.00000, TxMHz:0.00000, Band:???, Mode:PKTUSB, Power:0]");

    // initWithValue takes the value before the key; the helper turns them round so the list below
    // reads key first.
    auto pair = [](const char *k, const char *v) { return logbook::PairClass::initWithValue(v, k); };
    logbook::QsoClass q;
    // No band is set on this QSO, yet the report must say 40M, and 7074.0 kHz must become 7.07400
    // MHz.
    q.qrg = 7074.0;
    q.mode = "FT8";
    // A negative number is reported without its sign, as dxcc_num:230.
    q.adif = -230;
    // Both fname and nick are given to show which one counts: the report has Hansi as first name.
    // The dok goes out as state and addr2 as city.
    udp->newQrzData({pair("callsign", "DL1ABC"), pair("fname", "Hans"), pair("nick", "Hansi"), pair("country", "Germany"),
                     pair("addr2", "Bonn"), pair("dok", "K01"), pair("adr_name", "Meier")},
                    q, 45);
    ASSERT_TRUE(fldigi.waitFor(2));
    EXPECT_EQ(fldigi.received[1].toStdString(),
              "000001 shack [Lookup Report:Call:DL1ABC, RxMHz:7.07400, Band:40M, Mode:FT8, dxcc_num:230, "
              "dxcc_string:Germany, Bearing:45, city:Bonn, state:K01, first_name:Hansi, last_name:Meier]");
}

TEST_F(UdpTest, ReportNumbersWrapAfterSixDigits)
{
    enable({"UdbFldigiEnable"});
    start();
    // Sets the number of the next report, so two reports are enough to cross the limit: 999999,
    // then 000000.
    udp->setReportSequenceForTesting(999999);
    udp->sendFldigiRadioData();
    udp->sendFldigiRadioData();
    ASSERT_TRUE(fldigi.waitFor(2));
    EXPECT_TRUE(fldigi.received[0].startsWith("999999 shack ["));
    EXPECT_TRUE(fldigi.received[1].startsWith("000000 shack ["));
}

TEST_F(UdpTest, SpotModeTextForTheReports)
{
    struct Case {
        qint64 xMode;
        double qrg;
        QString mode, band, want;
    } cases[] = {
        {3, 7150.0, "SSB", "40M", "LSB"},  {3, 14250.0, "SSB", "20M", "USB"}, {3, 5357.0, "SSB", "60M", "USB"},
        {2, 14080.0, "Data", "20M", "RTTY"}, {2, 14074.0, "FT8", "20M", "FT8"}, {0, 14074.0, "FT8", "20M", "??"},
    };
    for (const auto &c : cases) {
        common::OneDxSpotClass s;
        s.xMode = c.xMode;
        s.qrg = c.qrg;
        s.mode = c.mode;
        EXPECT_EQ(Udp::spotModeText(s, c.band), c.want) << c.qrg;
    }
    // An unknown band gets a third question mark; known ones are put in capitals.
    EXPECT_EQ(Udp::bandText("??"), "???");
    EXPECT_EQ(Udp::bandText("70cm"), "70CM");
}

TEST_F(UdpTest, GoingAwayWithWorkQueued)
{
    enable({"UdbN1mmInfoEnable", "UdbN1mmContactEnable"});
    start();
    auto peer = connectPeer();
    for (int i = 0; i < 50; ++i)
        post(notif::TcpInfoQsosLogged, list({qso(QStringLiteral("DL%1X").arg(i))}));
    // No flush before this, so Udp is destroyed with sends and TCP writes possibly still waiting
    // and with a peer connected.
    udp.reset();
    // Gives events still queued for the destroyed object a chance to run. The test passes by
    // getting through this without a crash.
    settle();
    post(notif::TcpInfoQsosLogged, list({qso("DL9LATE")}));  // no observer left
    settle();
    SUCCEED();
}

TEST_F(UdpTest, TargetsGivenByNameAreLookedUpOnceAndAnUnknownNameSaysSoOnce)
{
    // A real lookup of the local name first (the hosts file answers it).
    settings.set("UdpN1mmSpotHost", "localhost");
    enable({"UdbN1mmSpotEnable"});
    start();
    const common::OneDxSpotClass s = cwSpot("DL1ABC");
    post(notif::NewDxSpot, QVariant::fromValue(s));
    // A longer wait than elsewhere, as this lookup goes through the system.
    ASSERT_TRUE(spot.waitFor(1, 10000));
    udp.reset();

    QStringList asked;
    using Done = std::function<void(const QList<QHostAddress> &, const QString &)>;
    // Answers through the event loop, as a real lookup does, so the first spot is posted before
    // the address is known. With context as the receiver, Qt drops the answer if that object is
    // gone by then.
    Udp::setHostLookupForTesting([&](QObject *context, const QString &name, Done done) {
        asked << name;
        QMetaObject::invokeMethod(
            context,
            [name, done] {
                // The setting says Shack-PC.lan; the match in small letters shows that the name is
                // lowered before the lookup.
                if (name == "shack-pc.lan")
                    done({QHostAddress("::1"), QHostAddress(QHostAddress::LocalHost)}, QString());
                else
                    done({}, "Host not found");
            },
            Qt::QueuedConnection);
    });
    settings.set("UdpN1mmSpotHost", "Shack-PC.lan");
    settings.set("UdpFldigiHost", "nowhere.invalid");
    enable({"UdbN1mmSpotEnable", "UdbFldigiEnable"});
    start();
    // The first spot has to wait for the address, the later ones use the stored answer.
    for (int i = 0; i < 3; ++i) {
        post(notif::NewDxSpot, QVariant::fromValue(s));
        flush();
    }
    ASSERT_TRUE(spot.waitFor(4));  // one before, three now: nothing waiting for the name is lost
    EXPECT_EQ(asked.count("shack-pc.lan"), 1);  // answered from what was found
    EXPECT_TRUE(fldigi.received.isEmpty());
    const QString line = "[Fldigi UDP Broadcast] Can't resolve the host 'nowhere.invalid': Host not found\n";
    // Three reports fail on this name, but the line must appear a single time.
    EXPECT_EQ(status.texts().count(line), 1) << status.texts().join("|").toStdString();
    // The hook writes to asked by reference, so it is taken out before that list goes out of
    // scope. TearDown resets the port and the probe, not this one.
    Udp::setHostLookupForTesting({});
}
