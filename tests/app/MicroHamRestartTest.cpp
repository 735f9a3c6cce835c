// The router as the program makes it (the shared port rounds, the real
// clock): restarted on a new terminal behind its configured link, it keeps
// the port when the next round still knew the old terminal there.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/AppFakes.h"
#include "app/AreaWiring.h"
#include "platform/SerialPortManager.h"
#include "platform/UserDefaults.h"
#include "rig/keyer/MicroHam.h"
#include "support/TestSupport.h"
#include "support/radio/PtyPair.h"

using namespace tvk;

TEST(MicroHamRestart, aRoundThatKnewTheOldTerminalLeavesTheRestartedRouterOpen)
{
    test::clearDefaults();
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(test::useNewProgramLogbook(dir.filePath("router.tavl"), &error)) << error.toStdString();
    const QString link = dir.filePath("microham");
    auto first = std::make_unique<test::PtyPair>();
    ASSERT_TRUE(first->linkAs(link));
    auto &d = platform::UserDefaults::standard();
    d.setString(QStringLiteral("microHamPort"), link);
    d.setInteger(QStringLiteral("TrxPttForFldigiIdx"), 4);  // PTT through the router
    auto &ports = platform::SerialPortManager::shared();
    ports.setPollInterval(24 * 3600 * 1000);  // rounds by hand
    {
        auto delegate = std::make_unique<app::AppDelegate>();
        test::quietDelegate(*delegate);
        app::installAreaWindows(*delegate);
        ASSERT_TRUE(delegate->applicationWillFinishLaunching());
        rig::keyer::MicroHam *router = rig::keyer::microHamProvider()(false);
        ASSERT_TRUE(router);
        ASSERT_TRUE(test::waitUntil([&] { return router->portIsOpen(); }));
        first->unplug();
        ASSERT_TRUE(test::waitUntil([&] { return !router->portIsOpen(); }));
        test::PtyPair second;
        ASSERT_TRUE(second.linkAs(link));
        router->serialPortsAdded();
        ASSERT_TRUE(test::waitUntil([&] { return router->portIsOpen(); }));
        ports.poll();
        test::settleEvents(50);
        EXPECT_TRUE(router->portIsOpen());
        delegate.reset();
    }
    ports.setPollInterval(platform::SerialPortManager::kRoundMs);
    test::clearDefaults();
}
