/*
 * Checks the rules behind the entry form and the log table with fixed inputs and exact expected
 * answers, without opening a window or a logbook file. Most tests walk a table of cases in a loop
 * and stream the input into the message, so a failure names its row. No state passes from one test
 * to another. Inside a test the order of steps can matter: the spot, the filter and the table
 * model are changed step by step, and later checks build on what earlier steps left behind.
 */
#include <gtest/gtest.h>

#include "app/EntryLogic.h"
#include "app/LogTableModel.h"
#include "common/MyCommonFucs.h"

using namespace tvk;
using namespace tvk::app;

// Two functions read the same text and may disagree: one gives the frequency to tune to, the other
// says whether the field is taken as holding a frequency. The limit of 1800 is exclusive. "1800.5"
// lies above it and tunes, but its integer part 1800 does not, so the second answer is false.
TEST(EntryLogic, NumbersInTheCallFieldAreFrequencies)
{
    struct Case {
        const char *text;
        // Empty means the text asks for no tuning at all, which is different from a frequency of
        // 0.
        std::optional<double> tune;
        bool typingFrequency;
    };
    // A comma counts as a decimal point, so "14025,5" gives 14025.5. An "E" later in the text is
    // not read as an exponent: "1801E5" tunes to 1801, not to 180100000.
    const Case cases[] = {
        {"14025.5", 14025.5, true}, {"14025,5", 14025.5, true}, {"1801", 1801.0, true},
        {"1800", std::nullopt, false}, {"1800.5", 1800.5, false},  // typing looks at the integer part only
        {"2E0ABC", std::nullopt, false}, {"3E1801", std::nullopt, false},
        {"1801E5", 1801.0, true},  // the "E" rule looks at the second character only
        {"DL1ABC", std::nullopt, false}, {"", std::nullopt, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tuneRequestFrequency(QString::fromLatin1(c.text)), c.tune) << c.text;
        EXPECT_EQ(callFieldHoldsFrequency(QString::fromLatin1(c.text)), c.typingFrequency) << c.text;
    }
    // Digits then "E" in second place: a call, never a tune request.
    EXPECT_FALSE(tuneRequestFrequency("9E2000").has_value());
}

// The first three cases spoil two fields at once, so the text returned proves which check comes
// first: date, callsign, frequency, then mode.
TEST(EntryLogic, SaveChecksRunInOrder)
{
    // The unspoiled entry has to pass by itself, otherwise a refusal below could come from the
    // baseline and not from the change under test.
    EntryValues ok;
    ok.logDate = QDateTime(QDate(2024, 5, 1), QTime(12, 0));
    ok.callsign = "DL1ABC";
    ok.qrgKHz = 14025.0;
    ok.mode = "CW";
    EXPECT_FALSE(saveRefusal(ok).has_value());

    struct Case {
        std::function<void(EntryValues &)> change;
        const char *text;
    };
    // A callsign of the single letter "D" is refused just as an absent one would be.
    const Case cases[] = {
        {[](EntryValues &v) { v.logDate.reset(); v.callsign.clear(); }, "No Date given!"},
        {[](EntryValues &v) { v.callsign = "D"; v.qrgKHz = 0; }, "No Callsign given!"},
        {[](EntryValues &v) { v.qrgKHz = 99.9; v.mode.clear(); }, "Frequency invalid!"},
        {[](EntryValues &v) { v.qrgKHz = 0; }, "Frequency invalid!"},
        {[](EntryValues &v) { v.mode.clear(); }, "No Mode given!"},
    };
    for (const Case &c : cases) {
        EntryValues v = ok;
        c.change(v);
        // The fallback "none" turns an unexpected acceptance into a readable mismatch instead of a
        // read from an empty optional.
        EXPECT_EQ(saveRefusal(v).value_or("none"), QString::fromLatin1(c.text));
    }

    EntryValues edge = ok;
    // The lower limit is inclusive: 100.0 passes, while 99.9 is refused above.
    edge.qrgKHz = 100.0;
    EXPECT_FALSE(saveRefusal(edge).has_value());
    // Outside the band plan is no refusal: the QSO is kept with band "??".
    EntryValues outside = ok;
    outside.qrgKHz = 5000.0;
    outside.band = "??";
    EXPECT_FALSE(saveRefusal(outside).has_value());
}

