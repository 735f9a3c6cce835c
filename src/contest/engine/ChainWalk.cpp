/*
 * Groups stored QSOs into chains by a shared value, hands each chain to a walker that sets its
 * points, and stores the points that changed. chainOf decides membership from a record, and
 * chainRows reads the same chain back from the store. After an edit only the touched chains are
 * walked, while a full pass splits one read of the log in memory. A store error stops the work
 * with earlier updates already executed, so the caller has to undo them.
 */
#include "contest/engine/ChainWalk.h"

#include <QHash>
#include <QSet>
#include <QVariantList>

#include <algorithm>
#include <utility>
#include <vector>

#include "contest/engine/CreditEngine.h"

namespace tvk::contest::engine {

namespace {

// The log column of a chain's candidate (a fixed list: statements are made from it).
QString chainColumnName(QsoColumn column)
{
    switch (column) {
    case QsoColumn::Pm2: return QStringLiteral("pm2");
    case QsoColumn::Pm3: return QStringLiteral("pm3");
    case QsoColumn::Callsign: return QStringLiteral("callsign");
    default: return QStringLiteral("pm1");
    }
}

// Must pair each column with the same candidate as chainColumnName does; otherwise a value taken
// from one field would be searched for in another column. The call is no candidate, and chainOf
// handles it before coming here.
int chainCandidateIndex(QsoColumn column)
{
    switch (column) {
    case QsoColumn::Pm2: return 1;
    case QsoColumn::Pm3: return 2;
    default: return 0;
    }
}

// The same order as the queries' "ORDER BY datetime, id", with the row id settling equal times.
bool chainRowEarlier(const C_QsoClass &a, const C_QsoClass &b)
{
    if (a.dateTime != b.dateTime)
        return a.dateTime < b.dateTime;
    return a.rowid < b.rowid;
}

bool writeWalkedChain(C_LogModel &store, C_QsoList &rows, const ChainWalker &walk)
{
    // Only the points are written back: they are all that is kept from before.
    std::vector<std::pair<qint64, qint64>> before;
    // Old points are matched to rows by position, so the walker must not add, remove or reorder
    // rows.
    before.reserve(size_t(rows.size()));
    for (const C_QsoClass &r : std::as_const(rows))
        before.emplace_back(r.points1, r.points2);
    walk(rows);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const C_QsoClass &r = rows.at(i);
        if (r.points1 == before[size_t(i)].first && r.points2 == before[size_t(i)].second)
            continue;
        if (!store.exec(QStringLiteral("UPDATE logbook SET p1 = ?, p2 = ? WHERE id = ?"),
                        {r.points1, r.points2, r.rowid}))
            return false;
    }
    return true;
}

} // namespace

std::optional<ChainId> chainOf(const ChainRule &rule, const C_QsoClass &qso)
{
    const QString &value =
        rule.column == QsoColumn::Callsign ? qso.callsign : candidateField(qso, chainCandidateIndex(rule.column));
    // The literal text "(null)" counts as no value, like an empty field, so such rows form no
    // chain together.
    if (value.isEmpty() || value == QLatin1String("(null)"))
        return std::nullopt;
    // The band stays empty when the rule ignores it, so that QSOs on different bands compare as
    // one chain.
    return ChainId{value, rule.perBand ? qso.band : QString()};
}

std::optional<C_QsoList> chainRows(C_LogModel &store, const ChainRule &rule, const ChainId &chain)
{
    QString sql = QStringLiteral("SELECT * FROM logbook WHERE ") + chainColumnName(rule.column) + QStringLiteral(" = ?");
    QVariantList values{chain.value};
    if (rule.perBand) {
        sql += QStringLiteral(" AND band = ?");
        values << chain.band;
    }
    return store.getQSOsFromQueryString(sql + QStringLiteral(" ORDER BY datetime, id"), values);
}

