// Windows are kept inside the screen's available area: a frame too large
// shrinks (never below the window's minimum), one off the edge moves back,
// one that fits stays.
#include <gtest/gtest.h>

#include <QScreen>
#include <QWidget>

#include "common/ui/ScreenFit.h"

using tvk::common::ui::fitFrameInto;

TEST(ScreenFit, FramesMoveAndShrinkIntoTheArea)
{
    const QRect area(0, 0, 1366, 740);  // 1366×768 with a 28-pixel panel below
    struct Row {
        const char *name;
        QRect frame;
        QSize minimum;
        QRect expected;
    };
    const Row rows[] = {
        {"the logging window, 1280×820 at y=40", QRect(0, 40, 1280, 820), QSize(400, 300), QRect(0, 0, 1280, 740)},
        {"fits: unchanged", QRect(50, 60, 1100, 600), QSize(), QRect(50, 60, 1100, 600)},
        {"off to the right and below", QRect(900, 500, 800, 400), QSize(), QRect(566, 340, 800, 400)},
        {"saved on a screen to the left", QRect(-1500, 100, 600, 400), QSize(), QRect(0, 100, 600, 400)},
        {"above the top", QRect(100, -50, 600, 400), QSize(), QRect(100, 0, 600, 400)},
        {"a minimum larger than the area keeps the top left reachable", QRect(300, 300, 900, 900), QSize(800, 800),
         QRect(300, 0, 900, 800)},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(fitFrameInto(r.frame, area, r.minimum), r.expected);
    }
    EXPECT_EQ(fitFrameInto(QRect(0, 0, 10, 10), QRect(), QSize()), QRect(0, 0, 10, 10));
}

TEST(ScreenFit, AWindowLargerThanTheScreenOpensInsideIt)
{
    QWidget w;
    const QRect area = w.screen()->availableGeometry();
    w.resize(area.width() + 300, area.height() + 200);
    w.move(area.topLeft() + QPoint(40, 40));
    tvk::common::ui::fitWindowToScreen(&w);
    EXPECT_LE(w.frameGeometry().width(), area.width());
    EXPECT_LE(w.frameGeometry().height(), area.height());
    EXPECT_TRUE(area.contains(w.frameGeometry().topLeft()));
}
