// The club activities MQX, Pro CW, AGCW QRP-QRP, AGCW HNY, UKEICC 80m, Naval
// Day and International Naval: their points,
// multipliers, dupes over every mode, banners, sent exchanges, frequency
// limits and Cabrillo lines. Values worked out by hand.
#include <gtest/gtest.h>

#include "contest/modules/ModuleRegistry.h"
#include "contest/modules/club36/ClubSprintTestSupport.h"
#include "contest/modules/club36/Contest_AGCW_HNY.h"
#include "contest/modules/club36/Contest_Int_Naval.h"
#include "contest/modules/club36/Contest_MQX.h"
#include "contest/modules/club36/Contest_NDC.h"
#include "contest/modules/club36/Contest_ProCW.h"
#include "contest/modules/club36/Contest_QRP_QRP.h"
#include "contest/modules/club36/Contest_UKEICC80m.h"
#include "platform/Process.h"

using namespace tvk::contest;
using namespace tvk::test;
using namespace tvk::test::club36;

namespace {

// The time zone is set before each test body, and the extra country row lives as long as the
// fixture object, which gtest builds anew for each test. The Pro CW case with the own entity
// number 279 needs this GM row: it works GM4ABC and expects both sides to have the same number.
class ClubActivities : public ::testing::Test {
protected:
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
    ExtraCountryRows m_countries{{{.prefix = "GM", .dxcc = "GM", .adif = 279, .cnt = "Eu", .cq = 14, .itu = 27}}};
};

using Rows = std::vector<std::pair<QString, QString>>;

// Passes the factory on instead of a live module, so the QSOs that a test saves in its own
// ModuleHarness play no part in these cases, and the order of the two halves of a test does not
// matter.
void expectCases(const ModuleFactory &factory, const std::vector<ModuleCase> &cases)
{
    for (const ModuleCase &c : cases)
        expectOnEveryRoad(factory, c);
}

// One entry and the text expected from each of the three checks a module makes on it. The typing
// check returns a text in any case, so an empty string means no banner there; the other two may
// give no reply at all.
struct BannerCase {
    HQ q;
    QString typing;
    std::optional<QString> call;
    // nullopt and QString() are different expectations: the first means the module gave no reply,
    // the second that it replied with an empty text. MQX and Pro CW do the former after the
    // received number, the other modules tested with banners the latter.
    std::optional<QString> afterRx;
};

// Nothing is saved here, so the rows don't influence each other through the log: each is judged
// against what the test saved before the call.
void expectBanners(ModuleHarness &h, const std::vector<BannerCase> &rows)
{
    for (const BannerCase &r : rows) {
        SCOPED_TRACE(std::string(r.q.call) + " " + r.q.band + " " + r.q.mode + " " + r.q.rx);
        // One record goes through all three checks in the order typing, callsign, received number.
        // The typing check takes it by non-const reference, so whatever it writes there is still
        // present for the later checks.
        C_QsoClass q = h.record(r.q);
        EXPECT_EQ(h.module().checkForDxccWhileTyping(q).text, r.typing);
        const BannerReply call = h.module().checkForCallsign(q);
        // Reduces the reply to its text but keeps "no reply" apart from "empty reply"; a plain
        // QString would merge the two.
        EXPECT_EQ(call ? std::optional<QString>(call->text) : std::nullopt, r.call);
        const BannerReply after = h.module().checkAfterNumRx(q);
        EXPECT_EQ(after ? std::optional<QString>(after->text) : std::nullopt, r.afterRx);
    }
}

} // namespace

TEST_F(ClubActivities, MqxMultiplierOfEveryCallShape)
{
    struct Shape {
        const char *call;
        const char *multi;
    };
    // The expected value is normally the last letter of the home call, with a prefix such as OH/
    // or a suffix such as /P or /QRP disregarded. A digit suffix takes its place, so DL1ABC/7
    // gives 7. K1 ends in its digit and A/B has no usable call, so both give an empty text.
    const Shape shapes[] = {{"DL1ABC", "C"}, {"DL1ABC/P", "C"}, {"DL1ABC/7", "7"}, {"OH/DL1ABC", "C"},
                            {"OH/DL1ABC/P", "C"}, {"K1", ""}, {"W1AW/QRP", "W"}, {"A/B", ""}};
    for (const Shape &s : shapes)
        EXPECT_EQ(Contest_MQX::possibleMulti(QString::fromLatin1(s.call)), QString::fromLatin1(s.multi)) << s.call;
}

