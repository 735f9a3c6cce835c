// What the score boards receive: both score documents, the Cabrillo log of
// the second board, the board's own score, the authorisation, the endpoints
// that may carry it, the reading of an answer and the 30-minute spacing.
#include <gtest/gtest.h>

#include <QHash>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <zlib.h>

#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/ScoreBoardReports.h"
#include "contestwindow/ScoreBoardTestModule.h"
#include "platform/Process.h"

using namespace tvk::contest;
using tvk::test::ScoreBoardModule;

namespace {

// Serves as the time of every document, expected as "2026-03-28 14:05:09", and as the reference
// point for the upload spacing.
const QDateTime kBoardNow(QDate(2026, 3, 28), QTime(14, 5, 9), QTimeZone::utc());

// The two values add up in the documents: a QSO with 1 and 1 counts 2 points.
C_QsoClass boardQso(const QString &call, const QString &band, const QString &mode, qint64 p1, qint64 p2 = 0)
{
    C_QsoClass q = tvk::test::contestQso(call, band, mode);
    q.points1 = p1;
    q.points2 = p2;
    return q;
}

struct Board : ::testing::Test {
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
    // Fills in what the reports need apart from the module. The mode title is CW in every input,
    // so another mode in a contest name must come from the QSOs.
    ScoreBoardInput input(const C_QsoList &qsos = {})
    {
        ScoreBoardInput in;
        in.qsos = qsos;
        in.modeTitle = QStringLiteral("CW");
        in.contestName = QStringLiteral("Test Contest");
        in.myCall = QStringLiteral("QQ9TVK");
        in.myLocator = QStringLiteral("JO62QM");
        in.version = QStringLiteral("9.1");
        in.now = kBoardNow;
        // The lookup reads the fixture's table when it is called, not when the input is built, so
        // a setting changed later is still seen. It holds the fixture's pointer and must not
        // outlive it. No value means that the key was never stored, which differs from a stored
        // empty text: the operator list falls back to the own call in the first case only.
        in.setting = [this](const QString &key) -> std::optional<QString> {
            if (!settings.contains(key))
                return std::nullopt;
            return settings.value(key);
        };
        return in;
    }
    // Keys without a suffix feed the first document, those ending in _2 the second document and
    // the Cabrillo log. SB_Operators is left out on purpose of the fallback to the own call, and
    // the first club name holds characters that XML has to escape.
    QHash<QString, QString> settings{
        {QStringLiteral("SB_Dxcc"), QStringLiteral("DL")},
        {QStringLiteral("SB_Cq"), QStringLiteral("14")},
        {QStringLiteral("SB_Itu"), QStringLiteral("28")},
        {QStringLiteral("SB_Locator"), QStringLiteral("JO62QM")},
        {QStringLiteral("SB_Club"), QStringLiteral("Rhein & Ruhr <DX>")},
        {QStringLiteral("SB_Power"), QStringLiteral("LOW")},
        {QStringLiteral("SB_Operator"), QStringLiteral("SINGLE-OP")},
        {QStringLiteral("SB_Mode"), QStringLiteral("CW")},
        {QStringLiteral("SB_Band"), QStringLiteral("ALL")},
        {QStringLiteral("SB_Club_2"), QStringLiteral("Club 2")},
        {QStringLiteral("SB_Operator_2"), QStringLiteral("MULTI-OP")},
        {QStringLiteral("SB_Mode_2"), QStringLiteral("MIXED")},
        {QStringLiteral("SB_Power_2"), QStringLiteral("HIGH")},
        {QStringLiteral("SB_Band_2"), QStringLiteral("ALL")},
        {QStringLiteral("SB_Assisted_2"), QStringLiteral("ASSISTED")},
        {QStringLiteral("SB_Trx_2"), QStringLiteral("ONE")},
        {QStringLiteral("SB_Time_2"), QStringLiteral("24-HOURS")},
        {QStringLiteral("SB_Station_2"), QStringLiteral("FIXED")},
        {QStringLiteral("SB_Overlay_2"), QStringLiteral("N/A")},
    };
};

// Reduces a document to its breakdown, so the expected texts need neither header nor indent. The
// order of the elements is kept and is part of the comparison.
QString breakdownOf(const QByteArray &doc)
{
    const QString text = QString::fromUtf8(doc);
    const qsizetype from = text.indexOf(QLatin1String("<breakdown>"));
    const qsizetype to = text.indexOf(QLatin1String("</breakdown>"));
    // Without a breakdown the whole document is returned, so the failed comparison prints what was
    // produced instead of an empty string.
    if (from < 0 || to < 0)
        return text;
    // One element a line, without the indent.
    QStringList lines;
    // The number 11 is the length of the opening tag, which is cut off the front and out of the
    // length.
    for (const QString &l : text.mid(from + 11, to - from - 11).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!l.trimmed().isEmpty())
            lines << l.trimmed();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TEST_F(Board, EmptyLogDocumentsCarryTheSettingsAndOnlyTheTotals)
{
    ScoreBoardModule module(ScoreBoardModule::fullSetup());
    const std::optional<QByteArray> one = scoreBoardDocument1(module, input());
    ASSERT_TRUE(one);
    // Compares the whole text, so element order, indent and the final line break count too.
    // Settings that are not stored appear as empty elements or attributes and are not dropped, as
    // with arrlsection and assisted. The ops element shows the own call because no operator list
    // is stored.
    EXPECT_EQ(QString::fromUtf8(*one), QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<dynamicresults>
    <soft>Tavrikon</soft>
    <version>9.1</version>
    <contest>TEST-CW</contest>
    <call>QQ9TVK</call>
    <ops>QQ9TVK</ops>
    <qth>
        <dxcccountry>DL</dxcccountry>
        <cqzone>14</cqzone>
        <iaruzone>28</iaruzone>
        <arrlsection></arrlsection>
        <stprvoth></stprvoth>
        <grid6>JO62QM</grid6>
    </qth>
    <club>Rhein &amp; Ruhr &lt;DX&gt;</club>
    <class power="LOW" assisted="" transmitter="" ops="SINGLE-OP" mode="CW" bands="ALL" overlay=""/>
    <breakdown>
        <qso band="total" mode="ALL">0</qso>
        <mult band="total" mode="ALL" type="country">0</mult>
        <mult band="total" mode="ALL" type="zone">0</mult>
        <point band="total" mode="ALL">0</point>
    </breakdown>
    <score>0</score>
    <timestamp>2026-03-28 14:05:09</timestamp>
    <returnscorelist>1</returnscorelist>
</dynamicresults>
)"));
    const std::optional<QByteArray> two = scoreBoardDocument2(module, input());
    ASSERT_TRUE(two);
    // The second document takes club and class from the _2 settings. It has no qth and no ops
    // element and does not ask for a score list in return.
    EXPECT_EQ(QString::fromUtf8(*two), QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<dynamicresults>
    <soft>Tavrikon</soft>
    <version>9.1</version>
    <contest>TEST-CW</contest>
    <call>QQ9TVK</call>
    <club>Club 2</club>
    <class ops="MULTI-OP" mode="MIXED" power="HIGH" bands="ALL" assisted="ASSISTED" transmitter="ONE" time="24-HOURS" station="FIXED" overlay="N/A"/>
    <breakdown>
        <qso band="total" mode="ALL">0</qso>
        <mult band="total" mode="ALL" type="country">0</mult>
        <mult band="total" mode="ALL" type="zone">0</mult>
        <point band="total" mode="ALL">0</point>
    </breakdown>
    <score>0</score>
    <timestamp>2026-03-28 14:05:09</timestamp>
</dynamicresults>
)"));
}

TEST_F(Board, BreakdownsFollowBandsModesAndNamedMultipliers)
{
    // The points are 1 + 0 and 1 + 1, hence 3 in the totals. The first document has lines for FT8
    // itself; the second shows this log in the totals and in the multipliers of the band.
    const C_QsoList ft8 = {boardQso(QStringLiteral("QQ1A"), QStringLiteral("20m"), QStringLiteral("FT8"), 1),
                           boardQso(QStringLiteral("QQ1B"), QStringLiteral("20m"), QStringLiteral("FT8"), 1, 1)};
    // The totals count all five QSOs and 1 + 2 + 0 + 2 + 1 = 6 points. On 40 m the documents
    // differ: the first counts RTTY and FT4 and reports 2, the second leaves the FT4 QSO out of
    // the band and reports 1. The RTTY QSO has no points, so no point line is written for it.
    const C_QsoList mixed = {boardQso(QStringLiteral("QQ1A"), QStringLiteral("20m"), QStringLiteral("CW"), 1),
                             boardQso(QStringLiteral("QQ1B"), QStringLiteral("20m"), QStringLiteral("SSB"), 2),
                             boardQso(QStringLiteral("QQ1C"), QStringLiteral("40m"), QStringLiteral("RTTY"), 0),
                             boardQso(QStringLiteral("QQ1D"), QStringLiteral("40m"), QStringLiteral("FT4"), 1, 1),
                             // Not a board band: only in the totals.
                             boardQso(QStringLiteral("QQ1E"), QStringLiteral("30m"), QStringLiteral("CW"), 1)};
    tvk::test::RecordingContestSetup namesLess = ScoreBoardModule::fullSetup();
    // With the board name as the one thing the module answers, the multiplier lines disappear
    // while QSO and point lines stay.
    namesLess.implemented = {Op::SbName};
    struct Case {
        const char *what;
        tvk::test::RecordingContestSetup setup;
        C_QsoList qsos;
        const char *contest;
        const char *document1;
        const char *document2;
    } cases[] = {
        {"FT8 only on 20 m", ScoreBoardModule::fullSetup(), ft8, "TEST-FT8",
         R"(<qso band="20" mode="FT8">2</qso>
<point band="20" mode="FT8">3</point>
<mult band="20" mode="FT8" type="country">2</mult>
<mult band="20" mode="FT8" type="zone">1</mult>
<qso band="20" mode="ALL">2</qso>
<mult band="20" mode="ALL" type="country">2</mult>
<mult band="20" mode="ALL" type="zone">1</mult>
<qso band="total" mode="ALL">2</qso>
<mult band="total" mode="ALL" type="country">2</mult>
<mult band="total" mode="ALL" type="zone">1</mult>
<point band="total" mode="ALL">3</point>)",
         R"(<qso band="total" mode="ALL">2</qso>
<mult band="total" mode="ALL" type="country">2</mult>
<mult band="total" mode="ALL" type="zone">1</mult>
<point band="total" mode="ALL">3</point>
<mult band="20" mode="ALL" type="country">2</mult>
<mult band="20" mode="ALL" type="zone">1</mult>)"},
        {"module without multiplier names", namesLess, mixed, "TEST-CW",
         R"(<qso band="40" mode="RY">1</qso>
<qso band="40" mode="FT4">1</qso>
<point band="40" mode="FT4">2</point>
<qso band="40" mode="ALL">2</qso>
<qso band="20" mode="CW">1</qso>
<point band="20" mode="CW">1</point>
<qso band="20" mode="PH">1</qso>
<point band="20" mode="PH">2</point>
<qso band="20" mode="ALL">2</qso>
<qso band="total" mode="ALL">5</qso>
<point band="total" mode="ALL">6</point>)",
         R"(<qso band="total" mode="ALL">5</qso>
<point band="total" mode="ALL">6</point>
<qso band="40" mode="RY">1</qso>
<qso band="40" mode="ALL">1</qso>
<qso band="20" mode="CW">1</qso>
<point band="20" mode="CW">1</point>
<qso band="20" mode="PH">1</qso>
<point band="20" mode="PH">2</point>
<qso band="20" mode="ALL">2</qso>
<point band="20" mode="ALL">3</point>)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a module of its own, so nothing set up or recorded for one log reaches
        // the next.
        ScoreBoardModule module(c.setup);
        const std::optional<QByteArray> one = scoreBoardDocument1(module, input(c.qsos));
        const std::optional<QByteArray> two = scoreBoardDocument2(module, input(c.qsos));
        // Both values are dereferenced below, which is undefined for an empty optional, so the
        // case stops here when one is missing.
        ASSERT_TRUE(one && two);
        EXPECT_EQ(breakdownOf(*one), QString::fromUtf8(c.document1));
        EXPECT_EQ(breakdownOf(*two), QString::fromUtf8(c.document2));
        // The input names CW as the mode title in both cases, yet the FT8 log is reported as
        // TEST-FT8: the mode in the name follows the logged QSOs.
        for (const QByteArray *doc : {&*one, &*two})
            EXPECT_TRUE(doc->contains(QStringLiteral("<contest>%1</contest>").arg(QLatin1String(c.contest)).toUtf8()));
    }
}