// In modes 0 and 1 an "R" in the first letter or a "Y" in the last one is enough to ask; "W" and
// "-" alone are not.
TEST(EntryLogic, RealTimeQslQuestion)
{
    EXPECT_FALSE(needsRealTimeQslQuestion(0, "W", "-", "W"));
    EXPECT_TRUE(needsRealTimeQslQuestion(0, "R", "W", "W"));
    EXPECT_TRUE(needsRealTimeQslQuestion(1, "W", "W", "Y"));
    EXPECT_FALSE(needsRealTimeQslQuestion(2, "R", "Y", "Y"));  // manual mode never asks
}

TEST(EntryLogic, RecordOfAnInvalidOperationAndCounties)
{
    EntryValues v;
    v.logDate = QDateTime(QDate(2024, 5, 1), QTime(12, 34, 56));
    v.callsign = "JA1XYZ";
    v.qrgKHz = 14025.0;
    v.qrgString = "14,025.0";
    v.mode = "CW";
    v.county = "??";
    v.satName = "AO-91, Fox-1B";
    reference::CountryClass c;
    c.adif = 339;
    c.dxcc = "JA";
    c.cnt = "As";

    // The last argument is the validity of the operation. Placeholder counties are stored as
    // empty, the satellite name ends before its comma, and the prefix "JA1" comes from the
    // callsign, not from the entity's "JA".
    logbook::QsoClass q = buildQsoRecord(v, c, true);
    EXPECT_EQ(q.adif, 339);
    EXPECT_TRUE(q.opIsValid);
    EXPECT_EQ(q.county, "");
    // The short time drops the seconds of 12:34:56, while the SQL form keeps them.
    EXPECT_EQ(q.timeString, "1234");
    EXPECT_EQ(q.sqlDateTime, "2024-05-01 12:34:56");
    EXPECT_EQ(q.satName, "AO-91");
    EXPECT_EQ(q.prefix, "JA1");

    q = buildQsoRecord(v, c, false);
    // An invalid operation is stored as the negated entity number, so the entity can still be told
    // from the record.
    EXPECT_EQ(q.adif, -339);
    EXPECT_FALSE(q.opIsValid);

    // An own-list answer of -999 already means "invalid"; it stays -999.
    c.adif = -999;
    // Negating -999 again would give 999, which would look like a valid entity.
    q = buildQsoRecord(v, c, false);
    EXPECT_EQ(q.adif, -999);

    v.county = "Select County";
    EXPECT_EQ(buildQsoRecord(v, c, true).county, "");
    v.county = "NY,Kings";
    EXPECT_EQ(buildQsoRecord(v, c, true).county, "NY,Kings");
}

TEST(EntryLogic, ReportsAndClearOnQsy)
{
    for (const char *m : {"SSB", "LSB", "USB", "FM", "AM"})
        EXPECT_EQ(rstForMode(m), "59") << m;
    // Whatever is not one of the voice modes above gets the three-digit report, an empty mode
    // included.
    for (const char *m : {"CW", "RTTY", "FT8", ""})
        EXPECT_EQ(rstForMode(m), "599") << m;

    struct Case {
        const char *mode;
        double from, to;
        bool clears;
    };
    // The tolerated move depends on the mode and counts in both directions: 0.3 kHz downwards
    // clears a PCW entry, but 0.3 kHz keeps a PSK31 one. For FT8 a move of exactly 1.0 kHz still
    // keeps the entry and 1.1 clears it.
    const Case cases[] = {
        {"CW", 14025.0, 14025.2, false},  {"CW", 14025.0, 14025.25, true}, {"PCW", 7010.0, 7009.7, true},
        {"SSB", 14200.0, 14201.0, false}, {"SSB", 14200.0, 14202.0, true}, {"RTTY", 14080.0, 14080.5, true},
        {"PSK31", 14070.0, 14070.3, false}, {"FT8", 14074.0, 14075.0, false}, {"FT8", 14074.0, 14075.1, true},
        {"CW", 0.0, 14025.0, false},  // no call typed: nothing to clear
    };
    for (const Case &c : cases)
        EXPECT_EQ(qsyClearsEntry(c.mode, c.from, c.to), c.clears) << c.mode << " " << c.to;
}

