/*
 * Adapts the Kentucky module to Kansas and replaces its bonus per QSO by one bonus per station,
 * held by a single log row. makePoints() decides from a store query whether the QSO at hand holds
 * the bonus, while bonusHandOver() settles it for a whole chain of rows when chains are walked
 * again. Both test for a rated QSO in the same way, and that test has to stay the same in the SQL
 * text. The bonus is kept in points2, apart from the QSO points.
 */
#include "contest/modules/qp30/Contest_KSQP.h"

#include "contest/engine/ChainWalk.h"
#include "contest/store/C_LogModel.h"

namespace tvk::contest {

using namespace engine;

namespace {

constexpr qint64 kKansasStationBonus = 100;
// Chains are formed by call alone, across bands and modes, because a station pays its bonus once
// in the whole log.
const ChainRule kKansasByCall{.column = QsoColumn::Callsign};

// A QSO the save rule rates: not a dupe and with QSO points (off the bands,
// outside the mode classes or with a short exchange it has none).
bool ratedQso(const C_QsoClass &q) { return !q.dupe && q.points1 > 0; }

// The first rated QSO with a bonus station holds its bonus; every other row none.
ChainWalker bonusHandOver(const QStringList &bonus)
{
    // Expects the rows of one call, earliest first, as the first match takes the bonus. Three
    // rated rows give 100, 0, 0; if the first is a dupe they give 0, 100, 0. Every row is written,
    // which clears a bonus left from an earlier state.
    return [bonus](C_QsoList &rows) {
        bool held = false;
        for (C_QsoClass &r : rows) {
            const bool takes = !held && ratedQso(r) && bonus.contains(r.callsign);
            r.points2 = takes ? kKansasStationBonus : 0;
            held = held || takes;
        }
    };
}

} // namespace

Contest_KSQP::Contest_KSQP(const ModuleContext &ctx) : Contest_KYQP(ctx, &rules, params()) {}

const presets::QsoPartyParams &Contest_KSQP::params()
{
    static const presets::QsoPartyParams p = [] {
        presets::QsoPartyParams q = Contest_KYQP::params();
        q.area = QStringLiteral("KS");
        q.refusal = QStringLiteral("*** QSOs to W0 only ***");
        q.bands = {"80m", "40m", "20m", "15m", "10m", "6m"};
        q.phonePoints = 2;
        q.cwPoints = 3;
        q.dataPoints = 3;
        q.counties = ListSpec{.name = QStringLiteral("KS_Counties"), .help = HelpFormat::CodeTwoBlanksName};
        q.states = ListSpec{.name = QStringLiteral("W50_VE13"), .help = HelpFormat::CodeTwoBlanksName};
        return q;
    }();
    return p;
}

ContestRules Contest_KSQP::rules(const Settings &settings)
{
    // Starts from the shared rulesFor() and not from the Kentucky rules(), which would bring in
    // the power multiplier.
    ContestRules r = rulesFor(params(), settings);
    r.id.adifName = QStringLiteral("KS-QSO-PARTY");
    r.score.lines = {ScoreLine{.text = QStringLiteral("(%lu points x %lu multi) + %lu bonus"),
                               .args = {{ScoreValue::Points}, {ScoreValue::Multipliers}, {ScoreValue::Bonus}}},
                     ScoreLine{.text = QStringLiteral("= %@ total points"),
                               .args = {{ScoreValue::Total, NumberStyle::Grouped}}}};
    r.cabLists = presets::qsoPartyCabLists({"KSQP"}, {"MIXED", "CW", "PHONE"}, {},
                                           {"Do not use", "FIXED", "MOBILE", "PORTABLE", "ROVER", "CLUB"});
    r.divergences.push_back(
        {QStringLiteral("QP-BONUS-ONCE-PER-STATION"),
         QStringLiteral("an import of 100 QSOs or more rates every QSO before any is stored and the recount keeps "
                        "their bonus: a bonus station worked on three bands pays 300"),
         QStringLiteral("the hand-over to the earliest QSO with the call also runs after every recount: it pays 100")});
    return r;
}

std::optional<bool> Contest_KSQP::earliestOfCall(const C_QsoClass &qso) const
{
    // The conditions on dupe and p1 repeat ratedQso() in SQL, with a null p1 read as 0. Excluding
    // the own id keeps an edited QSO from being compared with its own stored row.
    const std::optional<C_QsoList> first = context().store->getQSOsFromQueryString(
        QStringLiteral("SELECT * FROM logbook WHERE callsign = ? AND id <> ? AND dupe = 0 AND IFNULL(p1, 0) > 0 "
                       "ORDER BY datetime, id LIMIT 1"),
        {qso.callsign, qso.rowid});
    // A failed query is kept apart from an empty result: empty means that no other rated QSO has
    // this call, so this one is the earliest.
    if (!first)
        return std::nullopt;
    if (first->isEmpty())
        return true;
    // A QSO not stored yet comes after every stored one.
    if (qso.rowid < 0)
        return false;
    const C_QsoClass &other = first->first();
    // Equal times are decided by row id, the order the query sorts by, so just one of two such
    // QSOs wins.
    return qso.dateTime != other.dateTime ? qso.dateTime < other.dateTime : qso.rowid < other.rowid;
}

void Contest_KSQP::makePoints(C_QsoClass &qso) const
{
    // The inherited rating must run first, because ratedQso() reads the points it sets. points2 is
    // then zeroed before the tests, so each early return leaves no bonus, and the store is queried
    // only for a rated QSO with a bonus station.
    Contest_KYQP::makePoints(qso);
    qso.points2 = 0;
    if (!ratedQso(qso) || qso.callsign.isEmpty() || !qsoparty::bonusStations(settings()).contains(qso.callsign))
        return;
    // The earliest rated QSO with the station holds its bonus; a store error
    // grants nothing.
    const std::optional<bool> first = earliestOfCall(qso);
    if (first && *first)
        qso.points2 = kKansasStationBonus;
}

bool Contest_KSQP::rewalkChains(const std::optional<C_QsoList> &records) const
{
    C_LogModel &store = *context().store;
    const ChainWalker handOver = bonusHandOver(qsoparty::bonusStations(settings()));
    // With records given, only their chains are walked; without them, the whole log is.
    return records ? rewalkChainsOf(store, kKansasByCall, *records, handOver) : rewalkAllChains(store, kKansasByCall, handOver);
}

// The hand-over reads only the calls.
std::optional<RuleDrivenModule::RatedLogChains> Contest_KSQP::ratedLogChains() const
{
    return RatedLogChains{kKansasByCall, bonusHandOver(qsoparty::bonusStations(settings()))};
}

bool Contest_KSQP::m1IsValidForQso(C_QsoClass &qso)
{
    // The bare state code is refused before the inherited check can accept it.
    if (qso.numAllRx == QLatin1String("KS"))
        return false;
    return Contest_KYQP::m1IsValidForQso(qso);
}

} // namespace tvk::contest
