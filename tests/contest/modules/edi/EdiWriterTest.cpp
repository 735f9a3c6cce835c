// The EDI log of the locator-contest profiles: header totals, records, error
// lines, mode codes, field cleaning, and a reader that parses the file back
// and recomputes what the header claims.
#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>


#include "contest/modules/edi/EdiWriter.h"
#include "contest/modules/edi/Reg1TestReader.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "contestwindow/LocalZoneForTest.h"

using namespace tvk::contest;
using namespace tvk::contest::edi;

namespace {

// Counts the test sets by hand.
class FixedEdiCounts : public EdiCounts {
public:
    // Ignores profile and band, so a header total depends only on the number a test has set and
    // not on the QSOs passed along.
    qint64 squares(const EdiProfile &, const QString &) const override { return squareCount; }
    qint64 countries(const EdiProfile &, const QString &) const override { return countryCount; }
    // Zero unless a test sets it, which takes square bonuses out of the totals. Each test declares
    // its counts before the writer that is given them, so they outlive it.
    qint64 squareCount = 0;
    qint64 countryCount = 0;
};

// The last text is the contest name. It appears as TName for the DARC profile, while the AGCW
// profile builds a name of its own.
EdiStation ediTestStation()
{
    return {QStringLiteral("DL9ME"), QStringLiteral("JO62QM"), QStringLiteral("599001"),
            QStringLiteral("DARC VHF-, UHF-, MW Juni")};
}

// A QSO with its locator in every received field, so any profile finds it.
C_QsoClass ediQso(const QString &call, const QString &band, int minute, qint64 points, const QString &locator)
{
    C_QsoClass q;
    q.callsign = call;
    q.band = band;
    q.mode = QStringLiteral("CW");
    q.rstTx = QStringLiteral("599");
    q.rstRx = QStringLiteral("579");
    // Minute 0 sends number 1, so the sent serial in a record also tells which QSO it came from.
    q.num1Tx = QString::number(minute + 1);
    q.num1Rx = QStringLiteral("7");
    q.num2Rx = locator;
    q.num3Rx = locator;
    // A full locator replaces the serial 7 set above. A test that wants to see the received number
    // has to put it back, as the first test does; a shorter text such as JO6 leaves it alone.
    if (locator.size() == 6)
        q.num1Rx = locator;
    q.points1 = points;
    // Differs from points1 for any QSO that has points, so a writer reading the other field shows
    // up in the value.
    q.points2 = points * 2;
    // Times count from 14:00 UTC, so minute 2 is 14:02. The date stays fixed: addSecs on a QTime
    // wraps at midnight, so minutes from 600 on would land early on the same day.
    q.dateTime = QDateTime(QDate(2026, 6, 6), QTime(14, 0).addSecs(minute * 60), QTimeZone::utc());
    return q;
}

// A missing profile is recorded as a failure and a default one returned, so the caller never
// unwraps an empty optional. An ASSERT is not possible here, since it needs a function returning
// void.
EdiProfile ediProfileOf(const char *name)
{
    const std::optional<EdiProfile> p = ediProfile(QLatin1String(name));
    EXPECT_TRUE(p.has_value()) << name;
    return p.value_or(EdiProfile{});
}

// Matches the key together with its equals sign, so a key that merely begins another one does not
// hit the wrong line. The first match wins.
QString ediHeaderLine(const QString &header, const QString &key)
{
    for (const QString &line : header.split(QStringLiteral("\r\n")))
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    // Distinguishes a header line that is absent from one that is there with an empty value.
    return QStringLiteral("<missing>");
}

using tvk::test::Reg1TestFile;
using tvk::test::readReg1Test;

TEST(EdiWriter, ABandOfOneValidOneDupeAndOneWithoutLocator)
{
    FixedEdiCounts counts;
    counts.squareCount = 2;
    const EdiWriter writer(ediProfileOf("Contest_DARC_VHF"), ediTestStation(), counts);
    // The dupe is the latest of the 2 m QSOs but comes first in the list, so the expected records
    // also prove sorting by time.
    C_QsoClass dupe = ediQso(QStringLiteral("DL1AAA"), QStringLiteral("2m"), 2, 300, QStringLiteral("JO50AA"));
    dupe.dupe = true;
    C_QsoClass first = ediQso(QStringLiteral("DL1AAA"), QStringLiteral("2m"), 0, 300, QStringLiteral("JO50AA"));
    // ediQso has overwritten the serial with the locator; without this the record could not show
    // 007.
    first.num1Rx = QStringLiteral("7");
    const C_QsoList qsos = {
        dupe,
        first,
        ediQso(QStringLiteral("OK1XX"), QStringLiteral("2m"), 1, 0, QStringLiteral("JO6")),
        ediQso(QStringLiteral("G4ZZZ"), QStringLiteral("70cm"), 1, 900, QStringLiteral("IO91AA")),
    };
    const QString header = writer.header(qsos, QStringLiteral("2m"));
    const QString records = writer.qsoRecords(qsos, QStringLiteral("2m"));
    // Pins the number of header lines, each ended by CR LF, so a line added or lost shows even
    // when no value is checked.
    EXPECT_EQ(header.count(QStringLiteral("\r\n")), 38);
    EXPECT_TRUE(header.endsWith(QStringLiteral("[Remarks]\r\n")));
    EXPECT_EQ(ediHeaderLine(header, QStringLiteral("TName")), QStringLiteral("DARC VHF-, UHF-, MW Juni"));
    EXPECT_EQ(ediHeaderLine(header, QStringLiteral("PBand")), QStringLiteral("144 MHz"));
    // One valid QSO: the dupe and the one without a full locator are left out, and the 70 cm QSO
    // belongs to another band. The second number is the band's factor.
    EXPECT_EQ(ediHeaderLine(header, QStringLiteral("CQSOs")), QStringLiteral("1;1"));
    // The dupe also carries 300 points, so 600 here would mean that it was counted.
    EXPECT_EQ(ediHeaderLine(header, QStringLiteral("CQSOP")), QStringLiteral("300"));
    EXPECT_EQ(ediHeaderLine(header, QStringLiteral("CWWLs")), QStringLiteral("2;0;1"));
    // The best distance is the later of two equal ones, the dupe.
    EXPECT_EQ(ediHeaderLine(header, QStringLiteral("CODXC")), QStringLiteral("DL1AAA;JO50AA;300"));
    const QStringList lines = records.split(QStringLiteral("\r\n"));
    // The record head, three QSOs, the end line and the empty piece after the last line break.
    ASSERT_EQ(lines.size(), 6);
    // The declared number counts every line written for the band, the error line and the dupe
    // included, not only the valid QSO.
    EXPECT_EQ(lines[0], QStringLiteral("[QSORecords;3]"));
    EXPECT_EQ(lines[1], QStringLiteral("260606;1400;DL1AAA;2;599;001;579;007;;JO50AA;300;;;;"));
    // A QSO whose locator is unusable keeps its line with time and sent number, loses call and
    // reports, and scores 0. The sent serials 001, 002, 003 thus stay without a gap.
    EXPECT_EQ(lines[2], QStringLiteral("260606;1401;ERROR;;;002;;;;;0;;;;"));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(";D")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("[END; Tavrikon")));
    // Fourteen separators make fifteen fields, on the error line too, so a reader can go by
    // position.
    for (const QString &line : lines.mid(1, 3))
        EXPECT_EQ(line.count(QLatin1Char(';')), 14) << line.toStdString();
}