TEST_F(Board, ContestNameOperatorsAndEscaping)
{
    ScoreBoardModule module(ScoreBoardModule::fullSetup());
    // Board 2 asks its own name and multiplier name when the module has them.
    module.boardName2 = QStringLiteral("SECOND-");
    module.name1Board2 = QStringLiteral("dxcc");
    // Declares that the module answers for the second board. Where it does not, the second
    // document uses the first board's name, as the TEST- names in the breakdown test show.
    module.setupImplemented(Op::SbName2);
    const C_QsoList qsos = {boardQso(QStringLiteral("QQ1A"), QStringLiteral("40m"), QStringLiteral("SSB"), 1)};
    const QString two = QString::fromUtf8(*scoreBoardDocument2(module, input(qsos)));
    EXPECT_TRUE(two.contains(QLatin1String("<contest>SECOND-SSB</contest>")));
    EXPECT_TRUE(two.contains(QLatin1String("type=\"dxcc\"")));
    // The second board's name replaces the first one; the multiplier is not listed under both.
    EXPECT_FALSE(two.contains(QLatin1String("type=\"country\"")));
    EXPECT_TRUE(QString::fromUtf8(*scoreBoardDocument1(module, input(qsos))).contains(QLatin1String("<contest>TEST-SSB</contest>")));

    // A stored empty operator list stays empty; markup in any setting is text.
    settings.insert(QStringLiteral("SB_Operators"), QString());
    // Written out unescaped, this value would close the attribute and its element and start a new
    // one.
    settings.insert(QStringLiteral("SB_Power"), QStringLiteral("\"/><injected a=\""));
    const QByteArray one = *scoreBoardDocument1(module, input(qsos));
    EXPECT_TRUE(one.contains("<ops></ops>"));
    // A text search could not decide this, because the escaped value still contains the word
    // "injected". Reading the document shows whether it became an element.
    QXmlStreamReader reader(one);
    QStringList elements;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement)
            elements << reader.name().toString();
    // atEnd() also turns true when the reader meets an error, so the end of the loop alone does
    // not prove a well-formed document.
    EXPECT_FALSE(reader.hasError()) << qPrintable(reader.errorString());
    EXPECT_FALSE(elements.contains(QStringLiteral("injected")));

    // No board name: no document, no Cabrillo log.
    module.boardName.reset();
    module.boardName2.reset();
    EXPECT_FALSE(scoreBoardDocument1(module, input(qsos)));
    EXPECT_FALSE(scoreBoardDocument2(module, input(qsos)));
    EXPECT_FALSE(scoreBoardCabrillo(module, input(qsos)));
    ScoreBoardModule noBoard(tvk::test::RecordingContestSetup{});
    EXPECT_FALSE(scoreBoardDocument1(noBoard, input(qsos)));
}

