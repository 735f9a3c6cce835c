/*
 * Runs one contest for two sides with different points, multipliers and statistics. The
 * constructor works out the side once from the own entity and binds it into the rule builder, so
 * the rules and the live checks agree even if the setting changes later. sideRules() describes
 * what is scored on saving, while the check methods answer during typing with banners. The two
 * paths hold the band list and the ban on Romanian QSOs for the home side in separate places, so a
 * change to one has to be followed in the other.
 */
#include "contest/modules/national29/Contest_YODX.h"

#include "contest/engine/ListFiles.h"
#include "contest/engine/Predicates.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetFrame29.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

constexpr qint64 kYodxRomania = 275;
const QStringList kYodxBands = presets::sixContestBands();
// The multiplier windows leave out 160 m.
const QStringList kYodxTableBands = presets::fiveContestBands();

// This list feeds the help text alone. Received counties are checked against counties(), so
// editing the list file does not change what is accepted.
ListSpec yodxCountyList()
{
    return ListSpec{.name = QStringLiteral("YO-Counties"), .help = HelpFormat::RawFile, .failure = ListFailureAnswer::Error};
}


bool yodxOnBand(const C_QsoClass &qso) { return kYodxBands.contains(qso.band); }

} // namespace

const QStringList &Contest_YODX::counties()
{
    static const QStringList codes{"AR", "CS", "HD", "TM", "BU", "IF", "CT", "BR", "GL", "TL", "VN", "AB", "BH", "BN",
                                   "CJ", "SM", "SJ", "MM", "BV", "CV", "HR", "MS", "SB", "AG", "DJ", "GJ", "MH", "OT",
                                   "VL", "BC", "BT", "IS", "NT", "SV", "VS", "BZ", "CL", "DB", "GR", "IL", "PH", "TR"};
    return codes;
}

bool Contest_YODX::isHomeSide(const Settings &s) { return s.integer(QStringLiteral("MyDxccAdif")) == kYodxRomania; }

// The side, and with it the statistics rows and the offered windows, stays
// the one of the settings the module was made with.
Contest_YODX::Contest_YODX(const ModuleContext &ctx)
    : RuleDrivenModule(ctx, [home = isHomeSide(ctx.settings)](const Settings &s) { return sideRules(s, home); }),
      m_home(isHomeSide(ctx.settings))
{
}

// Works out the side afresh from the given settings, unlike the builder inside a module, which
// keeps the side it was made with.
ContestRules Contest_YODX::rules(const Settings &settings) { return sideRules(settings, isHomeSide(settings)); }

