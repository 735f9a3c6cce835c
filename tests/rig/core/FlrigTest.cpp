// The flrig driver against an XML-RPC server on 127.0.0.1 that answers as
// flrig does (frequencies as text in Hz).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "RigTestSupport.h"
#include "network/FakeXmlRpcServer.h"
#include "network/NetworkTestSupport.h"
#include "platform/NotificationNames.h"
#include "rig/core/FlrigClient.h"
#include "support/TestSupport.h"

using namespace tvk;
using namespace tvk::rig;
using tvk::test::waitUntil;

namespace {

class FlrigTest : public rigtest::RigTest {
protected:
    std::unique_ptr<XmlRcp_Client> start(int number = 1)
    {
        setRadio(number, {{"TrxTcpHost", "127.0.0.1"}, {"TrxTcpPort", server.port()}, {"AuxGeneralCw", "CW"},
                          {"AuxGeneralRtty", "RTTY"}, {"AuxGeneralPsk", "PSK"}, {"AuxGeneralDataIdx", 1}});
        auto flrig = std::make_unique<XmlRcp_Client>(number, clock);
        flrig->initAsNumber(number);
        flrig->initTrx();
        return flrig;
    }
    // A driver of radio 1 for a flrig at `port` (not the fixture's server); none need answer there yet.
    std::unique_ptr<XmlRcp_Client> startAt(quint16 port)
    {
        setRadio(1, {{"TrxTcpHost", "127.0.0.1"}, {"TrxTcpPort", port}});
        auto flrig = std::make_unique<XmlRcp_Client>(1, clock);
        flrig->initAsNumber(1);
        flrig->initTrx();
        return flrig;
    }
    // Sends everything queued, one request after the other's answer.
    void drain(XmlRcp_Client &flrig)
    {
        while (!flrig.queuedMethods().isEmpty()) {
            const qsizetype before = server.calls.size();
            waitUntil(
                [&] {
                    flrig.sendDataNow();
                    return server.calls.size() > before;
                },
                3000);
        }
    }
    void poll(XmlRcp_Client &flrig)
    {
        flrig.pollNow();
        drain(flrig);
        test::settle(150);  // the last answer
    }
    ManualScheduler clock;
    test::FakeXmlRpcServer server;
};

TEST(FlrigModes, flrigNamesBecomeLogbookModes)
{
    const QPair<const char *, const char *> cases[] = {
        {"CW-R", "CW"}, {"CW-U", "CW"}, {"RTTY-R", "RTTY"}, {"USB", "SSB"},
        {"LSB", "SSB"}, {"WFM", "FM"},  {"PKTUSB", "PKTUSB"}, {"AM", "AM"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XmlRcp_Client::logbookMode(c.first), c.second) << c.first;
}

// What WSJT-X and fldigi are told: their own names, whatever the radio calls
// its modes in flrig; a name they have none for is not passed on.
TEST(FlrigModes, flrigNamesBecomeTheDigitalProgramsNames)
{
    const QPair<const char *, const char *> cases[] = {
        {"USB-D", "PKTUSB"}, {"USB-D1", "PKTUSB"}, {"DATA-U", "PKTUSB"}, {"D-USB", "PKTUSB"}, {"DIGU", "PKTUSB"},
        {"PKTUSB", "PKTUSB"}, {"DATA", "PKTUSB"},  {"LSB-D", "PKTLSB"},  {"PKTLSB", "PKTLSB"}, {"DIGL", "PKTLSB"},
        {"USB", "USB"},       {"LSB", "LSB"},      {"CW", "CW"},         {"CW-U", "CW"},       {"CW-R", "CWR"},
        {"CW-L", "CWR"},      {"RTTY", "RTTY"},    {"RTTY-L", "RTTY"},   {"RTTY-R", "RTTYR"},  {"RTTY-U", "RTTYR"},
        {"AM", "AM"},         {"AM-D", "AM"},      {"FM", "FM"},         {"FM-N", "FM"},       {"WFM", "FM"},
        {"DV", ""},           {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XmlRcp_Client::fldigiMode(c.first), c.second) << c.first;
}

TEST_F(FlrigTest, aSpotTunesWithFiveRequestsInOrder)
{
    auto flrig = start();
    flrig->setTrx([] {
        common::OneDxSpotClass s;
        s.qrg = 14025;
        s.mode = "CW";
        return s;
    }());
    EXPECT_EQ(flrig->queuedMethods(), QStringList({"rig.set_vfoA 14025000", "rig.set_split 0", "rig.set_mode CW",
                                                   "rig.set_vfoA 14025000", "rig.set_split 0"}));
    drain(*flrig);
    EXPECT_EQ(server.callTexts().mid(0, 5),
              QStringList({"rig.set_vfoA 14025000.000000", "rig.set_split 0", "rig.set_mode CW",
                           "rig.set_vfoA 14025000.000000", "rig.set_split 0"}));
}

TEST_F(FlrigTest, phoneSidebandAndModeNamesByClass)
{
    auto flrig = start();
    const struct {
        const char *mode;
        double kHz;
        const char *name;
    } cases[] = {
        {"Phone", 5360, "USB"}, {"Phone", 7100, "LSB"}, {"Phone", 14200, "USB"}, {"Phone", 5000, "LSB"},
        {"Phone", 6000, "LSB"}, {"Phone", 0, "LSB"},    {"Phone", 10000, "USB"}, {"RTTY", 14080, "RTTY"},
        {"PSK", 14070, "PSK"},  {"DATA-U", 14074, "PSK"}, {"Data", 7074, "PSK"},
    };
    for (const auto &c : cases) {
        flrig->setMode(c.mode, c.kHz);
        EXPECT_EQ(flrig->queuedMethods().value(0), QStringLiteral("rig.set_mode %1").arg(c.name)) << c.mode << c.kHz;
        drain(*flrig);
    }
    flrig->setMode("", 14000);
    flrig->setVFOA(9.9);
    flrig->setVFOB(0);
    EXPECT_TRUE(flrig->queuedMethods().isEmpty());
}

TEST_F(FlrigTest, commanderClientsTuneVfoAWithoutTouchingSplit)
{
    auto flrig = start();
    flrig->cmdrSetFrequencyA(7074);
    EXPECT_EQ(flrig->queuedMethods(), QStringList({"rig.set_vfoA 7074000"}));
    drain(*flrig);
    flrig->setSplitOn();
    EXPECT_EQ(flrig->queuedMethods().value(0), "rig.set_split 1");
}

TEST_F(FlrigTest, pollsReportFrequencyModeSplitAndVfoB)
{
    server.answer("rig.get_vfoA", "<value>14000000</value>");
    server.answer("rig.get_vfoB", "<value>14005000</value>");
    server.answer("rig.get_mode", "<value>USB-D</value>");
    server.answer("rig.get_modes", "<value><array><data><value>USB</value><value>USB-D</value></data></array></value>");
    rigtest::NotificationLog log({notif::NewFrequencyFromTrx, notif::NewModeFromTrx, notif::SplitForTrx_1,
                                  notif::NewVFO_B_FromTrx_1, notif::TrxIsAvailableNotif, notif::NewModeFromTrxForFldigi});
    auto flrig = start();
    EXPECT_EQ(log.values(notif::TrxIsAvailableNotif), QList<QVariant>{0});
    server.answer("rig.get_split", "<value><string>x</string></value>");  // no number: state stays unknown
    poll(*flrig);
    EXPECT_EQ(server.methods().mid(0, 4), QStringList({"rig.get_vfoA", "rig.get_vfoB", "rig.get_mode", "rig.get_split"}));
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx).toDouble(), 14000.0);
    EXPECT_EQ(log.last(notif::NewModeFromTrxForFldigi).toString(), "PKTUSB");
    // Split not known yet: VFO B is the transmitter, 5 kHz up (receive minus transmit).
    EXPECT_EQ(log.last(notif::SplitForTrx_1).toDouble(), -5.0);
    EXPECT_EQ(log.last(notif::NewVFO_B_FromTrx_1).toDouble(), 14005.0);
    EXPECT_EQ(flrig->readSplitStatus(), -1);
    EXPECT_EQ(flrig->cmdrGetMode(), "Data-U");
    EXPECT_EQ(log.values(notif::TrxIsAvailableNotif), (QList<QVariant>{0, 1}));
    EXPECT_EQ(prefs().stringArrayForKey("XmlRpcModes_1"), QStringList({"USB", "USB-D"}));

    server.answer("rig.get_split", "<value><int>0</int></value>");
    server.answer("rig.get_mode", "<value>USB</value>");
    poll(*flrig);
    poll(*flrig);
    EXPECT_EQ(flrig->readSplitStatus(), 0);
    EXPECT_EQ(log.last(notif::SplitForTrx_1).toDouble(), 9998.0);
    EXPECT_EQ(log.last(notif::NewVFO_B_FromTrx_1).toDouble(), 0.0);
    EXPECT_EQ(log.last(notif::NewModeFromTrx).toString(), "SSB");
    EXPECT_EQ(flrig->cmdrGetMode(), "USB");
    EXPECT_EQ(flrig->cmdrSplitState(), 0);
    EXPECT_EQ(log.values(notif::TrxIsAvailableNotif), (QList<QVariant>{0, 1}));
    prefs().removeObject("XmlRpcModes_1");
}

TEST_F(FlrigTest, radioTwoKeepsItsOwnSplitAndVfoB)
{
    server.answer("rig.get_vfoA", "<value>7000000</value>");
    server.answer("rig.get_vfoB", "<value>7001000</value>");
    server.answer("rig.get_split", "<value><int>1</int></value>");
    rigtest::NotificationLog log({notif::SplitForTrx_1, notif::SplitForTrx_2, notif::NewVFO_B_FromTrx_1,
                                  "NewVFO_B_FromTrx_2", notif::NewFrequencyFromTrx_2, notif::TrxIsAvailableNotif_2});
    auto flrig = start(2);
    poll(*flrig);
    poll(*flrig);
    EXPECT_EQ(flrig->readSplitStatus(), 1);
    EXPECT_EQ(log.last(notif::SplitForTrx_2).toDouble(), -1.0);
    EXPECT_EQ(log.last("NewVFO_B_FromTrx_2").toDouble(), 7001.0);
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx_2).toDouble(), 7000.0);
    EXPECT_EQ(log.count(notif::SplitForTrx_1), 0);
    EXPECT_EQ(log.count(notif::NewVFO_B_FromTrx_1), 0);
    EXPECT_EQ(log.values(notif::TrxIsAvailableNotif_2), (QList<QVariant>{0, 1}));
    prefs().removeObject("XmlRpcModes_2");
}

