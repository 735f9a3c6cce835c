/*
 * Decides whether a contest QSO repeats an earlier one and what points it earns, both for a new
 * record and for rows already in the log. The two roads share the group key, the window test and
 * the exchange test. makePoints queries the store through isDupe for a record with a negative
 * rowid, while rerateGroupOf and recalcAll read rows, split them into groups and hand each group
 * to walkAndWrite. The walk sets the dupe flag of a row first and calls the points rule only where
 * a row must be rated again. A window has to pass through resolvedWindow before windowBlocks sees
 * it.
 */
#include "contest/engine/RatingEngine.h"

#include <QHash>
#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <vector>

#include "contest/engine/Predicates.h"
#include "platform/UserDefaults.h"
#include "reference/RefHelpers.h"

namespace tvk::contest::engine {

namespace {

// A stored row without a time counts at the epoch (it only happens in damaged logs).
qint64 ratingSecondsOf(const QDateTime &t) { return t.isValid() ? t.toSecsSinceEpoch() : 0; }

// Rounds towards minus infinity, where C++ division truncates towards zero. Slots before the slot
// start depend on it: with a length of 600, an offset of -100 gives -1 and +100 gives 0, while
// truncation would put both in slot 0. The divisor must not be zero.
qint64 ratingFloorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Keeps neighbouring key parts apart: without it the exchange values "1","23" and "12","3" would
// both read "123" and fall into one group.
const QChar kRatingKeySeparator(0x1f);

} // namespace

QDateTime ratingTime(const C_QsoClass &qso, const std::function<QDateTime()> &clock)
{
    // Without a clock the invalid time is handed back, and windowBlocks then counts it at the
    // epoch.
    if (qso.dateTime.isValid() || !clock)
        return qso.dateTime;
    return clock().toUTC();
}

qint64 windowSeconds(const TimeWindow &window, const platform::UserDefaults *defaults)
{
    if (!window.minutesKey.isEmpty()) {
        // A typed-in length may be anything; a century is longer than any contest.
        constexpr qint64 kLongestMinutes = qint64(100) * 366 * 24 * 60;
        const qint64 minutes = defaults ? defaults->integerForKey(window.minutesKey) : 0;
        // The clamp comes before the multiplication, so a huge setting cannot overflow and a
        // negative one becomes a length of 0.
        return std::clamp<qint64>(minutes, 0, kLongestMinutes) * 60;
    }
    return window.seconds;
}

TimeWindow resolvedWindow(const TimeWindow &window, const platform::UserDefaults *defaults)
{
    if (window.kind != WindowKind::OperatorPolicy)
        return window;
    // Missing defaults read as policy 0, and a number outside 0 to 2 takes the never form.
    const qint64 policy = defaults ? defaults->integerForKey(window.policyKey) : 0;
    switch (policy) {
    case 0: return TimeWindow::none();
    case 1: {
        TimeWindow w{.kind = WindowKind::Since};
        // Seconds since 1970 as a double; a date the defaults cannot hold reads as 0.
        const double at = defaults ? defaults->doubleForKey(window.resetKey) : 0.0;
        // Converting a NaN, an infinity or an out-of-range double to an integer is undefined,
        // hence the finite test and the clamp ahead of the cast.
        w.since = std::isfinite(at) ? qint64(std::clamp(at, -1e15, 1e15)) : 0;
        return w;
    }
    case 2: return TimeWindow::repeatMinutesFrom(window.minutesKey);
    default: return TimeWindow::never();
    }
}

bool windowBlocks(const TimeWindow &window, qint64 seconds, const QDateTime &counted, const QDateTime &t)
{
    const qint64 c = ratingSecondsOf(counted);
    const qint64 s = ratingSecondsOf(t);
    switch (window.kind) {
    case WindowKind::None: return true;
    case WindowKind::Never: return false;
    // Blocks in both directions, so a row later in the walk but earlier in time is caught as well.
    // The limit itself is free: with 600 seconds, a gap of 599 blocks and a gap of 600 does not.
    case WindowKind::Sliding: return s - c < seconds && c - s < seconds;
    // Looks backwards only: a QSO dated before the counted one is not blocked by it.
    case WindowKind::Repeat: return s >= c && s - c < seconds;
    case WindowKind::Slots:
        // A length of zero would divide by zero below; the whole time then acts as one slot.
        if (seconds <= 0)
            return true;
        // Slots are fixed stretches counted from slotStart, not gaps between QSOs. With slotStart
        // 0 and 600 seconds, times 590 and 610 are 20 seconds apart yet do not block, while 610
        // and 1190 do.
        return ratingFloorDiv(c - window.slotStart, seconds) == ratingFloorDiv(s - window.slotStart, seconds);
    // Only the counted QSO's time matters here; one made exactly at the reset instant no longer
    // blocks.
    case WindowKind::Since: return counted.isValid() && c > window.since;
    case WindowKind::OperatorPolicy: return true;  // resolved before any test
    }
    return true;
}

QString exchangeValue(const C_QsoClass &qso, ExchangeColumn column)
{
    switch (column) {
    case ExchangeColumn::Num1Rx: return qso.num1Rx;
    case ExchangeColumn::Num1Tx: return qso.num1Tx;
    case ExchangeColumn::Num2Rx: return qso.num2Rx;
    case ExchangeColumn::Num2Tx: return qso.num2Tx;
    }
    return {};
}

std::optional<QString> modeKeyPart(ModePart part, ModeGrouping grouping, const QString &mode)
{
    switch (part) {
    // An empty text inside the optional means that mode plays no part in the key. It differs from
    // nullopt, which modeGroup returns for a refused mode and which takes the QSO out of all
    // groups.
    case ModePart::None: return QString();
    case ModePart::Exact: return mode;
    case ModePart::Group: return modeGroup(grouping, mode);
    }
    return QString();
}

QString noValue() { return QStringLiteral(""); }

std::optional<C_QsoList> readRatingRows(C_LogModel &store, const QString &whereAndOrder, const QVariantList &values)
{
    return store.readRatingRows(whereAndOrder, values);
}

qint64 distanceRulePoints(const DistanceRule &rule, const C_QsoClass &qso, const OwnStation &own)
{
    // Every branch is an existing field, so the reference binds to it without a copy; keep it so
    // if a source is added.
    const QString &from = rule.from == DistanceRule::From::Num2Tx   ? qso.num2Tx
                          : rule.from == DistanceRule::From::Num3Tx ? qso.num3Tx
                          : rule.from == DistanceRule::From::Num1Tx ? qso.num1Tx
                                                                    : own.locator;
    const QString &to = rule.to == DistanceRule::To::Num2Rx   ? qso.num2Rx
                        : rule.to == DistanceRule::To::Num1Rx ? qso.num1Rx
                                                              : qso.num3Rx;
    // An empty or broken locator would be read as 0°N 0°E: no distance then.
    if (!locatorHasForm(from, LocatorForm::FourOrSix) || !locatorHasForm(to, LocatorForm::Six))
        return 0;
    const qint64 points = std::max<qint64>(0, distancePoints(from, to));
    // A cap of 0 means no cap. With a cap of 500, 812 points become 500 and 300 stay 300.
    return rule.cap > 0 ? std::min(points, rule.cap) : points;
}

Points pointsByRule(const PointRule &rule, const C_QsoClass &qso, const OwnStation &own)
{
    // A distance rule replaces the rows entirely and leaves p2 at 0.
    if (rule.distance)
        return {distanceRulePoints(*rule.distance, qso, own), 0};
    // The first row whose conditions all hold wins, so narrow rows must stand before general ones.
    // With rows for own entity 1, own continent 2 and no condition 3, a foreign station on the own
    // continent fails the first row and gets 2. An empty list or an unset option sets no
    // condition.
    for (const PointRow &row : rule.rows) {
        const PointMatch &m = row.match;
        // The option has three states: unset asks nothing, true wants the own entity, false wants
        // anything else. An unresolved entity counts as not own, so it can match a false row.
        if (m.sameEntity && isOwnEntity(qso.adif, own.adif) != *m.sameEntity)
            continue;
        if (m.sameContinent && (cont2xCont(qso.cnt) == own.continent) != *m.sameContinent)
            continue;
        if (!m.continents.isEmpty() && !m.continents.contains(qso.cnt))
            continue;
        if (!m.bands.isEmpty() && !m.bands.contains(qso.band))
            continue;
        if (!m.modes.isEmpty() && !m.modes.contains(qso.mode))
            continue;
        if (!m.entities.isEmpty() && !m.entities.contains(qso.adif))
            continue;
        if (!m.callSuffixes.isEmpty() &&
            std::none_of(m.callSuffixes.cbegin(), m.callSuffixes.cend(),
                         [&qso](const QString &suffix) { return qso.callsign.endsWith(suffix); }))
            continue;
        return {row.p1, rule.setsP2 ? row.p2 : 0};
    }
    return {};
}

// The defaults are held as a plain pointer that is not owned, so they must outlive the engine;
// null is allowed. The store is shared.
RatingEngine::RatingEngine(Rating rating, Gate gate, bool writesP2, std::shared_ptr<C_LogModel> store,
                           std::function<QDateTime()> clock, const platform::UserDefaults *defaults)
    : m_rating(std::move(rating)), m_gate(std::move(gate)), m_writesP2(writesP2), m_store(std::move(store)),
      m_clock(std::move(clock)), m_defaults(defaults)
{
}

std::optional<QString> RatingEngine::groupKey(const C_QsoClass &qso, const Key &key) const
{
    if (qso.callsign.isEmpty())
        return std::nullopt;
    const std::optional<QString> mode = modeKeyPart(key.mode, key.grouping, qso.mode);
    if (!mode)
        return std::nullopt;
    QString k = qso.callsign;
    k += kRatingKeySeparator;
    // When the key ignores the band, its place stays empty but the separators remain, so the parts
    // keep their positions.
    if (key.band)
        k += qso.band;
    k += kRatingKeySeparator;
    k += *mode;
    // The exchanges of the empty-rx and square-pair forms are compared in the walk (exchangeBlocks).
    if (key.emptyRxMatchesAny || key.squarePair)
        return k;
    for (ExchangeColumn c : key.exchange) {
        k += kRatingKeySeparator;
        k += exchangeValue(qso, c);
    }
    // Stations of the listed entities get extra exchange parts in the key, so for them a changed
    // exchange can open a new group.
    if (key.exchangeEntities.contains(qso.adif))
        for (ExchangeColumn c : key.entityExchange) {
            k += kRatingKeySeparator;
            k += exchangeValue(qso, c);
        }
    return k;
}

bool exchangeBlocks(const Key &key, const C_QsoClass &counted, const C_QsoClass &qso)
{
    if (key.squarePair) {
        // Only the QSO under test is measured: if either part is shorter than 4 characters, no
        // squares are compared and the group match alone blocks.
        if (qso.num1Rx.size() < 4 || qso.num1Tx.size() < 4)
            return true;
        // Compares only the first 4 characters, so JO62QM and JO62AA count as the same square.
        // Both the received and the sent square must agree.
        return counted.num1Rx.startsWith(qso.num1Rx.left(4)) && counted.num1Tx.startsWith(qso.num1Tx.left(4));
    }
    if (!key.emptyRxMatchesAny)
        return true;
    // The QSO under test picks the columns: an empty num1Rx compares just emptyRxExchange,
    // otherwise the full exchange must agree. As the result depends on which record is tested, it
    // cannot be folded into groupKey.
    for (ExchangeColumn c : qso.num1Rx.isEmpty() ? key.emptyRxExchange : key.exchange)
        if (exchangeValue(counted, c) != exchangeValue(qso, c))
            return false;
    return true;
}

// An empty band or mode list lets everything through; a set refusedBy also rejects modes for which
// modeGroup has no group.
bool RatingEngine::passesDataGate(const C_QsoClass &qso) const
{
    if (!m_gate.bands.isEmpty() && !m_gate.bands.contains(qso.band))
        return false;
    if (!m_gate.modes.isEmpty() && !m_gate.modes.contains(qso.mode))
        return false;
    if (m_gate.refusedBy && !modeGroup(*m_gate.refusedBy, qso.mode))
        return false;
    return true;
}

QString RatingEngine::orderBy() const
{
    // The id settles the order of rows with equal times, so every walk sees them alike. The
    // leading space lets the text follow a WHERE clause or a bare SELECT.
    return m_rating.walk == WalkOrder::Storage ? QStringLiteral(" ORDER BY id")
                                               : QStringLiteral(" ORDER BY datetime, id");
}

std::optional<bool> RatingEngine::isDupe(const C_QsoClass &qso, const Key &key) const
{
    const std::optional<QString> group = groupKey(qso, key);
    const TimeWindow window = resolvedWindow(m_rating.window, m_defaults);
    // Neither case can produce a dupe, so the answer comes without touching the store.
    if (!group || window.kind == WindowKind::Never)
        return false;
    // SQL narrows the rows by call and band only; mode and exchange are compared below through
    // groupKey, which keeps this test in line with the walk.
    QString sql = QStringLiteral("WHERE callsign = ? AND ");
    // Unless dupes block too, only counted rows are read. walkAndWrite follows the same rule when
    // it fills its counted list, and the two must change together.
    if (!window.dupesBlock)
        sql += QStringLiteral("dupe = 0 AND ");
    sql += C_LogModel::hasValue(QStringLiteral("callsign"));
    QVariantList values{qso.callsign};
    if (key.band) {
        sql += QStringLiteral(" AND band = ?");
        values << qso.band;
    }
    const std::optional<C_QsoList> rows = readRatingRows(*m_store, sql + orderBy(), values);
    if (!rows)
        return std::nullopt;
    const qint64 seconds = windowSeconds(window, m_defaults);
    const QDateTime t = ratingTime(qso, m_clock);
    for (const C_QsoClass &r : *rows) {
        // A record must not be found to repeat itself, so its own row is passed over. A repeats
        // rule can only spare a QSO that otherwise matches, never add a dupe.
        if (r.rowid == qso.rowid || groupKey(r, key) != group || !exchangeBlocks(key, r, qso) ||
            (m_rating.repeats && !m_rating.repeats(r, qso)))
            continue;
        if (windowBlocks(window, seconds, r.dateTime, t))
            return true;
    }
    return false;
}

void RatingEngine::makePoints(C_QsoClass &qso, const RatingHooks &hooks) const
{
    qso.points1 = 0;
    qso.points2 = 0;
    qso.dupe = false;
    const bool inContest = hooks.inContest ? hooks.inContest(qso) : passesDataGate(qso);
    // A negative rowid marks a QSO not yet stored. Stored rows skip the dupe query because
    // walkAndWrite has already settled their flag.
    const bool probe = qso.rowid < 0;
    // With the gate first, a QSO outside the contest is never flagged as a dupe. In the other
    // order it is tested first, may carry the flag, and earns 0 points either way.
    if (m_gate.order == GateOrder::GateFirst && !inContest)
        return;
    if (probe) {
        const std::optional<bool> dupe = isDupe(qso);
        if (!dupe)
            return;  // a store error grants nothing
        if (*dupe) {
            qso.dupe = true;
            return;
        }
    }
    if (!inContest)
        return;
    const Points p = hooks.rate ? hooks.rate(qso) : Points{};
    qso.points1 = p.p1;
    qso.points2 = m_writesP2 ? p.p2 : 0;
}

bool RatingEngine::walkAndWrite(C_QsoList &group, qint64 rowToRate, const RatingHooks &hooks,
                                const TimeWindow &window, qint64 seconds, bool reducedRows) const
{
    // What the walk may change, to write only the rows it changed.
    struct Rated {
        bool dupe;
        qint64 points1, points2;
    };
    // The old values are taken before anything changes, so the comparison at the end also sees
    // what afterRerate altered.
    std::vector<Rated> before;
    before.reserve(size_t(group.size()));
    for (const C_QsoClass &r : std::as_const(group))
        before.push_back({r.dupe, r.points1, r.points2});
    // Holds the indices of earlier rows that can block later ones, in walk order.
    std::vector<qsizetype> counted;
    for (qsizetype i = 0; i < group.size(); ++i) {
        C_QsoClass &r = group[i];
        const bool wasDupe = r.dupe;
        bool dupe = false;
        // A gated-out row is not tested as a dupe but still joins the counted rows, just as isDupe
        // would read it from the store with dupe = 0.
        const bool gatedOut = m_gate.order == GateOrder::GateFirst &&
                              !(hooks.inContest ? hooks.inContest(r) : passesDataGate(r));
        if (!gatedOut && window.kind != WindowKind::Never) {
            for (qsizetype c : counted) {
                if (windowBlocks(window, seconds, group.at(c).dateTime, r.dateTime) &&
                    exchangeBlocks(m_rating.key, group.at(c), r) &&
                    (!m_rating.repeats || m_rating.repeats(group.at(c), r))) {
                    dupe = true;
                    break;
                }
            }
        }
        // Take a Repeat window of 600 seconds and rows at 0, 400 and 700. The row at 400 is a
        // dupe. If dupes do not block, 700 is measured from 0 and counts; if they do, it is
        // measured from 400 and is a dupe as well.
        if (!dupe || window.dupesBlock)
            counted.push_back(i);
        r.dupe = dupe;
        if (dupe) {
            r.points1 = 0;
            // Without p2 writing, the stored points2 is left as it was.
            if (m_writesP2)
                r.points2 = 0;
        } else if (wasDupe || r.rowid == rowToRate) {
            // A row that counts again (or the edited row) is rated as stored,
            // from its whole record when only its rating columns were read.
            C_QsoClass w = r;
            if (reducedRows) {
                const std::optional<C_QsoList> whole = m_store->getQSOsFromQueryString(
                    QStringLiteral("SELECT * FROM logbook WHERE id = ?"), {r.rowid});
                if (!whole || whole->isEmpty())
                    return false;
                w = whole->first();
                w.dupe = false;
            }
            // The module's own road takes precedence; the engine's frame is used only when that
            // hook is empty.
            if (hooks.makePoints)
                hooks.makePoints(w);
            else
                makePoints(w, hooks);
            r.points1 = w.points1;
            if (m_writesP2)
                r.points2 = w.points2;
        }
    }
    // Runs after every flag and point value in the group is settled and before the write, so its
    // changes are stored too.
    if (hooks.afterRerate)
        hooks.afterRerate(group);
    for (qsizetype i = 0; i < group.size(); ++i) {
        const C_QsoClass &r = group.at(i);
        const Rated &o = before[size_t(i)];
        // Unchanged rows are skipped, so a repeated recount with the same outcome issues no
        // updates.
        if (r.dupe == o.dupe && r.points1 == o.points1 && r.points2 == o.points2)
            continue;
        if (!m_store->exec(QStringLiteral("UPDATE logbook SET dupe = ?, p1 = ?, p2 = ? WHERE id = ?"),
                           {r.dupe ? 1 : 0, r.points1, r.points2, r.rowid}))
            return false;
    }
    return true;
}

// Works only on the group of the record as passed in. When an edit changes a key field, the old
// and new groups differ and each needs its own call.
bool RatingEngine::rerateGroupOf(const C_QsoClass &qso, const RatingHooks &hooks) const
{
    const TimeWindow window = resolvedWindow(m_rating.window, m_defaults);
    const qint64 seconds = windowSeconds(window, m_defaults);
    const std::optional<QString> group = groupKey(qso, m_rating.key);
    // Positional rules see whole records; otherwise the rating columns are enough.
    const bool reduced = !hooks.afterRerate;
    auto read = [&](const QString &where, const QVariantList &values) {
        return reduced ? readRatingRows(*m_store, where, values)
                       : m_store->getQSOsFromQueryString(QStringLiteral("SELECT * FROM logbook ") + where, values);
    };
    C_QsoList rows;
    if (group) {
        QString sql = QStringLiteral("WHERE callsign = ? AND ") + C_LogModel::hasValue(QStringLiteral("callsign"));
        QVariantList values{qso.callsign};
        if (m_rating.key.band) {
            sql += QStringLiteral(" AND band = ?");
            values << qso.band;
        }
        const std::optional<C_QsoList> all = read(sql + orderBy(), values);
        if (!all)
            return false;
        // The query may return other modes or exchanges of the same call, so each row's key is
        // checked again here.
        for (const C_QsoClass &r : *all)
            if (groupKey(r, m_rating.key) == group)
                rows << r;
    } else if (qso.rowid >= 0) {
        // In no group: the row stands alone and is never a dupe.
        const std::optional<C_QsoList> own = read(QStringLiteral("WHERE id = ?"), {qso.rowid});
        if (!own)
            return false;
        rows = *own;
    }
    // Nothing left to rate, as after deleting the only QSO of a group, is a success.
    if (rows.isEmpty())
        return true;
    return walkAndWrite(rows, qso.rowid, hooks, window, seconds, reduced);
}

bool RatingEngine::recalcAll(const RatingHooks &hooks, C_QsoList *walked) const
{
    // Cleared at once, so a failed recount leaves the caller an empty list and not old rows.
    if (walked)
        walked->clear();
    const TimeWindow window = resolvedWindow(m_rating.window, m_defaults);
    const qint64 seconds = windowSeconds(window, m_defaults);
    // Positional rules see whole records; otherwise the rating columns are enough.
    const bool reduced = !hooks.afterRerate;
    std::optional<C_QsoList> all =
        reduced ? readRatingRows(*m_store, orderBy())
                : m_store->getQSOsFromQueryString(QStringLiteral("SELECT * FROM logbook") + orderBy());
    if (!all)
        return false;
    // Groups in the order of their first row; rows in no group stand alone.
    // Each row's group is found once; then the rows of one group after the
    // other move into one list that is reused, so the walk of a whole log
    // makes no list per group.
    C_QsoList &rows = *all;
    // A counting sort by group. For rows with keys A, B, A, groupOf is 0, 1, 0, sizes is 2, 1,
    // start is 0, 2, 3 and order is 0, 2, 1: group 0 takes order[0] and order[1], group 1 takes
    // order[2].
    std::vector<qsizetype> groupOf(size_t(rows.size()));
    std::vector<qsizetype> sizes;
    QHash<QString, qsizetype> index;
    index.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const std::optional<QString> key = groupKey(rows.at(i), m_rating.key);
        // Assumes a new group and is replaced only when the key is already known. A row without a
        // key is not put in the index, so it always gets a group of its own.
        qsizetype g = qsizetype(sizes.size());
        if (key) {
            auto it = index.constFind(*key);
            if (it == index.constEnd())
                index.insert(*key, g);
            else
                g = *it;
        }
        if (g == qsizetype(sizes.size()))
            sizes.push_back(0);
        groupOf[size_t(i)] = g;
        ++sizes[size_t(g)];
    }
    index.clear();
    // The rows by group, in their own order within each group.
    std::vector<qsizetype> start(sizes.size() + 1, 0);
    for (size_t g = 0; g < sizes.size(); ++g)
        start[g + 1] = start[g] + sizes[g];
    std::vector<qsizetype> order(size_t(rows.size()));
    // A moving write position for each group; start must stay unchanged because the loops below
    // still need the group bounds.
    std::vector<qsizetype> next(start.begin(), start.end() - 1);
    for (qsizetype i = 0; i < rows.size(); ++i)
        order[size_t(next[size_t(groupOf[size_t(i)])]++)] = i;
    // Walked rows go back to their place when the caller keeps them.
    const bool keep = walked && m_rating.walk != WalkOrder::Storage;
    C_QsoList group;
    for (size_t g = 0; g < sizes.size(); ++g) {
        group.clear();
        for (qsizetype k = start[g]; k < start[g + 1]; ++k)
            group.append(std::move(rows[order[size_t(k)]]));
        // -2 matches no stored row, so no row is singled out: points are worked out again only for
        // rows that lose their dupe flag, and rows that counted before keep theirs unless
        // afterRerate changes them.
        if (!walkAndWrite(group, -2, hooks, window, seconds, reduced))
            return false;
        if (keep)
            for (qsizetype k = start[g]; k < start[g + 1]; ++k)
                rows[order[size_t(k)]] = std::move(group[k - start[g]]);
    }
    // By now each group has been moved back to its original places, so the rows are whole and in
    // the order they were read.
    if (keep)
        walked->swap(rows);
    return true;
}

} // namespace tvk::contest::engine