// Both leaders have 420 points, at minutes 9 and 1, and minute 9 must win. Keeping the last of
// equals in list order would name DL1BBB instead. The third QSO is one point short and stays out.
TEST(EdiWriter, TheBestDistanceOnATieIsTheLaterOfTwoDifferentQsos)
{
    FixedEdiCounts counts;
    const EdiWriter writer(ediProfileOf("Contest_DARC_VHF"), ediTestStation(), counts);
    // Two different stations share the highest points; the list gives the
    // later one first, so only the time order can name it.
    const C_QsoList qsos = {
        ediQso(QStringLiteral("OK1AAA"), QStringLiteral("2m"), 9, 420, QStringLiteral("JO60AA")),
        ediQso(QStringLiteral("DL1BBB"), QStringLiteral("2m"), 1, 420, QStringLiteral("JO40BB")),
        ediQso(QStringLiteral("SP1CCC"), QStringLiteral("2m"), 5, 419, QStringLiteral("JO72CC")),
    };
    EXPECT_EQ(ediHeaderLine(writer.header(qsos, QStringLiteral("2m")), QStringLiteral("CODXC")),
              QStringLiteral("OK1AAA;JO60AA;420"));
}

TEST(EdiWriter, NewSquareAndNewCountryAreMarkedEachByItsOwnCredit)
{
    FixedEdiCounts counts;
    C_QsoClass square = ediQso(QStringLiteral("G4ZZZ"), QStringLiteral("2m"), 0, 10, QStringLiteral("IO91AA"));
    // The credit on the QSO sets the mark; the locator alone does not. The second QSO has the same
    // locator without m1 and gets no square mark.
    square.m1 = QStringLiteral("IO91");
    C_QsoClass country = ediQso(QStringLiteral("GW4YY"), QStringLiteral("2m"), 1, 10, QStringLiteral("IO91AA"));
    country.m2 = QStringLiteral("GW");
    struct Case {
        const char *profile;
        // A reference to the QSOs above, which must therefore stay alive as long as the table.
        const C_QsoClass &qso;
        const char *marks;  // fields 12 to 15 of the record
    } cases[] = {
        {"Contest_RSGB_XMAS", square, ";N;;"},
        {"Contest_RSGB_XMAS", country, ";;N;"},
        {"Contest_NAC", square, ";N;;"},
        {"Contest_NAC", country, ";;;"},
    };
    // XMAS marks squares and countries, NAC squares only, so the country credit leaves all four
    // NAC fields empty.
    for (const Case &c : cases) {
        const EdiWriter writer(ediProfileOf(c.profile), ediTestStation(), counts);
        const QString records = writer.qsoRecords({c.qso}, QStringLiteral("2m"));
        // The search text runs from the locator to the line end, so an extra mark or field behind
        // the expected ones fails as well.
        EXPECT_TRUE(records.contains(QStringLiteral(";IO91AA;10;") + QLatin1String(c.marks) + QStringLiteral("\r\n")))
            << c.profile << " " << c.qso.callsign.toStdString() << ": " << records.toStdString();
    }
}

