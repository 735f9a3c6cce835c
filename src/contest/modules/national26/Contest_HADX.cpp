/*
 * Holds the HA-DX rules for a station on either side, plus the helpers shared with the two
 * one-sided modules. The rule set starts from the common part, then adds points, multipliers,
 * statistics and tables for this class. Slot 0 (pm1, column M1) carries the country and slot 1
 * (pm2, column M2) the Hungarian county, and the banners, score board and tables rely on that
 * order. The banner checks set the candidate themselves and then ask the base class whether it is
 * new.
 */
#include "contest/modules/national26/Contest_HADX.h"

#include "contest/engine/CreditEngine.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/engine/Predicates.h"
#include "contest/framework/CountryResolver.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace hadx {

const QStringList &counties()
{
    // Built once on the first call and handed out by reference; the exchange checks compare
    // against these codes in upper case.
    static const QStringList codes{"BA", "BE", "BN", "BO", "BP", "CS", "FE", "GY", "HB", "HE",
                                   "KO", "NG", "PE", "SA", "SO", "SZ", "TO", "VA", "VE", "ZA"};
    return codes;
}

const QStringList &bands()
{
    static const QStringList list = presets::sixContestBands();
    return list;
}

// The caller still has to set points, multipliers, score board and tables, and the statistics
// columns, which differ between the modules.
ContestRules commonRules(const QString &autoSaveName, const QStringList &bandList)
{
    ContestRules r = presets::national();
    // The multiplier windows share their saved frames with the SPDX modules.
    r.id.contestName = QStringLiteral("SPDX");
    r.id.logTableAutoSaveName = autoSaveName;
    r.id.adifName = QStringLiteral("HA-DX");
    r.id.ops.insert(Op::Multi1Columns).insert(Op::SbName).insert(Op::SbName2).insert(Op::SbMultiNames).insert(
        Op::SbMultiCounts);
    r.caps.supportsShowAllMulti1 = true;
    r.banners.dupe = QStringLiteral("*** DUPE station ***");
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = bands();
    r.dupeKey = Key::callBandMode();
    // Clears the statistics sources of the preset; each module fills in its own afterwards.
    r.stats = StatsSources{};
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo());
    r.cabLists[size_t(CabHeader::Contest)] = {"HA-DX"};
    r.cabLists[size_t(CabHeader::Operator)] = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = bandList;
    r.cabLists[size_t(CabHeader::Power)] = {"HIGH", "LOW", "QRP"};
    r.cabLists[size_t(CabHeader::Transmitter)] = {"ONE", "TWO", "UNLIMITED"};
    return r;
}

bool countyOrNumberValid(const C_QsoClass &qso)
{
    // "001" passes as a number from anyone. From Hungary "BP" passes as a county, while "000" is
    // neither and fails; from elsewhere any text passes.
    if (integerOfText(qso.numAllRx) > 0)
        return true;
    return qso.adif != kHungary || counties().contains(qso.numAllRx);
}

QString countyCodesHelp()
{
    QString out;
    for (const QString &c : counties())
        out += c + u'\n';
    return out;
}

// The order matters: the maritime-mobile test comes before every lookup, and a WAE country wins
// over the entity prefix. hungaryCounts filters just the last step, the entity prefix.
QString bannerCountry(const ModuleContext &ctx, const C_QsoClass &qso, bool isFullCall, bool hungaryCounts)
{
    if (qso.callsign.endsWith(QLatin1String("/MM")))
        return noValue();
    // Without a country resolver the WAE part is skipped and the entity prefix decides.
    const QString wae = ctx.countries ? ctx.countries->getWaeCountry(qso.callsign, false, isFullCall) : QString();
    if (!wae.isEmpty())
        return wae;
    // An entity number below 1 or an empty prefix gives no country.
    if (qso.adif >= 1 && !qso.dxcc.isEmpty() && (hungaryCounts || qso.adif != kHungary))
        return qso.dxcc;
    return noValue();
}

} // namespace hadx

