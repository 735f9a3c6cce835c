// Cabrillo QSO lines from layouts given as data, and the header choices.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <ctime>

#include "contest/engine/CabrilloWriter.h"

using namespace tvk::contest;
using namespace tvk::contest::engine;

namespace {

// Frequencies are in kHz. The time carries 56 seconds to show that a line prints only hours and
// minutes, 1234. The split exchange parts num1 and num2 stay empty here; tests that use them set
// them themselves.
C_QsoClass cabQso(double qrg, const char *band, const char *mode)
{
    C_QsoClass q;
    q.rowid = 1;
    q.qrg = qrg;
    q.band = QString::fromLatin1(band);
    q.mode = QString::fromLatin1(mode);
    q.dateTime = QDateTime(QDate(2024, 3, 30), QTime(12, 34, 56), QTimeZone::utc());
    q.rstTx = QStringLiteral("599");
    q.numAllTx = QStringLiteral("001");
    q.callsign = QStringLiteral("K1ABC");
    q.rstRx = QStringLiteral("599");
    q.numAllRx = QStringLiteral("123");
    return q;
}

// padTo is the length the line is filled up to after this field, counted from the start of the
// line, not the width of the field; 0 adds no padding. The filler takes the place of the value
// when fillWhen applies.
CabField cabFill(CabSource source, int padTo, const char *filler, CabFillWhen when, bool trailingBlank = false)
{
    CabField f = cabField(source, padTo);
    f.filler = QString::fromLatin1(filler);
    f.fillWhen = when;
    f.trailingBlank = trailingBlank;
    return f;
}

const QString kCabCall = QStringLiteral("DL1ABC");

} // namespace

TEST(CabrilloWriter, ReferenceLineColumns)
{
    //                     1         2         3         4         5         6         7         8
    //            12345678901234567890123456789012345678901234567890123456789012345678901234567890 1
    const char *expected =
        "QSO: 14025 CW 2024-03-30 1234 DL1ABC        599 001    K1ABC         599 123    0";
    EXPECT_EQ(cabrilloLine(referenceCabrillo(), cabQso(14025.4, "20m", "CW"), kCabCall), QString::fromLatin1(expected));
    // The search starts at index 75 to pass over the earlier zeros in the line. Index 80 is column
    // 81, right after the received exchange, which is padded to 80.
    EXPECT_EQ(QString::fromLatin1(expected).indexOf(u'0', 75), 80);  // the transmitter in column 81
}