TEST_F(ClubActivities, MqxCasesHoldOnEveryRoad)
{
    // As an expected m1 or pm1 this states that the field is empty. A field left out of a row
    // makes no statement: the deletion case below names no p1 although its QSO scores.
    const QString none;
    // Both G4XYC contacts score, but only the one on 40 m brings the C, since DL1ABC already holds
    // it on 80 m. The SSB repeat of DL1ABC is a dupe despite the other mode. K1AA fails once by
    // mode and once by band, so it gets no point and not even a possible multiplier. That leaves 3
    // points and 2 multipliers. In the deletion case the expected row 0 is the former second QSO,
    // because the rows move up.
    expectCases(clubFactory<Contest_MQX>(), {
        {.name = "CW on 80 and 40 m: a point each; the last letter once per band",
         .steps = {{.q = {.call = "DL1ABC", .band = "80m", .rx = "001"}},
                   {.q = {.call = "G4XYC", .band = "80m", .time = "10:01", .rx = "002"}},
                   {.q = {.call = "G4XYC", .band = "40m", .time = "10:02", .rx = "003"}},
                   {.q = {.call = "DL1ABC", .band = "80m", .time = "10:03", .mode = "SSB", .rx = "004"}},
                   {.q = {.call = "K1AA", .band = "40m", .time = "10:04", .mode = "SSB", .rx = "005"}},
                   {.q = {.call = "K1AA", .band = "20m", .time = "10:05", .rx = "006"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("C")},
                             {.row = 1, .p1 = 1, .m1 = none},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("C")},
                             {.row = 3, .p1 = 0, .dupe = true, .m1 = none},
                             {.row = 4, .p1 = 0, .m1 = none, .pm1 = none},
                             {.row = 5, .p1 = 0, .m1 = none, .pm1 = none}},
                    .qsoPoints = 3,
                    .multipliers = 2}},
        {.name = "deleting the holder of a letter hands it to the next",
         .steps = {{.q = {.call = "DL1ABC", .band = "80m", .rx = "001"}},
                   {.q = {.call = "G4XYC", .band = "80m", .time = "10:01", .rx = "002"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("C")}}, .multipliers = 1}},
    });
    ModuleHarness h(clubFactory<Contest_MQX>());
    // The single QSO in this log. Its sent 001 makes 002 the next number, and its call and band
    // produce the DUPE banner below.
    h.save(h.record({.call = "DL1ABC", .band = "80m", .rx = "001", .tx = "001"}));
    // The mode limit shows up in the typing check only: G4AA in SSB on 40 m is still a needed
    // station for the callsign check. A single letter is too short for the typing check, yet the
    // callsign check already reports the band. The last entry stays silent although the letter A
    // would be new, so MQX does not announce multipliers.
    expectBanners(h, {{{.call = "G4AA", .band = "40m", .mode = "SSB"}, "*** Mode is not allowed ***", "*** Needed station ***", std::nullopt},
                      {{.call = "DL1ABC", .band = "80m", .mode = "SSB"}, "*** Mode is not allowed ***", "*** DUPE station ***", std::nullopt},
                      {{.call = "G4AA", .band = "20m"}, "*** Band is not allowed ***", "*** Band is not allowed ***", std::nullopt},
                      {{.call = "G", .band = "20m"}, "", "*** Band is not allowed ***", std::nullopt},
                      {{.call = "G4AA", .band = "40m"}, "", "*** Needed station ***", std::nullopt}});
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("002"));
    // No reply even for a station in the log, as the received serial of an earlier QSO says
    // nothing about the next one.
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "DL1ABC"})), std::nullopt);
    // Lines end in CR LF, so section 0 is the line of the first QSO without its line end; the
    // width checked next therefore counts no terminator.
    const QString line = h.module().makeCabrilloFromQsos(h.rows(), QStringLiteral("DL9ME")).section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_EQ(line.size(), 81);
    EXPECT_EQ(line.right(1), QStringLiteral("0"));
    EXPECT_EQ(h.module().sbContestNameForMode(QStringLiteral("CW")), QStringLiteral("Q7XRZ"));
    EXPECT_EQ(h.module().sbMultiName_1_2(), QStringLiteral("state"));
}