TEST_F(FlrigTest, aSilentFlrigIsReportedOnceAndFoundAgain)
{
    rigtest::NotificationLog log({notif::TrxIsAvailableNotif});
    const quint16 port = test::freeTcpPort();
    const auto flrig = startAt(port);
    for (int i = 0; i < 2; ++i) {
        flrig->pollNow();
        for (int k = 0; k < 4; ++k)
            flrig->sendDataNow();
        test::settle(150);
    }
    EXPECT_EQ(log.values(notif::TrxIsAvailableNotif), QList<QVariant>{0});
    test::FakeXmlRpcServer back(port);
    back.answer("rig.get_vfoA", "<value>3573000</value>");
    flrig->pollNow();
    flrig->sendDataNow();
    ASSERT_TRUE(waitUntil([&] { return log.count(notif::TrxIsAvailableNotif) == 2; }));
    EXPECT_EQ(log.values(notif::TrxIsAvailableNotif), (QList<QVariant>{0, 1}));
    prefs().removeObject("XmlRpcModes_1");
}

// An unkey sent while flrig is away is lost with its request; when flrig
// answers again the program's last wish goes out once more.
TEST_F(FlrigTest, theLastPttWishIsSentAgainWhenFlrigReturns)
{
    rigtest::NotificationLog log({notif::TrxIsAvailableNotif});
    const quint16 port = test::freeTcpPort();
    const auto flrig = startAt(port);
    {
        test::FakeXmlRpcServer first(port);
        first.answer("rig.get_vfoA", "<value>14074000</value>");
        flrig->switchPtt(true);
        flrig->pollNow();
        ASSERT_TRUE(waitUntil([&] {
            flrig->sendDataNow();
            return first.callTexts().contains("rig.set_ptt 1") && first.methods().contains("rig.get_vfoA");
        }));
        test::settle(150);
    }
    // flrig has gone: the unkey and the polls fail.
    flrig->switchPtt(false);
    flrig->pollNow();
    ASSERT_TRUE(waitUntil([&] {
        flrig->sendDataNow();
        return flrig->queuedMethods().isEmpty() && !flrig->queuedMethods().contains("rig.set_ptt 0") &&
               log.values(notif::TrxIsAvailableNotif).endsWith(QVariant(0));
    }));
    test::settle(150);
    test::FakeXmlRpcServer back(port);
    back.answer("rig.get_vfoA", "<value>14074000</value>");
    EXPECT_TRUE(waitUntil([&] {
        flrig->pollNow();
        flrig->sendDataNow();
        return back.callTexts().contains("rig.set_ptt 0");
    }));
    EXPECT_FALSE(back.callTexts().contains("rig.set_ptt 1"));
    prefs().removeObject("XmlRpcModes_1");
}

