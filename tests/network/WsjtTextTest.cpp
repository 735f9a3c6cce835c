// The pure readers of the digital-mode intake: decode texts, call-sign
// guesses, JS8Call messages, N1MM contacts and the CQ-target rule.
#include <gtest/gtest.h>

#include "network/Js8CallMessage.h"
#include "network/N1mmContact.h"
#include "network/UdpListener.h"
#include "network/WsjtDecodeText.h"

using namespace tvk::network;

// After CQ, a word that does not pass as a call becomes the target and the call is looked for
// behind it; in other messages the second word is the call. Angle brackets are removed from it.
// RR73 has the shape of a locator but is not taken for one.
TEST(WsjtDecodeText, MessagesGiveCallLocatorTargetAndMarks)
{
    struct Case {
        const char *message, *call, *locator, *target, *marks, *text;
    };
    // In the first row the padding and the closing "a3" leave the message text, and "a3" returns
    // inside the mark text. A closing "?" is moved in the same way.
    const Case cases[] = {
        {"CQ DX K1ABC FN42      a3", "K1ABC", "FN42", "DX", "-?a3- ", "CQ DX K1ABC FN42"},
        {"CQ K1ABC FN42 ?", "K1ABC", "FN42", "", "-?", "CQ K1ABC FN42"},
        {"CQ K1ABC", "K1ABC", "", "", "", "CQ K1ABC"},
        {"CQ K1ABC FN42", "K1ABC", "FN42", "", "", "CQ K1ABC FN42"},
        {"CQ DL2XYZ RR", "DL2XYZ", "", "", "", "CQ DL2XYZ RR"},  // word 2 is a call, "RR" no locator
        {"CQ POTA W1AW", "W1AW", "", "POTA", "", "CQ POTA W1AW"},
        {"DL1ABC K1XYZ -12", "K1XYZ", "", "", "", "DL1ABC K1XYZ -12"},
        {"<...> K1XYZ RR73", "K1XYZ", "", "", "", "<...> K1XYZ RR73"},
        {"<DL1ABC> <K1XYZ> 73", "K1XYZ", "", "", "", "<DL1ABC> <K1XYZ> 73"},
        {"TNX BOB", "", "", "", "", "TNX BOB"},
        {"", "", "", "", "", ""},
    };
    for (const Case &c : cases) {
        const DecodeText t = parseDecodeText(QString::fromLatin1(c.message));
        EXPECT_EQ(t.call, QLatin1String(c.call)) << c.message;
        EXPECT_EQ(t.locator, QLatin1String(c.locator)) << c.message;
        EXPECT_EQ(t.target, QLatin1String(c.target)) << c.message;
        EXPECT_EQ(t.markText, QLatin1String(c.marks)) << c.message;
        EXPECT_EQ(t.message, QLatin1String(c.text)) << c.message;
    }
    // Here a single space stands before "a3", which is enough for it to be recognised as a mark.
    EXPECT_EQ(decodeNote(parseDecodeText(QStringLiteral("CQ DX K1ABC FN42 a3")), 1234, -7),
              QStringLiteral("-?a3- CQ DX K1ABC FN42 1234Hz -7dB"));
}

// A guess from the form of a word, not a check against real calls: the locator FN42 passes and
// 3DA0XYZ does not. Code that needs to tell locators from calls has to do so itself.
TEST(WsjtDecodeText, CheckIfCall)
{
    for (const char *yes : {"K1AB", "DL1ABC", "<DL1ABC>", "EA8/DL1ABC", "VK/K1AB", "FN42", "/P/ABC"})
        EXPECT_TRUE(checkIfCall(QString::fromLatin1(yes))) << yes;
    for (const char *no : {"RR73", "73", "ABCD", "RRR", "DL1ABCDEFGHI", "TNX", "3DA0XYZ"})
        EXPECT_FALSE(checkIfCall(QString::fromLatin1(no))) << no;
}