TEST_F(ClubActivities, ProCwCasesHoldOnEveryRoad)
{
    const QString none;
    const Rows member{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}, {QStringLiteral("ClubMember"), QStringLiteral("1")}};
    const Rows guest{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")}, {QStringLiteral("ClubMember"), QStringLiteral("0")}};
    // The two own-entity settings differ on purpose: the number 279 equals that of the GM row in
    // the fixture, while the text GM/S does not equal GM. A comparison by text would treat GM4ABC
    // as a foreign station.
    const Rows scot{{QStringLiteral("MyDxccAdif"), QStringLiteral("279")}, {QStringLiteral("MyDxccOrWae"), QStringLiteral("GM/S")}};
    // In the member case the rows give 2+6, 2+0, 1+6, 2+0 and 0, together 19. The lower-case m of
    // the second QSO earns no bonus. DL1AA is in the own entity, so it scores 1 and offers no
    // prefix, but the member bonus still applies. G4 counts on 20 m and again on 40 m, hence 2
    // multipliers. The same received 012/M is worth only 2 extra points to a non-member.
    expectCases(clubFactory<Contest_ProCW>(), {
        {.name = "a member logging a member: 2 + 6; another entity's prefix once per band",
         .settings = member,
         .steps = {{.q = {.call = "G4ABC", .rx = "012/M"}},
                   {.q = {.call = "G4XYZ", .time = "10:01", .rx = "013/m"}},
                   {.q = {.call = "DL1AA", .time = "10:02", .rx = "014/M"}},
                   {.q = {.call = "G4ABC", .band = "40m", .time = "10:03", .rx = "015"}},
                   {.q = {.call = "G4ABC", .band = "40m", .time = "10:04", .mode = "SSB", .rx = "016"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .p2 = 6, .m1 = QStringLiteral("G4")},
                             {.row = 1, .p1 = 2, .p2 = 0, .m1 = none},
                             {.row = 2, .p1 = 1, .p2 = 6, .m1 = none, .pm1 = none},
                             {.row = 3, .p1 = 2, .p2 = 0, .m1 = QStringLiteral("G4")},
                             {.row = 4, .p1 = 0, .p2 = 0, .dupe = true}},
                    .qsoPoints = 19,
                    .multipliers = 2}},
        {.name = "a non-member logging a member: 2 + 2",
         .settings = guest,
         .steps = {{.q = {.call = "G4ABC", .rx = "012/M"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .p2 = 2}}, .qsoPoints = 4}},
        {.name = "the own entity is the own entity number: a GM/S operator working GM scores 1 and no prefix",
         .settings = scot,
         .steps = {{.q = {.call = "GM4ABC", .rx = "001"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = none, .pm1 = none}}, .multipliers = 0},
         .decision = "own-entity-by-number"},
    });
    ModuleHarness h(clubFactory<Contest_ProCW>(), member);
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("001/M"));
    // The sent number is 012 although the log holds one QSO, which shows that the next number
    // follows the highest number sent and not the count of QSOs.
    h.save(h.record({.call = "G4ABC", .rx = "001", .tx = "012/M"}));
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("013/M"));
    // With G4 in the log only G3XYZ brings a new prefix. DL1AA stays silent because the own entity
    // gives none. Mode and band limits are reported by both the typing and the callsign check,
    // unlike in MQX, where the callsign check ignores the mode.
    expectBanners(h, {{{.call = "G4XYZ", .time = "10:01"}, "", "*** Needed station ***", std::nullopt},
                      {{.call = "G3XYZ", .time = "10:01"}, "*** New Prefix ***", "*** Needed station ***", std::nullopt},
                      {{.call = "DL1AA", .time = "10:01"}, "", "*** Needed station ***", std::nullopt},
                      {{.call = "G3XYZ", .time = "10:01", .mode = "SSB"}, "*** CW QSOs only ***", "*** CW QSOs only ***", std::nullopt},
                      {{.call = "G4ABC", .time = "10:01"}, "", "*** DUPE station ***", std::nullopt},
                      {{.call = "G4ABC", .band = "160m", .time = "10:01"}, "*** Band is not allowed ***", "*** Band is not allowed ***",
                       std::nullopt}});
    ModuleHarness g(clubFactory<Contest_ProCW>(), guest);
    EXPECT_EQ(g.module().nextNumberToSendFor(g.record({})), QStringLiteral("001"));
    // This record is never saved but handed straight to the writer, so its sent fields can be set
    // to shapes that need care. The report 5995 is cut to three characters, while the four-digit
    // 0012/M keeps its leading zeros and starts at offset 48, counted from 0.
    C_QsoClass q = h.record({.call = "G4ABC", .rx = "001"});
    q.rstTx = QStringLiteral("5995");
    q.numAllTx = QStringLiteral("0012/M");
    const QString cab = h.module().makeCabrilloFromQsos({q}, QStringLiteral("DL9ME"));
    EXPECT_EQ(cab.mid(44, 11), QStringLiteral("599 0012/M ")) << cab.toStdString();
    EXPECT_EQ(h.module().sbContestNameForMode_2(QStringLiteral("CW")), QStringLiteral("PRO-CW"));
}

