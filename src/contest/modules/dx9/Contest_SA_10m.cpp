/*
 * Keeps a 10 m log in which prefixes and zones multiply and continents decide the points. The rule
 * table sets up crediting, statistics, tables and Cabrillo output for the base class, and rate()
 * and the typing banner are written out by hand. Slot 0 is the prefix and slot 1 the zone
 * throughout: the rules, the statistics cells, the M1 and M2 tables and the wouldCredit() calls
 * must agree on that numbering.
 */
#include "contest/modules/dx9/Contest_SA_10m.h"

#include "contest/engine/Predicates.h"
#include "contest/modules/core/PresetFrame9.h"

namespace tvk::contest {

using namespace engine;

namespace {

// Both the own continent from the settings and the result of cont2xCont() are compared with this
// code, so the two must share one numbering.
constexpr int kSa10SouthAmerica = 3;

} // namespace

ContestRules Contest_SA_10m::rules(const Settings &)
{
    ContestRules r = presets::frame9();
    r.id = {.contestName = QStringLiteral("South America 10m Contest"),
            .logTableAutoSaveName = QStringLiteral("LogTable_SA10m_Autosave"),
            // Written as the sponsor's robot knows it, blank included.
            .adifName = QStringLiteral("South America 10m"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    r.gateOrder = GateOrder::DupeFirst;
    r.gate.bands = {"10m"};
    r.dupeKey = Key::callBandMode();
    // The banner calls wpxPrefix() with the same 2; if the two differed, it would announce
    // prefixes in another form than the one credited.
    Cand prefix = Cand::wpxPrefix(2);
    prefix.setsPrefix = true;
    r.mult[0] = MultRule{.cand = prefix, .scope = Scope::perBand()};
    // The zone as typed: any text is credited once.
    r.mult[1] = MultRule{.cand = Cand::field(ExchangeColumn::Num1Rx), .scope = Scope::perBand()};
    r.banners.refusals.enabled = true;
    r.suggest = {.source = SuggestRule::Source::LogFirst, .fallback = SuggestRule::Fallback::LookupZone};

    r.stats = StatsSources{};
    using C = StatCell;
    C prefixes = C::credited(0), zones = C::credited(1);
    prefixes.dupes = zones.dupes = DupeFilter::Any;
    C cw = C::count(), ssb = C::count();
    cw.modes = {"CW"};
    ssb.modes = {"SSB"};
    r.statistics.layout.columns = {{QStringLiteral("Band"), 60}, {QStringLiteral("WPX"), 50}, {QStringLiteral("CQ"), 50},
                                   {QStringLiteral("CW"), 50},   {QStringLiteral("SSB"), 50}, {QStringLiteral("Total"), 48}};
    // The label fills the first of the six columns and the five cells follow in heading order, so
    // a new column needs a new cell at the same place.
    r.statistics.layout.rows = {{.label = QStringLiteral("10m:"), .bands = {"10m"},
                                 .cells = {prefixes, zones, cw, ssb, C::count(DupeFilter::Any)}}};
    r.tables[0] = TableSpec::perBand(QStringLiteral("Prefix"), QsoColumn::M1, {"10m"}, 2.0);
    r.tables[1] = TableSpec::perBand(QStringLiteral("CQ"), QsoColumn::M2, {"10m"}, 2.0);
    // The arrow reaches into the table just assigned, so this line must stay below that
    // assignment.
    r.tables[1]->order = TableOrder::Numeric;

    r.cabrillo = std::optional<CabrilloSpec>(presets::frame9Cabrillo());
    const QStringList na{"Not applicable"};
    r.cabLists[size_t(CabHeader::Contest)] = {"SA10M"};
    r.cabLists[size_t(CabHeader::Mode)] = {"MIXED", "CW", "SSB"};
    r.cabLists[size_t(CabHeader::Band)] = {"10M"};
    for (CabHeader h : {CabHeader::Category, CabHeader::Overlay, CabHeader::Certificate, CabHeader::Time,
                        CabHeader::Station})
        r.cabLists[size_t(h)] = na;
    r.cabLocationHint = QString(QLatin1String(""));
    r.divergences = presets::frame9SkeletonDivergences();
    r.divergences.push_back({QStringLiteral("own-entity-by-number"),
                             QStringLiteral("same country compares the entity prefix with \"MyDxccOrWae\""),
                             QStringLiteral("same country compares the entity number with \"MyDxccAdif\"")});
    return r;
}

// From outside South America, a station there gives 4, one elsewhere in zone 13 also 4, and the
// rest 2, or 0 for the own entity. A call ending in /MM or /AM gives 2 before continents are
// looked at.
Points Contest_SA_10m::rate(const C_QsoClass &qso) const
{
    // The first matching line wins.
    if (qso.callsign.endsWith(QLatin1String("/AM")) || qso.callsign.endsWith(QLatin1String("/MM")))
        return {2, 0};
    const Settings s = settings();
    const bool ownSa = s.integer(QStringLiteral("MyContinentX")) == kSa10SouthAmerica;
    const bool theirSa = cont2xCont(qso.cnt) == kSa10SouthAmerica;
    if (ownSa != theirSa)
        return {4, 0};
    // Here both stations are outside South America. A zone that is empty or no number converts to
    // 0 and falls through to the entity test.
    if (!ownSa && qso.cq.toLongLong() == 13)
        return {4, 0};
    const qint64 own = s.integer(QStringLiteral("MyDxccAdif"));
    return {isOwnEntity(qso.adif, own) ? 0 : 2, 0};
}

Banner Contest_SA_10m::checkForDxccWhileTyping(C_QsoClass &qso)
{
    // Cleared before any return, so a band refusal leaves no candidates from an earlier call.
    qso.pm1 = noValue();
    qso.pm2 = noValue();
    if (!onContestBand(qso.band))
        return {QStringLiteral("*** Band is not allowed ***"), Colour::Red};
    bool newPrefix = false;
    const QString prefix = wpxPrefix(qso.callsign, 2);
    if (!prefix.isEmpty()) {
        qso.prefix = prefix;
        qso.pm1 = prefix;
        // An answer of "cannot tell" differs from true as well, so it announces nothing.
        newPrefix = wouldCredit(0, qso) == std::optional<bool>(true);
    }
    // The zone tested is the typed one, else the looked-up one; the one shown is always the looked-up one.
    const QString zone = qso.numAllRx.isEmpty() ? qso.cq : qso.numAllRx;
    bool newZone = false;
    if (!zone.isEmpty() && zone.toLongLong() > 0) {
        // The typed zone goes into a copy, leaving pm2 of the real QSO cleared. With 13 typed and
        // 11 looked up, 13 is tested and 11 is shown.
        C_QsoClass probe = qso.copy();
        probe.pm2 = zone;
        newZone = wouldCredit(1, probe) == std::optional<bool>(true);
    }
    return presets::frame9NewMultiAndZoneBanner(QStringLiteral("prefix"), qso.pm1, newPrefix, qso.cq, newZone);
}

std::optional<QString> Contest_SA_10m::nextNumberToSendFor(const C_QsoClass &)
{
    // The exchange is the own zone, the same for every QSO, so no serial counter is involved.
    return settings().value(QStringLiteral("MyCqZone"));
}

} // namespace tvk::contest