// Runs the same list against every registered profile, so a new one is covered without a change
// here. Codes depend on the exact text: "CW" gives 2, "cw" falls to the other-mode code 0.
TEST(EdiWriter, ModeCodesAreTheStandardsForEveryProfile)
{
    // USB is phone; the other-mode code never claims RTTY.
    const QList<std::pair<const char *, const char *>> cases = {
        {"SSB", "1"}, {"USB", "1"}, {"LSB", "1"}, {"CW", "2"},  {"AM", "5"},
        {"FM", "6"},  {"RTTY", "7"}, {"FT8", "0"}, {"", "0"},    {"cw", "0"},
    };
    FixedEdiCounts counts;
    for (const QString &name : ediProfileClassNames()) {
        const EdiWriter writer(*ediProfile(name), ediTestStation(), counts);
        for (const auto &[mode, code] : cases) {
            C_QsoClass q = ediQso(QStringLiteral("DL1AAA"), QStringLiteral("2m"), 0, 10, QStringLiteral("JO50AA"));
            q.mode = QLatin1String(mode);
            // Piece 0 is the record head, piece 1 the QSO. value returns an empty string when an
            // index is out of range, so a missing record ends in a failed comparison instead of an
            // invalid access.
            const QStringList record =
                writer.qsoRecords({q}, QStringLiteral("2m")).split(QStringLiteral("\r\n")).value(1).split(QLatin1Char(';'));
            EXPECT_EQ(record.value(3), QLatin1String(code)) << name.toStdString() << " " << mode;
        }
    }
}

