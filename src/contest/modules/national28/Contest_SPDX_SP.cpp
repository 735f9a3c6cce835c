#include "contest/modules/national28/Contest_SPDX_SP.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/modules/core/PresetContestFrame.h"

namespace tvk::contest {

using namespace engine;

Contest_SPDX_SP::Contest_SPDX_SP(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules) {}

// Built once on the first call; the other side's multiplier table and band check use this same
// list.
const QStringList &Contest_SPDX_SP::bands()
{
    static const QStringList b = presets::sixContestBands();
    return b;
}

// The title of the multiplier column is the one thing the caller chooses. contestName, points,
// multiplier and the Category list are not touched here and remain each side's task.
void Contest_SPDX_SP::spdxFrame(ContestRules &r, const QString &multiTitle)
{
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_SPDX_Autosave");
    r.id.adifName = QStringLiteral("SPDXContest");
    // Once per band and mode: the same call in CW and in SSB scores twice.
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = bands();
    r.dupeKey = Key::callBandMode();
    r.stats = presets::frame28Sources();
    using C = StatCell;
    // Both cells start as plain counts and are then narrowed to one mode; Total adds them and the
    // dupes, so 20 CW, 15 SSB and 1 dupe make 36.
    C cw = C::count();
    cw.modes = {"CW"};
    C ssb = C::count();
    ssb.modes = {"SSB"};
    // Non-dupes of other modes are counted nowhere.
    presets::frame28Statistics(r, {"Band", multiTitle, "CW", "SSB", "Dupes", "Total"}, presets::bandRows(bands()),
                               {presets::creditedAny(0), cw, ssb, C::count(DupeFilter::Dupe),
                                C::sumOf({{-1, 2}, {-1, 3}, {-1, 4}})},
                               std::vector<C>{C::distinctCredits(0), C::empty(), C::empty(), C::empty(), C::empty()});
    r.cabLists[size_t(CabHeader::Contest)] = {"SPDX"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
}

ContestRules Contest_SPDX_SP::rules(const Settings &)
{
    ContestRules r = presets::frame28();
    r.id.contestName = QStringLiteral("SP DX Contest SP-side");
    spdxFrame(r, QStringLiteral("DXCCs"));
    // Assigning a default value discards the sent exchange that came with the preset.
    r.exchange.sent = SentSpec{};  // the voivodeship as set, no serial
    r.suggest.fallback = SuggestRule::Fallback::Empty;

    // Poland has to stand before the Europe row, which it would match as well. A Polish station
    // gives 0, a German one 1, and a Japanese one reaches the open last row for 3.
    r.points.rows = {PointRow{.match = {.entities = {kPoland}}, .p1 = 0}, PointRow{.match = {.continents = {"Eu"}}, .p1 = 1},
                     PointRow{.p1 = 3}};
    // Every entity but Poland is a candidate, once on each band.
    presets::frame28Mult(r, 0,
                         MultRule{.cand = Cand{.kind = CandKind::Entity, .entities = {kPoland},
                                               .entityFilter = EntityFilter::Except},
                                  .scope = Scope::perBand()});
    // The window's entry column takes a seventh of the width, each band a sixth (kept as written).
    presets::frame28Table(r, 0, QStringLiteral("DXCC"), QsoColumn::M1, bands());
    // Slot 0 is filled by the call above, so these two lines must stay after it. At a width of 420
    // the entry column gets 60 and each band 70.
    r.tables[0]->divisor = 6;
    r.tables[0]->entryDivisor = 7;
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("SP-DX"),
                                  .multiNames = {QStringLiteral("state"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};

    // The sent exchange uncut, then one blank before the call's column.
    CabrilloSpec line = presets::frame28Cabrillo();
    // Fields are found by their source, not by position, so the loop still works if the preset's
    // order changes. It runs by reference because it alters the fields of line.
    for (CabField &f : line.fields)
        if (f.source == CabSource::NumAllTx) {
            f.cutTo = f.cutFrom = 0;
            f.trailingBlank = true;
        }
    // Stores a copy, so changes to line have to be made before this point.
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLists[size_t(CabHeader::Category)] = {"A. MOAB MIXED", "B. SOAB MIXED HP", "C. SOAB MIXED LP",
                                               "D. SOAB MIXED QRP", "E. SOTB MIXED", "F. SOAB PHONE HP",
                                               "G. SOAB PHONE LP", "H. SOSB PHONE", "I. SOAB CW HP",
                                               "J. SOAB CW LP", "K. SOSB CW"};
    r.divergences = {{QStringLiteral("score-board-names"), QStringLiteral("the score board names the contest \"SB-DX\""),
                      QStringLiteral("\"SP-DX\", the name the other side and the board use")},
                     {QStringLiteral("look-only-slips"), QStringLiteral("the window's columns add up to more than its width"),
                      QStringLiteral("kept as written")}};
    return r;
}

Banner Contest_SPDX_SP::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // Filled first and taken back by the tests below, so each refusal has to clear pm1 itself.
    if (qso.adif >= 1)
        qso.pm1 = qso.dxcc;
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        qso.pm1 = noValue();
    // Comes before the partner test: a Polish call on a wrong band shows the band text.
    if (!bands().contains(qso.band)) {
        qso.pm1 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    if (qso.adif == kPoland) {
        qso.pm1 = noValue();
        return {QStringLiteral("*** QSO to SP is not allowed ***"), Colour::Red};
    }
    // Reached only on a contest band with a partner outside Poland; with no new country the banner
    // is empty.
    return newMultiplierBanner(0, qso, QStringLiteral("*** New country %1 ***")).value_or(Banner{});
}

} // namespace tvk::contest