TEST(EntryLogic, ModeSummary)
{
    // 14 groups of three, separated by blanks: 55 characters.
    QStringList groups(14, "...");
    EXPECT_EQ(makeModeInfoText(groups.join(' ')), "...");
    groups[0] = "PW.";
    groups[3] = "L..";
    groups[13] = "..W";
    // Each result character sums up one column over all groups. "P" and "L" in the first column
    // give "X", and a lone "W" stays "W".
    EXPECT_EQ(makeModeInfoText(groups.join(' ')), "XWW");
    groups[5] = ".X.";
    // The second column now holds both "W" and "X", and "X" wins.
    EXPECT_EQ(makeModeInfoText(groups.join(' ')), "XXW");
    // Losing the last character of the 55 is tolerated, losing two gives an empty summary.
    EXPECT_EQ(makeModeInfoText(groups.join(' ').left(53)), "");
    EXPECT_EQ(makeModeInfoText(groups.join(' ').left(54)).size(), 3);
}

TEST(EntryLogic, StateChoicesByEntity)
{
    struct Case {
        qint64 adif;
        const char *state;
        StateList list;
        const char *placeholder;
        const char *province;
        bool county;
    };
    // An entity with one fixed state has no list and the placeholder "State"; the others offer a
    // list with "Select". Entities 177 and 192 do both: "10" is preset and the list is still
    // offered.
    const Case cases[] = {
        {6, "AK", StateList::None, "State", "KL7", true},
        {110, "HI", StateList::None, "State", "KH6", true},
        {291, "", StateList::UsStates, "Select", "K", false},
        {21, "IB", StateList::None, "State", "EA6", false},
        {29, "", StateList::Canary, "Select", "EA8", false},
        {32, "", StateList::CeutaMelilla, "Select", "EA9", false},
        {281, "", StateList::Spain, "Select", "EA", false},
        {225, "", StateList::Sardinia, "Select", "IS", false},
        {248, "", StateList::Italy, "Select", "I", false},
        {339, "", StateList::JccStates, "Select", "JA", false},
        {177, "10", StateList::JccStates, "Select", "", false},
        {192, "10", StateList::JccStates, "Select", "", false},
    };
    for (const Case &c : cases) {
        const StateChoices s = stateChoicesForEntity(c.adif);
        EXPECT_TRUE(s.hasRow) << c.adif;
        EXPECT_EQ(s.stateText, c.state) << c.adif;
        EXPECT_EQ(s.list, c.list) << c.adif;
        EXPECT_EQ(s.placeholder, c.placeholder) << c.adif;
        EXPECT_EQ(s.provincePrefix, c.province) << c.adif;
        EXPECT_EQ(s.countyMenu, c.county) << c.adif;
    }
    // An entity without a row is a normal answer, so hasRow tells whether the other fields mean
    // anything.
    EXPECT_FALSE(stateChoicesForEntity(230).hasRow);
    EXPECT_EQ(spanishProvinceCodes().size(), 47);
    EXPECT_EQ(italianProvinceCodes().size(), 102);
    EXPECT_EQ(fixedStateList(StateList::Sardinia).size(), 8);
    EXPECT_EQ(fixedStateList(StateList::CeutaMelilla), (QStringList{"CE", "ML"}));
}