// A policy decides between a band text and the frequency in kHz. A frequency below 1800 counts as
// missing and is replaced by the band edge, and the result is right-aligned to the policy's width.
TEST(CabrilloWriter, FrequencyPolicies)
{
    CabFrequency plain;
    CabFrequency vhf3;
    // The sets differ in how far they reach: this one leaves 23cm as 1296200, the next one writes
    // it as 1.2G.
    vhf3.bandTexts = CabBandTexts::Vhf3;
    CabFrequency vhf23;
    vhf23.bandTexts = CabBandTexts::Vhf3And23cm;
    CabFrequency full30;
    full30.bandTexts = CabBandTexts::Full;
    // The test is on the frequency, not on the band name: 14025 with band "6m" stays 14025. A
    // missing frequency is replaced by the band edge first, so 0 on 6m becomes 51000, passes the
    // limit and gives "50".
    full30.bandTextsAbove30MHzOnly = true;
    CabFrequency words;
    words.bandTexts = CabBandTexts::WordsOnly;
    CabFrequency sixTwo;
    sixTwo.bandTexts = CabBandTexts::SixAndTwo;
    CabFrequency twoOnly;
    twoOnly.bandTexts = CabBandTexts::TwoOnly;
    CabFrequency upTo6cm;
    upTo6cm.bandTexts = CabBandTexts::UpTo6cm;
    CabFrequency wordsTo6cm;
    wordsTo6cm.bandTexts = CabBandTexts::WordsUpTo6cm;
    CabFrequency wide6;
    // The width is a minimum. Longer numbers are never cut; with the usual five, 144300 takes six
    // characters and pushes on what follows.
    wide6.width = 6;
    struct Case {
        const char *name;
        CabFrequency policy;
        double qrg;
        const char *band;
        const char *out;
    } cases[] = {
        {"rounds down", plain, 14025.4, "20m", "14025"},
        {"half to even, up", plain, 7025.5, "40m", " 7026"},
        {"half to even, down", plain, 7024.5, "40m", " 7024"},
        {"no frequency: band edge", plain, 0, "40m", " 7000"},
        {"below 1800: band edge", plain, 1799.9, "160m", " 1800"},
        {"just above 1800", plain, 1830.4, "160m", " 1830"},
        {"6m edge is 51000", plain, 0, "6m", "51000"},
        {"six digits shift", plain, 144300, "2m", "144300"},
        {"unknown band without frequency", plain, 0, "4km", "    0"},
        {"designator 2m", vhf3, 144300, "2m", "  144"},
        {"designator 6m", vhf3, 50150, "6m", "   50"},
        {"no designator for 23cm in the short set", vhf3, 1296200, "23cm", "1296200"},
        {"23cm in its set", vhf23, 1296200, "23cm", " 1.2G"},
        {"HF stays a frequency", vhf3, 21012, "15m", "21012"},
        {"full set above 30 MHz", full30, 222100, "1.25m", "  222"},
        {"full set needs the frequency above 30 MHz", full30, 14025, "6m", "14025"},
        {"full set: band edge of 6m is above 30 MHz", full30, 0, "6m", "   50"},
        {"band words", words, 432100, "70cm", "  432"},
        {"band words: other band", words, 70200, "4m", "   ??"},
        {"band words to 6 cm", wordsTo6cm, 5760100, "6cm", " 5.7G"},
        {"band words to 6 cm: 3 cm has none", wordsTo6cm, 10368100, "3cm", "   ??"},
        {"6m and 2m only: 70cm keeps its frequency", sixTwo, 432100, "70cm", "432100"},
        {"2m only: 6m keeps its frequency", twoOnly, 50100, "6m", "50100"},
        {"up to 6 cm: 6 cm is its text", upTo6cm, 5760100, "6cm", " 5.7G"},
        {"up to 6 cm: 3 cm keeps its frequency", upTo6cm, 10368100, "3cm", "10368100"},
        {"six wide", wide6, 7000, "40m", "  7000"},
        {"six wide, six digits", wide6, 144300, "2m", "144300"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cabrilloFrequency(c.policy, c.qrg, QString::fromLatin1(c.band)), QString::fromLatin1(c.out)) << c.name;
}

TEST(CabrilloWriter, GoldenLinesPerForm)
{
    // The shapes below are mostly copies of this layout with a few changes, so a change to the
    // reference layout shows up in several of the expected lines.
    const CabrilloSpec ref = referenceCabrillo();

    CabrilloSpec orfd = ref;  // 6-wide frequency after "QSO: ", DG for data, no transmitter
    orfd.frequency.width = 6;
    orfd.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")}, {QStringLiteral("SSB"), QStringLiteral(" PH ")},
                  {QStringLiteral("FM"), QStringLiteral(" PH ")}};
    // Used for each mode the list above does not match, so FT8 comes out as DG.
    orfd.otherMode = QStringLiteral(" DG ");
    // The last field is the transmitter. The received exchange then ends the line, and its padding
    // is set to 0 so that no blanks trail behind it.
    orfd.fields.pop_back();
    orfd.fields.back().padTo = 0;

    CabrilloSpec tight = ref;  // "QSO:" directly before six digits; no cuts, no transmitter
    // "QSO:144300" is as long as "QSO: 14025", so dropping the blank keeps every later column in
    // place. With five digits the blank stays.
    tight.frequency.tightBeforeSixDigits = true;
    tight.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48), cabField(CabSource::NumAllTx, 55),
                    cabField(CabSource::Callsign, 69), cabField(CabSource::RstRx, 73), cabField(CabSource::NumAllRx, 0)};

    CabrilloSpec noRst;  // no reports, fillers "DX", sent exchange with a trailing blank, transmitter at 92
    noRst.modes = standardCabrilloModes();
    // The trailing blank is part of the field and disappears in the padding when the value is
    // short: "001" still ends at 52.
    noRst.fields = {cabField(CabSource::OwnCall, 44), cabFill(CabSource::NumAllTx, 52, "", CabFillWhen::Never, true),
                    cabField(CabSource::Callsign, 66), cabFill(CabSource::NumAllRx, 91, "DX", CabFillWhen::Empty),
                    cabField(CabSource::Transmitter, 0)};

    CabrilloSpec dashes;  // "--" fillers on both parts, second parts at 53/79, transmitter at 77 … not here
    // The flag on "FT" makes it match as a prefix, so FT8 is found by it.
    dashes.modes = {{QStringLiteral("CW"), QStringLiteral(" CW ")}, {QStringLiteral("FT"), QStringLiteral(" DG "), true},
                    {QStringLiteral("PSK"), QStringLiteral(" PK ")}};
    // The first part is filled only when it is empty, the second also when it has a single
    // character. So "001" and "A" are sent as "001  --", while an empty part and "JO" are received
    // as "--   JO".
    dashes.fields = {cabField(CabSource::OwnCall, 44),      cabField(CabSource::RstTx, 48),
                     cabFill(CabSource::Num1Tx, 53, "--", CabFillWhen::Empty),
                     cabFill(CabSource::Num2Tx, 56, "--", CabFillWhen::ShorterThan2),
                     cabField(CabSource::Callsign, 70),    cabField(CabSource::RstRx, 74),
                     cabFill(CabSource::Num1Rx, 79, "--", CabFillWhen::Empty),
                     cabFill(CabSource::Num2Rx, 0, "--", CabFillWhen::ShorterThan2)};

    CabrilloSpec rstCutAt5 = ref;  // reports cut only from 5 characters; transmitter at 77
    // The last two arguments are the length to cut to and the length from which the cut applies.
    // With 3 and 5, "5999" stays whole and "59999" becomes "599".
    rstCutAt5.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48, 3, 5),
                        cabField(CabSource::NumAllTx, 55), cabField(CabSource::Callsign, 69),
                        cabField(CabSource::RstRx, 73, 3, 5), cabField(CabSource::NumAllRx, 76),
                        cabField(CabSource::Transmitter, 0)};

    CabrilloSpec fullSet = ref;  // band texts, no transmitter
    fullSet.frequency.bandTexts = CabBandTexts::Full;
    // Unlike the shape without transmitter above, the received exchange keeps its padding, so the
    // expected line ends in four blanks.
    fullSet.fields.pop_back();

    // With the reference layout the sixth digit moves mode, date and time by one column. The
    // padding after the own call takes up the extra character, so the reports stand in their usual
    // place again.
    C_QsoClass two = cabQso(144300, "2m", "FM");
    C_QsoClass ft8 = cabQso(14074, "20m", "FT8");
    // The layout with dashes prints these split parts and not numAllTx and numAllRx, which keep
    // their values from cabQso and must not appear in its lines.
    ft8.num1Tx = QStringLiteral("001");
    ft8.num2Tx = QStringLiteral("A");
    ft8.num1Rx = QString();
    ft8.num2Rx = QStringLiteral("JO");
    C_QsoClass noRx = cabQso(7012, "40m", "RTTY");
    noRx.numAllRx.clear();
    // The two lengths differ on purpose: the reference cuts both reports to 599, while the layout
    // that cuts from five leaves the sent one as 5999 and cuts only the received one.
    C_QsoClass longRst = cabQso(3525, "80m", "CW");
    longRst.rstTx = QStringLiteral("5999");
    longRst.rstRx = QStringLiteral("59999");
    // A received report of exactly four characters: the reference layout
    // cuts it from four characters on, as it does the sent one.
    C_QsoClass rxRst4 = cabQso(3525, "80m", "CW");
    rxRst4.rstRx = QStringLiteral("5795");
    C_QsoClass psk = cabQso(14070, "20m", "PSK");

    struct Case {
        const char *name;
        // A reference, not a copy: the shapes are locals declared above and outlive the table.
        const CabrilloSpec &shape;
        C_QsoClass qso;
        const char *line;
    } cases[] = {
        //                                       1         2         3         4         5         6         7         8         9
        //                              1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567
        {"reference, FM is PH", ref, cabQso(3525, "80m", "FM"),
         "QSO:  3525 PH 2024-03-30 1234 DL1ABC        599 001    K1ABC         599 123    0"},
        {"reference, RTTY", ref, cabQso(21080, "15m", "RTTY"),
         "QSO: 21080 RY 2024-03-30 1234 DL1ABC        599 001    K1ABC         599 123    0"},
        {"reference, PSK", ref, psk,
         "QSO: 14070 PS 2024-03-30 1234 DL1ABC        599 001    K1ABC         599 123    0"},
        {"reference, six digits shift the line", ref, two,
         "QSO: 144300 PH 2024-03-30 1234 DL1ABC       599 001    K1ABC         599 123    0"},
        {"reference, reports of 4 and 5 cut to 3", ref, longRst,
         "QSO:  3525 CW 2024-03-30 1234 DL1ABC        599 001    K1ABC         599 123    0"},
        {"cut only from 5, transmitter at 77", rstCutAt5, longRst,
         "QSO:  3525 CW 2024-03-30 1234 DL1ABC        5999 001   K1ABC         599 123 0"},
        {"reference, a received report of 4 cut to 3", ref, rxRst4,
         "QSO:  3525 CW 2024-03-30 1234 DL1ABC        599 001    K1ABC         579 123    0"},
        {"cut only from 5, a received report of 4 stays whole", rstCutAt5, rxRst4,
         "QSO:  3525 CW 2024-03-30 1234 DL1ABC        599 001    K1ABC         5795 123 0"},
        {"6-wide frequency", orfd, cabQso(14025, "20m", "FT8"),
         "QSO:  14025 DG 2024-03-30 1234 DL1ABC       599 001    K1ABC         599 123"},
        {"6-wide frequency, 40 m", orfd, cabQso(7025, "40m", "SSB"),
         "QSO:   7025 PH 2024-03-30 1234 DL1ABC       599 001    K1ABC         599 123"},
        {"6-wide frequency, 2 m", orfd, two,
         "QSO: 144300 PH 2024-03-30 1234 DL1ABC       599 001    K1ABC         599 123"},
        {"tight before six digits", tight, two,
         "QSO:144300 PH 2024-03-30 1234 DL1ABC        599 001    K1ABC         599 123"},
        {"tight: five digits keep the blank", tight, cabQso(14025, "20m", "CW"),
         "QSO: 14025 CW 2024-03-30 1234 DL1ABC        599 001    K1ABC         599 123"},
        {"no reports, filler DX, transmitter at 92", noRst, noRx,
         "QSO:  7012 RY 2024-03-30 1234 DL1ABC        001     K1ABC         DX                       0"},
        {"band texts", fullSet, two,
         "QSO:   144 PH 2024-03-30 1234 DL1ABC        599 001    K1ABC         599 123    "},
        {"dash fillers, DG by prefix", dashes, ft8,
         "QSO: 14074 DG 2024-03-30 1234 DL1ABC        599 001  -- K1ABC         599 --   JO"},
        {"odd mode code stays byte-exact", dashes, psk,
         "QSO: 14070 PK 2024-03-30 1234 DL1ABC        599 --   -- K1ABC         599 --   --"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cabrilloLine(c.shape, c.qso, kCabCall), QString::fromLatin1(c.line)) << c.name;
}