TEST_F(ClubActivities, QrpQrpCasesHoldOnEveryRoad)
{
    const QString none;
    const Rows categoryA{{QStringLiteral("ExchangeToSend"), QStringLiteral("A")}};
    // Only an upper-case category after the slash counts: 015/a scores like the missing category
    // of 014. Both stations, and the SSB one after them, also offer no country, so DL never
    // becomes a multiplier. G comes from G4ABC on 20 m and from G4XYZ on 40 m, which makes 2+1+1
    // points and 2 multipliers. In the second case the SSB QSO scores nothing but still occupies
    // call and band, so the CW QSO after it is the dupe.
    expectCases(clubFactory<Contest_QRP_QRP>(), {
        {.name = "category A 2, B 1, none 0; the entity of a category station once per band",
         .settings = categoryA,
         .steps = {{.q = {.call = "G4ABC", .rx = "012/A"}},
                   {.q = {.call = "G4XYZ", .time = "10:01", .rx = "013/B"}},
                   {.q = {.call = "DL1AA", .time = "10:02", .rx = "014"}},
                   {.q = {.call = "DL2BB", .time = "10:03", .rx = "015/a"}},
                   {.q = {.call = "DL3CC", .time = "10:04", .mode = "SSB", .rx = "016/A"}},
                   {.q = {.call = "G4XYZ", .band = "40m", .time = "10:05", .rx = "017/B"}}},
         .expect = {.rows = {{.row = 0, .p1 = 2, .m1 = QStringLiteral("G")},
                             {.row = 1, .p1 = 1, .m1 = none},
                             {.row = 2, .p1 = 0, .m1 = none, .pm1 = none},
                             {.row = 3, .p1 = 0, .m1 = none, .pm1 = none},
                             {.row = 4, .p1 = 0, .m1 = none, .pm1 = none},
                             {.row = 5, .p1 = 1, .m1 = QStringLiteral("G")}},
                    .qsoPoints = 4,
                    .multipliers = 2}},
        {.name = "a CW QSO after a phone QSO with the same call and band stays a dupe",
         .settings = categoryA,
         .steps = {{.q = {.call = "G4ABC", .mode = "SSB", .rx = "012/A"}}, {.q = {.call = "G4ABC", .time = "10:01", .rx = "013/A"}}},
         // A credit does not look at the dupe flag: the CW repeat still holds the country.
         .expect = {.rows = {{.row = 0, .p1 = 0, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true, .m1 = QStringLiteral("G")}},
                    .qsoPoints = 0,
                    .multipliers = 1},
         .decision = "live-key-recount"},
    });
    ModuleHarness h(clubFactory<Contest_QRP_QRP>(), categoryA);
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("001/A"));
    // A sent 041/A in a log of one QSO: the next number is read from the exchange, with the
    // category added again.
    h.save(h.record({.call = "G4ABC", .rx = "012/A", .tx = "041/A"}));
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("042/A"));
    // The comparison with QString() needs a reply that holds an empty text; nullopt, which MQX
    // gives, would fail here.
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "G4ABC"})), QString());
    // Stops the test when there is no alert, because the next line reaches into the optional.
    ASSERT_TRUE(h.module().showAlertAfterStart().has_value());
    EXPECT_EQ(h.module().showAlertAfterStart()->informative, QStringLiteral("Separate the serial number from the category by a '/'"));
    // None of the three checks looks at the mode: F1AA in SSB is announced as a new country,
    // though the phone row of the case above was credited with none. G4XYZ brings no banner, since
    // G is already in the log on this band. A band outside the contest is reported by all three
    // checks.
    expectBanners(h, {{{.call = "G4XYZ", .time = "10:01", .mode = "SSB"}, "", "*** Needed station ***", QString()},
                      {{.call = "F1AA", .time = "10:01", .mode = "SSB"}, "*** New country F ***", "*** Needed station ***",
                       QStringLiteral("*** New country F ***")},
                      {{.call = "G4ABC", .time = "10:01"}, "", "*** DUPE station ***", QString()},
                      {{.call = "F1AA", .band = "160m", .time = "10:01"}, "*** Band is not allowed ***", "*** Band is not allowed ***",
                       QStringLiteral("*** Band is not allowed ***")}});
    ModuleHarness empty(clubFactory<Contest_QRP_QRP>());
    // Without a category the slash is still sent. The HNY module behaves differently and leaves
    // out its separator when the member text is missing.
    EXPECT_EQ(empty.module().nextNumberToSendFor(empty.record({})), QStringLiteral("001/"));
    struct Freq {
        double kHz;
        bool out;
    };
    // The pairs sit on the edges: 3560 and 3800 are reported as out while 3559.9 and 3800.1 are
    // not, and 14060 and 14350 behave the same way. 21060 is not reported at all. The first
    // element has to name Freq, since the element type of the list is deduced from it.
    for (const Freq f : {Freq{3505, true}, {3560, true}, {3800, true}, {14060, true}, {14350, true}, {3510, false},
                         {3559.9, false}, {3800.1, false}, {7030, false}, {14059.9, false}, {14350.1, false}, {21060, false}})
        EXPECT_EQ(h.module().frequencyOutOfContest(f.kHz, QStringLiteral("CW")), f.out) << f.kHz;
    // The log holds just the G4ABC QSO, as the banner checks saved nothing. The sent exchange
    // starts at offset 48 and is padded, the received one at offset 73 and runs to the end of the
    // line without trailing blanks.
    const QString line = h.module().makeCabrilloFromQsos(h.rows(), QStringLiteral("DL9ME")).section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_EQ(line.mid(48, 7), QStringLiteral("041/A  "));
    EXPECT_EQ(line.mid(73), QStringLiteral("012/A"));
}

