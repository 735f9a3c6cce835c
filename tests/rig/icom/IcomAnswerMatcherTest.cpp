// The link's record of what the radio has yet to answer: each FB, FA or
// reply goes to the frame it answers, in the order the frames went out.
#include <gtest/gtest.h>

#include <QList>

#include "rig/icom/IcomAnswerMatcher.h"

namespace tvk::rig::icom {
namespace {

QByteArray matcherHex(const char *h) { return QByteArray::fromHex(QByteArray(h).replace(' ', "")); }
QByteArray matcherFrame(const QByteArray &body) { return matcherHex("FE FE 94 E0") + body + char(0xFD); }
QByteArray matcherFrame(const char *body) { return matcherFrame(matcherHex(body)); }

struct Step {
    qint64 at;
    const char *sent;    // a frame body we send, or nullptr
    const char *packet;  // a packet from the radio, or nullptr
    bool toAll = false;
    // What the packet answers: the body of the frame, "" for nothing.
    const char *answers = "";
    IcomAnswer::Kind kind = IcomAnswer::None;
    // The packet came in the same read of the link as the one before.
    bool sameRead = false;
};

TEST(IcomAnswerMatcherTest, eachAnswerGoesToTheFrameItAnswers)
{
    struct Case {
        const char *name;
        QList<Step> steps;
        int unmatched = 0;
        int open = 0;  // still out at the end
        int givenUp = 0;
    };
    const QList<Case> cases = {
        {"FB and FA in the order the frames went",
         {{0, "1A 05 01 27", nullptr},
          {1, "1A 00 01 00 01 11 22 33", nullptr},
          {2, nullptr, "FA", false, "1A 05 01 27", IcomAnswer::Refused},
          {3, nullptr, "FB", false, "1A 00 01 00 01 11 22 33", IcomAnswer::Ok}}},
        {"a reply goes to its request; the frames before it got none",
         {{0, "1A 05 01 27", nullptr},
          {1, "03", nullptr},
          {2, "1A 00 01 00 01", nullptr},
          {3, nullptr, "03 00 00 14 07 00", false, "03", IcomAnswer::Data},
          {4, nullptr, "FB", false, "1A 00 01 00 01", IcomAnswer::Ok}},
         0, 0, 1},
        {"a reply with the oldest frame's command and sub-command",
         {{0, "1A 05 01 27 01", nullptr},
          {1, "03", nullptr},
          {2, nullptr, "1A 05 01 27 00", false, "1A 05 01 27 01", IcomAnswer::Data}},
         0, 1},
        {"transceive reports and scope waveforms answer nothing",
         {{0, "07 D2", nullptr},
          {1, nullptr, "00 00 00 14 07 00", true},
          {2, nullptr, "FB", true},
          {3, nullptr, "27 00 00 01 11 00"},
          {4, nullptr, "07 D2 00", false, "07 D2", IcomAnswer::Data}}},
        {"an answer with nothing out, or to nothing asked",
         {{0, nullptr, "FB"}, {1, "03", nullptr}, {2, nullptr, "15 02 01 20"}},
         2, 1},
        // The second frame waits from the first one's answer: the radio
        // answers in order.
        {"a frame still unanswered when the link is read a second after the answer before it is forgotten",
         {{0, "1A 05 01 28", nullptr},
          {500, "1A 00 01 00 02", nullptr},
          {999, nullptr, "FA", false, "1A 05 01 28", IcomAnswer::Refused},
          {1600, nullptr, "00 00 00 14 07 00", true},
          {1999, nullptr, "00 00 00 14 07 00", true},
          {2100, nullptr, "FB"}},
         1, 0, 1},
        // A loaded machine (or a slow radio) brings nothing for a second,
        // then the answers at once: each is still its own frame's, not a
        // repeat's sent since, and nothing was lost.
        {"answers read late after a silent second go to their frames",
         {{0, "1C 01", nullptr},
          {7, "16 46", nullptr},
          {1000, "1C 01", nullptr},
          {1010, nullptr, "1C 01 00", false, "1C 01", IcomAnswer::Data},
          {1010, nullptr, "16 46 00", false, "16 46", IcomAnswer::Data, true}},
         0, 1, 0},
        // Not open any more, though nothing has come to drop it yet.
        {"a frame the link has shown unanswered counts as given up at once",
         {{0, "1A 05 01 28", nullptr},
          {500, "1A 00 01 00 02", nullptr},
          {999, nullptr, "FA", false, "1A 05 01 28", IcomAnswer::Refused},
          {1999, nullptr, "00 00 00 14 07 00", true}},
         0, 0, 1},
        {"with the link never read a frame is forgotten after ten seconds",
         {{0, "1A 05 01 28", nullptr}, {IcomAnswerMatcher::kForgetMs, nullptr, "FB"}},
         1, 0, 1},
        {"frames to everyone are never answered",
         {{0, nullptr, nullptr}, {1, nullptr, "FB"}}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IcomAnswerMatcher m;
        if (QByteArray(c.name).startsWith("frames to everyone"))
            m.sent(matcherHex("FE FE 00 E0 1A 05 01 27 FD"), 0);
        qint64 now = 0;
        for (const Step &s : c.steps) {
            now = s.at;
            if (s.sent) {
                m.sent(matcherFrame(s.sent), s.at);
            }
            if (!s.packet)
                continue;
            if (!s.sameRead)
                m.reading(s.at);
            const IcomAnswer a = m.match(matcherHex(s.packet), s.toAll, s.at);
            SCOPED_TRACE(s.packet);
            EXPECT_EQ(a.kind, s.kind);
            EXPECT_EQ(a.frame.toHex(' '), *s.answers ? matcherFrame(s.answers).toHex(' ') : QByteArray());
        }
        EXPECT_EQ(m.unmatched(), c.unmatched);
        EXPECT_EQ(m.open(now), c.open);
        EXPECT_EQ(m.givenUp(now), c.givenUp);
    }
}

TEST(IcomAnswerMatcherTest, keepsAtMostItsBoundAndForgetsTheOldestFirst)
{
    IcomAnswerMatcher m;
    for (int i = 0; i < IcomAnswerMatcher::kMaxOpen + 3; ++i)
        m.sent(matcherFrame(matcherHex("1A 05 01 27") + char(i)), 0);
    EXPECT_EQ(m.open(0), IcomAnswerMatcher::kMaxOpen);
    const IcomAnswer a = m.match(matcherHex("FB"), false, 1);
    EXPECT_EQ(a.frame, matcherFrame(matcherHex("1A 05 01 27") + char(3)));
    m.reading(1 + IcomAnswerMatcher::kTimeoutMs);
    EXPECT_EQ(m.open(1 + IcomAnswerMatcher::kTimeoutMs), 0)
        << "the link read a second after the last answer, none of them answered";
    m.clear();
    EXPECT_EQ(m.match(matcherHex("FB"), false, 2).kind, IcomAnswer::None);
}

} // namespace
} // namespace tvk::rig::icom