TEST(CabrilloWriter, LongFieldsNeverRunTogether)
{
    // The 14-character call fills its field exactly to 44, so one blank is added and the rest
    // moves by one. The sent exchange is cut to six characters, and the padding after K1ABC brings
    // the line back to 69. The received one keeps its seven characters and reaches 80, so the
    // transmitter moves to column 82.
    C_QsoClass q = cabQso(14025, "20m", "CW");
    q.numAllTx = QStringLiteral("1234567");
    q.numAllRx = QStringLiteral("ABCDEFG");
    //                     1         2         3         4         5         6         7         8
    //            123456789012345678901234567890123456789012345678901234567890123456789012345678901 2
    const char *expected =
        "QSO: 14025 CW 2024-03-30 1234 DL/PA1234ABC/P 599 123456 K1ABC        599 ABCDEFG 0";
    EXPECT_EQ(cabrilloLine(referenceCabrillo(), q, QStringLiteral("DL/PA1234ABC/P")), QString::fromLatin1(expected));
    // A line that fits its columns is unchanged: a 13-character call still ends at its stop.
    EXPECT_EQ(cabrilloLine(referenceCabrillo(), cabQso(14025, "20m", "CW"), QStringLiteral("DL/PA1234AB/P")),
              QStringLiteral("QSO: 14025 CW 2024-03-30 1234 DL/PA1234AB/P 599 001    K1ABC         599 123    0"));
}