// A boolean PTT in params wins over value, as the second row shows: "on" with PTT false means off.
// Otherwise value decides, as text in upper or lower case, number or boolean. Anything else gives
// no state, which is different from off.
TEST(Js8CallMessage, PttStateAndBoundedJson)
{
    struct Case {
        const char *json;
        int expected;  // -1 nothing, 0 off, 1 on
    };
    const Case cases[] = {
        {R"({"type":"RIG.PTT","value":"on","params":{"PTT":true}})", 1},
        {R"({"type":"RIG.PTT","value":"on","params":{"PTT":false}})", 0},
        {R"({"type":"RIG.PTT","value":"off","params":{}})", 0},
        {R"({"type":"RIG.PTT","value":"ON","params":{}})", 1},
        {R"({"type":"RIG.PTT","value":1,"params":{}})", 1},
        {R"({"type":"RIG.PTT","value":false,"params":{}})", 0},
        {R"({"type":"RIG.PTT","value":"maybe","params":{}})", -1},
        {R"({"type":"RIG.PTT","params":{}})", -1},
        {R"({"type":"RIG.PTT","value":[1],"params":{"PTT":"yes"}})", -1},
    };
    for (const Case &c : cases) {
        const auto object = parseJsonObject(QByteArray(c.json));
        ASSERT_TRUE(object) << c.json;
        const auto state = js8PttState(readJs8Message(*object));
        // Maps a missing state to -1, so that it cannot be confused with off, which is 0.
        EXPECT_EQ(state ? int(*state) : -1, c.expected) << c.json;
    }
    EXPECT_FALSE(parseJsonObject("[1,2]"));
    EXPECT_FALSE(parseJsonObject("not json"));
    EXPECT_FALSE(parseJsonObject(QByteArray(40, '{') + QByteArray(40, '}')));
    // Braces inside a string are text and do not count as nesting.
    EXPECT_TRUE(parseJsonObject(R"({"a":{"b":{"c":"{{{{{{{{{{{{{{{{{{{{"}}})"));
    // The request is read back with the parser under test, and must hold the type and nothing
    // else.
    const auto request = parseJsonObject(js8GetFreqRequest());
    ASSERT_TRUE(request);
    EXPECT_EQ(request->value(QStringLiteral("type")).toString(), QStringLiteral("RIG.GET_FREQ"));
    EXPECT_EQ(request->size(), 1);
    EXPECT_TRUE(js8GetFreqRequest().contains('\n'));  // pretty-printed
}

namespace {

// Replaces the lookups that the conversion needs with fixed answers, so the test depends on no
// country data or settings. Calls that do not begin with DL get a default-constructed country.
N1mmContext n1mmTestContext()
{
    N1mmContext c;
    c.resolve = [](const QString &call) {
        tvk::reference::CountryClass country;
        if (call.startsWith(QLatin1String("DL"))) {
            country.dxcc = QStringLiteral("DL");
            country.adif = 230;
            country.cnt = QStringLiteral("EU");
            country.cq = 14;
            country.itu = 28;
        }
        return country;
    };
    // Takes kHz; a frequency outside 14000 to 14350 gives "?".
    c.bandOf = [](double kHz) { return kHz >= 14000 && kHz <= 14350 ? QStringLiteral("20m") : QStringLiteral("?"); };
    c.userFieldMapping = [](int n) { return n == 3 ? qint64(6) : qint64(0); };  // user field 3 holds the operator
    return c;
}

// Builds the element a contact message would be parsed into: kind is the element's name, and each
// pair becomes a child with its text.
XmlElement contact(const QString &kind, const QList<std::pair<QString, QString>> &children)
{
    XmlElement e(kind);
    for (const auto &[name, text] : children)
        e.add(name, text);
    return e;
}

} // namespace

TEST(N1mmContact, ContactsBecomeQsos)
{
    // A contact that is accepted as it stands. The table further down changes one field at a time,
    // so a refusal can be traced to that field.
    const QList<std::pair<QString, QString>> base = {
        {"app", "N1MM"}, {"call", "DL1ABC"}, {"timestamp", "2024-05-01 12:34:56"}, {"mode", "USB"},
        {"rxfreq", "1407400"}, {"snt", "59"}, {"rcv", "57"}, {"operator", "K1OP"}, {"wpxprefix", ""},
    };
    const auto q = makeQsoFromN1mm(contact("contactinfo", base), n1mmTestContext());
    ASSERT_TRUE(q);
    // 1407400 divided by 100 gives 14074.0 kHz.
    EXPECT_DOUBLE_EQ(q->qrg, 14074.0);  // tens of Hz
    EXPECT_EQ(q->band, QStringLiteral("20m"));
    EXPECT_EQ(q->mode, QStringLiteral("SSB"));
    EXPECT_EQ(q->sqlDateTime, QStringLiteral("2024-05-01 12:34:56"));
    EXPECT_EQ(q->timeString, QStringLiteral("1234"));
    EXPECT_EQ(q->adif, 230);
    EXPECT_EQ(q->cq, QStringLiteral("14"));
    // The wpxprefix element is empty, so the prefix has to come from the call itself.
    EXPECT_EQ(q->prefix, QStringLiteral("DL1"));
    EXPECT_EQ(q->user_3, QStringLiteral("K1OP"));
    EXPECT_EQ(q->lotwqsl, QStringLiteral("W"));

    struct Case {
        const char *kind, *field, *value;
        bool accepted;
        const char *mode;
    };
    // The lowest frequency accepted is 10000, which is 100 kHz. That row is accepted although the
    // band lookup answers "?", so an unknown band does not refuse a contact. A contactreplace is
    // converted like a contactinfo, while a contactdelete gives no QSO.
    const Case cases[] = {
        {"contactinfo", "mode", "LSB", true, "SSB"},
        {"contactinfo", "mode", "CW", true, "CW"},
        {"contactreplace", "mode", "CW", true, "CW"},
        {"contactinfo", "rxfreq", "9999", false, ""},   // 99.99 kHz
        {"contactinfo", "rxfreq", "10000", true, "SSB"},
        {"contactinfo", "app", "DXLog", false, ""},
        {"contactinfo", "call", "", false, ""},
        {"contactinfo", "mode", "", false, ""},
        {"contactinfo", "timestamp", "yesterday", false, ""},
        {"contactdelete", "mode", "CW", false, ""},
    };
    for (const Case &c : cases) {
        // A fresh copy for each row, so the change made for one case does not reach the next.
        auto children = base;
        for (auto &[name, text] : children)
            if (name == QLatin1String(c.field))
                text = QString::fromLatin1(c.value);
        const auto r = makeQsoFromN1mm(contact(QString::fromLatin1(c.kind), children), n1mmTestContext());
        EXPECT_EQ(bool(r), c.accepted) << c.kind << " " << c.field << "=" << c.value;
        // The mode is compared for accepted rows only; there is no QSO to look at in the others.
        if (r) {
            EXPECT_EQ(r->mode, QLatin1String(c.mode));
        }
    }
}

// The element's name, the sending program, the call and the timestamp must all be right before a
// delete is accepted; the second to fourth inputs each break one of these.
TEST(N1mmContact, DeleteNeedsN1mmAndBothElements)
{
    EXPECT_TRUE(readN1mmDelete(contact("contactdelete", {{"app", "N1MM"}, {"call", "DL1ABC"}, {"timestamp", "2024-05-01 12:00:00"}})));
    EXPECT_FALSE(readN1mmDelete(contact("contactdelete", {{"app", "Other"}, {"call", "DL1ABC"}, {"timestamp", "x"}})));
    EXPECT_FALSE(readN1mmDelete(contact("contactdelete", {{"app", "N1MM"}, {"call", "DL1ABC"}})));
    EXPECT_FALSE(readN1mmDelete(contact("contactinfo", {{"app", "N1MM"}, {"call", "DL1ABC"}, {"timestamp", "x"}})));
}

// No target and "UP" admit every caller. "DX" wants a caller from another continent than one's
// own. A continent, or a name such as JA or ASIA that stands for one, must match one's own
// continent, wherever the caller is. An unknown word such as POTA gets no answer.
TEST(WsjtAnswering, CqTargets)
{
    struct Case {
        const char *target, *mine, *caller;
        bool answer;
    };
    const Case cases[] = {
        {"", "EU", "EU", true},     {"UP", "EU", "EU", true},    {"DX", "EU", "NA", true},
        {"DX", "EU", "EU", false},  {"EU", "EU", "NA", true},    {"NA", "EU", "NA", false},
        {"JA", "AS", "AS", true},   {"ASIA", "AS", "EU", true},  {"POTA", "EU", "NA", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UdpListener::answersTarget(QLatin1String(c.target), QLatin1String(c.mine), QLatin1String(c.caller)), c.answer)
            << c.target << " " << c.mine << " " << c.caller;
}