TEST(EdiWriter, FieldsCannotShiftOrBreakARecord)
{
    FixedEdiCounts counts;
    const EdiWriter writer(ediProfileOf("Contest_Moon"), ediTestStation(), counts);
    // A semicolon inside the call would shift each later field by one; it has to arrive as a
    // comma.
    C_QsoClass q = ediQso(QStringLiteral("DL1;AAA"), QStringLiteral("2m"), 0, 10, QStringLiteral("JO50AA"));
    // The line break has to become a single blank. Left in, it would cut the record in two, and
    // the reader would find more than one.
    q.rstRx = QStringLiteral("5\r\n9");
    q.num3Rx = QStringLiteral("JO50AA");
    // The Moon profile takes its own locator from the QSO, so header values need the same cleaning
    // as record fields.
    q.num2Tx = QStringLiteral("JO62;QM");
    const QString records = writer.qsoRecords({q}, QStringLiteral("2m"));
    const Reg1TestFile f = readReg1Test(records);
    ASSERT_EQ(f.records.size(), 1);
    EXPECT_EQ(f.records[0].size(), 15);
    EXPECT_EQ(f.records[0][2], QStringLiteral("DL1,AAA"));
    EXPECT_EQ(f.records[0][6], QStringLiteral("5 9"));
    EXPECT_EQ(ediHeaderLine(writer.header({q}, QStringLiteral("2m")), QStringLiteral("PWWLo")),
              QStringLiteral("JO62,QM"));
}

