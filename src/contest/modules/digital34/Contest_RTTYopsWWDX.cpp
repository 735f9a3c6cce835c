/*
 * Provides the RTTYops WW DX rules and the overrides that compute points, prefixes, the year
 * banner and transmitter numbers. One list of Nordic entities drives three things: which prefixes
 * count, how a QSO scores, and whether the own station collects prefixes at all. In the rules,
 * slot 0 is the received year and slot 1 the prefix; the statistics and tables use the same order.
 * Credits need RTTY, while the announcements deliberately ignore the mode.
 */
#include "contest/modules/digital34/Contest_RTTYopsWWDX.h"

#include <QHash>

#include <algorithm>
#include <array>

#include "contest/engine/CreditEngine.h"
#include "contest/engine/Predicates.h"
#include "contest/framework/CountryResolver.h"
#include "contest/modules/core/PresetDigital.h"

namespace tvk::contest {

using namespace engine;

namespace {

// The own side, the prefix filter and the points all read this list, so an entity added here
// changes all three.
QList<qint64> rttyOpsNordicEntities() { return {5, 52, 118, 145, 146, 167, 221, 222, 224, 237, 242, 259, 266, 284}; }

// The Nordic prefix candidate of an RTTY QSO on a contest band.
Cand rttyOpsNordicPrefix()
{
    Cand prefix = Cand::wpxPrefix();
    prefix.entities = rttyOpsNordicEntities();
    prefix.entityFilter = EntityFilter::Only;
    return prefix;
}

} // namespace

bool Contest_RTTYopsWWDX::isNordicDxcc(qint64 adif) { return rttyOpsNordicEntities().contains(adif); }

ContestRules Contest_RTTYopsWWDX::rules(const Settings &settings)
{
    const bool meIsNordic = isNordicDxcc(settings.integer(QStringLiteral("MyDxccAdif")));

    ContestRules r = presets::digital();
    r.id = {.contestName = QStringLiteral("RTTYOPSWWDX"),
            .logTableAutoSaveName = QStringLiteral("LogTable_RTTYopsWWDX_Autosave"),
            .adifName = QStringLiteral("RTTYOPS-WWDX"),
            .ops = {Op::CabrilloVersion, Op::CabLists, Op::CabLocationHint, Op::MakeCabrillo}};
    // The year and prefix tables below are given the same six bands; a change to the gate has to
    // reach them too.
    r.gate.bands = presets::sixContestBands();
    r.gateOrder = GateOrder::DupeFirst;
    r.dupeKey = Key::callBand();
    presets::digitalScoreRttyOnly(r);
    r.banners.refusals.minTypingCall = 2;
    r.exchange.sent = SentSpec{};  // the own year as it stands

    // The received text has to be exactly 4 characters long in an RTTY QSO: "1987" can be
    // credited, "87" cannot. checkAfterNumRx() repeats the length test.
    Cand year = Cand::field(ExchangeColumn::Num1Rx);
    year.exactLength = 4;
    year.modes = presets::digitalRttyOnly();
    r.mult[0] = MultRule{.cand = year, .scope = Scope::perBand(), .credit = presets::digitalCredit()};
    // Prefixes count only for a station outside the Nordic countries.
    Cand prefix = rttyOpsNordicPrefix();
    // The mode limit is added to this copy only. The helper stays without one, because the typing
    // banner below uses it for any mode.
    prefix.modes = presets::digitalRttyOnly();
    // For a Nordic station the empty Cand keeps slot 1 in place but gives it no value; the
    // statistics and the offered tables below are adapted to that.
    r.mult[1] = MultRule{.cand = meIsNordic ? Cand{} : prefix, .scope = Scope::perBand(),
                         .credit = presets::digitalCredit()};
    // While typing, the prefix is announced whatever the mode.
    if (!meIsNordic) {
        r.banners.typingCands[1] = rttyOpsNordicPrefix();
        r.banners.newMulti[1] = QStringLiteral("*** New Prefix %1 ***");
    }
    r.suggest = SuggestRule{.source = SuggestRule::Source::LogFirst};

    r.stats = StatsSources{};
    presets::digitalMultiplierStatistics(r, {QStringLiteral("Years"), QStringLiteral("WPX")}, StatSource::List);
    if (meIsNordic) {
        // No prefixes to count: the column shows the band's QSO points instead.
        StatLayout &layout = r.statistics.layout;
        // Column 0 is the band label and has no cell, so columns[2] and cells[1] are the same
        // column.
        layout.columns[2].title = QStringLiteral("Points");
        for (StatRow &row : layout.rows) {
            // "Total:" is tested first, so that row ends up blank even if it is marked as summed.
            // Rows that are neither keep what the preset gave them.
            if (row.label == QLatin1String("Total:"))
                row.cells[1] = StatCell{};
            else if (row.summed)
                row.cells[1] = StatCell::points1();
        }
    }
    r.tables[0] = presets::digitalTable(QStringLiteral("Year"), QsoColumn::M1, true, presets::sixContestBands());
    r.tables[1] = presets::digitalTable(QStringLiteral("WPX"), QsoColumn::M2, true, presets::sixContestBands());
    // The prefix table is set up on both sides, and only the offer depends on the own entity.
    r.offerTable[1] = !meIsNordic;

    // The reference line one column further right from the worked call on,
    // and the transmitter from the station names.
    CabrilloSpec line;
    line.modes = standardCabrilloModes();
    line.fields = {cabField(CabSource::OwnCall, 44),  cabField(CabSource::RstTx, 48, 3, 4),
                   cabField(CabSource::NumAllTx, 56, 6, 7), cabField(CabSource::Callsign, 70),
                   cabField(CabSource::RstRx, 74, 3, 4), cabField(CabSource::NumAllRx, 81),
                   cabField(CabSource::Transmitter, 0)};
    r.cabrillo = std::optional<CabrilloSpec>(line);
    r.cabLists[size_t(CabHeader::Contest)] = {"RTTYOPS-WWDX"};
    r.cabLists[size_t(CabHeader::Band)] = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M"};
    r.cabLists[size_t(CabHeader::Overlay)] = {"CLASSIC", "DISTRIBUTED", "WIRES-ONLY", "ROOKIE", "PORTABLE", "Youngster"};
    r.divergences = {{QStringLiteral("own-entity-by-number"),
                      QStringLiteral("own country is the entity prefix text (\"MyDxccOrWae\")"),
                      QStringLiteral("own country is the entity number (adif equals \"MyDxccAdif\")")},
                     {QStringLiteral("nordic-points-column"), QStringLiteral("left open"),
                      QStringLiteral("a Nordic station's second column sums the points of the band's valid QSOs")}};
    return r;
}

// The base call comes first, so the prefix set here is the one that stays; a QSO that fails the
// test keeps what the base left. The plain prefix candidate is used, without the Nordic filter, so
// a QSO can have a prefix that earns no multiplier.
void Contest_RTTYopsWWDX::candidates(C_QsoClass &qso, Site site) const
{
    RuleDrivenModule::candidates(qso, site);
    // Every RTTY QSO on a contest band carries its WPX prefix.
    if (qso.mode == QLatin1String("RTTY") && onContestBand(qso.band))
        qso.prefix = candidateOf(Cand::wpxPrefix(), qso, {}, CandidateLookup{context().countries.get(), site == Site::Typing});
}

// The order of the tests decides the score. The own entity always comes first, but on 160m, 80m
// and 40m another continent goes before Nordic, and on the remaining bands Nordic goes before the
// continent. A Nordic station on another continent thus scores 15 on 80m, 10 on 40m and 5 on 20m;
// one on the own continent scores 8, 8 and 5.
Points Contest_RTTYopsWWDX::rate(const C_QsoClass &qso) const
{
    const Settings s = settings();
    const qint64 own = s.integer(QStringLiteral("MyDxccAdif"));
    const bool sameEntity = isOwnEntity(qso.adif, own);
    const bool otherContinent = cont2xContUpper(qso.cnt) != int(s.integer(QStringLiteral("MyContinentX")));
    const bool nordic = isNordicDxcc(qso.adif);
    if (qso.band == QLatin1String("160m") || qso.band == QLatin1String("80m"))
        return {sameEntity ? 5 : otherContinent ? 15 : nordic ? 8 : 5, 0};
    if (qso.band == QLatin1String("40m"))
        return {sameEntity ? 6 : otherContinent ? 10 : nordic ? 8 : 6, 0};
    return {sameEntity ? 1 : nordic ? 5 : otherContinent ? 3 : 2, 0};
}

BannerReply Contest_RTTYopsWWDX::checkAfterNumRx(C_QsoClass &qso)
{
    // Announced whatever the mode, as the year would be credited in RTTY.
    if (qso.numAllRx.size() != 4 || !onContestBand(qso.band))
        return std::nullopt;
    // Works on a copy, so the QSO being entered keeps its mode and credits. The year must be put
    // into pm1 and the mode set to RTTY, since a PSK entry would otherwise never count as a
    // possible credit. An undecided answer is treated like "no" and shows nothing.
    C_QsoClass probe = qso.copy();
    probe.pm1 = qso.numAllRx;
    probe.mode = QStringLiteral("RTTY");
    if (wouldCredit(0, probe) != std::optional<bool>(true))
        return std::nullopt;
    return Banner{QStringLiteral("*** New Multi %1 ***").arg(qso.numAllRx), Colour::Green};
}

// Numbers the stations by their place in a list of names. With QSOs from A, B, B, C, C the list is
// A, B, C with counts 1, 2, 2; B is moved to the front, giving B = 0, A = 1, C = 2.
TransmitterOf Contest_RTTYopsWWDX::transmitterOf(const C_QsoList &qsos) const
{
    // The station names as first met; the busiest (the first on a tie) is
    // transmitter 0, the others keep their order.
    QStringList names;
    QHash<QString, qint64> counts;
    for (const C_QsoClass &q : qsos) {
        // The test must come before the increment, because operator[] inserts a missing name and
        // it would then never reach the list.
        if (!counts.contains(q.station))
            names << q.station;
        ++counts[q.station];
    }
    qsizetype busiest = 0;
    // The strict comparison keeps the earlier name on a tie.
    for (qsizetype i = 1; i < names.size(); ++i)
        if (counts.value(names[i]) > counts.value(names[busiest]))
            busiest = i;
    // The guard also keeps move() from being called on an empty list, where index 0 is out of
    // range.
    if (names.size() >= 2)
        names.move(busiest, 0);
    // The names are captured by value because the function returned outlives this call. A station
    // that was not among the given QSOs gets an empty text rather than a number.
    return [names](const C_QsoClass &q) -> QString {
        if (names.isEmpty())
            return QStringLiteral("0");
        const qsizetype at = names.indexOf(q.station);
        return at < 0 ? QString() : QString::number(at);
    };
}

} // namespace tvk::contest