TEST(CabrilloWriter, LinesAreSortedEndedByCrLfAndWrittenInUtc)
{
    // The old value is kept because TZ belongs to the whole process and would change the results
    // of later tests.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Asia/Tokyo");
    // Makes the C library read TZ again; the restore below needs the same call.
    tzset();
    C_QsoClass late = cabQso(14025, "20m", "CW");
    // The lowest rowid belongs to the latest QSO, so sorting by rowid alone would put it first and
    // fail.
    late.rowid = 1;
    late.callsign = QStringLiteral("K3LATE");
    late.dateTime = QDateTime(QDate(2024, 3, 30), QTime(23, 30), QTimeZone::utc());
    C_QsoClass tieB = late;
    tieB.rowid = 9;
    tieB.callsign = QStringLiteral("K2TIEB");
    tieB.dateTime = QDateTime(QDate(2024, 3, 30), QTime(22, 0), QTimeZone::utc());
    C_QsoClass tieA = tieB;
    tieA.rowid = 4;
    tieA.callsign = QStringLiteral("K1TIEA");
    // The same instant given in the process zone: still written as UTC.
    tieA.dateTime = tieB.dateTime.toLocalTime();
    // The QSOs are passed in the reverse of the expected order. The function supplies the
    // transmitter digit for each QSO, so the 1 must follow rowid 9 through the sorting.
    const QString text = cabrilloLines(referenceCabrillo(), {late, tieB, tieA}, kCabCall,
                                       [](const C_QsoClass &q) { return q.rowid == 9 ? QStringLiteral("1") : QStringLiteral("0"); });
    // A null array means that TZ was not set at all, which differs from being set to an empty
    // text.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Three lines, each ended by CR LF, split into four pieces, the last one empty. Stopping on a
    // wrong count protects the indexing below.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_FALSE(text.contains(QStringLiteral("\n\n")));
    // Equal times are ordered by rowid, so 4 comes before 9.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("2024-03-30 2200 DL1ABC")) && lines[0].contains(QStringLiteral("K1TIEA")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("K2TIEB")) && lines[1].endsWith(QStringLiteral(" 1")));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("2024-03-30 2330 DL1ABC")) && lines[2].contains(QStringLiteral("K3LATE")));
    EXPECT_TRUE(cabrilloLines(referenceCabrillo(), {}, kCabCall).isEmpty());
}

