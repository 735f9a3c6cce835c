// "New Contest..." makes one dialog per request; the registry drops it when
// its window closes, so the next request starts from a fresh one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include "app/AppDelegate.h"
#include "app/AppFakes.h"
#include "app/AreaWiring.h"
#include "contest/window/ui/C_WinSelect.h"

using namespace tvk;

// Sends the same menu action three times, on an empty slot, with the dialog open and after closing
// it, and checks the registry's slot each time.
TEST(ContestSelectMenu, OneDialogPerRequestDroppedWhenClosed)
{
    auto delegate = std::make_unique<app::AppDelegate>();
    test::quietDelegate(*delegate);
    app::installAreaWindows(*delegate);
    const QString slot = QStringLiteral("winContestSelectCtrler");

    delegate->performMenuAction(QStringLiteral("menuContestNew"), 0);
    // QPointer turns null once the dialog is destroyed, so the check after closing never touches a
    // dangling pointer.
    QPointer<contest::C_WinSelect> first = qobject_cast<contest::C_WinSelect *>(delegate->window(slot));
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    delegate->performMenuAction(QStringLiteral("menuContestNew"), 0);
    EXPECT_EQ(delegate->window(slot), first.data());

    first->close();
    // Deletions queued by deleteLater wait for an event loop, and none runs here, so they are
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(delegate->window(slot), nullptr);

    delegate->performMenuAction(QStringLiteral("menuContestNew"), 0);
    auto *second = qobject_cast<contest::C_WinSelect *>(delegate->window(slot));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    // Closed and flushed as well, so no deferred deletion is left pending when the delegate goes
    // out of scope.
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
