// The Cabrillo entry's header, off-times, soapbox and claimed score as the
// Cabrillo sheet writes them.
#include <gtest/gtest.h>

#include <QTimeZone>


#include "contest/harness/RecordingContest.h"
#include "contestwindow/CabrilloExport.h"
#include "contestwindow/LocalZoneForTest.h"

using namespace tvk::contest;
using engine::CabHeader;

namespace {

// A module with header lists and a score the test sets.
class CabrilloListsModule : public tvk::test::RecordingContest {
public:
    // The setup is taken by value, so a test can change its own copy and build a second module
    // from it without touching the first.
    explicit CabrilloListsModule(tvk::test::RecordingContestSetup setup)
        : RecordingContest(ModuleContext{}, std::move(setup), std::make_shared<tvk::test::ContestCallLog>())
    {
    }
    // The trailing blank stays in the pop-up's list. It is dropped only when the CONTEST line is
    // written.
    QStringList cab_Contest() const override { return {QStringLiteral("IL-QSO-PARTY ")}; }
    QStringList cab_Category_Power() const override { return power; }
    std::optional<QStringList> cab_Category_Location() const override { return location; }
    // Must differ from points times multipliers (120 * 15 = 1800), so that a claimed score shows
    // which of the two ways it was worked out.
    qint64 getClaimedScore() override { return 777; }
    qint64 getQsoPoints() override { return 120; }
    qint64 getMultipliers() override { return 15; }

