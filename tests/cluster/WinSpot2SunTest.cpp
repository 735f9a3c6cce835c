// Spots to a TCI transceiver's panorama: classes, colours, the command text
// and the window's settings, through the real window (offscreen).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTabWidget>

#include "cluster/ui/WinSpot2Sun.h"
#include "contest/store/C_QsoClass.h"
#include "logbook/QsoClass.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

using namespace tvk;
using tvk::cluster::WinSpot2Sun;
using tvk::common::OneDxSpotClass;

namespace {

// Fills just these four fields; the flags keep their defaults, so such a spot falls into logbook
// class 6 and contest class 105 until a test sets one.
OneDxSpotClass tciSpot(const QString &call, double kHz, const QString &mode = QString(), const QString &note = QString())
{
    OneDxSpotClass s;
    s.dxCall = call;
    s.qrg = kHz;
    s.mode = mode;
    s.note = note;
    return s;
}

// The sender is static and shared by all windows, so the fixture swaps in a recorder: command
// texts land in sent, in order, and nothing needs a transceiver.
class WinSpot2SunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearKeys();
        WinSpot2Sun::setSender([this](const QString &c) { sent << c; });
    }
    void TearDown() override
    {
        // The recorder captures this fixture, so it must be taken out before the fixture is
        // destroyed, or a later spot would write into a dead object.
        WinSpot2Sun::setSender(nullptr);
        clearKeys();
    }
    // Colours, priorities and the chosen tab are stored in the standard user defaults, which
    // outlive a window. Values left by one test would change the colours and filters the next one
    // expects, so they go both before and after.
    static void clearKeys()
    {
        auto &d = platform::UserDefaults::standard();
        for (const QString &k : d.storedKeys())
            if (k.startsWith("SunSpot") || k == "SunSelectedTabIdx")
                d.removeObject(k);
    }
    QStringList sent;
};

TEST(WinSpot2SunRules, classesByPriorityOrder)
{
    // Rows that set several flags show which one wins. With newMulti, useful and stnWkdB4 together
    // the logbook side answers 5 for stnWkdB4, while the contest side puts newMulti first and
    // answers 101. Each side ignores the other's own flags.
    const struct {
        std::function<void(OneDxSpotClass &)> flags;
        int logbook, contest;
    } cases[] = {
        {[](OneDxSpotClass &s) { s.stnWkdB4 = s.dxccNotCfd = true; }, 5, 103},
        {[](OneDxSpotClass &s) { s.dxccNotCfd = s.bandNotCfd = true; }, 1, 105},
        {[](OneDxSpotClass &s) { s.bandNotCfd = s.slotNotCfd = true; }, 2, 105},
        {[](OneDxSpotClass &s) { s.modeNotCfd = true; }, 3, 105},
        {[](OneDxSpotClass &s) { s.slotNotCfd = true; }, 4, 105},
        {[](OneDxSpotClass &) {}, 6, 105},
        {[](OneDxSpotClass &s) { s.newMulti = s.useful = s.stnWkdB4 = true; }, 5, 101},
        {[](OneDxSpotClass &s) { s.useful = s.useless = true; }, 6, 102},
        {[](OneDxSpotClass &s) { s.useless = true; }, 6, 104},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        OneDxSpotClass s;
        cases[i].flags(s);
        EXPECT_EQ(WinSpot2Sun::logbookClass(s), cases[i].logbook) << i;
        EXPECT_EQ(WinSpot2Sun::contestClass(s), cases[i].contest) << i;
    }
}

TEST(WinSpot2SunRules, colourNumbers)
{
    EXPECT_EQ(WinSpot2Sun::numberFromColor(QColor(255, 0, 0)), 16711680u);
    // The top byte holds 255 minus alpha, so an opaque colour is its plain RGB number and full
    // transparency gives 0xFF. Alpha 128 gives 127, which is 0x7F.
    EXPECT_EQ(WinSpot2Sun::numberFromColor(QColor(255, 0, 0, 0)), 0xFFFF0000u);
    EXPECT_EQ(WinSpot2Sun::numberFromColor(QColor(0, 128, 255, 128)), 0x7F0080FFu);
    EXPECT_EQ(WinSpot2Sun::numberFromColor(QColor::fromHsvF(0.0, 1.0, 1.0)), 16711680u);
    // An invalid colour comes out as opaque red, not as the black its zero components would
    // suggest.
    EXPECT_EQ(WinSpot2Sun::numberFromColor(QColor()), 0xFF0000u);
}