TEST_F(ClubActivities, AgcwHnyCasesHoldOnEveryRoad)
{
    const QString none;
    const Rows memberNo{{QStringLiteral("ExchangeToSend"), QStringLiteral("1234")}};
    // The multiplier is the last word of the received exchange: blanks around it don't matter, and
    // "019 x 2345" still gives 2345. The text 2345 counts on 80 m and again on 40 m, and NIL is a
    // text like any other, which makes 3 multipliers. The SSB repeat of G4AA is a dupe and 15 m is
    // outside the contest, so four QSOs score.
    expectCases(clubFactory<Contest_AGCW_HNY>(), {
        {.name = "a member text once per band, NIL too; a station once per band in any mode",
         .settings = memberNo,
         .steps = {{.q = {.call = "DL1AA", .band = "80m", .rx = "  017 2345 "}},
                   {.q = {.call = "DL2BB", .band = "80m", .time = "10:01", .rx = "018 2345"}},
                   {.q = {.call = "DL2BB", .band = "40m", .time = "10:02", .rx = "019 x 2345"}},
                   {.q = {.call = "G4AA", .band = "40m", .time = "10:03", .rx = "020 NIL"}},
                   {.q = {.call = "G4AA", .band = "40m", .time = "10:04", .mode = "SSB", .rx = "021 NIL"}},
                   {.q = {.call = "G4AA", .band = "15m", .time = "10:05", .rx = "022 NIL"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .m1 = QStringLiteral("2345")},
                             {.row = 1, .p1 = 1, .m1 = none},
                             {.row = 2, .p1 = 1, .m1 = QStringLiteral("2345")},
                             {.row = 3, .p1 = 1, .m1 = QStringLiteral("NIL")},
                             {.row = 4, .p1 = 0, .dupe = true},
                             {.row = 5, .p1 = 0, .m1 = none, .pm1 = none}},
                    .qsoPoints = 4,
                    .multipliers = 3}},
    });
    ModuleHarness h(clubFactory<Contest_AGCW_HNY>(), memberNo);
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("001 1234"));
    // The sent number has two digits here. The next one is 42 but goes out as 042, so it is padded
    // to three digits whatever the form of the one before.
    h.save(h.record({.call = "DL1AA", .band = "80m", .rx = "017 2345", .tx = "41 1234"}));
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("042 1234"));
    EXPECT_EQ(h.rows().first().numAllRx, QStringLiteral("017 2345"));
    // The text behind the serial needs two characters before it can be announced: "1 7" stays
    // silent and "1 77" is new. 2345 is held by DL1AA on 80 m and so isn't new either. The check
    // after the received number does not look at the band, so 15 m still reports a new multiplier
    // next to the two band banners.
    expectBanners(h, {{{.call = "DL2BB", .band = "80m", .rx = "1 7"}, "", "*** Needed station ***", QString()},
                      {{.call = "DL2BB", .band = "80m", .rx = "1 77"}, "", "*** Needed station ***", QStringLiteral("*** New multiplier ***")},
                      {{.call = "DL2BB", .band = "80m", .rx = "1 2345"}, "", "*** Needed station ***", QString()},
                      {{.call = "DL1AA", .band = "80m", .mode = "SSB", .rx = "1 2345"}, "", "*** DUPE station ***", QString()},
                      {{.call = "DL2BB", .band = "15m", .rx = "1 99"}, "*** Band is not allowed ***", "*** Band is not allowed ***",
                       QStringLiteral("*** New multiplier ***")}});
    // The log's member text first, then the call-history table (upper case, two characters at least).
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "DL1AA"})), QStringLiteral("2345"));
    // Must be on for the two lookups that follow. Neither DL5HNY nor DL6HNY is in this log, so the
    // NIL of the first can only come from the call-history table, and the second shows that
    // nothing is suggested when the table yields no usable text.
    h.module().setUseCheatDb(true);
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "DL5HNY"})), QStringLiteral("NIL"));
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "DL6HNY"})), std::nullopt);
    ModuleHarness bare(clubFactory<Contest_AGCW_HNY>());
    EXPECT_EQ(bare.module().nextNumberToSendFor(bare.record({})), QStringLiteral("001"));
    struct Freq {
        double kHz;
        bool out;
    };
    // The upper ends differ: 7200 is already out, while 14060 is still in and 14060.1 is not. A
    // frequency of 0 gives no warning.
    for (const Freq f : {Freq{3560, false}, {7199.9, false}, {14060, false}, {0, false}, {3509.9, true}, {7200, true},
                         {14060.1, true}, {21030, true}})
        EXPECT_EQ(h.module().frequencyOutOfContest(f.kHz, QStringLiteral("SSB")), f.out) << f.kHz;
    // The writer splits number and member text into columns of their own: 41 starts at offset 48
    // and 1234 at 53. The number appears as it was sent, without the padding that the next number
    // gets.
    const QString line = h.module().makeCabrilloFromQsos(h.rows(), QStringLiteral("DL9ME")).section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_EQ(line.mid(48, 11), QStringLiteral("41   1234  "));
    EXPECT_EQ(line.mid(74), QStringLiteral("017  2345"));
}

TEST_F(ClubActivities, TheProgramsRegistryMakesTheFour)
{
    // Filled from scratch by registerAllModules(), so a name that is misspelt or not registered
    // ends the test at the null check below.
    ModuleRegistry registry;
    registerAllModules(registry);
    for (const char *name : {"Q7XRZ Memorial (MQX)", "Pro CW Contest", "AGCW QRP-QRP Contest", "AGCW HNY Contest",
                             "UKEICC 80m Contest", "Naval Day Contest", "International Naval Contest"}) {
        const ModuleRow *row = registry.rowForName(QString::fromLatin1(name));
        ASSERT_NE(row, nullptr) << name;
        // The MQX harness only lends its context; the module under test is the one the registry
        // creates from the row. Each name gets a fresh harness, so the modules don't share a log.
        ModuleHarness h(clubFactory<Contest_MQX>());
        EXPECT_TRUE(registry.create(*row, h.context()).built) << name;
    }
}