TEST(EntryLogic, InformationTexts)
{
    reference::CountryClass c;
    c.cq = 25;
    c.itu = 45;
    EXPECT_EQ(entityInfoLine(c, "20:10", "09:30", 8900.4, 42, 0),
              QString::fromUtf8("CQ: 25  ITU: 45  Sunrise: 20:10  Sunset: 09:30  8900 km  42\u00BA"));
    // No own place (bearing -1): distance and bearing are left out.
    EXPECT_EQ(entityInfoLine(c, "20:10", "09:30", 8900.4, -1, 0),
              QString::fromUtf8("CQ: 25  ITU: 45  Sunrise: 20:10  Sunset: 09:30"));
    EXPECT_EQ(stationGeoLine("20:10", "09:30", 8900.4, -1, 0), "  Sunrise: 20:10  Sunset: 09:30");
    // -1 stands for "no bearing", since 0 is a real direction. An empty or three-character locator
    // gives it.
    EXPECT_EQ(bearingFromOwnLocator("", "PM95"), -1);
    EXPECT_EQ(bearingFromOwnLocator("JO6", "PM95"), -1);
    EXPECT_EQ(bearingFromOwnLocator("JO62QM", ""), -1);
    EXPECT_EQ(bearingFromOwnLocator("JO62QM", "PM95"), common::MyCommonFucs::getBearingFrom8WithLoc1("JO62QM", "PM95"));
    // The second argument picks the unit: 1852 km divided by 1.852 is 1000 nm.
    EXPECT_EQ(distanceText(1852, 1), "  1000 nm");
    EXPECT_EQ(distanceText(1609, 2), "  1000 mi.");
    EXPECT_EQ(qsoCountText(0), "No QSOs");
    EXPECT_EQ(qsoCountText(1), "1 QSO");
    EXPECT_EQ(qsoCountText(7), "7 QSOs");
    // With nothing selected the line changes its wording instead of showing "0 / 10".
    EXPECT_EQ(countLine(2, 10), "2 / 10 selected QSOs");
    EXPECT_EQ(countLine(0, 10), "10 QSOs are shown");
}

TEST(EntryLogic, PreferenceTables)
{
    EXPECT_EQ(twiLightHeightForIndex(0), -6);
    EXPECT_EQ(twiLightHeightForIndex(1), -12);
    EXPECT_EQ(twiLightHeightForIndex(2), -18);
    // An index past the table falls back to the first height, whereas the name for such an index
    // is empty.
    EXPECT_EQ(twiLightHeightForIndex(3), -6);
    EXPECT_EQ(twiLightName(2), "(Astronomical)");
    EXPECT_EQ(twiLightName(5), "");
    EXPECT_EQ(dxSpotTimeLimitForIndex(0), -604800);
    EXPECT_EQ(dxSpotTimeLimitForIndex(3), -7257600);
    // Index 4 has its own answer, 0. Indexes off either end fall back to -1209600 instead.
    EXPECT_EQ(dxSpotTimeLimitForIndex(4), 0);
    EXPECT_EQ(dxSpotTimeLimitForIndex(-1), -1209600);
    EXPECT_EQ(dxSpotTimeLimitForIndex(9), -1209600);
    EXPECT_EQ(propagationModes().size(), 20);
    EXPECT_EQ(propagationModes().first(), "AS");
    // The result runs up to 360 and is not folded to 0: 180 gives 360, and only beyond that is 360
    // taken off, so 181 gives 1.
    EXPECT_EQ(longPathBearing(180), 360);
    EXPECT_EQ(longPathBearing(181), 1);
    EXPECT_EQ(longPathBearing(0), 180);
}

TEST(EntryLogic, SpotFill)
{
    common::OneDxSpotClass spot;
    spot.dxCall = "EA8ABC.";
    spot.qrg = 14195.0;
    spot.band = "20m";
    spot.xMode = 3;
    spot.mode = "USB";
    spot.iota = "AF-004";
    spot.spotIota = "AF-00";
    spot.spotManager = "EA5XX";
    spot.note = "up 5";
    spot.opIsValid = false;
    // The second argument decides whether the spot's note is taken over. The trailing dot of the
    // call is dropped, and the sideband "USB" becomes the logged mode "SSB".
    SpotFill f = fillFromSpot(spot, false);
    EXPECT_EQ(f.callsign, "EA8ABC");
    EXPECT_EQ(f.qrg.value_or(0), 14195.0);
    EXPECT_EQ(f.mode, "SSB");
    EXPECT_EQ(f.iota, "AF-00");  // five characters from the comment win
    EXPECT_EQ(f.manager, "EA5XX");
    EXPECT_EQ(f.note, "");
    EXPECT_FALSE(f.opIsValid);

    spot.xMode = 2;
    spot.mode = "Data";
    // Two characters are too short to be a reference, so the fill goes back to the spot's own
    // "AF-004".
    spot.spotIota = "AF";
    EXPECT_EQ(fillFromSpot(spot, true).mode, "RTTY");
    EXPECT_EQ(fillFromSpot(spot, true).iota, "AF-004");
    EXPECT_EQ(fillFromSpot(spot, true).note, "up 5");
    spot.xMode = 0;
    // A frequency of 0 is handed on as no value, so it can't be mistaken for a real one.
    spot.qrg = 0;
    EXPECT_EQ(fillFromSpot(spot, true).mode, "");
    EXPECT_FALSE(fillFromSpot(spot, true).qrg.has_value());
}