// With chain rows at 10:00, 10:05 (a dupe) and 10:10, a record not stored yet gets 2, whatever its
// own time. The stored 10:10 row gets 1, since it skips itself and the dupe. A record without a
// chain gets 0.
std::optional<qint64> countedBefore(C_LogModel &store, const ChainRule &rule, const C_QsoClass &qso)
{
    const std::optional<ChainId> chain = chainOf(rule, qso);
    if (!chain)
        return 0;
    const std::optional<C_QsoList> rows = chainRows(store, rule, *chain);
    if (!rows)
        return std::nullopt;
    qint64 n = 0;
    for (const C_QsoClass &r : *rows) {
        if (r.dupe || r.rowid == qso.rowid)
            continue;
        if (qso.rowid < 0 || chainRowEarlier(r, qso))
            ++n;
    }
    return n;
}

bool rewalkChainsOf(C_LogModel &store, const ChainRule &rule, const C_QsoList &records, const ChainWalker &walk)
{
    std::vector<ChainId> chains;
    auto note = [&](const C_QsoClass &q) {
        const std::optional<ChainId> c = chainOf(rule, q);
        if (c && std::find(chains.begin(), chains.end(), *c) == chains.end())
            chains.push_back(*c);
    };
    QSet<QString> calls;
    for (const C_QsoClass &q : records) {
        // The record itself is noted too, because a deleted one is no longer among the stored rows
        // read below.
        note(q);
        if (q.callsign.isEmpty() || calls.contains(q.callsign))
            continue;
        calls.insert(q.callsign);
        const std::optional<C_QsoList> same =
            store.getQSOsFromQueryString(QStringLiteral("SELECT * FROM logbook WHERE callsign = ?"), {q.callsign});
        if (!same)
            return false;
        for (const C_QsoClass &r : *same)
            note(r);
    }
    // A row belongs to at most one chain of a rule, so the walks don't affect each other and their
    // order doesn't matter.
    for (const ChainId &c : chains) {
        std::optional<C_QsoList> rows = chainRows(store, rule, c);
        if (!rows || !writeWalkedChain(store, *rows, walk))
            return false;
    }
    return true;
}

bool rewalkAllChains(C_LogModel &store, const ChainRule &rule, const ChainWalker &walk)
{
    const QString column = chainColumnName(rule.column);
    std::optional<C_QsoList> all = store.getQSOsFromQueryString(
        QStringLiteral("SELECT * FROM logbook WHERE ") + C_LogModel::hasValue(column) +
        QStringLiteral(" ORDER BY datetime, id"));
    if (!all)
        return false;
    return rewalkAllChains(store, rule, walk, std::move(*all));
}

bool rewalkAllChains(C_LogModel &store, const ChainRule &rule, const ChainWalker &walk, C_QsoList &&log)
{
    // Chains in the order of their first row; rows keep the walk order and
    // move from the read into their chain.
    C_QsoList all = std::move(log);
    std::vector<C_QsoList> chains;
    QHash<QString, qsizetype> index;
    for (C_QsoClass &r : all) {
        const std::optional<ChainId> c = chainOf(rule, r);
        if (!c)
            continue;
        // The separator keeps pairs apart: without it, value "JN4" on "80m" and value "JN48" on
        // "0m" would both give "JN480m".
        const QString key = c->value + QChar(0x1f) + c->band;
        // The hash keeps positions rather than pointers, because the vector may move its lists as
        // it grows.
        auto it = index.constFind(key);
        if (it == index.constEnd()) {
            index.insert(key, qsizetype(chains.size()));
            chains.emplace_back().append(std::move(r));
        } else {
            chains[size_t(*it)].append(std::move(r));
        }
    }
    // Releases the emptied rows before the walks start.
    all = C_QsoList();
    for (C_QsoList &rows : chains)
        if (!writeWalkedChain(store, rows, walk))
            return false;
    return true;
}

} // namespace tvk::contest::engine
