/*
 * Runs a CW contest with Spanish stations in which each QSO can bring two multipliers per band:
 * the province received and the district read from the call. The engine's rules supply the
 * province and the points, while candidates() removes the own province and adds the district
 * through districtOf(). The banners follow the operator's typing: the district is announced from
 * the call, the province once the exchange is in. The province codes for checking are built in;
 * the loaded list serves only the help text.
 */
#include "contest/modules/national25/Contest_CNCW.h"

#include "contest/engine/CreditEngine.h"
#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/Resources.h"
#include "contest/modules/core/PresetNational.h"

namespace tvk::contest {

using namespace engine;

namespace {

// The entities that count as Spanish. The points rule, the province multiplier and isSpanish()
// share this list, so a change alters all of them together.
const QList<qint64> kCncwSpain{281, 21, 29, 32};

} // namespace

// Built once, on the first call, and then handed out by reference. One-letter and two-letter codes
// stand side by side, so a length test cannot replace the lookup.
const QStringList &Contest_CNCW::provinces()
{
    static const QStringList codes{"AV", "BU", "C",  "LE", "LO", "LU", "O",  "OU", "P",  "PO", "S",  "SA", "SG", "SO",
                                   "VA", "ZA", "BI", "HU", "NA", "SS", "TE", "VI", "Z",  "B",  "GI", "L",  "T",  "BA",
                                   "CC", "CR", "CU", "GU", "M",  "TO", "A",  "AB", "CS", "MU", "V",  "IB", "AL", "CA",
                                   "CO", "GR", "H",  "J",  "MA", "SE", "GC", "TF", "CE", "ML", "HQ"};
    return codes;
}

bool Contest_CNCW::isSpanish(const C_QsoClass &qso) { return kCncwSpain.contains(qso.adif); }

// Describes the help file only; the codes accepted from the operator come from provinces().
ListSpec Contest_CNCW::provinceHelpList()
{
    return ListSpec{.name = QStringLiteral("EA-Provinces_2"), .help = HelpFormat::RawFile, .failure = ListFailureAnswer::Error};
}

Contest_CNCW::Contest_CNCW(const ModuleContext &ctx) : RuleDrivenModule(ctx, &rules)
{
    if (ctx.resources)
        m_help = loadCodeList(*ctx.resources, provinceHelpList());
}

ContestRules Contest_CNCW::rules(const Settings &)
{
    ContestRules r = presets::national();
    r.id.contestName = QStringLiteral("National CW Contest");
    r.id.logTableAutoSaveName = QStringLiteral("LogTable_CNCW_Autosave");
    r.id.adifName = QStringLiteral("CNCW");
    r.id.ops.insert(Op::Multi1Columns).insert(Op::Multi2Columns).insert(Op::ShowAlertAfterStart);
    r.caps.supportsShowAllMulti1 = true;
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = presets::fiveContestBands();
    r.gate.modes = {"CW"};
    r.dupeKey = Key::callBandMode();
    // The dupe period the operator chose in the contest preferences: the
    // whole log, after the reset date, or never; read at every test and
    // honoured by edits, deletes and the recount alike.
    r.window = TimeWindow::operatorPolicy(QStringLiteral("C_DupeCheckMode"), QStringLiteral("C_DupeResetDate"), QString());
    // This is the only row, so one point is tied to the Spanish entities and no other contact has
    // a points rule.
    r.points = PointRule{.rows = {{.match = {.entities = kCncwSpain}, .p1 = 1}}};
    // The province is taken from the received exchange, and only for Spanish entities in CW; other
    // contacts give no candidate.
    Cand province = Cand::field(ExchangeColumn::Num1Rx);
    province.entities = kCncwSpain;
    province.entityFilter = EntityFilter::Only;
    province.modes = {"CW"};
    r.mult[0] = MultRule{.cand = province, .scope = Scope::perBand()};
    // The district comes from the candidates hook; the kind only names it.
    r.mult[1] = MultRule{.cand = Cand{}, .scope = Scope::perBand()};
    // The call check: the band refusal, then dupe or needed.
    r.banners.refusals.enabled = true;
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst};
    r.startAlert = Alert{QStringLiteral("Please note:"),
                         QStringLiteral("Reset the dupe check in the Contest Preferences --> General!")};
    r.stats = StatsSources{};
    using C = StatCell;
    // With "Band" as column 0, "Total" adds columns 3 and 4, QSOs and Dupes: 30 and 1 give 31. The
    // provinces and districts in columns 1 and 2 stay out of it.
    presets::nationalStatistics(r, {{"Band", 60}, {"Prov.", 50}, {"Distr.", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", 48}},
                                presets::bandRows(presets::fiveContestBands()),
                                {presets::creditedAny(0), presets::creditedAny(1), C::count(), C::count(DupeFilter::Dupe),
                                 C::sumOf({{-1, 3}, {-1, 4}})},
                                std::vector<C>{C::distinctCredits(0), C::distinctCredits(1), C{}, C{}, C{}});
    r.tables[0] = TableSpec::perBand(QStringLiteral("Provinces"), QsoColumn::M1, presets::fiveContestBands(), 6);
    // The district table keeps the title the contest window has always shown.
    r.tables[1] = TableSpec::perBand(QStringLiteral("Prov."), QsoColumn::M2, presets::fiveContestBands(), 6);
    r.cabrillo = std::optional<CabrilloSpec>(presets::nationalCabrillo());
    r.cabrilloVersion = QStringLiteral("2.0");
    r.cabLists[size_t(CabHeader::Contest)] = {"CNCW"};
    r.cabLists[size_t(CabHeader::Category)] = {"SINGLE-OP ALL HIGH", "SINGLE-OP ALL LOW", "SINGLE-OP ALL QRP", "SINGLE-80",
                                               "SINGLE-40", "SINGLE-20", "SINGLE-15", "SINGLE-10", "MULTI-MULTI ALL",
                                               "CHECKLOG"};
    r.cabLists[size_t(CabHeader::Mode)] = {"CW", "SSB"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"Do not use", "YOUTH"};
    r.divergences = {
        {QStringLiteral("live-key-recount"),
         QStringLiteral("edits and deletes group by call and band, the recount ignores the dupe period"),
         QStringLiteral("every road uses call, band and mode within the operator's dupe period")},
        {QStringLiteral("owning-helpers"), QStringLiteral("the district from the record's stored call area"),
         QStringLiteral("the district from the call by the resolver's call-area rule")},
    };
    return r;
}

// With the own call in area 4, a call in area 5 gives "EA5" and one in area 4 gives no value. The
// result is always written with "EA", so other Spanish prefixes in the same area share one
// district.
QString Contest_CNCW::districtOf(const QString &call) const
{
    if (!context().countries)
        return noValue();
    const int area = callAreaOf(*context().countries, call);
    const int own = callAreaOf(*context().countries, settings().value(QStringLiteral("MyCallsign")));
    // A negative area means that none was found. If only the own area is unknown, it equals no
    // valid area and every district counts.
    if (area < 0 || area == own)
        return noValue();
    return QStringLiteral("EA%1").arg(area);
}

void Contest_CNCW::candidates(C_QsoClass &qso, Site site) const
{
    // The base goes first because it applies the province rule; the lines below then correct pm1
    // and set pm2.
    RuleDrivenModule::candidates(qso, site);
    // The own province scores no multiplier.
    if (qso.pm1 == settings().value(QStringLiteral("ExchangeToSend")))
        qso.pm1 = noValue();
    // The district has no engine rule behind it, so the entity, mode and band conditions are
    // repeated here. When one fails, pm2 is cleared and no old district remains.
    const bool inContest = isSpanish(qso) && qso.mode == QLatin1String("CW") && presets::fiveContestBands().contains(qso.band);
    qso.pm2 = inContest ? districtOf(qso.callsign) : noValue();
}

// A station outside Spain passes with any exchange. A Spanish one must send exactly a listed code,
// so "M" is valid and "599 M" is not.
bool Contest_CNCW::m1IsValidForQso(C_QsoClass &qso) { return !isSpanish(qso) || provinces().contains(qso.numAllRx); }

std::optional<QString> Contest_CNCW::help_AllMultis_1() const { return listHelpText(provinceHelpList(), m_help); }

Banner Contest_CNCW::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (!onContestBand(qso.band)) {
        // Clears both multipliers so that none from an earlier band stays in the entry.
        qso.pm1 = qso.pm2 = noValue();
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    // Two characters are enough to refuse a foreign call, but the district waits for a third: "EA"
    // gives no banner, "EA5" can.
    if (qso.callsign.size() >= 2 && !isSpanish(qso))
        return {QStringLiteral("*** QSOs to EA only ***"), Colour::Red};
    if (qso.callsign.size() < 3)
        return {};
    // Has to be set before the banner is asked for, as multiplier 1 is the district held in pm2.
    qso.pm2 = districtOf(qso.callsign);
    return newMultiplierBanner(1, qso, QStringLiteral("*** New District %1 ***")).value_or(Banner{});
}

BannerReply Contest_CNCW::checkAfterNumRx(C_QsoClass &qso)
{
    // The multiplier fields are worked out on a copy, so the QSO being entered is not changed by
    // the check.
    C_QsoClass probe = qso.copy();
    makePossMultiInfos(probe);
    if (!isSpanish(qso))
        return std::nullopt;
    // Multiplier 0 is the province. It is taken from the copy, where the fields have been filled.
    return newMultiplierBanner(0, probe, QStringLiteral("*** Needed Province ***"));
}


} // namespace tvk::contest