TEST(WinSpot2SunRules, commandTexts)
{
    // The frequency goes out in whole Hz, 7150.3 kHz as 7150300. CW stays CW, and the other modes
    // here become a sideband by frequency: LSB at 7074, USB at 10999.9 and above, FT8 included.
    // Commas and semicolons delimit the command, so they are dropped from call and comment, as are
    // control characters.
    const struct {
        OneDxSpotClass spot;
        QString expected;
    } cases[] = {
        {tciSpot("DL1ABC", 14025.0, "CW", "up 2"), "SPOT:DL1ABC,CW,14025000,255,up 2;"},
        {tciSpot("K1ABC.", 7150.3, "SSB"), "SPOT:K1ABC,LSB,7150300,255,;"},
        {tciSpot("JA1XYZ;", 21074.0, "FT8", "cq, dx; now"), "SPOT:JA1XYZ,USB,21074000,255,cq dx now;"},
        {tciSpot("VK2A,", 10999.9), "SPOT:VK2A,USB,10999900,255,;"},
        {tciSpot("W1AW", 11000.0, "RTTY", "a\tb\nc\x01"), "SPOT:W1AW,USB,11000000,255,abc;"},
        {tciSpot("G4ABC", 7074.0, "FT8"), "SPOT:G4ABC,LSB,7074000,255,;"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WinSpot2Sun::spotCommand(c.spot, 255), c.expected);
    OneDxSpotClass decode = tciSpot("EA8AB", 14074.0, "FT8");
    // The audio offset in Hz is added to the dial frequency: 14074000 + 1200 = 14075200.
    decode.audioFrequency = 1200;
    EXPECT_EQ(WinSpot2Sun::spotCommand(decode, 0), "SPOT:EA8AB,USB,14075200,0,;");
    // A comment of 300 characters is cut to kMaxComment, so the length is that of the bare command
    // plus the limit.
    EXPECT_EQ(WinSpot2Sun::spotCommand(tciSpot("X", 14074, "CW", QString(300, 'n')), 0).size(),
              QString("SPOT:X,CW,14074000,0,;").size() + WinSpot2Sun::kMaxComment);
    EXPECT_EQ(WinSpot2Sun::deleteCommand("DL1ABC;"), "SPOT_DELETE:DL1ABC;");
}

TEST_F(WinSpot2SunTest, spotsOfTheSelectedSideGoOutColouredAndFiltered)
{
    WinSpot2Sun window;
    window.setClassColor(1, QColor(255, 0, 0));
    // On the logbook side a class's colour is kept under its own number and its priority under
    // that number plus 10. So 13 silences class 3, the modeNotCfd spot P5A, while colour 1 belongs
    // to class 1.
    window.setClassPriority(13, WinSpot2Sun::kDoNotSend);
    auto &c = platform::NotificationCenter::defaultCenter();
    OneDxSpotClass newOne = tciSpot("3Y0J", 14023.0, "CW");
    newOne.dxccNotCfd = true;
    OneDxSpotClass newMode = tciSpot("P5A", 14195.0, "SSB");
    newMode.modeNotCfd = true;
    OneDxSpotClass other = tciSpot("DL1X", 3525.0, "CW");
    c.post(notif::NewDxSpot, QVariant::fromValue(newOne));
    c.post(notif::NewDxSpot, QVariant::fromValue(newMode));
    c.post(notif::NewDxSpot, QVariant::fromValue(other));
    logbook::QsoClass qso;
    qso.callsign = "3Y0J";
    c.post(notif::NewQsoWasLogged, QVariant::fromValue(qso));
    // The logbook tab is still selected, so this contest spot must leave no command. DL1X appears
    // once in the expected list, from the logbook post, with the default colour 31487, which is
    // RGB 0, 122, 255.
    c.post(notif::C_NewDxSpot, QVariant::fromValue(other));
    EXPECT_EQ(sent, QStringList({"SPOT:3Y0J,CW,14023000,16711680,;", "SPOT:DL1X,CW,3525000,31487,;",
                                 "SPOT_DELETE:3Y0J;"}));

    // The contest tab: logbook spots and QSOs stay, contest ones go.
    sent.clear();
    window.selectTab(1);
    OneDxSpotClass multi = tciSpot("OH0X", 7020.0, "CW");
    multi.newMulti = true;
    c.post(notif::NewDxSpot, QVariant::fromValue(newOne));
    c.post(notif::NewQsoWasLogged, QVariant::fromValue(qso));
    c.post(notif::C_NewDxSpot, QVariant::fromValue(multi));
    // A spot announced under this second contest name is sent just like one under C_NewDxSpot.
    c.post(notif::C_NewDxSpot_Logged, QVariant::fromValue(other));
    contest::C_QsoClass cq;
    cq.callsign = "OH0X";
    c.post(notif::C_NewQsoWasLogged, QVariant::fromValue(cq));
    EXPECT_EQ(sent, QStringList({"SPOT:OH0X,CW,7020000,31487,;", "SPOT:DL1X,CW,3525000,31487,;",
                                 "SPOT_DELETE:OH0X;"}));
}

TEST_F(WinSpot2SunTest, coloursPrioritiesAndTabAreKeptAcrossAReopening)
{
    {
        WinSpot2Sun window;
        window.show();
        // The contest side numbers its settings the other way round: 112 is the colour of class
        // 102, while 104 is the priority of class 104 itself.
        window.setClassColor(112, QColor(0, 255, 0, 128));
        // Chosen as a user does: in the pop-up.
        auto *pop = window.findChild<QComboBox *>("popPriority_104");
        ASSERT_NE(pop, nullptr);
        pop->setCurrentIndex(WinSpot2Sun::kDoNotSend);
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal
        // is raised by hand to reach the window's handler.
        emit pop->activated(WinSpot2Sun::kDoNotSend);
        window.selectTab(1);
        window.close();
    }
    // The first window is already destroyed here, so what this one knows can come only from the
    // stored settings.
    WinSpot2Sun again;
    EXPECT_EQ(again.selectedTab(), 1);
    EXPECT_EQ(again.classColor(112), QColor(0, 255, 0, 128));
    EXPECT_EQ(again.classPriority(104), WinSpot2Sun::kDoNotSend);
    EXPECT_EQ(again.classPriority(11), 0);
    OneDxSpotClass useless = tciSpot("AA1A", 7001.0, "CW");
    useless.useless = true;
    OneDxSpotClass useful = tciSpot("AA1B", 7002.0, "CW");
    useful.useful = true;
    again.newContestDxSpotArrived(useless);
    again.newContestDxSpotArrived(useful);
    // The useless spot is filtered out by the restored priority. The useful one carries the
    // restored colour: alpha 128 becomes 0x7F in front of 00FF00.
    EXPECT_EQ(sent, QStringList({QStringLiteral("SPOT:AA1B,CW,7002000,%1,;").arg(0x7F00FF00u)}));
}

} // namespace