// Distances from IO91WM between locator centres, worked out by hand with
// Vincenty's formula on WGS84: JO30AA 465.7 km, JO30 (the square's centre)
// 512.6 km, JN39AA 519.9 km, GN12AA 4419.1 km, MN12AA 4714.2 km.
TEST_F(ClubActivities, UkeiccDistancePointsBonusAndLimits)
{
    const QString none;
    // Both bonus calls stand in one setting, separated by a comma. IO91WM is the origin of the
    // distances listed above.
    const Rows london{{QStringLiteral("MyLocator"), QStringLiteral("IO91WM")},
                      {QStringLiteral("BonusStation"), QStringLiteral("G5BON,M0BON")}};
    // Started 500 km steps: 465.7 km gives 1, 519.9 gives 2, 4419.1 gives 9 and 4714.2 gives 10.
    // G5BON gets 15 instead of the 2 that its JN39AA is worth. JO30 is measured from the centre of
    // the square, 512.6 km, and so scores 2 where JO30AA scores 1. A lower-case or empty locator,
    // the repeat in SSB and the QSO on 40 m add nothing, which leaves 39. The multiplier total is
    // 1 although no row expects a multiplier.
    expectCases(clubFactory<Contest_UKEICC80m>(), {
        {.name = "a point per started 500 km up to 10; a bonus station 15; a square scores its centre",
         .settings = london,
         .steps = {{.q = {.call = "F1AA", .band = "80m", .rx = "JO30AA"}},
                   {.q = {.call = "F2BB", .band = "80m", .time = "10:01", .rx = "JN39AA"}},
                   {.q = {.call = "VE1AA", .band = "80m", .time = "10:02", .rx = "GN12AA"}},
                   {.q = {.call = "UA9AA", .band = "80m", .time = "10:03", .rx = "MN12AA"}},
                   {.q = {.call = "G5BON", .band = "80m", .time = "10:04", .rx = "JN39AA"}},
                   {.q = {.call = "F3CC", .band = "80m", .time = "10:05", .rx = "JO30"}},
                   {.q = {.call = "F4DD", .band = "80m", .time = "10:06", .rx = "jo30aa"}},
                   {.q = {.call = "F5EE", .band = "80m", .time = "10:07", .rx = ""}},
                   {.q = {.call = "F1AA", .band = "80m", .time = "10:08", .mode = "SSB", .rx = "JO30AA"}},
                   {.q = {.call = "F6FF", .band = "40m", .time = "10:09", .rx = "JO30AA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 1}, {.row = 1, .p1 = 2}, {.row = 2, .p1 = 9}, {.row = 3, .p1 = 10},
                             {.row = 4, .p1 = 15}, {.row = 5, .p1 = 2}, {.row = 6, .p1 = 0}, {.row = 7, .p1 = 0},
                             {.row = 8, .p1 = 0, .dupe = true}, {.row = 9, .p1 = 0, .dupe = false}},
                    .qsoPoints = 39,
                    .multipliers = 1}},
        {.name = "without an own locator no QSO scores",
         .steps = {{.q = {.call = "F1AA", .band = "80m", .rx = "JO30AA"}}},
         .expect = {.rows = {{.row = 0, .p1 = 0}}},
         .decision = "valid-locators"},
    });
    ModuleHarness h(clubFactory<Contest_UKEICC80m>(), london);
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("IO91WM"));
    struct Valid {
        const char *rx;
        bool valid;
    };
    // Stricter than the points: JO30 scores in the case above but isn't valid here, where a full
    // six-character locator in upper case is wanted. JZ30AA fails because the field letters of a
    // locator end at R. An accepted locator is also written into the record, which is why q is a
    // named variable and is looked at again below.
    for (const Valid v : {Valid{"JO30AA", true}, {"jo30aa", false}, {"JO30", false}, {"", false}, {"JZ30AA", false}}) {
        C_QsoClass q = h.record({.call = "F1AA", .band = "80m", .rx = v.rx});
        EXPECT_EQ(h.module().m1IsValidForQso(q), v.valid) << v.rx;
        if (v.valid) {
            EXPECT_EQ(q.locator, QString::fromLatin1(v.rx));
        }
    }
    EXPECT_TRUE(h.module().getScroreLines().join(QString()).isEmpty());
    // Again 1, with the score lines empty at the same time: the contest has no multipliers, and a
    // factor of 1 leaves the points as they are.
    EXPECT_EQ(h.module().getMultipliers(), 1);
    struct Freq {
        double kHz;
        const char *mode;
        bool out;
    };
    // The limits depend on the mode. CW begins at 3510, and SSB is still in at 3775 but out at
    // 3776. 3550 lies between two values accepted for CW, so it is the mode that puts the RTTY
    // entry out.
    for (const Freq f : {Freq{3509.9, "CW", true}, {3510, "CW", false}, {3560, "CW", false}, {3650, "SSB", false},
                         {3775, "SSB", false}, {3776, "SSB", true}, {3550, "RTTY", true}})
        EXPECT_EQ(h.module().frequencyOutOfContest(f.kHz, QString::fromLatin1(f.mode)), f.out) << f.kHz << f.mode;
    // Built without settings and so without an own locator, the state in which no QSO scores; the
    // operator gets an alert at the start. The module with a locator stays quiet.
    ModuleHarness lost(clubFactory<Contest_UKEICC80m>());
    ASSERT_TRUE(lost.module().showAlertAfterStart().has_value());
    EXPECT_FALSE(h.module().showAlertAfterStart().has_value());
}

