// The contest window's sending reaches the program's keyer, fldigi link and
// voice keyer, and every abort stops the keyer's auto-CQ.
#include "ReachFixture.h"

#include "contestwindow/ui/ContestWindowServices.h"
#include "rig/core/RigServices.h"
#include "rig/keyer/CW.h"

namespace tvk::test::reach {

namespace {
// A window that only records what the keyer reports.
struct ReportedToContestWindow : QObject, rig::keyer::CwContestDelegate {
    // Speed and status reports are appended, so comparing a whole list also shows that a report
    // came exactly once.
    QList<int> speeds, statuses;
    void newStatus(int status) override { statuses << status; }
    void newSpeed(int wpm) override { speeds << wpm; }
    void characterSent(const QString &) override {}
    void rttyCharacterSent(const QString &) override {}
    std::optional<QString> characterForCallPosition(int) override { return std::nullopt; }
    void fullCallSent(const QString &) override {}
    void paddleBreakIn() override {}
};
} // namespace

TEST_F(ReachProgram, TheContestWindowSendsThroughTheKeyerAndEscapeEndsItsAutoCq)
{
    auto &s = contest::ContestWindowServices::shared();
    // The slots are tested for being set before some of them are called below.
    for (const auto *slot : {&s.cwSendText, &s.cwSendRttyText, &s.microHamSendRtty})
        EXPECT_TRUE(bool(*slot));
    EXPECT_TRUE(s.cwStartCall && s.cwRepeatMessage && s.cwTrx1MemoriesOnly && s.cwSendKeyerMemory && s.cwSpeedStep);
    EXPECT_TRUE(s.playVoiceMemory && s.stopVoice && s.fldigiSendText && s.hasFldigi);
    // Nothing behind them yet: nothing happens.
    EXPECT_FALSE(s.hasFldigi());
    EXPECT_FALSE(s.fldigiSendText("TU"));
    s.cwSendText("TU");
    EXPECT_FALSE(s.playVoiceMemory(1)) << "no recording assigned";

    auto &d = platform::UserDefaults::standard();
    // The index is stored before the notification goes out, so that a handler reading the setting
    // finds the new value; the engine is fetched after that.
    d.setInteger("CwInterfaceIdx", 3);
    platform::NotificationCenter::defaultCenter().post(notif::CwHasChanged);
    auto *cw = dynamic_cast<rig::keyer::CW *>(rig::rigServices().cwEngine());
    ASSERT_NE(cw, nullptr);

    ReportedToContestWindow window;
    s.setCwContestDelegate(&window);
    // This checks that a delegate is set, not that it is &window; the speed list below shows that
    // reports get through to the window.
    ASSERT_NE(cw->contestDelegate(), nullptr);
    cw->gotNewCwSpeed(31);
    EXPECT_EQ(window.speeds, QList<int>{31});

    // The repeating is confirmed before the abort is posted, so that the false after it is the
    // abort's doing.
    s.cwRepeatMessage("CQ DL9ME TEST", 2.0);
    EXPECT_TRUE(cw->repeating());
    platform::NotificationCenter::defaultCenter().post(notif::AbortAllTransmissions);
    EXPECT_FALSE(cw->repeating());

    // The window is a local object, so it is detached before it goes out of scope; a delegate
    // pointer left behind would dangle.
    s.setCwContestDelegate(nullptr);
    EXPECT_EQ(cw->contestDelegate(), nullptr);
    d.setInteger("CwInterfaceIdx", 0);
    platform::NotificationCenter::defaultCenter().post(notif::CwHasChanged);
}

} // namespace tvk::test::reach
