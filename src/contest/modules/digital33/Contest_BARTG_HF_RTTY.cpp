#include "contest/modules/digital33/Contest_BARTG_HF_RTTY.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/modules/core/PresetDigital.h"

namespace tvk::contest {

using namespace engine;

ContestRules Contest_BARTG_HF_RTTY::rules(const Settings &)
{
    ContestRules r = presets::digital();
    // The Sprint's contest name, kept: the multiplier windows are saved under it.
    r.id = {.contestName = QStringLiteral("BARTG Sprint Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_BARTG_HF_Autosave"),
            .adifName = QStringLiteral("BARTG-RTTY"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.caps.allowSpacesRx = true;
    r.caps.allowSpacesTx = true;
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    presets::digitalScoreRttyOnly(r, QStringLiteral("*** RTTY QSO only ***"), true, false);

    // The window puts the time in place of "<Time>" when it sends the
    // exchange; serial and time are the first and last word both ways (a
    // part an edit no longer gives is cleared).
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log,
                               .serialWidth = 3,
                               .pieces = {{SentPieceKind::Serial, {}}, {SentPieceKind::Literal, QStringLiteral(" <Time>")}}};
    r.exchange.splitTx.form = SplitForm::FirstLast;
    r.exchange.splitRx.form = SplitForm::FirstLast;
    r.points = PointRule::constant(1);

    presets::digitalEntityAndArea(r, Scope::wholeLog());
    Cand continent{.kind = CandKind::Continent, .modes = presets::digitalRttyOnly(), .resolvedOnly = true};
    // Every continent is credited; at most six count in the score.
    r.mult[2] = MultRule{.cand = continent, .scope = Scope::wholeLog(), .credit = presets::digitalCredit(6)};
    r.banners.newMulti = {QStringLiteral("*** New DXCC %1 ***"), QStringLiteral("*** New Area %1 ***"), QString()};
    // While typing, a station of the four area countries is announced by its area only.
    Cand typedEntity = r.mult[0]->cand;
    typedEntity.entities = presets::digitalAreaEntities();
    typedEntity.entityFilter = EntityFilter::Except;
    r.banners.typingCands[0] = typedEntity;
    r.banners.typingCands[2] = Cand{};

    r.score.weights = {1, 1, 0};
    r.score.claim = ClaimForm::ProductWithThird;
    r.score.claimOperation = true;
    r.score.lines = {{QStringLiteral("%lu QSOs x %lu multipliers x %lu continents"),
                      {{ScoreValue::Points, NumberStyle::Plain},
                       {ScoreValue::Multipliers, NumberStyle::Plain},
                       {ScoreValue::Mult3, NumberStyle::Plain}}},
                     {QStringLiteral("= %@ total points"), {{ScoreValue::Total, NumberStyle::Grouped}}}};
    // The board's second count is the continents uncapped.
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("BARTG-RTTY"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("zone"), std::nullopt},
                                  .counts = {std::vector<int>{0, 1}, std::vector<int>{2}, std::nullopt}};

    // QSOs, dupes and total per band; "Sum:" keeps its last two cells at 0;
    // "DXCC:" and "Area:" count the credits in the given list.
    using C = StatCell;
    r.stats = StatsSources{};
    C zero = C::sumOf({});
    presets::digitalStatistics(r,
                               {{QStringLiteral("Band"), 80}, {QStringLiteral("QSOs"), 75},
                                {QStringLiteral("Dupes"), 75}, {QStringLiteral("Total"), 78}},
                               {C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 1}, {-1, 2}})},
                               {presets::digitalRow(QStringLiteral("Sum:"), {C::columnSum(), C::columnSum(),
                                                                             C::columnSum(), zero, zero}),
                                presets::digitalRow(QStringLiteral("DXCC:"), {presets::digitalCredited(0), C{}, C{}, C{}}),
                                presets::digitalRow(QStringLiteral("Area:"), {presets::digitalCredited(1), C{}, C{}, C{}})});
    r.tables[0] = presets::digitalTable(QStringLiteral("DXCC"), QsoColumn::M1, false);
    r.tables[1] = presets::digitalTable(QStringLiteral("Area"), QsoColumn::M2, false);
    r.tables[2] = presets::digitalTable(QStringLiteral("Continent"), QsoColumn::M3, false);

    CabField sentTime = cabField(CabSource::Num2Tx, 57);
    sentTime.trailingBlank = true;
    CabrilloSpec line;
    line.modes = standardCabrilloModes();
    line.fields = {cabField(CabSource::OwnCall, 44),  cabField(CabSource::RstTx, 48),  cabField(CabSource::Num1Tx, 53),
                   sentTime,                          cabField(CabSource::Callsign, 72), cabField(CabSource::RstRx, 76),
                   cabField(CabSource::Num1Rx, 81), cabField(CabSource::Num2Rx, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLists[size_t(CabHeader::Contest)] = {"BARTG-RTTY"};
    r.divergences = {{QStringLiteral("cleared-exchange-part"),
                      QStringLiteral("an exchange of one word leaves the time part as it was"),
                      QStringLiteral("an exchange of one word clears the time part")}};
    return r;
}

} // namespace tvk::contest