namespace {

// Country and county columns, then CW, SSB and everything on the band
// (dupes included, other modes left out, as the contest counts them).
void hadxStatistics(ContestRules &r)
{
    using C = StatCell;
    C cw = C::count();
    cw.modes = {"CW"};
    C ssb = C::count();
    ssb.modes = {"SSB"};
    // References 3 and 4 are the CW and SSB columns, counted from Band as 0. The cell adds them to
    // its own count of dupes: 40 CW, 25 SSB and 3 dupes show 68. Moving a column means changing
    // these numbers.
    C total = C::count(DupeFilter::Dupe);
    total.refs = {{-1, 3}, {-1, 4}};
    presets::nationalStatistics(r, {{"Band", 60}, {"DXCC", 50}, {"County", 50}, {"CW", 50}, {"SSB", 50}, {"Total", 48}},
                                presets::bandRows(hadx::bands()),
                                {presets::creditedAny(0), presets::creditedAny(1), cw, ssb, total},
                                std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
}

} // namespace

Contest_HADX::Contest_HADX(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    // The file serves the help text alone; the county check uses the built-in list, so it works
    // without resources.
    if (ctx.resources)
        m_help = loadCodeList(*ctx.resources, countyHelpList());
}

ListSpec Contest_HADX::countyHelpList()
{
    return ListSpec{.name = QStringLiteral("HA_Counties"), .help = HelpFormat::RawFile, .failure = ListFailureAnswer::Nil};
}

ContestRules Contest_HADX::rules(const Settings &s)
{
    const bool meIsHA = s.integer(QStringLiteral("MyDxccAdif")) == hadx::kHungary;
    ContestRules r = hadx::commonRules(QStringLiteral("LogTable_ARRL_10m_dx_Autosave"),
                                       {"ALL", "SO3BAND", "160M", "80M", "40M", "20M", "15M", "10M"});
    r.id.ops.insert(Op::Multi2Columns);
    r.banners.dupe = QStringLiteral("*** DUPE ***");
    // A Hungarian station keeps the sent exchange of the preset; everyone else sends the serial.
    if (!meIsHA)
        r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    // The Hungarian row has to come first, since Hungary also matches the own continent for a
    // European station. From Germany a Hungarian station gives 10, a French one 2 and a Japanese
    // one 5; the last row has no condition and takes the rest.
    r.points = PointRule{.rows = {{.match = {.entities = {hadx::kHungary}}, .p1 = 10},
                                  {.match = {.sameContinent = true}, .p1 = 2},
                                  {.p1 = 5}}};
    // The country of a non-Hungarian station; a maritime-mobile call keeps
    // its country at save (only the banners clear it).
    Cand country{.kind = CandKind::WaeOrEntity};
    // The entity filter keeps a serial received from another country from becoming a county.
    Cand county = Cand::field(ExchangeColumn::Num1Rx);
    county.entities = {hadx::kHungary};
    county.entityFilter = EntityFilter::Only;
    r.mult[0] = MultRule{.cand = country, .scope = Scope::perBand()};
    r.mult[1] = MultRule{.cand = county, .scope = Scope::perBand()};
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst,
                            .fallback = SuggestRule::Fallback::Empty,
                            .onlyEntities = {hadx::kHungary}};
    r.scoreBoard = ScoreBoardRule{.contestName = QStringLiteral("HA-DX"),
                                  .multiNames = {QStringLiteral("country"), QStringLiteral("state"), std::nullopt},
                                  .counts = {std::vector<int>{0}, std::vector<int>{1}, std::nullopt}};
    hadxStatistics(r);
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, hadx::bands(), 7);
    r.tables[1] = TableSpec::perBand(QStringLiteral("County"), QsoColumn::M2, hadx::bands(), 7);
    r.divergences = {{QStringLiteral("per-site-differences"), QStringLiteral("a maritime-mobile call gives no country multiplier"),
                      QStringLiteral("the stored QSO gets its country as the split gives it; only the banners clear it")}};
    return r;
}

// The country rule has no entity filter, so the base class gives Hungarian stations a country as
// well, and it has to be removed after that call.
void Contest_HADX::candidates(C_QsoClass &qso, Site site) const
{
    RuleDrivenModule::candidates(qso, site);
    // A Hungarian station gives its county, never a country.
    if (qso.adif == hadx::kHungary)
        qso.pm1 = noValue();
}

bool Contest_HADX::m1IsValidForQso(C_QsoClass &qso)
{
    // Stricter than countyOrNumberValid: a Hungarian station must give one of the twenty codes, so
    // "001" from Hungary is not valid here.
    return qso.adif != hadx::kHungary || hadx::counties().contains(qso.numAllRx);
}

std::optional<QString> Contest_HADX::help_AllMultis_1() const { return listHelpText(countyHelpList(), m_help); }

Banner Contest_HADX::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // The call may still be incomplete, so the country lookup is told it is not a full call. The
    // candidate is set before the banner asks for it.
    qso.pm1 = hadx::bannerCountry(context(), qso, false, false);
    if (!onContestBand(qso.band)) {
        // Off the contest bands no country candidate may stay in the record.
        qso.pm1 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    return newMultiplierBanner(0, qso, QStringLiteral("*** New DXCC %1 ***")).value_or(Banner{});
}

BannerReply Contest_HADX::checkAfterNumRx(C_QsoClass &qso)
{
    if (qso.numAllRx.isEmpty() || qso.adif != hadx::kHungary)
        return Banner{};
    // The county is tried on a copy, so the check leaves the candidates of the caller's record as
    // they were.
    C_QsoClass probe = qso.copy();
    probe.pm2 = qso.numAllRx;
    return newMultiplierBanner(1, probe, QStringLiteral("*** New County ***")).value_or(Banner{});
}

BannerReply Contest_HADX::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    // Here the call is complete, unlike in the check while typing, so the lookup may treat it as a
    // full call.
    qso.pm1 = hadx::bannerCountry(context(), qso, true, false);
    if (!onContestBand(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE ***"));
}

} // namespace tvk::contest