// flrig away and an unkey it never took: the driver does not wait for its
// next once-a-second poll but looks for flrig five times a second, so the
// transmitter is unkeyed within a fraction of a second of flrig's return.
// Without such an unkey nothing is asked of an absent flrig between polls.
TEST_F(FlrigTest, anUnkeyFlrigMissedGoesOutSoonAfterItsReturn)
{
    rigtest::NotificationLog log({notif::TrxIsAvailableNotif});
    const quint16 port = test::freeTcpPort();
    const auto flrig = startAt(port);
    auto failAll = [&] {
        ASSERT_TRUE(waitUntil([&] {
            flrig->sendDataNow();
            return flrig->queuedMethods().isEmpty() && log.values(notif::TrxIsAvailableNotif).endsWith(QVariant(0));
        }));
        test::settle(150);
    };
    flrig->pollNow();
    failAll();
    clock.advance(XmlRcp_Client::kAwayProbeMs);
    EXPECT_TRUE(flrig->queuedMethods().isEmpty()) << "nothing to deliver, nothing asked";

    flrig->switchPtt(false);
    failAll();
    test::FakeXmlRpcServer back(port);
    back.answer("rig.get_vfoA", "<value>14074000</value>");
    // Less than half a second of the driver's clock, with no poll falling due.
    clock.advance(XmlRcp_Client::kAwayProbeMs);
    clock.advance(XmlRcp_Client::kSendMs);
    ASSERT_TRUE(waitUntil([&] { return log.values(notif::TrxIsAvailableNotif).endsWith(QVariant(1)); }))
        << "flrig was not looked for";
    // The send steps go on while the unkey waits behind the answered poll;
    // the driver's clock moves a step only while nothing is on its way, so
    // it counts the steps, not how long a busy machine took to answer.
    EXPECT_TRUE(waitUntil([&] {
        if (!flrig->queuedMethods().isEmpty() && !flrig->requestUnderWay())
            clock.advance(XmlRcp_Client::kSendMs);
        return back.callTexts().contains("rig.set_ptt 0");
    }));
    EXPECT_LT(clock.nowMs(), 500);
    prefs().removeObject("XmlRpcModes_1");
}

