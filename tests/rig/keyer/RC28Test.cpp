/*
 * Checks the decoding of knob reports and the lights byte on their own, then runs a whole RC28
 * object against a scripted device. The test and the device share one State: the test queues
 * reports, pulls the plug and reads back what was written, all under its lock. Reports leave the
 * State through read, pass through the RC28 object and come out as delegate calls, which are
 * recorded as text so that one comparison covers both order and values. The delegate is set before
 * initUsb, so that the first connection is recorded too.
 */
#include <gtest/gtest.h>

#include "rig/keyer/RC28.h"
#include "support/TestSupport.h"

#include <QStringList>

#include <deque>
#include <mutex>

namespace tvk::rc28test {
namespace {

using rig::keyer::RC28;

TEST(RC28Reports, decodeButtonsTurnsAndLights)
{
    // Byte 5 carries the buttons inverted: 0xFE gives 1, and 0xFB, with bit 2 low, gives 4. Byte 1
    // is the step count and byte 3 the direction, where bit 0 means clockwise and wins over bit 1.
    struct Case {
        std::vector<quint8> report;
        bool valid;
        quint8 buttons;
        int direction;
        quint8 steps;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0xFE, 0, 0}, true, 1, 0, 0},  // TX pressed
        {{0, 0, 0, 0, 0, 0xFF, 0, 0}, true, 0, 0, 0},  // released
        {{0, 3, 0, 0x03, 0, 0xFF, 0, 0}, true, 0, 1, 3},  // both bits: clockwise
        {{0, 2, 0, 0x02, 0, 0xFB, 0, 0}, true, 4, -1, 2},
        {{0, 0, 0, 0x01, 0, 0xFF, 0, 0}, true, 0, 1, 0},  // a turn of 0 steps still counts
        {{0, 5, 0, 0x01, 0}, false, 0, 0, 0},           // too short
    };
    for (const Case &c : cases) {
        const RC28::Report r = RC28::decodeReport(c.report.data(), int(c.report.size()));
        EXPECT_EQ(r.valid, c.valid);
        // The other fields of a refused report are not part of the contract, so they are not
        // compared.
        if (!c.valid)
            continue;
        EXPECT_EQ(r.buttons, c.buttons);
        EXPECT_EQ(r.direction, c.direction);
        EXPECT_EQ(r.steps, c.steps);
    }
    // A set bit means a dark light. With the third light alone off, bit 2 remains, hence 0x04;
    // with all four off the byte is 0x0F.
    EXPECT_EQ(RC28::lightsByte(true, true, false, true), 0x04);
    EXPECT_EQ(RC28::lightsByte(false, false, false, false), 0x0F);
}

// A knob that can be plugged, unplugged and turned from the test.
class ScriptedKnob : public rig::keyer::RC28Hid {
public:
    // Held by shared_ptr because the knob itself is handed over to the RC28 object, while the test
    // still needs a way to steer it.
    struct State {
        std::mutex lock;
        bool present = true;
        int opens = 0;
        std::deque<std::vector<quint8>> reports;
        std::vector<std::vector<quint8>> written;
    };
    explicit ScriptedKnob(std::shared_ptr<State> s) : m_s(std::move(s)) {}
    bool open(quint16 vendor, quint16 product) override
    {
        std::lock_guard g(m_s->lock);
        m_open = m_s->present && vendor == 0x0C26 && product == 0x001E;
        // Adds 1 for a successful open and 0 for a failed one, so tries while the knob is
        // unplugged leave the count alone.
        m_s->opens += m_open;
        return m_open;
    }
    bool isOpen() const override { return m_open; }
    // Returns -1 for a missing knob, the byte count of one report, or 0 when nothing came in time.
    // Presence is tested first, so reports still queued are not delivered after an unplug.
    int read(quint8 *buffer, int size, int timeoutMs) override
    {
        {
            std::lock_guard g(m_s->lock);
            if (!m_s->present)
                return -1;
            if (!m_s->reports.empty()) {
                const auto r = m_s->reports.front();
                m_s->reports.pop_front();
                const int n = std::min(size, int(r.size()));
                std::copy_n(r.begin(), n, buffer);
                return n;
            }
        }
        // Sleeps outside the lock, so the test can change the State meanwhile. The wait is capped
        // at 5 ms whatever timeout is asked for.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 5)));
        return 0;
    }
    int write(const quint8 *data, int size) override
    {
        std::lock_guard g(m_s->lock);
        // Recorded whether or not the knob is present, so an empty list proves that no write was
        // tried.
        m_s->written.emplace_back(data, data + size);
        return size;
    }
    void close() override { m_open = false; }

private:
    std::shared_ptr<State> m_s;
    bool m_open = false;
};

