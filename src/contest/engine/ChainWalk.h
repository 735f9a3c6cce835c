#pragma once
// Positional rules over chains that cut across dupe groups: every stored
// QSO holding one candidate value (on one band, where the rule says so),
// walked in time order, such as the first QSO of a square earning a bonus
// or the first three QSOs of a call area on a band. The module's walker sets
// p1 and p2 of the rows; what changed is written back inside the caller's
// re-rating transaction, every value bound.
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "contest/engine/RuleParts.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/C_QsoClass.h"

namespace tvk::contest::engine {

struct ChainRule {
    QsoColumn column = QsoColumn::Pm1;  // the candidate a chain is made of (Pm1 … Pm3), or the call
    bool perBand = false;               // a chain per band of that value
};

struct ChainId {
    QString value;
    QString band;  // empty unless the rule is per band
    bool operator==(const ChainId &o) const = default;
};

// Sets p1/p2 of the rows of one chain, given in (datetime, id) order, dupes included.
using ChainWalker = std::function<void(C_QsoList &)>;

// The chain a record belongs to; none without a value.
std::optional<ChainId> chainOf(const ChainRule &rule, const C_QsoClass &qso);

// The stored rows of a chain in walk order; nullopt on a store error.
std::optional<C_QsoList> chainRows(C_LogModel &store, const ChainRule &rule, const ChainId &chain);

// How many counted (not dupe) stored rows of the chain come before the
// record: every one for a record not stored yet, else those earlier by
// (datetime, id). nullopt on a store error.
std::optional<qint64> countedBefore(C_LogModel &store, const ChainRule &rule, const C_QsoClass &qso);

// Walks the chains of the records given and of every stored QSO of their
// calls (an edit or a delete may have moved a dupe flag there). False on a
// store error.
bool rewalkChainsOf(C_LogModel &store, const ChainRule &rule, const C_QsoList &records, const ChainWalker &walk);
// Walks every chain of the log.
bool rewalkAllChains(C_LogModel &store, const ChainRule &rule, const ChainWalker &walk);
// The same over rows already read: the whole log as stored now, in
// (datetime, id) order, holding at least the columns the walker reads, the
// chain's and the points. The rows move into their chains.
bool rewalkAllChains(C_LogModel &store, const ChainRule &rule, const ChainWalker &walk, C_QsoList &&log);

} // namespace tvk::contest::engine