// Data modes by the names of the flrig in use (an IC-7300: "USB-D"), the
// configured names while flrig has told none, and the plain modes as flrig
// spells them.
TEST(FlrigModes, requestedModesTakeTheNamesFlrigOffers)
{
    const QStringList ic7300{"LSB", "USB", "AM", "FM", "CW", "CW-R", "RTTY", "RTTY-R", "LSB-D", "USB-D", "AM-D", "FM-D"};
    const QStringList yaesu{"LSB", "USB", "CW-U", "FM", "AM", "RTTY-L", "CW-L", "DATA-L", "RTTY-U", "DATA-FM", "DATA-U"};
    const QStringList none;
    const XmlRcp_Client::FlrigModeNames shipped{"CW", "RTTY", "PSK", "RTTY"};
    const struct {
        const char *mode;
        const QStringList &offered;
        const char *name;
    } cases[] = {
        {"DATA-U", ic7300, "USB-D"}, {"DATA-L", ic7300, "LSB-D"}, {"WSJT", ic7300, "USB-D"},
        {"PSK", ic7300, "USB-D"},    {"USB", ic7300, "USB"},      {"CW-R", ic7300, "CW-R"},
        {"RTTY", ic7300, "RTTY"},    {"Data", ic7300, "RTTY"},    {"CW", ic7300, "CW"},
        {"DATA-U", yaesu, "DATA-U"}, {"DATA-L", yaesu, "DATA-L"}, {"DATA-U", none, "RTTY"},
        {"USB", none, "RTTY"},       {"PSK", none, "PSK"},        {"Phone", ic7300, "USB"},
        {"", ic7300, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(XmlRcp_Client::flrigModeFor(c.mode, 14074.0, c.offered, shipped), c.name)
            << c.mode << " " << qPrintable(c.offered.join(u','));
}

// An unkey still waiting when the controller lets the driver go reaches flrig
// before the driver goes: sent on its own, the answer waited for, no event
// loop needed (flrig answers here from a thread of its own).
TEST_F(FlrigTest, aWaitingUnkeyReachesFlrigBeforeTheDriverGoes)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&a), &length);
    std::atomic<bool> unkeyed{false};
    std::thread flrigThread([&] {
        const int c = ::accept(listener, nullptr, nullptr);
        QByteArray request;
        char buffer[4096];
        while (!request.contains("</methodCall>")) {
            const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, n);
        }
        unkeyed = request.contains("<methodName>rig.set_ptt</methodName>") && request.contains("<int>0</int>");
        const QByteArray body = test::FakeXmlRpcServer::response("<value><i4>0</i4></value>");
        const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        ::send(c, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
        ::close(c);
    });
    const auto flrig = startAt(ntohs(a.sin_port));
    flrig->switchPtt(true);
    flrig->switchPtt(false);
    ASSERT_EQ(flrig->queuedMethods(), QStringList({"rig.set_ptt 1", "rig.set_ptt 0"}));
    flrig->sendPendingNow();
    flrigThread.join();
    ::close(listener);
    EXPECT_TRUE(unkeyed);
    // Nothing to send when no unkey waits.
    flrig->deinitTrx();
    flrig->sendPendingNow();
}

} // namespace
