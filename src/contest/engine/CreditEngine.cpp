/*
 * Works out which QSOs earn credit for up to three multipliers, each with its own candidate column
 * and credit column. candidateOf derives a candidate from a QSO, and creditValueOf turns it into
 * the form that is compared. A new record is checked against the stored holders of the same value
 * and scope. Repairs and full recalculation go through writeCredits instead, which replays rows in
 * time order and lets the earliest eligible one hold the credit until its window no longer blocks.
 */
#include "contest/engine/CreditEngine.h"

#include <QHash>
#include <QVariantList>

#include <algorithm>
#include <vector>

#include "contest/engine/ExchangeKit.h"
#include "contest/engine/Predicates.h"
#include "contest/engine/RatingEngine.h"
#include "contest/framework/CountryResolver.h"

namespace tvk::contest::engine {

namespace {

const QChar kCreditKeySeparator(0x1f);

// The credit columns by multiplier, a fixed list.
const char *const kCreditColumns[3] = {"m1", "m2", "m3"};
// Indexed by the same k as candidateField and creditField, so the orders must match.
const char *const kCandidateColumns[3] = {"pm1", "pm2", "pm3"};

} // namespace

// The filters run first and apply to whichever kind follows; a QSO that fails one has no
// candidate, even if the kind could supply a value.
QString candidateOf(const Cand &cand, const C_QsoClass &qso, const QStringList &contestBands,
                    const CandidateLookup &lookup)
{
    // An empty band list switches this filter off instead of refusing every band.
    if (cand.contestBandOnly && !contestBands.isEmpty() && !contestBands.contains(qso.band))
        return noValue();
    if (!cand.modes.isEmpty() && !cand.modes.contains(qso.mode))
        return noValue();
    // With Only, an entity missing from the list is refused; with the other filtering choice, a
    // listed one is. WaeOrEntity is exempt here.
    if (cand.entityFilter != EntityFilter::Any && cand.kind != CandKind::WaeOrEntity
        && cand.entities.contains(qso.adif) != (cand.entityFilter == EntityFilter::Only))
        return noValue();
    if (cand.maritimeNone && qso.callsign.endsWith(QLatin1String("/MM")))
        return noValue();
    if (cand.resolvedOnly && qso.adif < 1)
        return noValue();
    if (!cand.continents.isEmpty() && !cand.continents.contains(qso.cnt))
        return noValue();
    for (const QString &suffix : cand.noneForCallSuffixes)
        if (qso.callsign.endsWith(suffix))
            return noValue();
    switch (cand.kind) {
    case CandKind::None: return noValue();
    case CandKind::Entity:
        if (qso.adif < 1 || qso.dxcc.isEmpty())
            return noValue();
        // For a listed entity the call area is appended: "K" with area 6 gives "K6". Without a
        // country resolver the plain entity is used, whereas EntityArea then gives no candidate at
        // all.
        if (cand.areaEntities.contains(qso.adif) && lookup.countries)
            return qso.dxcc + QString::number(callAreaOf(*lookup.countries, qso.callsign));
        return qso.dxcc;
    case CandKind::WpxPrefix: {
        const QString p = wpxPrefix(qso.callsign, cand.minLength);
        return p.isEmpty() ? noValue() : p;
    }
    case CandKind::Field: {
        const QString v = exchangeValue(qso, cand.column);
        if (cand.validLocator && !locatorHasForm(v, LocatorForm::FourOrSix))
            return noValue();
        if (cand.leftChars > 0) {
            // The length is tested on the whole text before the cut. With a minimum of 4 and 2
            // left characters, "JN48" gives "JN" but "JN" alone gives nothing. The minimum is at
            // least 1, so an empty field never fits.
            const bool fits = v.size() >= std::max(cand.minLength, 1) && (cand.exactLength == 0 || v.size() == cand.exactLength);
            return fits ? v.left(cand.leftChars) : noValue();
        }
        if (v.isEmpty() || v.size() < cand.minLength || cand.noneForValues.contains(v) ||
            (cand.exactLength > 0 && v.size() != cand.exactLength))
            return noValue();
        return v;
    }
    case CandKind::Zone: return normalisedZone(exchangeValue(qso, cand.column), cand.zone).value_or(noValue());
    case CandKind::IntValue: return creditValueOf(Equality::IntValue, exchangeValue(qso, cand.column));
    case CandKind::Continent: return qso.cnt.isEmpty() ? noValue() : qso.cnt;
    case CandKind::EntityArea:
        if (qso.adif < 1 || qso.dxcc.isEmpty() || !lookup.countries)
            return noValue();
        return qso.dxcc + QString::number(callAreaOf(*lookup.countries, qso.callsign));
    case CandKind::WaeOrEntity: {
        if (!lookup.countries)
            return noValue();
        // The call counts as complete unless it is still being typed, in which case the
        // candidate's own setting decides.
        const bool fullCall = !lookup.typing || cand.fullCallWhileTyping;
        const QString wae = lookup.countries->getWaeCountry(qso.callsign, cand.withIg9, fullCall);
        // A WAE country takes precedence; the entity is only the fallback and needs a resolved
        // record.
        if (!wae.isEmpty())
            return wae;
        if (qso.adif < 1 || qso.dxcc.isEmpty())
            return noValue();
        if (cand.areaEntities.contains(qso.adif))
            return qso.dxcc + QString::number(callAreaOf(*lookup.countries, qso.callsign));
        return qso.dxcc;
    }
    case CandKind::Callsign: return qso.callsign.isEmpty() ? noValue() : qso.callsign;
    }
    return noValue();
}

// Under IntValue the number is written out anew, so that different spellings of the same number
// become one value. Numbers below 1 give no value.
QString creditValueOf(Equality equality, const QString &text)
{
    if (equality == Equality::Text)
        return text.isEmpty() ? noValue() : text;
    const qint64 n = integerOfText(text);
    return n >= 1 ? QString::number(n) : noValue();
}

// An index other than 0 or 1 selects the third field without any check, so callers keep k between
// 0 and 2.
QString &candidateField(C_QsoClass &qso, int k) { return k == 0 ? qso.pm1 : k == 1 ? qso.pm2 : qso.pm3; }
const QString &candidateField(const C_QsoClass &qso, int k) { return k == 0 ? qso.pm1 : k == 1 ? qso.pm2 : qso.pm3; }
QString &creditField(C_QsoClass &qso, int k) { return k == 0 ? qso.m1 : k == 1 ? qso.m2 : qso.m3; }
const QString &creditField(const C_QsoClass &qso, int k) { return k == 0 ? qso.m1 : k == 1 ? qso.m2 : qso.m3; }

CreditEngine::CreditEngine(Mults mults, bool protectM3, std::shared_ptr<C_LogModel> store,
                           std::function<QDateTime()> clock, const platform::UserDefaults *defaults)
    : m_mults(std::move(mults)), m_protectM3(protectM3), m_store(std::move(store)), m_clock(std::move(clock)),
      m_defaults(defaults)
{
}

// With m3 protected, the third multiplier is treated as absent: no method here writes its column,
// and its count is 0. The other methods test this before they use m_mults[k].
bool CreditEngine::handles(int k) const
{
    return k >= 0 && k < 3 && m_mults[size_t(k)].has_value() && !(k == 2 && m_protectM3);
}

// Needs a multiplier that handles() accepts, since the optional is dereferenced unchecked. A scope
// by band gives the band, the separator and the mode part; without a band the key starts with the
// separator. nullopt means that the mode has no place in this scope.
std::optional<QString> CreditEngine::scopeKey(int k, const C_QsoClass &qso) const
{
    const Scope &s = m_mults[size_t(k)]->scope;
    const std::optional<QString> mode = modeKeyPart(s.mode, s.grouping, qso.mode);
    if (!mode)
        return std::nullopt;
    QString key;
    if (s.band)
        key += qso.band;
    key += kCreditKeySeparator;
    key += *mode;
    if (s.num1tx) {
        key += kCreditKeySeparator;
        key += qso.num1Tx;
    }
    return key;
}

// Tests only what the record itself shows; whether another QSO already holds the credit is decided
// by the callers.
bool CreditEngine::mayHold(int k, const C_QsoClass &qso) const
{
    if (!handles(k))
        return false;
    const Mult &m = *m_mults[size_t(k)];
    if (creditValueOf(m.credit.equality, candidateField(qso, k)).isEmpty())
        return false;  // an empty candidate never holds (nor is looked up)
    if (m.credit.notDupe && qso.dupe)
        return false;
    if (!m.credit.modes.isEmpty() && !m.credit.modes.contains(qso.mode))
        return false;
    return scopeKey(k, qso).has_value();
}

namespace {

// Rows that hold or may hold `value` for multiplier k, narrowed by band
// where the scope has one; the caller filters the scope exactly.
std::optional<C_QsoList> creditPairRows(C_LogModel &store, int k, const Mult &m, const C_QsoClass &qso,
                                        const QString &value, bool holdersOnly)
{
    const QString pm = QString::fromLatin1(kCandidateColumns[k]);
    const QString mk = QString::fromLatin1(kCreditColumns[k]);
    QString sql = QStringLiteral("WHERE ");
    QVariantList values;
    const bool asInt = m.credit.equality == Equality::IntValue;
    const QString cmp = asInt ? QStringLiteral("CAST(%1 AS INTEGER) = ?") : QStringLiteral("%1 = ?");
    // The bound value must be an integer to match the CAST. SQLite's CAST also accepts text with a
    // leading number, so "14A" would match 14; callers therefore compare again through
    // creditValueOf.
    const QVariant bound = asInt ? QVariant(value.toLongLong()) : QVariant(value);
    if (holdersOnly) {
        sql += QStringLiteral("%1 AND %2").arg(C_LogModel::hasValue(mk), cmp.arg(mk));
        values << bound;
    } else {
        // The second half finds rows that still hold the value although their candidate has
        // changed, so that a repair can clear them. The value is bound twice, once for each half.
        sql += QStringLiteral("((%1 AND %2) OR (%3 AND %4))")
                   .arg(C_LogModel::hasValue(pm), cmp.arg(pm), C_LogModel::hasValue(mk), cmp.arg(mk));
        values << bound << bound;
    }
    if (m.scope.band) {
        sql += QStringLiteral(" AND band = ?");
        values << qso.band;
    }
    // writeCredits relies on this order to give the credit to the earliest row.
    sql += QStringLiteral(" ORDER BY datetime, id");
    return readRatingRows(store, sql, values);
}

} // namespace

// Only current holders can block, so candidates without credit aren't read. nullopt reports a
// store error, as distinct from a plain no.
std::optional<bool> CreditEngine::wouldCredit(int k, const C_QsoClass &qso) const
{
    if (!mayHold(k, qso))
        return false;
    const Mult &m = *m_mults[size_t(k)];
    const QString value = creditValueOf(m.credit.equality, candidateField(qso, k));
    const std::optional<C_QsoList> rows = creditPairRows(*m_store, k, m, qso, value, true);
    if (!rows)
        return std::nullopt;
    const std::optional<QString> scope = scopeKey(k, qso);
    const qint64 seconds = windowSeconds(m.scope.window, m_defaults);
    const QDateTime t = ratingTime(qso, m_clock);
    for (const C_QsoClass &r : *rows) {
        // The record's own row is left out, or a stored record would be blocked by the credit it
        // already holds.
        if (r.rowid == qso.rowid || scopeKey(k, r) != scope ||
            creditValueOf(m.credit.equality, creditField(r, k)) != value)
            continue;
        if (windowBlocks(m.scope.window, seconds, r.dateTime, t))
            return false;
    }
    return true;
}

void CreditEngine::creditNew(C_QsoClass &qso) const
{
    for (int k = 0; k < 3; ++k) {
        if (!handles(k))
            continue;
        const std::optional<bool> credit = wouldCredit(k, qso);
        // A store error counts as no credit here, so the field is left empty.
        creditField(qso, k) = credit.value_or(false)
                                  ? creditValueOf(m_mults[size_t(k)]->credit.equality, candidateField(qso, k))
                                  : noValue();
    }
}

// Rows must come in (datetime, id) order. With a window in which 10:00 blocks 10:30 but not 11:30,
// rows at those times get the value, nothing and the value. Given a pair in `only`, rows outside
// it are left as they are; without one, each row is decided.
bool CreditEngine::writeCredits(int k, const C_QsoList &rows, const std::optional<CreditPair> &only) const
{
    const Mult &m = *m_mults[size_t(k)];
    const qint64 seconds = windowSeconds(m.scope.window, m_defaults);
    // Holders per (scope, value), each a chain of the window's length.
    QHash<QString, std::vector<QDateTime>> holders;
    const QString column = QString::fromLatin1(kCreditColumns[k]);
    const QString update = QStringLiteral("UPDATE logbook SET %1 = ? WHERE id = ?").arg(column);
    for (const C_QsoClass &r : rows) {
        const std::optional<QString> scope = scopeKey(k, r);
        if (only && scope != only->scope)
            continue;
        const QString value = creditValueOf(m.credit.equality, candidateField(r, k));
        QString target = noValue();
        // mayHold has already required a scope key, so dereferencing scope below is valid. A row
        // of the pair's scope that holds the value but no longer qualifies skips both branches and
        // is cleared by the empty target.
        if (mayHold(k, r) && (!only || value == only->value)) {
            std::vector<QDateTime> &chain = holders[*scope + kCreditKeySeparator + value];
            bool blocked = false;
            for (const QDateTime &h : chain)
                if (windowBlocks(m.scope.window, seconds, h, r.dateTime)) {
                    blocked = true;
                    break;
                }
            if (!blocked) {
                // Only rows that get the credit join the chain; a blocked row doesn't extend the
                // window for later ones.
                chain.push_back(r.dateTime);
                target = value;
            }
        } else if (only && creditValueOf(m.credit.equality, creditField(r, k)) != only->value) {
            continue;  // another pair's row: its own repair decides
        }
        // Rows already right aren't written, which keeps a full recalculation down to the real
        // changes.
        if (creditField(r, k) != target && !m_store->exec(update, {target, r.rowid}))
            return false;
    }
    return true;
}

// Repairs only the pairs named by the candidates this record carries now. When an edit moves a QSO
// from one pair to another, the old pair needs a call with the old record.
bool CreditEngine::recreditPairsOf(const C_QsoClass &qso) const
{
    for (int k = 0; k < 3; ++k) {
        if (!handles(k))
            continue;
        const Mult &m = *m_mults[size_t(k)];
        // Skipped when the record has no candidate: it touched no pair.
        const QString value = creditValueOf(m.credit.equality, candidateField(qso, k));
        const std::optional<QString> scope = scopeKey(k, qso);
        if (value.isEmpty() || !scope) {
            // An edit that took the candidate away (another band, a call
            // without an entity) leaves no credit on the row.
            if (qso.rowid >= 0 && !creditField(qso, k).isEmpty() &&
                !m_store->updateLogbookField(QString::fromLatin1(kCreditColumns[k]), qso.rowid, noValue()))
                return false;
            continue;
        }
        // Candidates are read as well as holders, because losing one holder may pass the credit to
        // a later QSO.
        const std::optional<C_QsoList> rows = creditPairRows(*m_store, k, m, qso, value, false);
        if (!rows || !writeCredits(k, *rows, CreditPair{*scope, value}))
            return false;
    }
    return true;
}

bool CreditEngine::recalcAll() const
{
    bool any = false;
    for (int k = 0; k < 3; ++k)
        any = any || handles(k);
    if (!any)
        return true;
    // One read serves all three passes, since writing one credit column changes nothing that the
    // other multipliers' decisions depend on.
    const std::optional<C_QsoList> rows = readRatingRows(*m_store, QStringLiteral("ORDER BY datetime, id"));
    if (!rows)
        return false;
    for (int k = 0; k < 3; ++k)
        if (handles(k) && !writeCredits(k, *rows, std::nullopt))
            return false;
    return true;
}

std::optional<qint64> CreditEngine::countCredits(int k) const
{
    if (!handles(k))
        return 0;
    const std::optional<qint64> n = m_store->countFromQuery(
        QStringLiteral("SELECT count(*) FROM logbook WHERE ") + C_LogModel::hasValue(QString::fromLatin1(kCreditColumns[k])));
    if (!n)
        return std::nullopt;
    const qint64 cap = m_mults[size_t(k)]->credit.cap;
    // A cap of 50 turns 63 credits into 50; a cap of 0 or less means no limit. The cap affects
    // only this count, and the rows keep their credits.
    return cap > 0 ? std::min(*n, cap) : *n;
}

} // namespace tvk::contest::engine