class RecordingKnobDelegate : public rig::keyer::RC28Delegate {
public:
    QStringList calls;
    void rc28SwitchStatusChangedWithStatus(quint8 s) override { calls << QStringLiteral("switch:%1").arg(s); }
    void rc28TurnedLeftWithMultiplier(quint8 n) override { calls << QStringLiteral("left:%1").arg(n); }
    void rc28TurnedRightWithMultiplier(quint8 n) override { calls << QStringLiteral("right:%1").arg(n); }
    void rc28Connected() override { calls << "connected"; }
    void rc28DisConnected() override { calls << "disconnected"; }
};

TEST(RC28Knob, reportsReachTheDelegateInOrderAndAReplugIsOpenedAgain)
{
    auto state = std::make_shared<ScriptedKnob::State>();
    {
        std::lock_guard g(state->lock);
        state->reports = {{0, 0, 0, 0, 0, 0xFE, 0, 0},
                          {0, 0, 0, 0, 0, 0xFF, 0, 0},
                          {0, 2, 0, 0x01, 0, 0xFF, 0, 0},
                          {0, 7, 0, 0x02, 0, 0xFF, 0, 0},
                          {0, 0, 0, 0, 0}};
    }
    // The four full reports give four calls, and the connection before them makes five. The
    // five-byte report at the end must add none.
    RC28 knob(std::make_unique<ScriptedKnob>(state));
    RecordingKnobDelegate delegate;
    knob.setDelegate(&delegate);
    knob.initUsb();
    ASSERT_TRUE(test::waitUntil([&] { return delegate.calls.size() >= 5; }));
    EXPECT_EQ(delegate.calls.join(" "), "connected switch:1 switch:0 right:2 left:7");
    {
        std::lock_guard g(state->lock);
        ASSERT_FALSE(state->written.empty());
        // A new knob starts dark: report 1, lights byte 0F.
        EXPECT_EQ(state->written.front(), (std::vector<quint8>{0x01, 0x0F, 0, 0, 0, 0, 0, 0}));
    }
    knob.ledPtt(true);
    knob.ledF1(true);
    knob.ledLink(true);
    {
        std::lock_guard g(state->lock);
        // PTT, F1 and link are lit, which clears three bits of 0x0F and leaves 0x04 in byte 1.
        EXPECT_EQ(state->written.back()[1], 0x04);
        // From here read returns -1, which is how the RC28 object learns of the unplugging.
        state->present = false;
    }
    ASSERT_TRUE(test::waitUntil([&] { return delegate.calls.contains("disconnected"); }));
    {
        std::lock_guard g(state->lock);
        state->present = true;
    }
    ASSERT_TRUE(test::waitUntil([&] { return delegate.calls.count("connected") == 2; }));
    EXPECT_EQ(state->opens, 2);

    const auto before = std::chrono::steady_clock::now();
    knob.stop();
    EXPECT_FALSE(knob.isRunning());
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
}

TEST(RC28Knob, anAbsentKnobIsLookedForAndStopsAtOnce)
{
    auto state = std::make_shared<ScriptedKnob::State>();
    state->present = false;
    RC28 knob(std::make_unique<ScriptedKnob>(state));
    RecordingKnobDelegate delegate;
    knob.setDelegate(&delegate);
    knob.ledLink(true);  // no device: only remembered
    knob.initUsb();
    // The condition is never true, so this lets the full 1300 ms pass and gives the search time to
    // try again.
    test::waitUntil([] { return false; }, 1300);
    {
        std::lock_guard g(state->lock);
        EXPECT_TRUE(state->written.empty());
        EXPECT_EQ(state->opens, 0);
    }
    EXPECT_TRUE(delegate.calls.isEmpty());
    const auto before = std::chrono::steady_clock::now();
    // Stopping must cut short the pause between two searches instead of sitting it out.
    knob.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
}

} // namespace
} // namespace tvk::rc28test
