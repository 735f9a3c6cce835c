/*
 * Runs one contest for two sides, with the multiplier values made by the module itself. rules()
 * sets points, scopes and tables with empty candidates, and candidates() fills pm1 with the
 * country and pm2 with the district, which the engine then credits per band. The check methods use
 * the same values to show banners before the save. The district list is loaded once in the
 * constructor and serves both validation and help.
 */
#include "contest/modules/national29/Contest_YUDX.h"

#include "contest/engine/Predicates.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetFrame29.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

constexpr qint64 kYudxSerbia = 296;
const QStringList kYudxBands = presets::fiveContestBands();

ListSpec yudxDistricts()
{
    return ListSpec{.name = QStringLiteral("YU_Counties"), .help = HelpFormat::CodeTwoBlanksName};
}

} // namespace

bool Contest_YUDX::isHomeSide(const Settings &s) { return s.integer(QStringLiteral("MyDxccAdif")) == kYudxSerbia; }

// The table name differs by side, so it is stored here: a later change of the own entity would
// otherwise point an open log at the other side's name. Without resources the district list stays
// as default-constructed.
Contest_YUDX::Contest_YUDX(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    m_logTableName = rules(ctx.settings).id.logTableAutoSaveName;
    if (ctx.resources)
        m_districts = loadCodeList(*ctx.resources, yudxDistricts());
}

ContestRules Contest_YUDX::rules(const Settings &s)
{
    const bool home = isHomeSide(s);
    ContestRules r = presets::frame29();
    r.id.contestName = QStringLiteral("YUDX");
    r.id.logTableAutoSaveName =
        home ? QStringLiteral("LogTable_WPX_Autosave") : QStringLiteral("LogTable_ARRL_10m_dx_Autosave");
    r.id.adifName = QStringLiteral("YUDXC");
    r.id.ops.insert(Op::SbName).insert(Op::SbName2).insert(Op::SbMultiNames).insert(Op::SbMultiCounts);
    r.caps.supportsShowAllMulti1 = true;
    // The counts name multiplier slots: country is slot 0 and state is slot 1, which stays unset
    // on the home side.
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("YU-DX"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};
    if (!home)
        r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .pieces = {{SentPieceKind::Serial, {}}}};
    // The band is not looked at for points: no band gate (candidates need a
    // contest band, see candidates()).
    r.gateOrder = GateOrder::DupeFirst;
    // Mode is not part of the key, so the same station in CW and then SSB on one band is a dupe.
    r.dupeKey = Key::callBand();
    // The first matching row counts, so on the foreign side Serbia must stand before the continent
    // row: a Japanese station gets 10 for Serbia, not 4. The same station gets 1 for Japan, 4 for
    // Germany and 2 for another Asian country.
    if (home)
        r.points.rows = {{.match = {.entities = {kYudxSerbia}}, .p1 = 1},
                         {.match = {.sameEntity = true}, .p1 = 1},
                         {.match = {.sameContinent = false}, .p1 = 4},
                         {.p1 = 2}};
    else
        r.points.rows = {{.match = {.sameEntity = true}, .p1 = 1},
                         {.match = {.entities = {kYudxSerbia}}, .p1 = 10},
                         {.match = {.sameContinent = false}, .p1 = 4},
                         {.p1 = 2}};
    // The empty Cand leaves the value to candidates(); the rule adds just the scope.
    r.mult[0] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    if (!home)
        r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .onlyEntities = {kYudxSerbia}};
    r.stats = StatsSources{};
    using C = StatCell;
    const C countries = presets::creditedAny(0);
    // Total adds QSOs and Dupes, so 30 and 2 show 32. Counted from Band as 0, these are columns 2
    // and 4 at home but 3 and 4 for foreign stations, where Cnty pushes QSOs one to the right.
    if (home)
        presets::frame29Statistics(
            r, {{"Band", 60}, {"DXCC", 50}, {"QSOs", 50}, {"Points", 50}, {"Dupes", 50}, {"Total", 48}}, kYudxBands,
            {countries, C::count(), C::points1(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 2}, {-1, 4}})},
            std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}, C{}});
    else
        presets::frame29Statistics(
            r, {{"Band", 60}, {"DXCC", 50}, {"Cnty", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}}, kYudxBands,
            {countries, presets::creditedAny(1), C::count(), C::count(DupeFilter::Dupe), C::sumOf({{-1, 3}, {-1, 4}})},
            std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.tables[0] = presets::frame29Table(QStringLiteral("DXCC"), QsoColumn::M1, kYudxBands);
    if (!home)
        r.tables[1] = presets::frame29Table(QStringLiteral("Cnty"), QsoColumn::M2, kYudxBands);
    r.cabrillo = std::optional<CabrilloSpec>(presets::frame29Cabrillo(presets::Frame29Layout::B));
    r.cabLists[size_t(CabHeader::Contest)] = {"YUDX"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE"};
    return r;
}

// Reads the settings at each call, unlike the stored table name.
bool Contest_YUDX::homeSide() const { return isHomeSide(settings()); }

void Contest_YUDX::candidates(C_QsoClass &qso, Site) const
{
    // All three are cleared first, so an early return leaves no candidate from an earlier call or
    // an earlier band.
    qso.pm1 = qso.pm2 = qso.pm3 = noValue();
    if (!kYudxBands.contains(qso.band))
        return;
    if (qso.adif >= 1)
        qso.pm1 = qso.dxcc;
    // For a foreign station a Serbian QSO gives two candidates, the country in pm1 and the
    // district in pm2. The home side gets the country alone.
    if (!homeSide() && qso.adif == kYudxSerbia)
        qso.pm2 = qso.num1Rx;
}

// The district is checked on both sides, although it is a multiplier only for foreign stations.
// Other entities pass with any text.
bool Contest_YUDX::m1IsValidForQso(C_QsoClass &qso)
{
    return qso.adif != kYudxSerbia || m_districts.admits(qso.numAllRx);
}

Banner Contest_YUDX::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // A single character is too little to judge, so not even the band warning appears yet.
    if (qso.callsign.size() < 2)
        return {};
    if (!kYudxBands.contains(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (qso.adif < 1)
        return {};
    // Set here because the search and the banner text below both use it.
    qso.pm1 = qso.dxcc;
    return national::newUnlessHeld(*context().store, QStringLiteral("m1"), qso.pm1, qso, true,
                                   QStringLiteral("*** New country %1 ***").arg(qso.pm1));
}

BannerReply Contest_YUDX::checkForCallsign(C_QsoClass &qso)
{
    // The single column band matches the dupe key callBand(); adding mode here would let a repeat
    // in the other mode pass unnoticed.
    return national::callBanner(*context().store, qso, kYudxBands.contains(qso.band), {QStringLiteral("band")});
}

BannerReply Contest_YUDX::checkAfterNumRx(C_QsoClass &qso)
{
    // These cases, and a number shorter than two characters, answer with an empty banner rather
    // than with no reply.
    if (homeSide() || qso.adif != kYudxSerbia || qso.numAllRx.size() < 2)
        return Banner{};
    return national::newUnlessHeld(*context().store, QStringLiteral("m2"), qso.numAllRx, qso, true,
                                   QStringLiteral("*** New multiplier ***"));
}

std::optional<QString> Contest_YUDX::help_AllMultis_1() const { return listHelpText(yudxDistricts(), m_districts); }

} // namespace tvk::contest
