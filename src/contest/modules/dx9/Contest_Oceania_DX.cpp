/*
 * Builds a rule table whose point rows and prefix multiplier both depend on whether the own
 * station is in Oceania. Scoring follows from that table alone; the methods below it serve the
 * operator and the ADIF name. Both banner methods check the band first, then ask oceaniaRefusal(),
 * and only then look at the log, so a QSO that cannot count is never announced as a new prefix or
 * a needed station, unless its country is still unknown.
 */
#include "contest/modules/dx9/Contest_Oceania_DX.h"

#include "contest/engine/Predicates.h"
#include "contest/modules/core/PresetFrame9.h"

namespace tvk::contest {

using namespace engine;

namespace {

// The own continent is compared as this number, the worked one as the text "Oc"; the two must keep
// meaning the same continent.
constexpr int kOceaniaContinent = 6;

bool oceaniaOwnSide(const Settings &s) { return s.integer(QStringLiteral("MyContinentX")) == kOceaniaContinent; }

} // namespace

ContestRules Contest_Oceania_DX::rules(const Settings &s)
{
    // Outside Oceania only QSOs with Oceania count; inside it every QSO does.
    const QStringList worked = oceaniaOwnSide(s) ? QStringList() : QStringList{"Oc"};
    ContestRules r = presets::frame9();
    // The window keys are shared with other modules on purpose.
    r.id = {.contestName = QStringLiteral("YUDX"), .logTableAutoSaveName = QStringLiteral("LogTable_WPX_Autosave"),
            .adifName = QStringLiteral("OCEANIA-DX-SSB"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    r.exchange.sent = SentSpec{.counter = SerialCounter::Log, .serialWidth = 3, .pieces = {{SentPieceKind::Serial, {}}}};
    std::vector<PointRow> rows;
    const std::pair<const char *, qint64> byBand[] = {{"160m", 20}, {"80m", 10}, {"40m", 5},
                                                      {"20m", 1},   {"15m", 2},  {"10m", 3}};
    // One row per band, each with the same continent condition. From outside Oceania a QSO with
    // "Oc" on 80m gives 10 points, while one with another continent on 80m matches no row.
    for (const auto &[band, points] : byBand)
        rows.push_back({.match = {.continents = worked, .bands = {QString::fromLatin1(band)}}, .p1 = points});
    r.points = PointRule{.rows = std::move(rows)};
    // The prefix carries the same continent condition as the points, so a QSO that the rows leave
    // out cannot bring a multiplier either.
    Cand prefix = Cand::wpxPrefix(2);
    prefix.setsPrefix = true;
    prefix.continents = worked;
    r.mult[0] = MultRule{.cand = prefix, .scope = Scope::perBand()};

    r.stats = StatsSources{};
    using C = StatCell;
    C prefixes = C::credited(0);
    prefixes.dupes = DupeFilter::Any;
    // The six band rows take indexes 0 to 5, which makes rows[6] further down the one right after
    // them. Another number of bands would need another index there.
    presets::frame9BandRows(r, presets::sixContestBands(), false);
    // Total adds columns 2 and 4, QSOs and Dupes, with the label column counted as 0; Points in
    // column 3 stays out of it.
    presets::frame9Statistics(r, {"Prefix", "QSOs", "Points", "Dupes", "Total"},
                              {prefixes, C::count(), C::points1(), C::count(DupeFilter::Dupe),
                               C::sumOf({{-1, 2}, {-1, 4}})},
                              {}, {});
    // frame9Statistics took the spacer for the whole-log row: it stays blank.
    r.statistics.layout.rows[6] = StatRow{.cells = std::vector<StatCell>(5)};
    r.tables[0] = TableSpec::perBand(QStringLiteral("Prefix"), QsoColumn::M1, presets::sixContestBands(), 7.0);

    r.cabrillo = std::optional<CabrilloSpec>(presets::frame9Cabrillo());
    const QStringList na{"Not applicable"};
    r.cabLists[size_t(CabHeader::Contest)] = {"OCEANIA-DX-CW", "OCEANIA-DX-SSB"};
    r.cabLists[size_t(CabHeader::Assisted)] = {"Do not use", "ASSISTED", "NON-ASSISTED"};
    for (CabHeader h : {CabHeader::Category, CabHeader::Overlay, CabHeader::Certificate, CabHeader::Time,
                        CabHeader::Station})
        r.cabLists[size_t(h)] = na;
    r.cabLocationHint = QStringLiteral("Not applicable");
    r.divergences = presets::frame9SkeletonDivergences();
    return r;
}

QString Contest_Oceania_DX::adifNameForMode(const QString &mode) const
{
    // Every mode other than exactly "CW" gets the SSB name, an empty text included.
    return mode == QLatin1String("CW") ? QStringLiteral("OCEANIA-DX-CW") : QStringLiteral("OCEANIA-DX-SSB");
}

// Relies on cnt and adif being filled in already. An adif below 1 stands for a country not
// resolved yet, so a half-typed call does not raise the red banner.
std::optional<Banner> Contest_Oceania_DX::oceaniaRefusal(const C_QsoClass &qso) const
{
    // A station whose country is unknown is not refused here, though it scores nothing.
    if (oceaniaOwnSide(settings()) || qso.cnt == QLatin1String("Oc") || qso.adif < 1)
        return std::nullopt;
    return Banner{QStringLiteral("*** QSOs to Oceania only ***"), Colour::Red};
}

Banner Contest_Oceania_DX::checkForDxccWhileTyping(C_QsoClass &qso)
{
    if (qso.callsign.size() < 2)
        return {};
    if (!onContestBand(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (const std::optional<Banner> refused = oceaniaRefusal(qso))
        return *refused;
    // The prefix is kept whatever its length; the banner asks the credit of that text.
    qso.prefix = wpxPrefix(qso.callsign);
    // The candidate goes on a copy, so the caller's QSO keeps its own pm1 and only its prefix
    // field changes.
    C_QsoClass probe = qso.copy();
    probe.pm1 = qso.prefix;
    return newMultiplierBanner(0, probe, QStringLiteral("*** New Prefix ***")).value_or(Banner{});
}

BannerReply Contest_Oceania_DX::checkForCallsign(C_QsoClass &qso)
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    if (!onContestBand(qso.band))
        return Banner{QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    if (const std::optional<Banner> refused = oceaniaRefusal(qso))
        return refused;
    return dupeOrNeeded(qso, QStringLiteral("*** DUPE station ***"));
}

} // namespace tvk::contest
