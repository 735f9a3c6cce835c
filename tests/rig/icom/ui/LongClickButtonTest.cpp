// The long-click button: a press held 0.4 s is a long click (reported while
// still held) and never also a click; shorter presses click on release,
// wherever the pointer then is.
#include <gtest/gtest.h>

#include <algorithm>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "rig/icom/ui/LongClickButton.h"
#include "rig/icom/ui/LongPress.h"

namespace tvk::rig::icom::ui {
namespace {

TEST(LongClickButtonTest, theHoldDecidesBetweenClickAndLongClick)
{
    struct PressCase {
        const char *what;
        int holdMs;
        QPoint releaseAt;  // relative to the button's centre
        int clicks, longClicks;
    };
    const PressCase cases[] = {
        {"0.3 s: a click, on release", 300, {}, 1, 0},
        {"0.5 s: one long click, no click", 500, {}, 0, 1},
        {"short, released outside: still a click", 150, {500, 500}, 1, 0},
        {"long, released outside: the long click only", 550, {500, 500}, 0, 1},
    };
    for (const PressCase &c : cases) {
        SCOPED_TRACE(c.what);
        LongClickButton b(QStringLiteral("SPLIT"));
        b.resize(80, 24);
        QSignalSpy clicks(&b, &LongClickButton::clicked), longClicks(&b, &LongClickButton::longClicked);
        const QPoint centre = b.rect().center();
        QElapsedTimer held;
        held.start();
        QTest::mousePress(&b, Qt::LeftButton, {}, centre);
        EXPECT_TRUE(b.isDown());
        EXPECT_EQ(clicks.count(), 0) << "nothing on the press itself";
        // A long hold lasts until the button has said so: a busy machine may
        // deliver its timer late.
        if (c.longClicks > 0) {
            ASSERT_TRUE(test::waitUntil([&] { return longClicks.count() == c.longClicks; }));
        }
        QTest::qWait(std::max(0, int(c.holdMs - held.elapsed())));
        // A machine too busy to release a short press in time proves nothing.
        if (c.longClicks == 0 && held.elapsed() >= LongClickButton::kLongClickMs - 20) {
            QTest::mouseRelease(&b, Qt::LeftButton, {}, centre);
            continue;
        }
        EXPECT_EQ(longClicks.count(), c.longClicks) << "reported while still held";
        EXPECT_TRUE(b.isDown());
        QTest::mouseRelease(&b, Qt::LeftButton, {}, centre + c.releaseAt);
        EXPECT_FALSE(b.isDown());
        EXPECT_EQ(clicks.count(), c.clicks);
        EXPECT_EQ(longClicks.count(), c.longClicks);
    }
}

TEST(LongClickButtonTest, eachPressIsJudgedOnItsOwn)
{
    LongClickButton b(QStringLiteral("TUNER"));
    b.resize(80, 24);
    QSignalSpy clicks(&b, &LongClickButton::clicked), longClicks(&b, &LongClickButton::longClicked);
    // Two short presses that add up to more than 0.4 s: two clicks.
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer held;
        held.start();
        QTest::mousePress(&b, Qt::LeftButton);
        QTest::qWait(250);
        const bool inTime = held.elapsed() < LongClickButton::kLongClickMs - 20;
        QTest::mouseRelease(&b, Qt::LeftButton);
        if (!inTime)
            GTEST_SKIP() << "the machine was too busy for a short press";
    }
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(longClicks.count(), 0);
    // A long press after a long press: one long click each, no clicks.
    for (int i = 0; i < 2; ++i)
        test::longPress(&b);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(longClicks.count(), 2);
    // A disabled button does nothing.
    b.setEnabled(false);
    QTest::mousePress(&b, Qt::LeftButton);
    QTest::qWait(500);
    QTest::mouseRelease(&b, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(longClicks.count(), 2);
}

} // namespace
} // namespace tvk::rig::icom::ui
