#pragma once
// The credit engine: which QSO holds each multiplier value. A candidate
// (pm k) becomes a credit (m k) on the earliest QSO of its scope that may
// hold it; after a delete the credit passes on, after an edit both the old
// and the new (scope, value) pairs are repaired, and a recount gives every
// pair to its earliest holder. Every road applies the one credit predicate.
//
// Statements come from the declared scopes: fixed column names, bound
// values, the store's "has a value" test. In the two WAE logs m3 marks QSOs
// given in a QTC and belongs to the window: this engine never writes it.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "contest/engine/RuleParts.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/C_QsoClass.h"

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::contest {
class CountryResolver;
}

namespace tvk::contest::engine {

// What a candidate may look up beyond the record: the call-sign resolver
// (call areas, WAE countries) and whether the call is still being typed.
struct CandidateLookup {
    const CountryResolver *countries = nullptr;
    bool typing = false;
};

// The candidate of a QSO ("" when none); `contestBands` empty means every band.
// Kinds that need the resolver give none without one.
QString candidateOf(const Cand &cand, const C_QsoClass &qso, const QStringList &contestBands,
                    const CandidateLookup &lookup = {});
// The value of a candidate text under the equality ("" when it is no value).
QString creditValueOf(Equality equality, const QString &text);

// Multiplier k (0–2) of a record: its candidate column pm k+1 and credit column m k+1.
QString &candidateField(C_QsoClass &qso, int k);
const QString &candidateField(const C_QsoClass &qso, int k);
QString &creditField(C_QsoClass &qso, int k);
const QString &creditField(const C_QsoClass &qso, int k);

class CreditEngine {
public:
    using Mults = std::array<std::optional<Mult>, 3>;
    CreditEngine(Mults mults, bool protectM3, std::shared_ptr<C_LogModel> store, std::function<QDateTime()> clock,
                 const platform::UserDefaults *defaults = nullptr);

    const Mults &mults() const { return m_mults; }
    // Whether this engine rates multiplier k (declared, and not the WAE m3).
    bool handles(int k) const;

    // The scope of a QSO for multiplier k; nullopt when the QSO is in none.
    std::optional<QString> scopeKey(int k, const C_QsoClass &qso) const;
    // The credit predicate without the log: a value, in scope, the filter.
    bool mayHold(int k, const C_QsoClass &qso) const;
    // Whether the record's candidate would be credited now (no earlier
    // holder blocks it); nullopt on a store error (logged once).
    std::optional<bool> wouldCredit(int k, const C_QsoClass &qso) const;

    // m1..m3 of a new record from its candidates; a store error credits nothing.
    void creditNew(C_QsoClass &qso) const;
    // Repairs every (scope, value) pair of the record as given.
    bool recreditPairsOf(const C_QsoClass &qso) const;
    // Gives every pair to its earliest holder.
    bool recalcAll() const;
    // How many values of multiplier k are credited, at most its cap.
    std::optional<qint64> countCredits(int k) const;

private:
    struct CreditPair {
        QString scope;
        QString value;
    };
    // Gives the credits among rows (in time order): of one pair, or of all.
    bool writeCredits(int k, const C_QsoList &rows, const std::optional<CreditPair> &only) const;

    Mults m_mults;
    bool m_protectM3;
    std::shared_ptr<C_LogModel> m_store;
    std::function<QDateTime()> m_clock;
    const platform::UserDefaults *m_defaults;
};

} // namespace tvk::contest::engine
