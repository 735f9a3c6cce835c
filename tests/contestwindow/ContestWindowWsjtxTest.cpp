// The contest window and a WSJT-X double on 127.0.0.1 through the real
// listener: the status reaches the WSJT-X panel and the call field, a CQ
// TEST decode comes back highlighted in the contest's colour and is answered
// once by the auto answer, and a logged QSO lands in the contest log.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "contestwindow/ContestStation.h"
#include "contestwindow/ContestWindowTestSupport.h"
#include "network/ListenerTestSupport.h"
#include "network/NetClock.h"
#include "network/NetStationTable.h"
#include "network/NetworkTestSupport.h"
#include "network/WsjtCodec.h"

using namespace tvk;
using namespace tvk::contest;
using tvk::test::waitUntil;

namespace {

// The listener's view of the contest window, handed on to the real one.
struct WindowTarget : test::FakeContestWindow {
    // The window is only referenced, so the calls below act on its real widgets and need it to be
    // alive.
    explicit WindowTarget(C_WInMain_Controller &w) : window(w) {}
    void cleanUp() override { window.cleanUp(); }
    void setCallField(const QString &call) override { window.textCallsign->setText(call); }
    void wsjtNewStatus(const network::WsjtPeerView &peer) override
    {
        window.wsjtNewStatus(peer.transmitting, peer.txEnabled);
    }
    std::optional<QColor> getWsjtCallsignTextColor(const common::OneDxSpotClass &spot) override
    {
        return window.getWsjtCallsignTextColor(spot);
    }
    C_WInMain_Controller &window;
};

// Picks out the datagrams of one type in the order they arrived, so first() is the earliest. A
// datagram whose header can't be read gives an empty h and is skipped.
QList<QByteArray> ofType(const QList<QByteArray> &received, network::WsjtMessageType type)
{
    QList<QByteArray> out;
    for (const QByteArray &d : received)
        if (const auto h = network::readWsjtHeader(d); h && h->type == quint32(type))
            out << d;
    return out;
}

class ContestWindowWsjtx : public test::ContestWindowWalkFixture {
protected:
    ContestWindowWsjtx() : ContestWindowWalkFixture("wsjtx.vexl") {}
    void SetUp() override
    {
        ContestWindowWalkFixture::SetUp();
        defaults().registerShippedDefaults();
        settings.set(QStringLiteral("NetworkListenAddress"), QStringLiteral("127.0.0.1"));
        settings.set(QStringLiteral("UdpWjstPort"), test::freeUdpPort());
        for (const char *k : {"UdpSaveFromN1mmPort", "UdpSaveFromFlexPort", "UdpN1mmInfoPort"})
            settings.set(QString::fromLatin1(k), test::freeUdpPort());
        // UdbWsjtSaveQs, UdbWsjtCallCheck and UdbWsjtColorCall go off here while the same names
        // with C_ in front go on below, so nothing the test sees can come from the plain switches
        // being on.
        for (const char *k : {"UdbWsjtSaveQs", "UdbWsjtPtt", "UdbWsjtCallCheck", "UdbWsjtCqOnly", "UdbWsjtColorCall",
                              "UdbWsjtNoContestQs", "UdbN1mmTavrikEnable", "UdbWsjtOverwriteUser"})
            settings.set(QString::fromLatin1(k), false);
        for (const char *k : {"UdbWsjtFillDx", "C_UdbWsjtFillDx", "C_UdbWsjtCallCheck", "C_UdbWsjtColorCall"})
            settings.set(QString::fromLatin1(k), true);
        settings.set(QStringLiteral("C_UdbWsjtSaveQs"), 1);
        settings.set(QStringLiteral("NetworkAllowedHosts"), QVariantList{});
    }
    void TearDown() override
    {
        // The listener goes before the base fixture is taken down, because its hooks capture this
        // object.
        listener.reset();
        ContestWindowWalkFixture::TearDown();
    }
    // Builds the listener on hooks that replace the country data, the spot completion and the
    // logbook with fixed answers. The target is borrowed: the hook hands out the same pointer at
    // each call.
    void start(network::ContestNetworkTarget *target)
    {
        network::UdpListener::Hooks hooks;
        hooks.networkWindow = [this](bool) { return &table; };
        hooks.contestWindow = [target] { return target; };
        hooks.openLogbook = [this] { return std::make_unique<test::RecordingLogbook>(store); };
        // The call sign is ignored, so OK1XY and DL1ABC both resolve to EU and 503 without a
        // country file.
        hooks.resolve = [](const QString &, const QDateTime &) {
            reference::CountryClass c;
            c.cnt = QStringLiteral("EU");
            c.adif = 503;
            return c;
        };
        // The spot is copied and only its band fields are set; 20m is also the band the test
        // chooses in the window.
        hooks.completeSpot = [](const common::OneDxSpotClass &s, const std::function<bool()> &) {
            common::OneDxSpotClass out = s;
            out.band = QStringLiteral("20m");
            out.xBand = 5;
            return out;
        };
        listener = std::make_unique<network::UdpListener>(hooks, &clock);
        listener->setMyCall(QStringLiteral("DL9ME"), QStringLiteral("EU"));
    }
    // Waits until the listener has bound its WSJT-X socket, as port 0 means not bound yet. The
    // check is an EXPECT because ASSERT can't be used in a function that returns a value.
    quint16 port()
    {
        EXPECT_TRUE(waitUntil([&] { return listener->boundPort(network::UdpListener::Socket::Wsjt) != 0; }));
        return listener->boundPort(network::UdpListener::Socket::Wsjt);
    }