TEST(CabrilloWriter, HeaderChoices)
{
    // The list itself carries the rule. A lone "Not applicable" or an empty list means the header
    // is not written, and a leading "Do not use" makes it optional. A single real entry is
    // preselected by its index, 0, while several leave the choice open.
    struct Case {
        QStringList list;
        bool written, optional;
        std::optional<int> preselected;
    } cases[] = {
        {{QStringLiteral("Not applicable")}, false, false, std::nullopt},
        {{QStringLiteral("Do not use"), QStringLiteral("CLASSIC"), QStringLiteral("ROOKIE")}, true, true, std::nullopt},
        {{QStringLiteral("CQ-WPX-CW"), QStringLiteral("CQ-WPX-SSB")}, true, false, std::nullopt},
        {{QStringLiteral("IL-QSO-PARTY ")}, true, false, 0},
        {{}, false, false, std::nullopt},
    };
    CabHeaderLists lists;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const CabHeaderChoice c = cabHeaderChoice(cases[i].list);
        EXPECT_EQ(c.written, cases[i].written) << i;
        EXPECT_EQ(c.optional, cases[i].optional) << i;
        EXPECT_EQ(c.preselected, cases[i].preselected) << i;
        EXPECT_EQ(c.offered, cases[i].list) << i;  // exact texts, trailing blanks kept
        lists[i] = cases[i].list;
    }
    // The results keep the positions of the lists, so index 0 is the "Not applicable" case and
    // index 1 the optional one.
    const auto all = cabHeaderChoices(lists);
    EXPECT_FALSE(all[0].written);
    EXPECT_TRUE(all[1].optional);
    EXPECT_FALSE(all[12].written);  // lists left empty are not written
}