// Reads the leading digits and pads them to three: "12A" gives 012, "A12" has none in front and
// gives 000. Leading blanks are skipped, and longer numbers are not cut.
TEST(EdiWriter, QsoNumbersHaveAtLeastThreeDigits)
{
    const QList<std::pair<const char *, const char *>> cases = {
        {"7", "007"}, {"1234", "1234"}, {"12A", "012"}, {"A12", "000"}, {"", "000"}, {"  42", "042"}, {"007", "007"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ediNumber(QLatin1String(text)), QLatin1String(expected)) << text;
}

// Each case logs a single QSO carrying all the points, so the totals can be followed by hand.
// Landskampen on 23 cm: 1000 x 3 + 2 x 500 = 4000. DAC on 6 cm: 10 x 4 + 1 x 500 = 540. XMAS
// multiplies instead of adding: 500 x (10 + 3) = 6500. Open Tuesday weighs 3 cm with 15 where NAC
// uses 5.
TEST(EdiWriter, TotalsFollowEachProfilesRules)
{
    struct Case {
        const char *profile;
        const char *band;
        // The first two numbers are fed in as counts and need not match the single QSO. Countries
        // matter for the XMAS total, the only case that sets them.
        qint64 squares, countries, points;
        const char *cqsos, *cwwls, *cwwlb, *ctosc;
    };
    const Case cases[] = {
        {"Contest_DARC_VHF", "2m", 3, 0, 1000, "1;1", "3;0;1", "0", "1000"},
        {"Contest_RSGB_UKAC", "2m", 3, 0, 1000, "1;1", "3;500;1", "1500", "2500"},
        {"Contest_Landskampen", "23cm", 2, 0, 1000, "1;3", "2;500;1", "1000", "4000"},
        {"Contest_RSGB_XMAS", "2m", 10, 3, 500, "1;1", "10;0;1", "0", "6500"},
        {"Contest_Nac_Open_Tuesday", "3cm", 0, 0, 10, "1;15", "0;500;1", "0", "150"},
        {"Contest_Nac_Open_Tuesday", "2m", 0, 0, 10, "1;1", "0;500;1", "0", "10"},
        {"Contest_NAC", "3cm", 0, 0, 10, "1;5", "0;500;1", "0", "50"},
        {"Contest_DAC", "6cm", 1, 0, 10, "1;4", "1;500;1", "500", "540"},
        // Bands outside Baltic's three still get a whole count line.
        {"Contest_Baltic_VUS_CS", "6m", 0, 0, 10, "1;1", "0;0;1", "0", "10"},
    };
    for (const Case &c : cases) {
        // Fresh for each case, so no square or country count leaks into the next one.
        FixedEdiCounts counts;
        counts.squareCount = c.squares;
        counts.countryCount = c.countries;
        const EdiWriter writer(ediProfileOf(c.profile), ediTestStation(), counts);
        const QString band = QLatin1String(c.band);
        const QString h = writer.header({ediQso(QStringLiteral("G4ZZZ"), band, 0, c.points, QStringLiteral("IO91AA"))}, band);
        EXPECT_EQ(ediHeaderLine(h, QStringLiteral("CQSOs")), QLatin1String(c.cqsos)) << c.profile << " " << c.band;
        EXPECT_EQ(ediHeaderLine(h, QStringLiteral("CWWLs")), QLatin1String(c.cwwls)) << c.profile;
        EXPECT_EQ(ediHeaderLine(h, QStringLiteral("CWWLB")), QLatin1String(c.cwwlb)) << c.profile;
        EXPECT_EQ(ediHeaderLine(h, QStringLiteral("CToSc")), QLatin1String(c.ctosc)) << c.profile;
    }
}

TEST(EdiWriter, ProfilesDifferWhereTheirContestsDo)
{
    FixedEdiCounts counts;
    // An odd number of points on purpose: half of 1001 is written as 500, with the fraction
    // dropped.
    const C_QsoList ohm = {ediQso(QStringLiteral("SM5X"), QStringLiteral("70cm"), 0, 1001, QStringLiteral("JO89AA"))};
    // Baltic's ODX points are divided by its band weight.
    const EdiWriter baltic(ediProfileOf("Contest_Baltic_VUS_CS"), ediTestStation(), counts);
    EXPECT_EQ(ediHeaderLine(baltic.header(ohm, QStringLiteral("70cm")), QStringLiteral("CODXC")),
              QStringLiteral("SM5X;JO89AA;500"));
    // The band texts of the three tables.
    for (const auto &[name, band, text] : {std::tuple{"Contest_DARC_VHF", "4m", "70 MHz"},
                                           std::tuple{"Contest_NAC", "4m", "70 MHz"},
                                           std::tuple{"Contest_NAC", "10m", "28 MHz"},
                                           std::tuple{"Contest_DARC_VHF", "10m", "??"},
                                           std::tuple{"Contest_Moon", "4m", "??"},
                                           std::tuple{"Contest_AGCW_VHF_UHF", "4m", "??"},
                                           std::tuple{"Contest_RSGB_UKAC", "33cm", "??"}}) {
        EXPECT_EQ(ediBandText(ediProfileOf(name).bandTable, QLatin1String(band)), QLatin1String(text))
            << name << " " << band;
    }
    // XMAS marks new squares and countries.
    C_QsoClass marked = ediQso(QStringLiteral("G4ZZZ"), QStringLiteral("2m"), 0, 10, QStringLiteral("IO91AA"));
    // Carries both credits, and the same QSO goes through several profiles, so differences in the
    // output come from the profile alone.
    marked.m1 = QStringLiteral("IO91");
    marked.m2 = QStringLiteral("G");
    const EdiWriter xmas(ediProfileOf("Contest_RSGB_XMAS"), ediTestStation(), counts);
    EXPECT_TRUE(xmas.qsoRecords({marked}, QStringLiteral("2m")).contains(QStringLiteral(";IO91AA;10;;N;N;\r\n")));
    const EdiWriter nac(ediProfileOf("Contest_NAC"), ediTestStation(), counts);
    // NAC writes no serial numbers: the fields after both reports stay empty but present, which
    // keeps the locator in its place.
    EXPECT_TRUE(nac.qsoRecords({marked}, QStringLiteral("2m")).contains(QStringLiteral(";599;;579;;;IO91AA;10;;N;;\r\n")));
    // DAC writes its weighted points and fixed numbers.
    const EdiWriter dac(ediProfileOf("Contest_DAC"), ediTestStation(), counts);
    // Both numbers are 001 although the received serial field holds the locator here, so they
    // cannot come from the QSO.
    EXPECT_TRUE(dac.qsoRecords({marked}, QStringLiteral("2m")).contains(QStringLiteral(";599;001;579;001;;IO91AA;20;")));
    // Moon takes its own locator and QTH from the band's last QSO.
    C_QsoClass moonQso = marked;
    // Changes a copy; the marked QSO is used again for the AGCW header below.
    moonQso.num2Tx = QStringLiteral("JO62QM");
    moonQso.num3Tx = QStringLiteral("Berlin");
    const EdiWriter moon(ediProfileOf("Contest_Moon"), ediTestStation(), counts);
    const QString moonHeader = moon.header({moonQso}, QStringLiteral("2m"));
    EXPECT_EQ(ediHeaderLine(moonHeader, QStringLiteral("PExch")), QStringLiteral("Berlin"));
    EXPECT_TRUE(ediProfileOf("Contest_Moon").sections.isEmpty());
    // The QSO passed in was made on 2 m, yet the name says 70 cm: the band comes from the
    // argument, not from the QSOs.
    EXPECT_EQ(ediHeaderLine(EdiWriter(ediProfileOf("Contest_AGCW_VHF_UHF"), ediTestStation(), counts)
                                .header({marked}, QStringLiteral("70cm")),
                            QStringLiteral("TName")),
              QStringLiteral("AGCW contest 70 cm"));
    // A profile added or removed has to be counted here too.
    EXPECT_EQ(ediProfileClassNames().size(), 12);
    // A contest without an EDI profile answers with an empty optional, which callers have to test
    // before use.
    EXPECT_FALSE(ediProfile(QStringLiteral("Contest_WPX")).has_value());
}

// Under a zone far from UTC the file still carries UTC dates and times.
class EdiUtcZone : public ::testing::Test {
protected:
    // This zone is 14 hours ahead of UTC, so 14:00 UTC on 6 June is 04:00 on 7 June locally. A
    // writer using local time would print 0400 and the wrong date. As a member it is in force
    // before the test body starts.
    tvk::test::LocalZoneForTest zone{"Pacific/Kiritimati"};
};

TEST_F(EdiUtcZone, StoreCountsAndTheFileReadBackAgree)
{
    // Declared before the store, so that the store is destroyed first and the temporary log last.
    tvk::test::TempContestLog temp;
    auto store = std::make_shared<C_LogModel>(temp.path);
    // Two squares and a dupe in a third; a row without locator and one on another band.
    C_QsoList qsos = {
        ediQso(QStringLiteral("DL1AAA"), QStringLiteral("2m"), 0, 300, QStringLiteral("JO50AA")),
        ediQso(QStringLiteral("DL2BBB"), QStringLiteral("2m"), 1, 250, QStringLiteral("JO50BB")),
        ediQso(QStringLiteral("OK1CCC"), QStringLiteral("2m"), 2, 400, QStringLiteral("JO60AA")),
        ediQso(QStringLiteral("OK1CCC"), QStringLiteral("2m"), 3, 400, QStringLiteral("JN79AA")),
        ediQso(QStringLiteral("SP1DDD"), QStringLiteral("2m"), 4, 0, QString()),
        ediQso(QStringLiteral("G4EEE"), QStringLiteral("70cm"), 5, 900, QStringLiteral("IO91AA")),
    };
    // The dupe is the only QSO in JN79, which makes visible whether a dupe's square is counted.
    qsos[3].dupe = true;
    qsos[0].dxcc = QStringLiteral("DL");
    qsos[1].dxcc = QStringLiteral("DL");
    qsos[2].dxcc = QStringLiteral("OK");
    qsos[3].dxcc = QStringLiteral("OK");
    // Stops at the first QSO that cannot be stored; the counts below would otherwise fail for an
    // unrelated reason.
    for (C_QsoClass &q : qsos)
        ASSERT_TRUE(store->saveNewQSOtoLog(q).has_value());
    const StoreEdiCounts counts(store);
    const EdiProfile ukac = ediProfileOf("Contest_RSGB_UKAC");
    // JO50, JO60 and JN79. The two JO50 locators share a square, and IO91 was worked on 70 cm.
    EXPECT_EQ(counts.squares(ukac, QStringLiteral("2m")), 3);  // the dupe's square counts
    // DL and OK. The QSO without a locator has no entity set and adds none.
    EXPECT_EQ(counts.countries(ukac, QStringLiteral("2m")), 2);

    // The totals draw on two sources, the list for QSOs and points and the store for squares. The
    // recount below shows whether they agree.
    const EdiWriter writer(ukac, ediTestStation(), counts);
    const QString file = writer.header(qsos, QStringLiteral("2m")) + writer.qsoRecords(qsos, QStringLiteral("2m"));
    const Reg1TestFile f = readReg1Test(file);
    EXPECT_TRUE(f.crlfEverywhere);
    EXPECT_TRUE(f.endLine);
    // Error line and dupe are part of the declared number, so it is compared with all lines read
    // and not with the valid ones.
    EXPECT_EQ(f.declaredRecords, f.records.size());
    EXPECT_EQ(f.header.value(QStringLiteral("TDate")), QStringLiteral("20260606;20260606"));
    EXPECT_EQ(f.records[0].value(1), QStringLiteral("1400"));
    // Recompute the claims from the records.
    qint64 valid = 0, sum = 0;
    QSet<QString> squares;
    for (const QStringList &r : f.records) {
        // Has to come before the fields are read by index.
        ASSERT_EQ(r.size(), 15);
        // An error line has no locator and no points; without this skip it would add an empty
        // square to the set and count as valid.
        if (r[2] == QLatin1String("ERROR"))
            continue;
        // Stands before the dupe check on purpose: the square of a dupe counts, its points do not.
        squares.insert(r[9].left(4));
        if (r[14] != QLatin1String("D")) {
            ++valid;
            sum += r[10].toLongLong();
        }
    }
    // Recounted from the lines, this is 3 valid QSOs with 300 + 250 + 400 = 950 points and 3
    // squares, which makes 950 + 3 x 500 = 2450 in total.
    EXPECT_EQ(f.header.value(QStringLiteral("CQSOs")), QStringLiteral("%1;1").arg(valid));
    EXPECT_EQ(f.header.value(QStringLiteral("CQSOP")), QString::number(sum));
    EXPECT_EQ(f.header.value(QStringLiteral("CWWLs")), QStringLiteral("%1;500;1").arg(squares.size()));
    EXPECT_EQ(f.header.value(QStringLiteral("CToSc")), QString::number(sum + 500 * squares.size()));

    // TAVRIKON_EDI_SAMPLE=<file> keeps the file for a look in another program.
    if (const QString sample = qEnvironmentVariable("TAVRIKON_EDI_SAMPLE"); !sample.isEmpty()) {
        // Written only when the variable is set. An existing file is overwritten, and one that
        // cannot be opened is skipped without failing the test.
        QFile out(sample);
        if (out.open(QIODevice::WriteOnly))
            out.write(QString(file).replace(QRegularExpression(QStringLiteral("<[A-Za-z0-9]+>")), QString()).toUtf8());
    }

    // A store that cannot be read counts nothing and the lines stay.
    const StoreEdiCounts none(nullptr);
    // The null store is a supported input: it counts 0, so a file can still be written.
    EXPECT_EQ(none.squares(ukac, QStringLiteral("2m")), 0);
}

} // namespace
