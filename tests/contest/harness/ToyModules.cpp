/*
 * Builds the rule sets of small contest modules as plain ContestRules values and pairs the
 * consistent ones with short QSO sequences. Each rules() starts from toyCommon() and sets only
 * what its contest needs; the constructors hand that function to RuleDrivenModule, which works
 * from the result. Two further toys keep the per-band rules and change one hook each, so their
 * behaviour differs in code and not in rule data. consistentToyModules() lists the modules that
 * the invariants may run.
 */
#include "contest/harness/ToyModules.h"

#include "contest/engine/CabrilloWriter.h"

namespace tvk::test {

using namespace contest;
using namespace contest::engine;

namespace {

const QStringList kToyHfBands{"160m", "80m", "40m", "20m", "15m", "10m"};

// Drops the statistics sources and the Cabrillo part of the base preset, so a toy carries only
// gate, dupe key, points and multipliers unless it adds more.
ContestRules toyCommon()
{
    ContestRules r = presets::base();
    r.stats = StatsSources{};
    r.cabrillo = std::nullopt;
    return r;
}

} // namespace

ContestRules ToyPerBandContest::rules(const Settings &)
{
    ContestRules r = toyCommon();
    r.id = {.contestName = QStringLiteral("TOY-BAND"), .logTableAutoSaveName = QStringLiteral("ToyBand"),
            .adifName = QStringLiteral("TOY-BAND")};
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kToyHfBands;
    r.dupeKey = Key::callBand();
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .pieces = {{SentPieceKind::Serial, {}}}};
    // Row order matters: the last row has no match and would also fit a QSO that the rows above
    // describe. With the settings used below, K1ABC gets 3 and DL1XY, in the own entity, gets 1.
    r.points = PointRule{.rows = {{.match = {.sameContinent = false}, .p1 = 3},
                                  {.match = {.sameEntity = true}, .p1 = 1},
                                  {.p1 = 2}}};
    r.mult[0] = MultRule{.cand = Cand::wpxPrefix(), .scope = Scope::perBand()};
    r.banners.newMulti[0] = QStringLiteral("*** New prefix %1 ***");
    r.divergences = {{QStringLiteral("edit-repairs-both-groups"), QStringLiteral("an edit re-rates only the group the QSO joined"),
                      QStringLiteral("the old and the new group are both re-rated")}};
    return r;
}

ContestRules ToyWholeLogContest::rules(const Settings &)
{
    ContestRules r = toyCommon();
    r.id = {.contestName = QStringLiteral("TOY-LOG"), .logTableAutoSaveName = QStringLiteral("ToyLog"),
            .adifName = QStringLiteral("TOY-LOG")};
    r.gateOrder = GateOrder::GateFirst;
    r.gate.bands = kToyHfBands;
    r.gate.modes = {"CW", "SSB"};
    r.dupeKey = Key::callBandMode();
    r.points = PointRule::constant(1);
    r.mult[0] = MultRule{.cand = Cand::entity(), .scope = Scope::wholeLog()};
    // Zones compare as numbers, so a received "05" and a later "5" are one zone and bring one
    // credit; compared as text they would bring two.
    r.mult[1] = MultRule{.cand = Cand::zoneFrom(ExchangeColumn::Num1Rx, ZoneKind::Cq), .scope = Scope::wholeLog(),
                         .credit = {.equality = Equality::IntValue}};
    return r;
}

ContestRules ToyWindowContest::rules(const Settings &)
{
    ContestRules r = toyCommon();
    r.id = {.contestName = QStringLiteral("TOY-WINDOW"), .logTableAutoSaveName = QStringLiteral("ToyWindow")};
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    // In seconds, so two hours.
    r.window = TimeWindow::sliding(7200);
    r.points = PointRule{.rows = {{.p1 = 1, .p2 = 5}}, .setsP2 = true};
    r.mult[0] = MultRule{.cand = Cand::field(ExchangeColumn::Num1Rx),
                         .scope = Scope{.window = TimeWindow::sliding(7200)}};
    return r;
}

Banner ToyTypingStateContest::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // The base check runs first and sees the prefix as it came in; the mark is set afterwards and
    // stays in the caller's record, where rate() finds it.
    Banner b = ToyPerBandContest::checkForDxccWhileTyping(qso);
    qso.prefix = QStringLiteral("TYPED");
    return b;
}

// The same QSO is worth 10 after the typing check and 1 without it.
engine::Points ToyTypingStateContest::rate(const C_QsoClass &qso) const
{
    return {qso.prefix == QStringLiteral("TYPED") ? 10 : 1, 0};
}

void ToyNeverDupeContest::makePoints(C_QsoClass &qso) const
{
    // Has to come first, because it sets the dupe flag tested below. A repeat then leaves with the
    // flag cleared and 2 points, while a first QSO keeps its base points.
    ToyPerBandContest::makePoints(qso);
    if (qso.dupe) {
        qso.dupe = false;
        qso.points1 = 2;
    }
}

// Leaves dupeKey as toyCommon() returns it, and that gap is the point of this module.
ContestRules ToyMissingKeyContest::rules(const Settings &)
{
    ContestRules r = toyCommon();
    r.gateOrder = GateOrder::GateFirst;
    r.mult[0] = MultRule{.cand = Cand::entity()};
    return r;
}

std::vector<ToyModule> consistentToyModules()
{
    const std::vector<std::pair<QString, QString>> own{{QStringLiteral("MyDxccAdif"), QStringLiteral("230")},
                                                       {QStringLiteral("MyContinentX"), QStringLiteral("1")}};
    // The steps hold input only, no expected values. In the per-band case the second K1ABC is a
    // repeat, 40m makes the call new again, and 30m is outside the band gate.
    return {
        {"per band", toyFactory<ToyPerBandContest>(),
         {{.name = "per band log",
           .settings = own,
           .steps = {{.q = {.call = "K1ABC", .time = "10:00"}},
                     {.q = {.call = "K1ABC", .time = "10:01"}},
                     {.q = {.call = "K1ABC", .band = "40m", .time = "10:02"}},
                     {.q = {.call = "DL1XY", .time = "10:03"}},
                     {.q = {.call = "K2DEF", .band = "30m", .time = "10:04"}},
                     {.q = {.call = "VE3AA", .time = "10:05"}}}}}},
        {"whole log", toyFactory<ToyWholeLogContest>(),
         {{.name = "whole log",
           .settings = own,
           .steps = {{.q = {.call = "K1ABC", .time = "10:00", .rx = "05"}},
                     {.q = {.call = "K1ABC", .time = "10:01", .mode = "SSB", .rx = "5"}},
                     {.q = {.call = "K1ABC", .time = "10:02", .mode = "SSB", .rx = "5"}},
                     {.q = {.call = "JA1AA", .time = "10:03", .mode = "RTTY", .rx = "25"}},
                     {.q = {.call = "JA1AA", .time = "10:04", .rx = "25"}}}}}},
        {"window", toyFactory<ToyWindowContest>(),
         {{.name = "window",
           .settings = own,
           .steps = {{.q = {.call = "K1ABC", .time = "10:00", .rx = "ID"}},
                     {.q = {.call = "K1ABC", .time = "11:30", .rx = "ID"}},
                     {.q = {.call = "K1ABC", .time = "13:00", .rx = "ID"}},
                     {.q = {.call = "K2DEF", .time = "13:10", .rx = "ID"}}}}}},
    };
}

} // namespace tvk::test