// The side comes from the argument alone; the settings are not read, so they cannot contradict the
// side fixed by the constructor.
ContestRules Contest_YODX::sideRules(const Settings &, bool home)
{
    ContestRules r = presets::frame29();
    r.id.contestName = QStringLiteral("YO DX HF Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_UADX_Autosave");
    r.id.adifName = QStringLiteral("YODXC");
    r.caps.supportsShowAllMulti1 = !home;
    if (!home)
        r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .pieces = {{SentPieceKind::Serial, {}}}};
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = kYodxBands;
    r.dupeKey = Key::callBandMode();
    // Stands first in both tables, so a call ending in /MM gets 4 points before its entity or
    // continent is looked at.
    const PointRow maritime{.match = {.callSuffixes = {"/MM"}}, .p1 = 4};
    // The order of the rows decides. At home the Romania row must precede the continent row, or a
    // Romanian station would earn 4 instead of 0. On the foreign side it must precede the
    // other-continent row, or a Japanese station would get 4 instead of 8 for Romania. A German
    // station gets 8 for Romania, 4 for Japan, 1 for Germany and 2 for France.
    if (home)
        r.points.rows = {maritime,
                         {.match = {.entities = {kYodxRomania}}, .p1 = 0},
                         {.match = {.sameContinent = true}, .p1 = 4},
                         {.p1 = 8}};
    else
        r.points.rows = {maritime,
                         {.match = {.entities = {kYodxRomania}}, .p1 = 8},
                         {.match = {.sameContinent = false}, .p1 = 4},
                         {.match = {.sameEntity = true}, .p1 = 1},
                         {.p1 = 2}};
    Cand country = Cand::entity();
    // Romania is no country multiplier; for foreign stations its QSOs count through the county
    // slot instead.
    country.entities = {kYodxRomania};
    country.entityFilter = EntityFilter::Except;
    r.mult[0] = MultRule{.cand = country, .scope = Scope::perBand()};
    Cand county = Cand::field(ExchangeColumn::Num1Rx);
    county.entities = {kYodxRomania};
    county.entityFilter = EntityFilter::Only;
    if (!home)
        r.mult[1] = MultRule{.cand = county, .scope = Scope::perBand()};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst, .onlyEntities = {kYodxRomania}};
    r.stats = StatsSources{};
    using C = StatCell;
    // Each list of cells must follow the headings after Band, one cell for each. The foreign table
    // has County in place of Dupes, but its Total counts with DupeFilter::Any, so repeats are
    // still in it.
    if (home)
        presets::frame29Statistics(
            r, {{"Band", 60}, {"DXCC", 50}, {"CW", 50}, {"SSB", 50}, {"Dupes", 50}, {"Total", 48}}, kYodxBands,
            {presets::creditedAny(0), presets::frame29ModeCount("CW"),
             presets::frame29ModeCount("SSB"), C::count(DupeFilter::Dupe),
             C::count(DupeFilter::Any)},
            std::vector<C>{C::distinctCredits(0), C{}, C{}, C{}, C{}});
    else
        presets::frame29Statistics(
            r, {{"Band", 60}, {"DXCC", 50}, {"County", 50}, {"CW", 50}, {"SSB", 50}, {"Total", 48}}, kYodxBands,
            {presets::creditedAny(0), presets::creditedAny(1), presets::frame29ModeCount("CW"), presets::frame29ModeCount("SSB"),
             C::count(DupeFilter::Any)},
            std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    // Credits on 160 m count in the score and the statistics but have no column in these windows.
    r.tables[0] = presets::frame29Table(QStringLiteral("DXCC"), QsoColumn::M1, kYodxTableBands);
    // The county window lists the non-empty counties of the log in text order.
    r.tables[1] = presets::frame29Table(QStringLiteral("Cnty"), QsoColumn::M2, kYodxTableBands);
    // The county table is defined for both sides but offered to foreign stations only, as the home
    // side has no second multiplier.
    r.offerTable[1] = !home;
    r.cabrillo = std::optional<CabrilloSpec>(presets::frame29Cabrillo(presets::Frame29Layout::B));
    r.cabLists[size_t(CabHeader::Contest)] = {"YODXC"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "ROOKIE"};
    r.divergences = {{QStringLiteral("sql-semantics"), QStringLiteral("the county window lists values greater than 0"),
                      QStringLiteral("every non-empty county, in text order")}};
    return r;
}

// Stations outside Romania pass with any text. A Romanian one needs an exact code: CJ passes,
// while cj or an empty text fails.
bool Contest_YODX::m1IsValidForQso(C_QsoClass &qso)
{
    return qso.adif != kYodxRomania || counties().contains(qso.numAllRx);
}

Banner Contest_YODX::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // The candidate has to be set before the search for a new country below. For Romania or an
    // unresolved entity pm1 keeps what it held.
    if (qso.adif >= 1 && qso.adif != kYodxRomania)
        qso.pm1 = qso.dxcc;
    if (yodxOnBand(qso) && m_home && qso.adif == kYodxRomania)
        return {QStringLiteral("*** QSO to YO not allowed ***"), Colour::Red};
    return frame29::newCountryOnBand(*context().store, qso, yodxOnBand(qso), QStringLiteral("*** New DXCC %1 ***"));
}

BannerReply Contest_YODX::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    // The band test comes before the Romania test, so a home station off the contest bands is told
    // about the band first.
    if (!yodxOnBand(qso))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (m_home && qso.adif == kYodxRomania)
        return Banner{QStringLiteral("*** QSO to YO not allowed ***"), Colour::Red};
    // The columns band and mode match the dupe key callBandMode(); a change to that key needs the
    // same change here.
    return national::callBanner(*context().store, qso, true, {QStringLiteral("band"), QStringLiteral("mode")});
}

// The guards follow the multiplier rule: the home side has no county slot, and a station outside
// Romania or a QSO off the bands gives no county.
BannerReply Contest_YODX::checkAfterNumRx(C_QsoClass &qso)
{
    // The county candidate as the save makes it.
    if (m_home || qso.adif != kYodxRomania || !yodxOnBand(qso) || qso.numAllRx.isEmpty())
        return std::nullopt;
    return frame29::neededOnBand(*context().store, QStringLiteral("m2"), qso.numAllRx, qso,
                                 QStringLiteral("*** Needed County ***"));
}

std::optional<QString> Contest_YODX::help_AllMultis_1() const
{
    // The home side, or a module without resources, gets the word Error as its text, not an empty
    // reply. Otherwise the file is loaded at each call.
    if (m_home || !context().resources)
        return QStringLiteral("Error");
    return listHelpText(yodxCountyList(), loadCodeList(*context().resources, yodxCountyList()));
}

} // namespace tvk::contest
