// The flrig driver against an XML-RPC server on 127.0.0.1 that answers as
// flrig does (frequencies as text in Hz).
#include <gtest/gtest.h>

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
    server.answer("rig.get_mode", "<value>PKTUSB</value>");
    server.answer("rig.get_modes", "<value><array><data><value>USB</value><value>PKTUSB</value></data></array></value>");
    rigtest::NotificationLog log({notif::NewFrequencyFromTrx, notif::NewModeFromTrx, notif::SplitForTrx_1,
                                  notif::NewVFO_B_FromTrx_1, notif::TrxIsAvailableNotif, notif::NewModeFromTrxForFldigi});
    auto flrig = start();
    EXPECT_EQ(log.values(notif::TrxIsAvailableNotif), QList<QVariant>{0});
    server.answer("rig.get_split", "<value><string>x</string></value>");  // no number: state stays unknown
    poll(*flrig);
    EXPECT_EQ(server.methods().mid(0, 4), QStringList({"rig.get_vfoA", "rig.get_vfoB", "rig.get_mode", "rig.get_split"}));
    EXPECT_EQ(log.last(notif::NewFrequencyFromTrx).toDouble(), 14000.0);
    EXPECT_EQ(log.last(notif::NewModeFromTrx).toString(), "PKTUSB");
    EXPECT_EQ(log.last(notif::NewModeFromTrxForFldigi).toString(), "PKTUSB");
    // Split not known yet: VFO B is the transmitter, 5 kHz up.
    EXPECT_EQ(log.last(notif::SplitForTrx_1).toDouble(), 5.0);
    EXPECT_EQ(log.last(notif::NewVFO_B_FromTrx_1).toDouble(), 14005.0);
    EXPECT_EQ(flrig->readSplitStatus(), -1);
    EXPECT_EQ(flrig->cmdrGetMode(), "Data-U");
    EXPECT_EQ(log.values(notif::TrxIsAvailableNotif), (QList<QVariant>{0, 1}));
    EXPECT_EQ(prefs().stringArrayForKey("XmlRpcModes_1"), QStringList({"USB", "PKTUSB"}));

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
    EXPECT_EQ(log.last(notif::SplitForTrx_2).toDouble(), 1.0);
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
    setRadio(1, {{"TrxTcpHost", "127.0.0.1"}, {"TrxTcpPort", port}});
    XmlRcp_Client flrig(1, clock);
    flrig.initAsNumber(1);
    flrig.initTrx();
    for (int i = 0; i < 2; ++i) {
        flrig.pollNow();
        for (int k = 0; k < 4; ++k)
            flrig.sendDataNow();
        test::settle(150);
    }
    EXPECT_EQ(log.values(notif::TrxIsAvailableNotif), QList<QVariant>{0});
    test::FakeXmlRpcServer back(port);
    back.answer("rig.get_vfoA", "<value>3573000</value>");
    flrig.pollNow();
    flrig.sendDataNow();
    ASSERT_TRUE(waitUntil([&] { return log.count(notif::TrxIsAvailableNotif) == 2; }));
    EXPECT_EQ(log.values(notif::TrxIsAvailableNotif), (QList<QVariant>{0, 1}));
    prefs().removeObject("XmlRpcModes_1");
}

} // namespace