TEST(LogTable, FiltersAndRunningNumbers)
{
    // Validity follows from the sign of the entity number, and every entity but 230 is labelled
    // "JA", the invalid -339 included.
    auto qso = [](const char *call, const char *dt, const char *band, qint64 adif, const char *sat = "") {
        logbook::QsoClass q;
        q.callsign = call;
        q.sqlDateTime = dt;
        q.band = band;
        q.adif = adif;
        q.opIsValid = adif >= 0;
        q.dxcc = adif == 230 ? "DL" : "JA";
        q.satName = sat;
        return q;
    };
    const logbook::QsoList all = {
        qso("DL1ABC", "2024-05-03 10:00:00", "20m", 230),
        qso("JA1XYZ", "2024-03-05 05:05:00", "40m", 339),  // "05" only in the day and the time
        qso("JA2BAD", "2023-05-10 12:00:00", "2m", -339, "AO-91"),
    };
    auto calls = [](const logbook::QsoList &l) {
        QStringList out;
        for (const auto &q : l)
            out << q.callsign;
        return out;
    };
    QsoFilter f;
    EXPECT_FALSE(f.active());
    f.month = 5;
    EXPECT_EQ(calls(applyFilter(all, f)), (QStringList{"DL1ABC", "JA2BAD"}));
    // Criteria add up, so the filter is emptied before each new question.
    f = {};
    // "##" is no entity's prefix here: it selects the invalid operation, whose own dxcc is "JA".
    f.dxcc = "##";
    EXPECT_EQ(calls(applyFilter(all, f)), QStringList{"JA2BAD"});
    f = {};
    // "Satellite" goes by the satellite name; the QSO found has the band "2m".
    f.band = "Satellite";
    EXPECT_EQ(calls(applyFilter(all, f)), QStringList{"JA2BAD"});
    f = {};
    // The call matches without regard to case and fits both JA stations; the year then leaves only
    // the one from 2024.
    f.callsign = "ja";
    f.year = "2024";
    EXPECT_EQ(calls(applyFilter(all, f)), QStringList{"JA1XYZ"});
    f = {};
    f.invalidOnly = true;
    EXPECT_EQ(calls(applyFilter(all, f)), QStringList{"JA2BAD"});
    f = {};
    f.colorCode = 0;
    EXPECT_EQ(applyFilter(all, f).size(), 3);

    LogTableModel model;
    // The order is set while the model is empty and applies to the rows that arrive later. False
    // means descending, newest first here.
    model.setSort("sqlDateTime", false);
    model.setQsos(all);
    EXPECT_EQ(model.qsoAt(0).callsign, "DL1ABC");
    // Numbers count from the oldest QSO, so the newest of three shows 3 at the top and the last
    // row shows 1.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toLongLong(), 3);
    EXPECT_EQ(model.data(model.index(2, 0), Qt::DisplayRole).toLongLong(), 1);
    model.setSort("sqlDateTime", true);
    EXPECT_EQ(model.qsoAt(0).callsign, "JA2BAD");
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toLongLong(), 1);
    model.setSort("callsign", false);
    EXPECT_EQ(model.qsoAt(0).callsign, "JA2BAD");
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toLongLong(), 1);

    // A search's pages join the rows in the table's order, whatever order they come in.
    model.setSort("sqlDateTime", false);
    // Emptying the rows keeps the chosen order, which the appended pages then follow.
    model.setQsos({});
    model.appendQsos({all[1], all[0]});
    model.appendQsos({all[2]});  // older: below
    EXPECT_EQ(calls(model.qsos()), (QStringList{"DL1ABC", "JA1XYZ", "JA2BAD"}));
    model.setSort("callsign", true);
    model.setQsos({all[2]});
    model.appendQsos({all[1], all[0]});  // one before, one after the row shown
    EXPECT_EQ(calls(model.qsos()), (QStringList{"DL1ABC", "JA1XYZ", "JA2BAD"}));
    // An empty page leaves the rows as they are.
    model.appendQsos({});
    EXPECT_EQ(model.rowCount(), 3);
}