    QStringList power{QStringLiteral("HIGH"), QStringLiteral("LOW")};
    // Unset stands for a module without a location list, which is not the same as one that returns
    // an empty list.
    std::optional<QStringList> location;
};

// Every time falls on the same UTC day, so differences between two results come from the hour,
// minute and second alone.
QDateTime cabUtc(int h, int m, int s = 0)
{
    return QDateTime(QDate(2026, 3, 28), QTime(h, m, s), QTimeZone::utc());
}

C_QsoClass cabQsoAt(const QDateTime &when)
{
    C_QsoClass q;
    q.dateTime = when;
    return q;
}

TEST(CabrilloHeaderLists, TakeTheModulesListsAndOfferNotApplicableForAMissingLocationList)
{
    tvk::test::RecordingContestSetup setup;
    // Overriding the list methods is not enough: cabrilloHeaderLists goes by the operations the
    // setup marks as implemented.
    setup.implemented = {Op::CabLists};
    CabrilloListsModule module(setup);
    auto lists = cabrilloHeaderLists(module);
    EXPECT_EQ(lists[size_t(CabHeader::Contest)], QStringList{QStringLiteral("IL-QSO-PARTY ")});
    EXPECT_EQ(lists[size_t(CabHeader::Power)], module.power);
    // The location is still unset here, so the pop-up gets this single entry in place of an empty
    // list.
    EXPECT_EQ(lists[size_t(CabHeader::Location)], QStringList{QStringLiteral("Not applicable")});

    module.location = QStringList{QStringLiteral("DX"), QStringLiteral("IL")};
    lists = cabrilloHeaderLists(module);
    EXPECT_EQ(lists[size_t(CabHeader::Location)], *module.location);

    // Without the lists the pop-ups stay empty, whatever the class would answer.
    CabrilloListsModule without{tvk::test::RecordingContestSetup{}};
    // This module still holds HIGH and LOW in its power member, so an empty result shows that the
    // missing operation decides, not the data.
    lists = cabrilloHeaderLists(without);
    EXPECT_TRUE(lists[size_t(CabHeader::Contest)].isEmpty());
    EXPECT_TRUE(lists[size_t(CabHeader::Power)].isEmpty());
}

TEST(CabrilloHeaderFile, WritesOnlyChosenCategoriesAndCleansEveryValue)
{
    struct Case {
        const char *what;
        CabHeader which;
        std::optional<QString> chosen;
        QString expectedLine;  // empty: no line of that tag
    };
    // An unset choice, "Do not use" and "Not applicable" all suppress the line. In a written
    // value, trailing blanks go and the CR LF inside becomes a single blank, so the text after it
    // stays on the same line.
    const Case cases[] = {
        {"nothing chosen", CabHeader::Power, std::nullopt, {}},
        {"a title chosen", CabHeader::Power, QStringLiteral("LOW"), QStringLiteral("CATEGORY-POWER: LOW\r\n")},
        {"optional list", CabHeader::Power, QStringLiteral("Do not use"), {}},
        {"not applicable", CabHeader::Location, QStringLiteral("Not applicable"), {}},
        {"trailing blanks", CabHeader::Station, QStringLiteral("FIXED  "), QStringLiteral("CATEGORY-STATION: FIXED\r\n")},
        {"a line break", CabHeader::Overlay, QStringLiteral("TB-WIRES\r\nCLAIMED-SCORE: 1"),
         QStringLiteral("CATEGORY-OVERLAY: TB-WIRES CLAIMED-SCORE: 1\r\n")},
    };
    for (const Case &c : cases) {
        CabrilloHeader h;
        h.categories[size_t(c.which)] = c.chosen;
        const QString file = makeCabrilloFile(h, {});
        // Only the headers used in the table are mapped, and anything else falls through to
        // CATEGORY-OVERLAY. A case for another header needs its own branch here.
        const QString tag = c.which == CabHeader::Power      ? QStringLiteral("CATEGORY-POWER")
                            : c.which == CabHeader::Location ? QStringLiteral("CATEGORY-LOCATION")
                            : c.which == CabHeader::Station  ? QStringLiteral("CATEGORY-STATION")
                                                             : QStringLiteral("CATEGORY-OVERLAY");
        // The CR LF in front of the expected text ties the tag to the start of a line, and the one
        // at its end shows that nothing follows the cleaned value.
        if (c.expectedLine.isEmpty())
            EXPECT_FALSE(file.contains(tag)) << c.what;
        else
            EXPECT_TRUE(file.contains(QStringLiteral("\r\n") + c.expectedLine)) << c.what << "\n" << file.toStdString();
        // A typed value never adds a line of its own.
        EXPECT_EQ(file.count(QLatin1String("\r\nCLAIMED-SCORE:")), 1) << c.what;
    }
}

// The process on local time in a zone far from UTC: the file stays in UTC.
class CabrilloLocalZone : public ::testing::Test {
protected:
    // Kolkata is five and a half hours ahead of UTC, so 10:00 UTC is 15:30 local. An off-time
    // written without conversion would differ in both hour and minute.
    tvk::test::LocalZoneForTest zone{"Asia/Kolkata"};
};

TEST_F(CabrilloLocalZone, KeepsTheHeaderOrderAndEndsEveryLineWithCrLf)
{
    CabrilloHeader h;
    h.cabrilloVersion = QStringLiteral("3.0");
    h.myCall = QStringLiteral("DL9ME");
    h.contest = QStringLiteral("IL-QSO-PARTY ");
    h.categories[size_t(CabHeader::Operator)] = QStringLiteral("SINGLE-OP");
    h.categories[size_t(CabHeader::Certificate)] = QStringLiteral("YES");
    h.claimedScore = QStringLiteral("1800");
    h.myLocator = QStringLiteral("JO62QM");
    // Off-times as the pickers may hand them, in the process zone.
    h.offTimes = {{cabUtc(10, 0).toLocalTime(), cabUtc(10, 29).toLocalTime()}};
    h.createdByVersion = QStringLiteral("1.2");
    // Empty address entries write no line, so the two filled ones follow each other directly
    // although a gap lies between them.
    h.address = {QStringLiteral("Street 1"), {}, QStringLiteral("Berlin"), {}, {}, {}};
    // The blank line in the middle is dropped, which leaves two SOAPBOX lines and no empty one.
    h.soapbox = QStringLiteral("Fun\r\n\r\nagain");
    // The QSO text comes with its own CR LF line ends and goes in just before END-OF-LOG.
    const QString file = makeCabrilloFile(h, QStringLiteral("QSO: one\r\nQSO: two\r\n"));
    // CLUB and LOCATION are written even when empty, with the blank after the colon, while a
    // category without a choice is missing altogether. The last, empty element is what split
    // leaves behind the final CR LF, so it proves that END-OF-LOG is terminated too.
    const QStringList expected = {
        "START-OF-LOG: 3.0", "CALLSIGN: DL9ME", "CONTEST: IL-QSO-PARTY", "CATEGORY-OPERATOR: SINGLE-OP",
        "CERTIFICATE: YES", "CLAIMED-SCORE: 1800", "CLUB: ", "LOCATION: ", "GRID-LOCATOR: JO62QM",
        "OFFTIME: 2026-03-28 1000 2026-03-28 1029", "CREATED-BY: Tavrikon (1.2) by QQ9TVK", "ADDRESS: Street 1",
        "ADDRESS: Berlin", "SOAPBOX: Fun", "SOAPBOX: again", "QSO: one", "QSO: two", "END-OF-LOG:", ""};
    EXPECT_EQ(file.split(QStringLiteral("\r\n")), expected);
    // A line feed without a carriage return before it would make the first count larger than the
    // second.
    EXPECT_EQ(file.count(QLatin1Char('\n')), file.count(QStringLiteral("\r\n")));
}

// A row lasts end minus start plus one minute: 10:00 to 10:29 gives 30, and 12:00 to 13:14 gives
// 74 + 1 = 75, shown as 1:15. Together that is 105 minutes, or 1:45.
TEST(CabrilloOffTimes, CountBothEndMinutesAndLeaveReversedRowsOut)
{
    struct Case {
        const char *what;
        QList<CabrilloOffTime> rows;
        QStringList durations;
        QString total;
        std::optional<int> reversed;
    };
    // A reversed row keeps its place in the durations with the text "Error", so the texts still
    // line up with the rows, but it adds nothing to the total. The reversed index counts from
    // zero, so 1 is the second row.
    const Case cases[] = {
        {"half an hour", {{cabUtc(10, 0), cabUtc(10, 29)}}, {"0:30"}, "0:30", std::nullopt},
        {"two rows", {{cabUtc(10, 0), cabUtc(10, 29)}, {cabUtc(12, 0), cabUtc(13, 14)}}, {"0:30", "1:15"}, "1:45",
         std::nullopt},
        {"ends before it starts", {{cabUtc(10, 0), cabUtc(10, 29)}, {cabUtc(11, 0), cabUtc(10, 55)}},
         {"0:30", "Error"}, "0:30", 1},
        {"none", {}, {}, "0:00", std::nullopt},
    };
    for (const Case &c : cases) {
        const CabrilloOffTimeFigures f = cabrilloOffTimeFigures(c.rows);
        EXPECT_EQ(f.durations, c.durations) << c.what;
        EXPECT_EQ(f.totalText, c.total) << c.what;
        EXPECT_EQ(firstReversedOffTime(c.rows), c.reversed) << c.what;
    }
}

TEST(CabrilloOffTimes, TotalTimeSpansAllQsosWithTheFirstMinuteCounted)
{
    // The later QSO is listed first, so the span must not depend on list order. From 12:00:00 to
    // 13:59:30 are 119 full minutes, and the counted first minute makes 120. A single QSO gives 0
    // + 1.
    EXPECT_EQ(cabrilloTotalTime({cabQsoAt(cabUtc(13, 59, 30)), cabQsoAt(cabUtc(12, 0))}), QStringLiteral("2:00"));
    EXPECT_EQ(cabrilloTotalTime({cabQsoAt(cabUtc(12, 0))}), QStringLiteral("0:01"));
    // Without QSOs the text is empty, unlike the off-time total, which shows 0:00 when there are
    // no rows.
    EXPECT_TRUE(cabrilloTotalTime({}).isEmpty());
}

TEST(CabrilloSoapbox, IsCutInto75CharacterPieces)
{
    struct Case {
        const char *what;
        QString text;
        QList<int> lengths;
    };
    // Lines are cut one by one: 80 characters give 75 and 5, and 160 give 75, 75 and 10. Empty
    // lines produce no piece, whether at the start or after a final line break, and the CR does
    // not count towards a length.
    const Case cases[] = {
        {"empty line and 80", QStringLiteral("\n") + QString(80, QLatin1Char('a')), {75, 5}},
        {"160 characters", QString(160, QLatin1Char('b')), {75, 75, 10}},
        {"CR LF lines", QStringLiteral("first\r\nsecond\r\n"), {5, 6}},
        {"nothing", QString(), {}},
    };
    for (const Case &c : cases) {
        const QStringList pieces = cabrilloSoapboxPieces(c.text);
        QList<int> lengths;
        for (const QString &p : pieces) {
            lengths << int(p.size());
            EXPECT_FALSE(p.contains(QLatin1Char('\r'))) << c.what;
        }
        EXPECT_EQ(lengths, c.lengths) << c.what;
    }
}

TEST(CabrilloClaimedScore, UsesTheModulesScoreElsePointsTimesMultipliers)
{
    tvk::test::RecordingContestSetup setup;
    CabrilloListsModule plain(setup);
    EXPECT_EQ(cabrilloClaimedScore(plain), 120 * 15);
    // The first module was built from a copy of the setup, so only the one constructed below
    // reports its own score.
    setup.implemented = {Op::ClaimedScore};
    CabrilloListsModule own(setup);
    EXPECT_EQ(cabrilloClaimedScore(own), 777);
}

TEST(CabrilloFilters, CompareValuesExactly)
{
    C_QsoList all;
    // The quotes in the station name check that a value is compared as it stands, with no quoting
    // or escaping getting in the way.
    for (const auto &[band, stn, op] : {std::tuple{"20m", "Stn \"A\"", "DL1A"}, std::tuple{"40m", "Stn \"A\"", "DL1A"},
                                        std::tuple{"20m", "stn b", "DL2B"}, std::tuple{"10m", "Stn \"A\"", "DL2B"}}) {
        C_QsoClass q;
        q.band = QLatin1String(band);
        q.station = QLatin1String(stn);
        q.op = QLatin1String(op);
        all << q;
    }
    // The set fields must all match. Two QSOs are on 20m and two are by DL1A, but only the first
    // row is both.
    CabrilloFilter f;
    f.band = QStringLiteral("20m");
    f.op = QStringLiteral("DL1A");
    EXPECT_EQ(cabrilloFilteredQsos(all, f).size(), 1);
    // The band and operator have to be cleared first, otherwise the station filter would still
    // find one QSO instead of three.
    f = {};
    f.station = QStringLiteral("Stn \"A\"");
    EXPECT_EQ(cabrilloFilteredQsos(all, f).size(), 3);
    // A filter with nothing set lets every QSO through.
    EXPECT_EQ(cabrilloFilteredQsos(all, {}).size(), 4);
    EXPECT_EQ(cabrilloDistinctBands(all), (QStringList{"10m", "20m", "40m"}));
}

// The filter pop-ups list bands and operators in numeric-aware order and
// stations without regard to case, whatever the process locale.
TEST(CabrilloFilters, ListTheValuesInNumericAwareOrder)
{
    // Plain text order would put 160m before 20m and DL10X before DL1ABC, and would sort dl2xyz
    // behind the capitals. The repeated values check that each one is listed once.
    C_QsoList all;
    for (const auto &[band, stn, op] : {std::tuple{"160m", "shack b", "DL10X"}, std::tuple{"20m", "Shack A", "DL1ABC"},
                                        std::tuple{"2m", "Shack C", "dl2xyz"}, std::tuple{"80m", "shack b", "DL1ABC"},
                                        std::tuple{"6m", "Shack A", "DL10X"}}) {
        C_QsoClass q;
        q.band = QLatin1String(band);
        q.station = QLatin1String(stn);
        q.op = QLatin1String(op);
        all << q;
    }
    // A default-constructed QLocale takes on the current default, so this keeps the value to put
    // back after the loop.
    const QLocale before;
    for (const QLocale &l : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English)}) {
        SCOPED_TRACE(l.name().toStdString());
        QLocale::setDefault(l);
        EXPECT_EQ(cabrilloDistinctBands(all), (QStringList{"2m", "6m", "20m", "80m", "160m"}));
        EXPECT_EQ(cabrilloDistinctOperators(all), (QStringList{"DL1ABC", "dl2xyz", "DL10X"}));
        EXPECT_EQ(cabrilloDistinctStations(all), (QStringList{"Shack A", "shack b", "Shack C"}));
    }
    // The default locale belongs to the whole process and would leak into later tests. EXPECT
    // failures carry on to this line, but an ASSERT added in the loop could return before it.
    QLocale::setDefault(before);
}

} // namespace

