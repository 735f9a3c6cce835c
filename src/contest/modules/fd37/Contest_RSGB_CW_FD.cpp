/*
 * Turns one parameter set into the rules and behaviour of several portable field days. A derived
 * contest hands its parameters to the protected constructor; rulesFor builds the engine's rule
 * table from them, and the overrides consult the stored copy for what the table cannot express.
 * Points and multiplier are decided apart: inContest and rate deal with points, candidates with
 * the country, so a QSO can bring a country without scoring. While a call is typed, the two check
 * methods set a provisional country in pm1 and choose the banner.
 */
#include "contest/modules/fd37/Contest_RSGB_CW_FD.h"

#include "contest/engine/CabrilloWriter.h"
#include "contest/framework/CountryResolver.h"
#include "contest/modules/core/PresetFieldDay.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

CabrilloSpec portableFieldDayCabrillo(bool transmitter)
{
    CabrilloSpec shape;
    shape.modes = standardCabrilloModes();
    CabField sentExchange = cabField(CabSource::NumAllTx, 55);
    sentExchange.trailingBlank = true;
    shape.fields = {cabField(CabSource::OwnCall, 44), cabField(CabSource::RstTx, 48, 3, 4), sentExchange,
                    cabField(CabSource::Callsign, 69), cabField(CabSource::RstRx, 73, 3, 4),
                    cabField(CabSource::NumAllRx, transmitter ? 80 : 0)};
    // The extra column is a literal "0" after the received exchange, whose own field value changes
    // from 0 to 80 to make way for it.
    if (transmitter) {
        CabField zero;
        zero.source = CabSource::Literal;
        zero.filler = QStringLiteral("0");
        shape.fields.push_back(zero);
    }
    return shape;
}

// Countries, points, QSOs, dupes and their sum per band; the countries of
// the whole log in "Total:".
StatsSpec portableFieldDayStatistics(const QStringList &bands, double lastWidth)
{
    StatsSpec rule;
    StatLayout &l = rule.layout;
    l.columns = {{"Band", 60}, {"DXCCs", 50}, {"Points", 50}, {"QSOs", 50}, {"Dupes", 50}, {"Total", lastWidth}};
    StatCell countries = StatCell::credited(0);
    countries.dupes = DupeFilter::Any;
    // Five cells for six columns, as the row label fills the first. The sum names columns 3 and 4,
    // counted with the label as 0: 12 QSOs and 3 dupes show 15.
    const std::vector<StatCell> cells{countries, StatCell::points1(), StatCell::count(),
                                      StatCell::count(DupeFilter::Dupe), StatCell::sumOf({{-1, 3}, {-1, 4}})};
    for (const QString &band : bands)
        l.rows.push_back({.label = band + u':', .bands = {band}, .cells = cells, .summed = true});
    l.rows.push_back({.cells = std::vector<StatCell>(5)});
    // A country worked on 80 m and 40 m counts once in "Total:" but twice in "Sum:", which adds up
    // the band rows.
    l.rows.push_back({.label = QStringLiteral("Total:"), .cells = {StatCell::distinctCredits(0), {}, {}, {}, {}}});
    l.rows.push_back({.label = QStringLiteral("Sum:"), .cells = std::vector<StatCell>(5, StatCell::columnSum())});
    return rule;
}

} // namespace

