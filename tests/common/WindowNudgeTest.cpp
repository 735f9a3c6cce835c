// The layout nudge of freshly loaded windows.
#include <gtest/gtest.h>

#include <QWidget>

#include "support/TestSupport.h"
#include "common/ui/WindowNudge.h"

TEST(WindowNudge, WidensThenRestores)
{
    QWidget w;
    w.resize(300, 200);
    tvk::common::ui::resetWindow(&w);
    EXPECT_EQ(w.width(), 305);
    EXPECT_EQ(w.height(), 200);
    EXPECT_TRUE(tvk::test::waitUntil([&] { return w.width() == 300; }));
    EXPECT_EQ(w.height(), 200);
}

TEST(WindowNudge, WindowGoneBeforeTheSecondStep)
{
    auto *w = new QWidget;
    tvk::common::ui::resetWindow(w);
    delete w;
    tvk::test::waitUntil([] { return false; }, 300);  // the pending step must not touch it
    tvk::common::ui::resetWindow(nullptr);
    SUCCEED();
}