// The lines the sheet names as left out: offered and not chosen. A choice
// ("Do not use" too) or a pop-up with nothing or "Not applicable" alone is none.
TEST(CabrilloHeaderFile, TheLinesLeftOutAreTheOfferedOnesNotChosen)
{
    using engine::CabHeader;
    // Indexed by CabHeader. Headers not filled in below keep an empty list, which counts as not
    // offered.
    std::array<QStringList, engine::kCabHeaderCount> offered;
    offered[size_t(CabHeader::Contest)] = {QStringLiteral("CQ-WPX-CW"), QStringLiteral("CQ-WPX-SSB")};
    offered[size_t(CabHeader::Operator)] = {QStringLiteral("SINGLE-OP"), QStringLiteral("MULTI-OP")};
    offered[size_t(CabHeader::Power)] = {QStringLiteral("Do not use"), QStringLiteral("HIGH"), QStringLiteral("LOW")};
    offered[size_t(CabHeader::Mode)] = {QStringLiteral("CW"), QStringLiteral("SSB")};
    offered[size_t(CabHeader::Location)] = {QStringLiteral("Not applicable")};
    CabrilloHeader h;
    // The tags come in header order. The contest is judged by the header's own contest field, the
    // others by their entry in categories.
    EXPECT_EQ(cabrilloLinesLeftOut(h, offered),
              (QStringList{"CONTEST", "CATEGORY-OPERATOR", "CATEGORY-POWER", "CATEGORY-MODE"}));
    h.contest = QStringLiteral("CQ-WPX-CW");
    // Choosing "Do not use" settles the question, so the tag leaves this list although the file
    // will hold no such line.
    h.categories[size_t(CabHeader::Power)] = QStringLiteral("Do not use");
    h.categories[size_t(CabHeader::Mode)] = QStringLiteral("CW");
    EXPECT_EQ(cabrilloLinesLeftOut(h, offered), QStringList{"CATEGORY-OPERATOR"});
    h.categories[size_t(CabHeader::Operator)] = QStringLiteral("SINGLE-OP");
    EXPECT_TRUE(cabrilloLinesLeftOut(h, offered).isEmpty());
}