    test::ScopedSettings settings;
    network::ManualNetClock clock;
    network::NetStationTable table{&clock};
    std::shared_ptr<test::RecordingLogbook::Shared> store = std::make_shared<test::RecordingLogbook::Shared>();
    // Declared last and so destroyed first: it holds the address of clock, and its hooks reach
    // table and store.
    std::unique_ptr<network::UdpListener> listener;
};

TEST_F(ContestWindowWsjtx, StatusDecodeAndLoggedQsoReachTheWindow)
{
    const NewContestForm form = test::germanContestForm(QStringLiteral("CQ WPX CW/SSB"));
    ASSERT_TRUE(createNewContestLogFile(defaults(), path, form.contest, newContestRows(form, {})).created);
    auto w = test::openQuietContestWindow(registry, defaults());
    ASSERT_TRUE(test::contestWindowLoaded(*w));
    w->popMode->setCurrentText(QStringLiteral("FT8"));
    w->popBand->setCurrentText(QStringLiteral("20m"));
    WindowTarget target(*w);
    start(&target);

    // Status: transmitting, TX enabled, a DX call.
    test::DatagramPeer wsjtx;
    // The heartbeat makes the sender known. Peers are looked up by host and port, so the test
    // waits for this entry before it sends a status.
    wsjtx.send(test::wsjtxHeartbeat(), port());
    ASSERT_TRUE(waitUntil([&] { return listener->getWsjtFromHost(QStringLiteral("127.0.0.1"), wsjtx.port()) != nullptr; }));
    test::StatusFields status;
    status.dxCall = QStringLiteral("SP1AB");
    status.txEnabled = true;
    status.transmitting = true;
    wsjtx.send(test::wsjtxStatus(status), port());
    // Datagrams come in through the event loop, hence the wait on one label; the other effects of
    // the same status are then read at once.
    ASSERT_TRUE(waitUntil([&] { return w->labelWsjtTxEnabled->text() == u"TX enabled"; }));
    EXPECT_FALSE(w->labelWsjtOnAir->isHidden());
    EXPECT_EQ(w->textCallsign->text(), QStringLiteral("SP1AB"));
    status.dxCall.clear();
    status.txEnabled = false;
    status.transmitting = false;
    wsjtx.send(test::wsjtxStatus(status), port());
    // Once this text is there the idle status has been taken in, so the decode below meets a
    // station that is not transmitting.
    ASSERT_TRUE(waitUntil([&] { return w->labelWsjtTxEnabled->text() == u"TX disabled"; }));

    // A CQ TEST decode of a new prefix: highlighted blue, answered once.
    w->buttonWsjtAutoAnswer->click();
    wsjtx.send(test::wsjtxDecode(QStringLiteral("CQ TEST OK1XY JO70")), port());
    ASSERT_TRUE(waitUntil([&] { return !ofType(wsjtx.received, network::WsjtMessageType::Reply).isEmpty(); }));
    const QList<QByteArray> highlights = ofType(wsjtx.received, network::WsjtMessageType::HighlightCallsign);
    ASSERT_FALSE(highlights.isEmpty());
    // The whole datagram is compared, so the id, the call and both colours must match.
    EXPECT_EQ(highlights.first(), network::makeHighlightCallsign(QStringLiteral("WSJT-X"), QStringLiteral("OK1XY"),
                                                                 QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1.0f),
                                                                 QColor(Qt::blue)));
    // Answering switches the button off again; the click below arms it for the second round.
    EXPECT_FALSE(w->buttonWsjtAutoAnswer->isChecked());
    EXPECT_EQ(w->labelWsjtInfo->text(), QStringLiteral("Calling OK1XY ..."));
    // The operator reads it on the panel, next to the auto-answer button.
    EXPECT_TRUE(w->winWsjt->isAncestorOf(w->labelWsjtInfo));
    w->buttonWsjtAutoAnswer->click();
    wsjtx.send(test::wsjtxDecode(QStringLiteral("CQ TEST OK1XY JO70")), port());
    // The list still holds the first highlight, so two entries mean the repeated decode has been
    // handled. The pause then gives an unwanted second reply time to arrive before the count,
    // which must still be the one from the first round.
    ASSERT_TRUE(waitUntil(
        [&] { return ofType(wsjtx.received, network::WsjtMessageType::HighlightCallsign).size() >= 2; }));
    test::settle(200);
    EXPECT_EQ(ofType(wsjtx.received, network::WsjtMessageType::Reply).size(), 1);

    // A QSO logged by WSJT-X is stored in the contest log.
    const QDateTime on = QDateTime::currentDateTimeUtc().addSecs(-60);
    // The end time is passed before the start: the QSO began a minute ago and ended 30 seconds
    // ago, so both times lie in the past.
    wsjtx.send(test::wsjtxQsoLogged(QStringLiteral("DL1ABC"), on.addSecs(30), on), port());
    ASSERT_TRUE(waitUntil([&] { return w->allQSOs().size() == 1; }));
    EXPECT_EQ(w->allQSOs().first().callsign, QStringLiteral("DL1ABC"));
    EXPECT_GE(w->allQSOs().first().rowid, 1);
    // Reads the log itself, not the window's list; a failed read counts as empty and fails the
    // check.
    EXPECT_EQ(w->myLog()->getAllQsos().value_or(C_QsoList()).size(), 1);
    EXPECT_EQ(w->labelWsjtInfo->text(), QStringLiteral("QSO finished with DL1ABC"));
}

} // namespace