TEST_F(ClubActivities, NavalDayByModeClassWithTheBonusStation)
{
    const QString none;
    // The bonus station comes from a text file given to the factory, not from the settings. Every
    // harness built from ndc knows SP5BON; the last one of this test uses a factory without the
    // file.
    const ModuleFactory ndc = clubFactory<Contest_NDC>(true, {{QStringLiteral("NDC_Bonus_Call.txt"), "SP5BON\n"}});
    // Scores 3+3+3+2+1+5, together 17. SP2BB may be worked again in SSB because phone is another
    // mode class, and the same PN123 counts once more there, held in m3. RTTY and PSK share a
    // class, so the second SP5BON is a dupe. The QSO on 160 m gets no points but isn't a dupe, as
    // the call was new on that band. In the second case both QSOs arrive in one bulk import, and
    // the shared class must still make the PSK one a dupe.
    expectCases(ndc, {
        {.name = "PN 3, another naval club 2, else 1; the PN exchange once per band and mode class",
         .steps = {{.q = {.call = "SP1AA", .rx = "PN123"}},
                   {.q = {.call = "SP2BB", .time = "10:01", .rx = "PN123"}},
                   {.q = {.call = "SP2BB", .time = "10:02", .mode = "SSB", .rx = "PN123"}},
                   {.q = {.call = "DL1AA", .time = "10:03", .rx = "MF45"}},
                   {.q = {.call = "G4AA", .time = "10:04", .rx = "57"}},
                   {.q = {.call = "SP5BON", .time = "10:05", .mode = "RTTY", .rx = "001"}},
                   {.q = {.call = "SP5BON", .time = "10:06", .mode = "PSK", .rx = "002"}},
                   {.q = {.call = "SP1AA", .band = "160m", .time = "10:07", .rx = "PN123"}}},
         .expect = {.rows = {{.row = 0, .p1 = 3, .m1 = QStringLiteral("PN123"), .pm1 = QStringLiteral("PN123")},
                             {.row = 1, .p1 = 3, .m1 = none},
                             {.row = 2, .p1 = 3, .m3 = QStringLiteral("PN123")},
                             {.row = 3, .p1 = 2, .pm1 = none},
                             {.row = 4, .p1 = 1},
                             {.row = 5, .p1 = 5, .m2 = QStringLiteral("SP5BON")},
                             {.row = 6, .p1 = 0, .dupe = true},
                             {.row = 7, .p1 = 0, .dupe = false, .pm1 = none}},
                    .qsoPoints = 17,
                    .multipliers = 3}},
        {.name = "a PSK QSO after RTTY stays a dupe after a bulk import",
         .steps = {{.road = Road::BulkImport,
                    .bulk = {{.call = "SP1AA", .mode = "RTTY", .rx = "001"}, {.call = "SP1AA", .time = "10:01", .mode = "PSK", .rx = "002"}}}},
         .expect = {.rows = {{.row = 0, .p1 = 1, .dupe = false}, {.row = 1, .p1 = 0, .dupe = true}}},
         .decision = "live-key-recount"},
    });
    // A configured exchange is sent as it stands, without a number. The harness named serial
    // further down has no such setting and falls back to 001.
    ModuleHarness h(ndc, {{QStringLiteral("ExchangeToSend"), QStringLiteral("MF 12")}});
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("MF 12"));
    h.save(h.record({.call = "SP1AA", .rx = "PN123"}));
    h.save(h.record({.call = "G4AA", .band = "40m", .rx = "012"}));
    // Three different answers: a club exchange is suggested again, a plain serial from a logged
    // station gives an empty text because it will change, and a call that isn't in the log gives
    // no reply at all.
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "SP1AA"})), QStringLiteral("PN123"));
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "G4AA"})), QString());
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "K1ZZ"})), std::nullopt);
    struct Valid {
        const char *rx;
        bool valid;
    };
    // Validity is not the same as being a multiplier: the plain 57 passes, although only PN
    // exchanges are credited in the case above. Nil, a zero and a lone letter are refused.
    for (const Valid v : {Valid{"57", true}, {"BM123", true}, {"PN1", true}, {"Nil", false}, {"0", false}, {"m", false}})
    {
        C_QsoClass q = h.record({.rx = v.rx});
        EXPECT_EQ(h.module().m1IsValidForQso(q), v.valid) << v.rx;
    }
    // PN123 is held in CW on 20 m, so it is silent there and new in SSB. The check after the
    // received number ignores the band, so PN9 on 160 m is announced although the other two checks
    // refuse the band.
    expectBanners(h, {{{.call = "SP3CC", .time = "10:01", .rx = "PN123"}, "", "*** Needed station ***", QString()},
                      {{.call = "SP3CC", .time = "10:01", .mode = "SSB", .rx = "PN123"}, "", "*** Needed station ***",
                       QStringLiteral("*** New multiplier ***")},
                      {{.call = "SP1AA", .time = "10:01", .rx = "PN123"}, "", "*** DUPE station ***", QString()},
                      {{.call = "SP3CC", .band = "160m", .time = "10:01", .rx = "PN9"}, "*** Band is not allowed ***",
                       "*** Band is not allowed ***", QStringLiteral("*** New multiplier ***")}});
    ModuleHarness serial(ndc);
    EXPECT_EQ(serial.module().nextNumberToSendFor(serial.record({})), QStringLiteral("001"));
    // The statistics calls below are made through RuleDrivenModule, hence the cast, and the
    // assertion stops the test before a null pointer is used.
    auto *m = dynamic_cast<RuleDrivenModule *>(&h.module());
    ASSERT_NE(m, nullptr);
    m->updateQsoStatsForAllQsos(h.rows(), 0);
    // The table may be read only when the counting has finished, so this wait has to stay between
    // the update and arrayStatistic().
    m->waitForStatistics();
    // Gives the expected cells the type qint64; a bare 1 would make an int variant.
    const auto n = [](qint64 v) { return QVariant(v); };
    // SP1AA is the one QSO on 20 m. In the sum row the second and the last number rise to 2 with
    // G4AA on 40 m, while the first stays at 1, matching the single PN exchange in the log.
    EXPECT_EQ(m->arrayStatistic()->at(2), QVariantList({QStringLiteral("20m:"), n(1), n(1), n(0), n(0), n(1)}));
    EXPECT_EQ(m->arrayStatistic()->last(), QVariantList({QStringLiteral("Sum:"), n(1), n(2), n(0), n(0), n(2)}));
    EXPECT_TRUE(h.module().help_AllMultis_1()->isEmpty());
    // Without the bonus file SP5BON is an ordinary station with a serial: 1 point instead of 5.
    ModuleHarness noBonus(clubFactory<Contest_NDC>());
    noBonus.save(noBonus.record({.call = "SP5BON", .rx = "001"}));
    EXPECT_EQ(noBonus.rows().first().points1, 1);
}

