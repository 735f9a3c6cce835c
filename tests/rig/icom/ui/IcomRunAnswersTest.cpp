// A memory write run on the real engine while poll frames are still out:
// the radio answers each frame in order after a delay, so answers to the
// polls come while the run begins; the run's tally is its own frames'
// answers and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "rig/core/RigTestSupport.h"
#include "rig/core/Scheduler.h"
#include "rig/icom/IcomEngine.h"
#include "rig/icom/ui/IcomFullControllerWindow.h"
#include "rig/memories/IcomRunScheduler.h"

namespace tvk::rig::icom {
namespace {

using memories::IcomRun;
using memories::IcomRunResult;
using memories::IcomRunScheduler;

QByteArray runHex(const char *h) { return QByteArray::fromHex(QByteArray(h).replace(' ', "")); }

// A frame from this program to the engine's radio.
QByteArray toRadio(IcomEngine &e, const QByteArray &body)
{
    return QByteArray("\xFE\xFE", 2) + char(e.icomAddress()) + char(0xE0) + body + char(0xFD);
}

// The radio's replies whose time has come, to the engine in their order.
void deliverDue(std::multimap<qint64, QByteArray> &due, qint64 now, IcomEngine &e)
{
    while (!due.empty() && due.begin()->first <= now) {
        const QByteArray bytes = due.begin()->second;
        due.erase(due.begin());
        e.newDataFromTrx(bytes);
    }
}

class IcomRunAnswersTest : public rigtest::RigTest {};

enum Reply { FB, FA, Lost, Twice };

TEST_F(IcomRunAnswersTest, aWriteRunCreditsOnlyTheAnswersToItsOwnFrames)
{
    struct Case {
        const char *name;
        Reply polls;
        Reply first, second;  // the two writes
        const char *summary;
        QList<int> refused;
        QList<bool> answered;  // not told when an answer went missing
        int unmatched = 0;
        QList<int> unconfirmed = {};
        bool frameAfter = false;  // another read goes out just after the last write
        int pollAnswerMs = 60;    // how late the radio answers the polls out before the run
        int writeAnswerMs = 60;   // and the frames sent once the run began
        // Another part of the engine (the IC-7610's clock request, say)
        // queues a frame this long after the last write went out; the radio
        // refuses it. 0: none.
        int otherAfterMs = 0;
    };
    const QList<Case> cases = {
        {"all FB", FB, FB, FB, "2 of 2 answered", {}, {true, true}},
        {"one FA for a write", FB, FB, FA, "2 of 2 answered", {1}, {true, true}},
        {"FA for a poll only", FA, FB, FB, "2 of 2 answered", {}, {true, true}},
        {"an answer to nothing", FA, FB, Twice, "2 of 2 answered", {}, {true, true}, 1},
        // A read goes out between the writes. Once an answer is missing the
        // others may each answer the next frame: no refusal is named, every
        // write stays marked.
        {"the last write's answer lost", FA, FB, Lost, "1 of 2 answered", {}, {}, 0, {0, 1}},
        {"the first write's answer lost, the read refused", FA, Lost, FB, "1 of 2 answered", {}, {}, 0, {0, 1}},
        {"the first write's answer lost, the second write refused", FB, Lost, FA, "1 of 2 answered", {}, {}, 0,
         {0, 1}},
        // No answer at all (a radio fallen silent, or answers come after
        // the run): nothing confirms either write, both stay marked.
        {"no answer at all", Lost, Lost, Lost, "0 of 2 answered", {}, {}, 0, {0, 1}},
        // Every write seems answered, the reads' refusals given to them: the
        // read left unanswered tells that an answer went missing.
        {"the first write's answer lost, the reads around the second refused", FA, Lost, FB, "2 of 2 answered", {},
         {}, 0, {0, 1}, true},
        // On a loaded machine the polls' refusals come more than a second
        // late, with nothing read from the link meanwhile: they are still
        // the polls', none of the writes', and the writes wait for them.
        // The read between the writes is refused while both writes go
        // unanswered: its FA cannot be told from the first write's.
        {"the polls' refusals come late, the writes' answers lost", FA, Lost, Lost, "1 of 2 answered", {}, {}, 0,
         {0, 1}, false, 1300},
        {"the polls' refusals come late, the writes answered", FA, FB, FB, "2 of 2 answered", {}, {true, true}, 0, {},
         false, 1300},
        // The answers to the writes come long after the settle, the link
        // silent until then: the run waits for them.
        {"the writes answered late", FB, FB, FA, "2 of 2 answered", {1}, {true, true}, 0, {}, false, 60, 900},
        // The other frame goes out late in the settle and its refusal comes
        // before the run ends: with the first write's answer lost, the
        // refusal is taken for the second write's and every write looks
        // answered. Only the other frame, still open, tells.
        {"the first write's answer lost, a frame sent late in the settle refused", FB, Lost, FB, "2 of 2 answered", {},
         {}, 0, {0, 1}, false, 60, 60, 665},
        // Every answer came, the other frame's too: the run waits for it
        // and names the refusal.
        {"a frame sent late in the settle, every answer come", FB, FB, FA, "2 of 2 answered", {1}, {true, true}, 0, {},
         false, 60, 60, 385},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ManualScheduler clock;
        auto engine = makeIcomEngine(QStringLiteral("IC-7300"), 1, clock);
        ASSERT_TRUE(engine);
        IcomEngine &e = *engine;
        IcomRunScheduler *runs = ui::IcomFullControllerWindow::makeRuns(e);
        const auto frame = [&e](const QByteArray &body) { return toRadio(e, body); };
        const QByteArray w1 = frame(runHex("1A 00 01 00 01 00 00 00 14 07 03 01"));
        const QByteArray w2 = frame(runHex("1A 00 01 00 02 00 00 00 21 07 03 01"));
        const QList<QByteArray> polls = {frame(runHex("1A 05 01 27")), frame(runHex("1A 05 01 28")),
                                         frame(runHex("1A 05 01 29"))};
        const QByteArray lateRead = frame(runHex("1A 05 01 30"));  // queued while the run goes
        const QByteArray afterRead = frame(runHex("1A 05 01 31"));
        const QByteArray other = frame(runHex("1A 08"));
        const std::map<QByteArray, Reply> replies = {{polls[0], c.polls}, {polls[1], c.polls}, {polls[2], c.polls},
                                                     {lateRead, c.polls}, {w1, c.first},       {w2, c.second},
                                                     {afterRead, c.polls}, {other, FA}};

        // The radio: our echo at once, its answer 60 ms after each frame.
        std::multimap<qint64, QByteArray> due;
        std::optional<qint64> lastWriteOut;
        QObject::connect(&e, &IcomEngine::frameSent, runs, [&](const QByteArray &f) {
            if (f == w2)
                lastWriteOut = clock.nowMs();
            due.emplace(clock.nowMs(), f);  // the echo, dropped as our own
            const Reply r = replies.at(f);
            const QByteArray answer = QByteArray("\xFE\xFE\xE0", 3) + char(e.icomAddress())
                                      + char(r == FA ? 0xFA : 0xFB) + char(0xFD);
            const bool poll = std::find(polls.begin(), polls.end(), f) != polls.end();
            for (int n = r == Lost ? 0 : r == Twice ? 2 : 1; n > 0; --n)
                due.emplace(clock.nowMs() + (poll ? c.pollAnswerMs : c.writeAnswerMs), answer);
        });
        for (const QByteArray &p : polls)
            e.addDataToSend(p);

        std::optional<IcomRunResult> result;
        IcomRun run;
        run.kind = IcomRun::Write;
        run.paceMs = 1;
        run.frames = {w1, w2};
        run.sent = [&](int i) {
            if (i == 0)
                e.addDataToSend(lateRead);
            if (i == 1 && c.frameAfter)
                e.addDataToSend(afterRead);
        };
        run.finished = [&](const IcomRunResult &r) { result = r; };
        for (qint64 t = 0; t < 8000 && !result; ++t) {
            if (t == 21)
                runs->start(run);  // the last poll went out at 20 ms
            if (c.otherAfterMs && lastWriteOut && t == *lastWriteOut + c.otherAfterMs)
                e.addDataToSend(other);
            deliverDue(due, t, e);
            if (t % 10 == 0)
                e.sendDataToTrx();
            clock.advance(1);
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(result->summary(), QLatin1String(c.summary));
        EXPECT_EQ(result->refused, c.refused);
        if (c.unconfirmed.isEmpty()) {
            EXPECT_EQ(result->answeredFrames, c.answered);
        }
        EXPECT_EQ(result->unmatched, c.unmatched);
        EXPECT_EQ(result->unconfirmed, c.unconfirmed);
    }
}

// The operator's frames (a mode key pressed again and again) queued while a
// slow write run goes: the run's last frames leave the send queue long after
// they were queued. The run lasts until they are out and answered, so the
// radio's refusal of the last one is named; writes still queued when the
// link stops taking frames stay marked.
TEST_F(IcomRunAnswersTest, aWriteRunLastsUntilItsFramesQueuedBehindTheOperatorsAreOut)
{
    struct Case {
        const char *name;
        qint64 linkStopsAt;  // ms; the drain sends nothing from then on
        const char *summary;
        QList<int> refused, unconfirmed;
    };
    const QList<Case> cases = {
        {"the link keeps going", 1'000'000, "10 of 10 answered", {9}, {}},
        {"the link stops after five writes", 5'450, "5 of 10 answered", {}, {5, 6, 7, 8, 9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ManualScheduler clock;
        auto engine = makeIcomEngine(QStringLiteral("IC-9700"), 1, clock);
        ASSERT_TRUE(engine);
        IcomEngine &e = *engine;
        IcomRunScheduler *runs = ui::IcomFullControllerWindow::makeRuns(e);
        const auto frame = [&e](const QByteArray &body) { return toRadio(e, body); };
        QList<QByteArray> writes;
        for (int ch = 1; ch <= 10; ++ch)
            writes << frame(runHex("1A 00 01 00") + char(ch) + runHex("00 00 00 50 14 01 05 01"));
        const QByteArray modeKey = frame(runHex("06 05 01"));
        std::multimap<qint64, QByteArray> due;
        QObject::connect(&e, &IcomEngine::frameSent, runs, [&](const QByteArray &f) {
            const bool refuse = f == writes.last();
            due.emplace(clock.nowMs() + 30, QByteArray("\xFE\xFE\xE0", 3) + char(e.icomAddress())
                                                + char(refuse ? 0xFA : 0xFB) + char(0xFD));
        });
        std::optional<IcomRunResult> result;
        IcomRun run;
        run.kind = IcomRun::Write;
        run.paceMs = 100;
        run.frames = writes;
        run.sent = [&](int i) {
            if (i == 0)
                for (int k = 0; k < 50; ++k)
                    e.addDataToSend(modeKey);
        };
        run.finished = [&](const IcomRunResult &r) { result = r; };
        runs->start(run);
        for (qint64 t = 0; t < 60'000 && !result; ++t) {
            deliverDue(due, t, e);
            if (t % 100 == 0 && t < c.linkStopsAt)
                e.sendDataToTrx();
            clock.advance(1);
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(result->summary(), QLatin1String(c.summary));
        EXPECT_EQ(result->refused, c.refused);
        EXPECT_EQ(result->unconfirmed, c.unconfirmed);
    }
}

// A poll and a write run on one link, a slow radio. The radio is slow on
// one poll frame while the link brings a report a second later, so that
// frame is given up before the run begins; the poll frame after it is
// still out, and the run waits for it. The slow frame's late answer is then
// taken for that frame's, the link looks settled and the writes go, with
// that frame's own answer (a refusal) still on its way: it comes first,
// then the first write's answer is lost. An FB or FA names no frame, so
// none can be placed: both writes stay unconfirmed. A frame the radio
// passed over (a later reply came first) was never answered and leaves the
// run's tally alone.
TEST_F(IcomRunAnswersTest, anAnswerGivenUpBeforeTheRunThatComesLateConfirmsNoWrite)
{
    struct Case {
        const char *name;
        bool slowAnswered;  // its answer comes late; else never, a later reply passes it over
        Reply first, second;
        const char *summary;
        QList<int> refused, unconfirmed;
    };
    const QList<Case> cases = {
        {"the late answer taken for the poll's, the first write's answer lost", true, Lost, FB, "2 of 2 answered",
         {}, {0, 1}},
        {"the late answer taken for the poll's, both writes answered", true, FB, FB, "2 of 2 answered", {},
         {0, 1}},
        {"the slow frame passed over before the run", false, FB, FA, "2 of 2 answered", {1}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ManualScheduler clock;
        auto engine = makeIcomEngine(QStringLiteral("IC-7610"), 1, clock);
        ASSERT_TRUE(engine);
        IcomEngine &e = *engine;
        IcomRunScheduler *runs = ui::IcomFullControllerWindow::makeRuns(e);
        const auto frame = [&e](const QByteArray &body) { return toRadio(e, body); };
        const auto fromRadio = [&e](quint8 to, const QByteArray &body) {
            return QByteArray("\xFE\xFE", 2) + char(to) + char(e.icomAddress()) + body + char(0xFD);
        };
        const QByteArray fb = fromRadio(0xE0, runHex("FB")), fa = fromRadio(0xE0, runHex("FA"));
        const QByteArray w1 = frame(runHex("1A 00 00 01 00 00 00 03 07 00 03 02"));
        const QByteArray w2 = frame(runHex("1A 00 00 02 00 00 00 04 07 00 03 02"));
        const QByteArray slow = frame(runHex("1A 05 01 78"));
        const QByteArray after = frame(runHex("29 00 16 41"));  // refused by the radio
        const QByteArray read = frame(runHex("07 D2"));
        std::multimap<qint64, QByteArray> due;
        QObject::connect(&e, &IcomEngine::frameSent, runs, [&](const QByteArray &f) {
            const qint64 now = clock.nowMs();
            if (f == slow) {
                if (c.slowAnswered)
                    due.emplace(1300, fa);
            } else if (f == after) {
                due.emplace(c.slowAnswered ? 1400 : now + 30, fa);
            } else if (f == read) {
                due.emplace(now + 30, fromRadio(0xE0, runHex("07 D2 00")));
            } else {
                const Reply r = f == w1 ? c.first : c.second;
                if (r != Lost)
                    due.emplace(std::max(now + 60, qint64(1420)), r == FA ? fa : fb);
            }
        });
        std::optional<IcomRunResult> result;
        IcomRun run;
        run.kind = IcomRun::Write;
        run.paceMs = 1;
        run.frames = {w1, w2};
        run.finished = [&](const IcomRunResult &r) { result = r; };
        e.addDataToSend(slow);
        if (!c.slowAnswered)
            e.addDataToSend(read);
        for (qint64 t = 0; t < 20'000 && !result; ++t) {
            // A report to everyone: the link read a second after the slow frame went.
            if (t == 1100)
                e.newDataFromTrx(fromRadio(0x00, runHex("00 00 00 14 07 00")));
            if (t == 1150)
                e.addDataToSend(after);
            if (t == 1200)
                runs->start(run);
            deliverDue(due, t, e);
            if (t % 10 == 0)
                e.sendDataToTrx();
            clock.advance(1);
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(result->summary(), QLatin1String(c.summary));
        EXPECT_EQ(result->refused, c.refused);
        EXPECT_EQ(result->unconfirmed, c.unconfirmed);
    }
}

} // namespace
} // namespace tvk::rig::icom