PortableFieldDayParams Contest_RSGB_CW_FD::params()
{
    PortableFieldDayParams p;
    p.contestName = QStringLiteral("RSGB_CW_FD");
    p.logTableAutoSaveName = QStringLiteral("LogTable_RSGB_FD_Autosave");
    p.adifName = QStringLiteral("RSGB-NFD");
    p.bands = presets::sixContestBands();
    p.scoringMode = QStringLiteral("CW");
    p.doubleOn160 = true;
    p.fixedPairBanner = QStringLiteral("*** QSOs for multiplier only ***");
    const QStringList na{QStringLiteral("Not applicable")};
    // The position in this array selects the Cabrillo header, so an empty list must keep its place
    // or the later ones shift.
    p.cabLists = {QStringList{"RSGB-NFD"},
                  na,
                  {"SINGLE-OP", "MULTI-OP", "CHECKLOG"},
                  na,
                  {"CW"},
                  {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"},
                  {"HIGH", "LOW", "QRP"},
                  na,
                  {"OPEN", "RESTRICTED", "QRP"},
                  {},
                  na,
                  na,
                  {"FIXED", "MOBILE", "PORTABLE"}};
    p.divergences = {
        {QStringLiteral("live-key-recount"),
         QStringLiteral("edits and deletes re-rate call and band in any mode; the recount uses one mode the grouped "
                        "query happens to yield"),
         QStringLiteral("every road rates call, band and mode as a new QSO is rated")},
    };
    return p;
}

// The base is built before m_params exists, so the rules function captures its own copy of p. That
// copy is taken before p is moved into the member.
Contest_RSGB_CW_FD::Contest_RSGB_CW_FD(const ModuleContext &ctx, PortableFieldDayParams p)
    : RuleDrivenModule(ctx, [p](const Settings &s) { return rulesFor(p, s); }), m_params(std::move(p))
{
}

// Depends on the parameters alone, which lets the static rules functions of the derived contests
// call it without a module.
ContestRules Contest_RSGB_CW_FD::rulesFor(const PortableFieldDayParams &p, const Settings &)
{
    ContestRules r = presets::fieldDay();
    r.id = {.contestName = p.contestName, .logTableAutoSaveName = p.logTableAutoSaveName, .adifName = p.adifName,
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    // These operations belong to the score-board methods that the IARU contest overrides; the
    // national field days do not announce them.
    if (p.iaruMultiplier)
        r.id.ops.insert(Op::SbName).insert(Op::SbName2).insert(Op::SbMultiNames).insert(Op::SbMultiCounts);
    r.caps.allowSpacesRx = false;
    r.caps.allowSpacesTx = false;

    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = p.bands;
    // The mode is part of the key: where every mode scores, a station worked on 40 m in CW may be
    // worked there again in SSB.
    r.dupeKey = Key::callBandMode();
    // The call banner looks at call and band in any mode (it only looks).
    r.bannerKey = Key::callBand();
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    r.mult[0] = MultRule{.cand = Cand::entity(), .scope = Scope::perBand()};

    r.stats = StatsSources{};
    r.statistics = portableFieldDayStatistics(p.bands, p.statsLastWidth);
    r.tables[0] = TableSpec::perBand(QStringLiteral("DXCC"), QsoColumn::M1, p.bands, double(p.bands.size() + 1));
    r.cabrillo = std::optional<CabrilloSpec>(portableFieldDayCabrillo(p.transmitterColumn));
    r.cabLists = p.cabLists;
    r.cabLocationHint = QString();
    r.divergences = p.divergences;
    return r;
}

bool Contest_RSGB_CW_FD::ownPortable() const
{
    return presets::fieldDayPortable(settings().value(QStringLiteral("MyCallsign")));
}

// The WAE country wins where the parameters ask for it and a resolver is present; otherwise the
// DXCC country is used. An entity number below 1 means the call was not placed and yields no
// country, so a placeholder text cannot become a multiplier.
QString Contest_RSGB_CW_FD::countryOf(const C_QsoClass &qso, bool fullCall) const
{
    if (m_params.iaruMultiplier && context().countries) {
        const QString wae = context().countries->getWaeCountry(qso.callsign, false, fullCall);
        if (!wae.isEmpty())
            return wae;
    }
    return qso.adif >= 1 && !qso.dxcc.isEmpty() ? qso.dxcc : QString();
}

// All three candidates are cleared before any test, so a QSO edited to a closed band or another
// mode does not keep its earlier country.
void Contest_RSGB_CW_FD::candidates(C_QsoClass &qso, Site) const
{
    qso.pm1 = noValue();
    qso.pm2 = noValue();
    qso.pm3 = noValue();
    if (!m_params.bands.contains(qso.band))
        return;
    if (!m_params.scoringMode.isEmpty() && qso.mode != m_params.scoringMode)
        return;
    // A fixed pair brings a country in the national field days, not in the IARU one.
    if (m_params.iaruMultiplier && !ownPortable() && !presets::fieldDayPortable(qso.callsign))
        return;
    const QString country = countryOf(qso, true);
    if (!country.isEmpty())
        qso.pm1 = country;
}

// Unlike in candidates, a fixed pair is refused here whatever the parameters.
bool Contest_RSGB_CW_FD::inContest(const C_QsoClass &qso) const
{
    if (!ownPortable() && !presets::fieldDayPortable(qso.callsign))
        return false;
    if (!m_params.scoringMode.isEmpty() && qso.mode != m_params.scoringMode)
        return false;
    return m_params.bands.contains(qso.band);
}

Points Contest_RSGB_CW_FD::rate(const C_QsoClass &qso) const
{
    const bool own = ownPortable();
    const bool worked = presets::fieldDayPortable(qso.callsign);
    // These values are for two portable stations; two fixed ones would get them too, but inContest
    // refuses that pair. Portable to fixed in Europe gives 2, doubled to 4 on 160 m where doubling
    // is on; two portables with the worked one outside Europe give 6, or 12.
    std::pair<qint64, qint64> values{4, 6};
    if (own && !worked)
        values = {2, 3};
    else if (!own && worked)
        values = m_params.fixedWorksPortable;
    qint64 p1 = presets::fieldDayEurope(qso.cnt) ? values.first : values.second;
    if (m_params.doubleOn160 && qso.band == QLatin1String("160m"))
        p1 *= 2;
    return {p1, 0};
}

Banner Contest_RSGB_CW_FD::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (m_params.iaruMultiplier) {
        const QString country = countryOf(qso, false);
        if (!country.isEmpty())
            qso.pm1 = country;
    } else {
        // A call the lookup did not place ("??", "##") is never a new country.
        qso.pm1 = qso.adif >= 1 ? qso.dxcc : noValue();
        if (qso.callsign.endsWith(QLatin1String("/MM")))
            qso.pm1 = noValue();
    }
    // The refusal is kept until the end. As it also clears pm1, the new-country query is skipped
    // and the red banner is what comes back.
    Banner refused;
    if (!m_params.bands.contains(qso.band) ||
        (m_params.flagSsbOn160 && qso.band == QLatin1String("160m") && qso.mode == QLatin1String("SSB"))) {
        qso.pm1 = noValue();
        refused = {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    }
    if (!qso.pm1.isEmpty()) {
        const std::optional<qint64> held = context().store->countFromQuery(
            QStringLiteral("SELECT count(*) FROM logbook WHERE m1 = ? AND band = ?"), {qso.pm1, qso.band});
        // A query that yields no value is not taken for zero, so it never announces a new country.
        if (held && *held == 0)
            return {QStringLiteral("*** New country %1 ***").arg(qso.pm1), Colour::Green};
    }
    return refused;
}

BannerReply Contest_RSGB_CW_FD::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    // The full call is known now, so its WAE country replaces the one set while typing; if none is
    // found, pm1 stays as it was.
    if (m_params.iaruMultiplier) {
        const QString wae = context().countries ? context().countries->getWaeCountry(qso.callsign, false, true)
                                                : QString();
        if (!wae.isEmpty())
            qso.pm1 = wae;
    }
    if (!m_params.bands.contains(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (!ownPortable() && !presets::fieldDayPortable(qso.callsign))
        return Banner{m_params.fixedPairBanner, Colour::Red};
    // The band-wide key makes the banner look at earlier QSOs in any mode, although the dupe rule
    // also compares the mode.
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"), Key::callBand());
}

} // namespace tvk::contest
