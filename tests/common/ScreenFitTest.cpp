// Windows are kept inside the screen's available area: a frame too large
// shrinks (never below the window's minimum), one off the edge moves back,
// one that fits stays.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "common/ui/ScreenFit.h"
#include "support/TestSupport.h"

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

// A dialog opens centred over its window, and follows the window while the
// window manager is still placing it (an alert asked for at start opened at
// the top left, over the window's first place).
TEST(ScreenFit, ADialogOpensCentredOverItsWindowOnceTheWindowIsPlaced)
{
    static const bool installed = [] {
        tvk::common::ui::installScreenFit(*qApp);
        return true;
    }();
    (void)installed;
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.resize(std::min(600, area.width()), std::min(400, area.height()));
    window.move(area.topLeft());
    QElapsedTimer sinceShown;
    sinceShown.start();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QDialog dialog(&window);
    dialog.resize(200, 100);
    dialog.show();
    const auto centredOver = [&] {
        return (dialog.frameGeometry().center() - window.frameGeometry().center()).manhattanLength() <= 2;
    };
    EXPECT_TRUE(tvk::test::waitUntil(centredOver, 10'000));
    // The window manager moves the window after the first show; a window
    // placed later than the settling time is the user's move (a machine
    // that took that long leaves this part out).
    if (sinceShown.elapsed() > 2000)
        return;
    window.move(area.topLeft() + QPoint(std::max(0, area.width() - window.width()) / 2,
                                        std::max(0, area.height() - window.height()) / 2));
    EXPECT_TRUE(tvk::test::waitUntil(centredOver, 10'000))
        << dialog.frameGeometry().center().x() << "," << dialog.frameGeometry().center().y();
}
