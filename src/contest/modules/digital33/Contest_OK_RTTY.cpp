/*
 * Builds the complete OK DX RTTY rule set as one value; the base module does the work on each QSO.
 * The digital preset comes first and every later assignment overrides a part of it, so the order
 * of the statements matters. The own entity number splits the result in two: a Czech station gets
 * the entity multiplier alone, any other station also gets Czech calls. The log table name, the
 * statistics columns and the second table follow the same split and must change together with it.
 */
#include "contest/modules/digital33/Contest_OK_RTTY.h"

#include "contest/modules/core/PresetDigital.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Serves both as the test of the own side and as the entity filter of the call multiplier, so the
// two cannot disagree on who is Czech.
constexpr qint64 kOkRttyCzechia = 503;

} // namespace

ContestRules Contest_OK_RTTY::rules(const Settings &s)
{
    // The side is the own entity as the settings give it when the module is
    // made; the window keeps the capabilities of that first reading.
    const bool home = s.integer(QStringLiteral("MyDxccAdif")) == kOkRttyCzechia;
    ContestRules r = presets::digital();
    r.id = {.contestName = QStringLiteral("OK DX RTTY Contest"),
            .logTableAutoSaveName = home ? QStringLiteral("LogTable_OK_DX_RTTY_OK_Autosave")
                                         : QStringLiteral("LogTable_OK_DX_RTTY_Autosave"),
            .adifName = QStringLiteral("OK-DX-RTTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    // The zone goes in as fixed text read from the settings here, not looked up again for each QSO
    // by this rule.
    r.exchange.sent = SentSpec{.pieces = {{SentPieceKind::Literal, s.value(QStringLiteral("MyCqZone"))}}};
    const QStringList low{"80m", "40m"};
    const QStringList high{"20m", "15m", "10m"};
    // In each band group the row with the continent test stands before the one without, because
    // the second also matches QSOs on the own continent. A 40m QSO on the own continent fits rows
    // one and two and is meant to score 3, not 6; a 15m QSO with another continent fits the last
    // row alone and scores 2.
    r.points = PointRule{.rows = {{.match = {.sameContinent = true, .bands = low}, .p1 = 3},
                                  {.match = {.bands = low}, .p1 = 6},
                                  {.match = {.sameContinent = true, .bands = high}, .p1 = 1},
                                  {.match = {.bands = high}, .p1 = 2}}};
    Cand entity = Cand::entity();
    entity.maritimeNone = true;
    r.mult[0] = MultRule{.cand = entity, .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    // Slot 1 is filled for stations abroad only; the branch on home further down adapts the
    // statistics and tables to match.
    if (!home) {
        Cand czechCall{.kind = CandKind::Callsign, .entities = {kOkRttyCzechia}, .entityFilter = EntityFilter::Only};
        r.mult[1] = MultRule{.cand = czechCall, .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    }
    r.banners.newMulti[0] = QStringLiteral("*** New country %1 ***");
    r.banners.afterRx = BannerTexts::AfterRx::LikeTyping;
    r.suggest = {.source = SuggestRule::Source::LogFirst, .fallback = SuggestRule::Fallback::LookupZone};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("OK-DX-RTTY"),
                                  .multiNames = {QStringLiteral("country"), std::nullopt, std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{}, std::nullopt}};

    r.stats = StatsSources{};
    // Has to run before the home branch below, which edits the columns and rows of this layout.
    presets::digitalMultiplierStatistics(r, {"DXCC", "OK"}, StatSource::Log);
    r.tables[0] = presets::digitalTable(QStringLiteral("DXCC"), QsoColumn::M1, true);
    // The entry column is a seventh of the window beside five sixths (wider than the window, as it always was).
    r.tables[0]->entryDivisor = 7.0;
    if (home) {
        // No "OK" column: the rows keep cell 2 (always 0), the window skips it.
        StatLayout &l = r.statistics.layout;
        l.columns = {{QStringLiteral("Band"), 70}, {QStringLiteral("DXCC"), 60}, {QStringLiteral("OK"), 0, true},
                     {QStringLiteral("QSOs"), 60}, {QStringLiteral("Dupes"), 60}, {QStringLiteral("Total"), 57}};
        // The band label is no cell, so cells[1] belongs to column 2, the hidden "OK". Only the
        // "Total:" row is blanked; the others keep their count.
        for (StatRow &row : l.rows)
            if (row.label == QLatin1String("Total:"))
                row.cells[1] = StatCell{};
    } else {
        r.tables[1] = presets::digitalTable(QStringLiteral("OK"), QsoColumn::M2, true);
        r.tables[1]->order = TableOrder::Numeric;
    }
    r.cabrillo = std::optional<CabrilloSpec>(presets::digitalCabrillo());
    r.cabLists[size_t(CabHeader::Contest)] = {"OK_DX_RTTY"};
    r.cabLists[size_t(CabHeader::Category)] = {"SINGLE-OP ALL HIGH", "SINGLE-OP ALL LOW", "SINGLE-OP 10M",
                                                "SINGLE-OP 15M",      "SINGLE-OP 20M",     "SINGLE-OP 40M",
                                                "SINGLE-OP 80M",      "MULTI-OP",          "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"ASSISTED", "NON-ASSISTED"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW"};
    return r;
}

} // namespace tvk::contest
