// The Elecraft windows through the running program: with a full-control model
// on radio 1 the Transceiver menu offers that radio's window (and the P3 for
// the K3), and choosing it brings the window back after the operator closed it.
#include "ReachFixture.h"

#include "rig/elecraft/ui/WinK3Full_Controller.h"
#include "rig/elecraft/ui/WinK4_Full_Controller.h"

namespace tvk::test::reach {


TEST_F(ReachProgram, TheTransceiverMenuShowsTheElecraftWindowOfTheRadio)
{
    struct Case {
        const char *model;
        bool k3, p3, k4;
    };
    for (const Case &c : {Case{"K3-Ctrl", true, true, false}, Case{"KX2-Ctrl", true, false, false},
                          Case{"K4-Ctrl", false, false, true}}) {
        SCOPED_TRACE(c.model);
        // No radio answers on port 1: the window is made all the same.
        radioOverTcp(QStringLiteral("Elecraft"), QLatin1String(c.model), 1);
        delegate->performMenuAction(QStringLiteral("menuTrxReset"), 0);
        EXPECT_EQ(item("menuTrxK3")->isEnabled(), c.k3);
        EXPECT_EQ(item("menuTrcvrP3")->isEnabled(), c.p3);
        EXPECT_EQ(item("menuTrxK4")->isEnabled(), c.k4);
        QWidget *window = nullptr;
        if (c.k3)
            window = shownWindow<rig::elecraft::ui::WinK3Full_Controller>();
        else
            window = shownWindow<rig::elecraft::ui::WinK4_Full_Controller>();
        ASSERT_NE(window, nullptr);
        window->close();
        ASSERT_FALSE(window->isVisible());
        choose(c.k3 ? "menuTrxK3" : "menuTrxK4");
        EXPECT_TRUE(window->isVisible());
    }
    delegate.reset();
}

} // namespace tvk::test::reach