TEST_F(ClubActivities, InternationalNavalMembersOncePerLog)
{
    const QString none;
    // GR12 scores 10 on both bands but is credited only once, because the multiplier counts over
    // the whole log and not per band. BM123 earns the member rate in neither points nor
    // multiplier, although the Naval Day module accepts it. With 10+10+1+1+1 the total is 23; the
    // SSB repeat and the QSO on 160 m add nothing. For the same reason a deleted 40 m holder
    // passes GR12 to a QSO on 15 m in the second case.
    expectCases(clubFactory<Contest_Int_Naval>(), {
        {.name = "a member exchange 10 and once over the log, anything else 1; a station once per band",
         .steps = {{.q = {.call = "I1AA", .band = "40m", .rx = "GR12"}},
                   {.q = {.call = "I1AA", .band = "15m", .time = "10:01", .rx = "GR12"}},
                   {.q = {.call = "DL1AA", .band = "40m", .time = "10:02", .rx = "BM123"}},
                   {.q = {.call = "G4AA", .band = "40m", .time = "10:03", .rx = "57"}},
                   {.q = {.call = "G4BB", .band = "40m", .time = "10:04", .rx = "Nil"}},
                   {.q = {.call = "G4AA", .band = "40m", .time = "10:05", .mode = "SSB", .rx = "58"}},
                   {.q = {.call = "G4CC", .band = "160m", .time = "10:06", .rx = "RN1"}}},
         .expect = {.rows = {{.row = 0, .p1 = 10, .m1 = QStringLiteral("GR12")},
                             {.row = 1, .p1 = 10, .m1 = none},
                             {.row = 2, .p1 = 1, .pm1 = none},
                             {.row = 3, .p1 = 1},
                             {.row = 4, .p1 = 1, .pm1 = none},
                             {.row = 5, .p1 = 0, .dupe = true},
                             {.row = 6, .p1 = 0, .pm1 = none}},
                    .qsoPoints = 23,
                    .multipliers = 1}},
        {.name = "deleting the holder hands the member to the next QSO on any band",
         .steps = {{.q = {.call = "I1AA", .band = "40m", .rx = "GR12"}},
                   {.q = {.call = "I2BB", .band = "15m", .time = "10:01", .rx = "GR12"}},
                   {.road = Road::Delete, .row = 0}},
         .expect = {.rows = {{.row = 0, .m1 = QStringLiteral("GR12")}}, .multipliers = 1}},
    });
    // The setting has no effect on what is sent: the exchange is the serial 001, where the Naval
    // Day module would send the configured text.
    ModuleHarness h(clubFactory<Contest_Int_Naval>(), {{QStringLiteral("ExchangeToSend"), QStringLiteral("N")}});
    EXPECT_EQ(h.module().nextNumberToSendFor(h.record({})), QStringLiteral("001"));
    h.save(h.record({.call = "G4AA", .band = "40m", .rx = "012"}));
    h.save(h.record({.call = "I1AA", .band = "40m", .time = "10:01", .rx = "GR12"}));
    // The reverse of Naval Day: the plain number is suggested again, and the member exchange of
    // I1AA gets no reply.
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "G4AA"})), QStringLiteral("012"));
    EXPECT_EQ(h.module().getSuggestedRxNumber(h.record({.call = "I1AA"})), std::nullopt);
    struct Valid {
        const char *rx;
        bool valid;
    };
    // The member prefix decides: GR1 passes while BM123 and XYZ don't. A text that starts with a
    // digit, such as 5N, passes as well.
    for (const Valid v : {Valid{"57", true}, {"5N", true}, {"XYZ", false}, {"Nil", false}, {"BM123", false}, {"GR1", true}})
    {
        C_QsoClass q = h.record({.rx = v.rx});
        EXPECT_EQ(h.module().m1IsValidForQso(q), v.valid) << v.rx;
    }
    expectBanners(h, {{{.call = "I2BB", .band = "20m", .time = "10:02", .rx = "GR12"}, "", "*** Needed station ***", QString()},
                      {{.call = "I2BB", .band = "20m", .time = "10:02", .rx = "MF7"}, "", "*** Needed station ***",
                       QStringLiteral("*** New Multiplier ***")},
                      {{.call = "I2BB", .band = "20m", .time = "10:02", .rx = "Nil"}, "", "*** Needed station ***", QString()},
                      {{.call = "I", .band = "160m", .time = "10:02"}, "", "*** Band is not allowed ***", QString()},
                      {{.call = "I2BB", .band = "160m", .time = "10:02"}, "*** Band is not allowed ***", "*** Band is not allowed ***",
                       QString()}});
    // The first row is G4AA, saved before I1AA, so this line shows a plain serial exchange and not
    // a member one.
    const QString line = h.module().makeCabrilloFromQsos(h.rows(), QStringLiteral("DL9ME")).section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_EQ(line.size(), 91);
    EXPECT_EQ(line.right(1), QStringLiteral("0"));
    EXPECT_EQ(h.module().cabrilloVersion(), QStringLiteral("2.0"));
}