TEST_F(Board, ScoreIsTheBoardsOwnFormula)
{
    // Two QSOs with 3 + 1 + 2 = 6 points. The two sums differ, so a score from QSOs cannot be
    // mistaken for one from points.
    const C_QsoList qsos = {boardQso(QStringLiteral("QQ1A"), QStringLiteral("20m"), QStringLiteral("CW"), 3, 1),
                            boardQso(QStringLiteral("QQ1B"), QStringLiteral("20m"), QStringLiteral("CW"), 2)};
    // The score is points times multipliers, with at least one multiplier: 6 x 4 = 24, and 6 x 1 =
    // 6 when there is none. For "Dx-Pedition" the number of QSOs takes the place of the points, so
    // 2 x 5 = 10.
    struct Case {
        const char *contest;
        qint64 multipliers;
        qint64 score;
    } cases[] = {
        {"Test Contest", 0, 6},  // no multiplier yet counts as one
        {"Test Contest", 4, 24},
        {"Dx-Pedition", 0, 2},   // QSOs, not points
        {"Dx-Pedition", 5, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contest);
        ScoreBoardModule module(ScoreBoardModule::fullSetup());
        module.multipliers = c.multipliers;
        module.claimedScore = 99999;  // the board does not take the module's claim
        // Called directly and then through the document, so both the formula and its way into the
        // score element are covered. The contest name alone selects the formula.
        EXPECT_EQ(scoreBoardScore(module, qsos, QLatin1String(c.contest)), c.score);
        ScoreBoardInput in = input(qsos);
        in.contestName = QLatin1String(c.contest);
        EXPECT_TRUE(scoreBoardDocument1(module, in)->contains(QStringLiteral("<score>%1</score>").arg(c.score).toUtf8()));
    }
}

TEST_F(Board, CabrilloLogForTheSecondBoard)
{
    ScoreBoardModule module(ScoreBoardModule::fullSetup());
    // The module does not yet declare a claimed score, so this zero must not reach the log. The
    // line is worked out from the two values below instead: 12 x 3 = 36.
    module.claimedScore = 0;
    module.qsoPoints = 12;
    module.multipliers = 3;
    // Cabrillo is read line by line, so a line break kept in the club name would start a second
    // CLAIMED-SCORE line. It has to become a space, which leaves the words inside the CLUB line.
    settings.insert(QStringLiteral("SB_Club_2"), QStringLiteral("Club\nCLAIMED-SCORE: 1"));
    const C_QsoList qsos = {boardQso(QStringLiteral("QQ1A"), QStringLiteral("20m"), QStringLiteral("CW"), 1)};
    const QString text = *scoreBoardCabrillo(module, input(qsos));
    // Every line ends in CR LF, the last one included. The overlay setting is "N/A", and its line
    // is left out altogether.
    EXPECT_EQ(text, QStringLiteral("START-OF-LOG: 3.0\r\n"
                                   "CALLSIGN: QQ9TVK\r\n"
                                   "CONTEST: TEST-CW\r\n"
                                   "CATEGORY-OPERATOR: MULTI-OP\r\n"
                                   "CATEGORY-ASSISTED: ASSISTED\r\n"
                                   "CATEGORY-BAND: ALL\r\n"
                                   "CATEGORY-POWER: HIGH\r\n"
                                   "CATEGORY-MODE: MIXED\r\n"
                                   "CATEGORY-TRANSMITTER: ONE\r\n"
                                   "CATEGORY-TIME: 24-HOURS\r\n"
                                   "CATEGORY-STATION: FIXED\r\n"
                                   "CLUB: Club CLAIMED-SCORE: 1\r\n"
                                   "GRID-LOCATOR: JO62QM\r\n"
                                   "CLAIMED-SCORE: 36\r\n"
                                   "CREATED-BY: Tavrikon (9.1) by QQ9TVK\r\n"
                                   "QSO: 20m QQ9TVK QQ1A\r\n"
                                   "END-OF-LOG:\r\n"));

    // "N/A" leaves the time line out as well; no locator, no locator line; a module claim wins.
    settings.insert(QStringLiteral("SB_Time_2"), QStringLiteral("N/A"));
    // From here on the module's own claim is used: 777 replaces the computed 36, although points
    // and multipliers have not changed.
    module.setupImplemented(Op::ClaimedScore);
    module.claimedScore = 777;
    ScoreBoardInput in = input(qsos);
    // Clears the locator in this input only; the SB_Locator setting keeps its value and must not
    // stand in for it.
    in.myLocator.clear();
    const QString second = *scoreBoardCabrillo(module, in);
    EXPECT_FALSE(second.contains(QLatin1String("CATEGORY-TIME")));
    EXPECT_FALSE(second.contains(QLatin1String("CATEGORY-OVERLAY")));
    EXPECT_FALSE(second.contains(QLatin1String("GRID-LOCATOR")));
    EXPECT_TRUE(second.contains(QLatin1String("CLAIMED-SCORE: 777\r\n")));

    // The gzip form inflates back to the text.
    const QByteArray packed = gzipBytes(second.toUtf8());
    // A gzip stream has a header of at least 10 bytes and a trailer of 8, so anything shorter
    // cannot be one. The check also guards the access to the first two bytes, which identify the
    // format.
    ASSERT_GE(packed.size(), 18);
    EXPECT_EQ(quint8(packed[0]), 0x1f);
    EXPECT_EQ(quint8(packed[1]), 0x8b);
    z_stream zs{};
    // Adding 16 to the window bits makes zlib expect a gzip wrapper and nothing else; a plain zlib
    // stream would be refused.
    ASSERT_EQ(inflateInit2(&zs, 16 + MAX_WBITS), Z_OK);
    // The output must hold the whole text, since inflate is called once with Z_FINISH. The 16
    // spare bytes leave room for a result that is longer than expected, which the comparison would
    // then show.
    QByteArray out(second.toUtf8().size() + 16, '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    zs.avail_in = uInt(packed.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = uInt(out.size());
    // Z_STREAM_END is reached only when the checksum and length in the gzip trailer match, so this
    // covers more than the readable text.
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer to the bytes written; the zero filling behind them would make the comparison
    // fail.
    out.resize(qsizetype(zs.total_out));
    inflateEnd(&zs);
    EXPECT_EQ(out, second.toUtf8());
}

TEST(ScoreBoardRequests, AuthorizationAndEndpoints)
{
    // RFC 7617's own example, and a non-ASCII password as UTF-8.
    EXPECT_EQ(scoreBoardAuthorization(QStringLiteral("Aladdin"), QStringLiteral("open sesame")),
              QByteArray("Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="));
    // The expected side spells out the bytes: the umlaut is c3 a4 in UTF-8. Encoding it as the
    // single byte of Latin-1 would give a different Base64 text.
    EXPECT_EQ(scoreBoardAuthorization(QStringLiteral("QQ9TVK"), QStringLiteral("pässword")),
              "Basic " + QByteArray("QQ9TVK:p\xc3\xa4ssword").toBase64());

    struct Case {
        const char *endpoint;
        bool allowed;
    } cases[] = {
        {"https://scores.example.org", true},
        {"HTTPS://scores.example.org:8443/some/path?x=1", true},
        {"http://127.0.0.1:8080", true},
        {"http://localhost:8080", true},
        {"http://[::1]:8080", true},
        {"http://scores.example.org", false},
        {"http://127.0.0.1.example.org", false},
        {"ftp://scores.example.org", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"https://", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.endpoint);
        // The given path replaces the one in the endpoint and the query is dropped:
        // "/some/path?x=1" becomes "/post/".
        const QUrl url = scoreBoardUrl(QLatin1String(c.endpoint), QStringLiteral("/post/"));
        const std::optional<QString> refusal = scoreBoardEndpointRefusal(url);
        // An empty optional means that there is no objection, hence the negation.
        EXPECT_EQ(!refusal, c.allowed);
        if (c.allowed) {
            EXPECT_EQ(url.path(), QStringLiteral("/post/"));
        }
        if (c.allowed) {
            EXPECT_TRUE(url.query().isEmpty());
        }
    }
}

TEST(ScoreBoardAnswers, JsonIsCutReadAndBounded)
{
    // The cut runs from the first opening brace to the last closing one, so nested objects stay
    // whole. Where no such pair exists, the answer is returned unchanged.
    struct Cut {
        const char *answer;
        const char *json;
    } cuts[] = {
        {R"(<pre>{"a":{"b":1}}</pre> trailing)", R"({"a":{"b":1}})"},
        {"no braces at all", "no braces at all"},
        {"} then {", "} then {"},  // the last "}" before the first "{": the whole answer
        {"{only an opening", "{only an opening"},
        {"", ""},
    };
    for (const Cut &c : cuts)
        EXPECT_EQ(cutJsonObject(QByteArray(c.answer)), QByteArray(c.json)) << c.answer;

    // The text around the object has to be cut off before reading. The first list in data becomes
    // the header and the others become rows.
    const ScoreBoardAnswer full = readScoreBoardAnswer(
        R"(Result: {"status": 1, "status_message": "Score\nreceived", "data": [["Call", "Score", "Mults"], ["QQ9TVK", 12345, 3.5], ["QQ1AB"], "not a row"]} ok)");
    ASSERT_TRUE(full.isObject);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.statusMessage, QStringLiteral("Score received"));
    ASSERT_TRUE(full.header);
    EXPECT_EQ(*full.header, (QStringList{QStringLiteral("Call"), QStringLiteral("Score"), QStringLiteral("Mults")}));
    // The entry that is not a list is kept as an empty row instead of being dropped, and a short
    // row is not filled up to the width of the header.
    ASSERT_EQ(full.rows.size(), 3);
    // Numbers turn into text without a forced decimal part: 12345 stays "12345" and 3.5 stays
    // "3.5".
    EXPECT_EQ(full.rows[0], (QStringList{QStringLiteral("QQ9TVK"), QStringLiteral("12345"), QStringLiteral("3.5")}));
    EXPECT_EQ(full.rows[1], QStringList{QStringLiteral("QQ1AB")});
    EXPECT_TRUE(full.rows[2].isEmpty());

    // A status is accepted as a number or as text holding one. Valid JSON without a usable table
    // still counts as an object, just without a header; a list at the top level does not count.
    struct Case {
        const char *what;
        QByteArray answer;
        bool isObject;
        std::optional<qint64> status;
        bool hasTable;
    } cases[] = {
        {"status as text", R"({"status":"2"})", true, 2, false},
        {"empty header row", R"({"data":[[]]})", true, std::nullopt, false},
        {"data not a list", R"({"data":"x"})", true, std::nullopt, false},
        {"a list, not an object", R"([1,2])", false, std::nullopt, false},
        {"not JSON", "<html>401 Unauthorized</html>", false, std::nullopt, false},
        {"broken JSON", R"({"status": )", false, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ScoreBoardAnswer a = readScoreBoardAnswer(c.answer);
        EXPECT_EQ(a.isObject, c.isObject);
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(a.header.has_value(), c.hasTable);
    }

    // A hostile answer: far too many columns and long cells are cut, control characters dropped.
    QByteArray wide = R"({"data":[[)";
    // Builds one header row of 500 cells with 1000 characters each, well beyond both limits, in
    // otherwise valid JSON. The columns are cut to 64 and the cell text to 256.
    for (int i = 0; i < 500; ++i)
        wide += (i ? "," : "") + QByteArray("\"") + QByteArray(1000, 'x') + "\"";
    wide += "]]}";
    const ScoreBoardAnswer bounded = readScoreBoardAnswer(wide);
    ASSERT_TRUE(bounded.header);
    EXPECT_EQ(bounded.header->size(), 64);
    EXPECT_EQ(bounded.header->first().size(), 256);
    // The control characters themselves are dropped, so "[31m" remains as harmless text without
    // its escape character. The tab becomes a space and the line end is removed.
    EXPECT_EQ(scoreBoardAnswerText("OK\x01\x1b[31m\ttext\r\n"), QStringLiteral("OK[31m text"));
    EXPECT_LE(scoreBoardAnswerText(QByteArray(100000, 'a')).size(), 4096);
}

TEST(ScoreBoardCabrilloSpacing, ThirtyMinutesAfterTheLastAcceptedUpload)
{
    // Produces the stored text with the same function whose format the last check of this test
    // pins down. A negative argument gives a moment after the reference time.
    const auto ago = [](qint64 seconds) { return scoreBoardSqlTime(kBoardNow.addSecs(-seconds)); };
    struct Case {
        const char *what;
        QString stored;
        bool due;
    } cases[] = {
        {"never uploaded", QString(), true},
        {"not a date", QStringLiteral("yesterday"), true},
        {"29 minutes", ago(29 * 60), false},
        {"just under 30 minutes", ago(1799), false},
        {"30 minutes", ago(1800), true},
        {"31 minutes", ago(31 * 60), true},
        {"ahead of the clock", ago(-3600), true},
    };
    // The limit itself is due: 1799 seconds are too early, 1800 are enough. Text that cannot be
    // read counts as no upload, and so does a time in the future; otherwise a clock that was set
    // back would hold up uploads until it had caught up.
    for (const Case &c : cases)
        EXPECT_EQ(cabrilloUploadDue(c.stored, kBoardNow), c.due) << c.what;
    EXPECT_EQ(scoreBoardSqlTime(kBoardNow), QStringLiteral("2026-03-28 14:05:09"));
}
