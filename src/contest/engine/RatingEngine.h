#pragma once
// The rating engine: dupe flags and points of contest QSOs, the same way on
// every road. A new QSO is judged by the module's live rule (makePoints);
// an edit, a delete and a full recount replay that rule over the QSO's dupe
// group in time order, so that a log rated QSO by QSO equals its recount.
//
// Its statements are made from the declared key: column names come from a
// fixed list, every value is bound. Re-rating runs inside the caller's one
// store transaction (the module's mutex held); a store error answers false
// and grants nothing, so the transaction rolls back.
#include <QDateTime>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

#include "contest/engine/RuleParts.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/C_QsoClass.h"

namespace tvk::platform {
class UserDefaults;
}

namespace tvk::contest::engine {

// ---- pieces both engines share ----

// The instant a QSO is judged at: its own UTC time, the clock's only when it has none.
QDateTime ratingTime(const C_QsoClass &qso, const std::function<QDateTime()> &clock);
// The window's length in seconds now (a length kept in the user defaults is read at every test).
qint64 windowSeconds(const TimeWindow &window, const platform::UserDefaults *defaults);
// The window in force now: an operator's policy becomes the form it names
// (read from the user defaults); any other window is itself.
TimeWindow resolvedWindow(const TimeWindow &window, const platform::UserDefaults *defaults);
// Whether a counted QSO (or holder) at `counted` blocks one at `t`.
bool windowBlocks(const TimeWindow &window, qint64 seconds, const QDateTime &counted, const QDateTime &t);
// The record's value of an exchange part.
QString exchangeValue(const C_QsoClass &qso, ExchangeColumn column);
// Whether a counted QSO of the same group blocks the QSO by the key's
// exchange parts (always, unless the key compares them in the walk).
bool exchangeBlocks(const Key &key, const C_QsoClass &counted, const C_QsoClass &qso);
// The mode part of a key or scope; nullopt when the grouping refuses the mode.
std::optional<QString> modeKeyPart(ModePart part, ModeGrouping grouping, const QString &mode);
// The rating columns of the rows a query selects (id, time, call, band,
// mode, exchange parts, dupe, points, candidates, credits, entity number
// and continent): a recount reads only these. The other fields stay empty.
std::optional<C_QsoList> readRatingRows(C_LogModel &store, const QString &whereAndOrder,
                                        const QVariantList &values = {});
// The empty text written into m/pm columns (never a null text, which the log stores as "(null)").
QString noValue();

// ---- points ----

struct Points {
    qint64 p1 = 0;
    qint64 p2 = 0;
};

// What a point rule compares with: the own station from the settings.
struct OwnStation {
    qint64 adif = 0;     // "MyDxccAdif"
    int continent = 0;   // "MyContinentX" (1 Eu … 7 An)
    QString locator;     // "MyLocator"
};

// Distance points by the rule (0 unless both locators are valid).
qint64 distanceRulePoints(const DistanceRule &rule, const C_QsoClass &qso, const OwnStation &own);
// The distance when the rule has one, else the first matching row; 0
// points when none matches.
Points pointsByRule(const PointRule &rule, const C_QsoClass &qso, const OwnStation &own);

// ---- the engine ----

// What the module adds: its whole gate, its point rule and the positional
// rules run over a walked group.
struct RatingHooks {
    std::function<bool(const C_QsoClass &)> inContest;
    std::function<Points(const C_QsoClass &)> rate;
    // The module's whole points road, used to rate a stored row again (its
    // own split and candidates first); the engine's frame when empty.
    std::function<void(C_QsoClass &)> makePoints;
    // May change p1/p2 of the group's non-dupe rows (given in walk order);
    // empty when the module has no positional rule (a recount then reads
    // only the rating columns).
    std::function<void(C_QsoList &)> afterRerate;
};

class RatingEngine {
public:
    RatingEngine(Rating rating, Gate gate, bool writesP2, std::shared_ptr<C_LogModel> store,
                 std::function<QDateTime()> clock, const platform::UserDefaults *defaults = nullptr);

    const Rating &rating() const { return m_rating; }
    const Gate &gate() const { return m_gate; }

    // The dupe group of a QSO under a key; nullopt when it is in none (a mode
    // its grouping refuses, or no call): such a QSO is never a dupe.
    std::optional<QString> groupKey(const C_QsoClass &qso, const Key &key) const;
    // The data part of the gate (bands, modes, refused groups).
    bool passesDataGate(const C_QsoClass &qso) const;

    // Whether a new QSO (or one being typed) repeats a counted stored QSO of
    // its group; nullopt on a store error (logged once).
    std::optional<bool> isDupe(const C_QsoClass &qso) const { return isDupe(qso, m_rating.key); }
    std::optional<bool> isDupe(const C_QsoClass &qso, const Key &key) const;

    // The points frame: p1, p2 and dupe zeroed, then gate and dupe test in
    // the declared order (the dupe test only for a QSO not stored yet), then
    // the point rule. A store error leaves 0 points and no dupe flag.
    void makePoints(C_QsoClass &qso, const RatingHooks &hooks) const;

    // Re-rates the dupe group the record belongs to (as given: after an edit
    // the window sends the old and then the new record). The stored row of
    // the record, when it is counted, is rated again too.
    bool rerateGroupOf(const C_QsoClass &qso, const RatingHooks &hooks) const;
    // Replays the live rule over every group of the log. With `walked`, the
    // rows read come back there as they are stored now (with the dupe flags
    // and points written), in (datetime, id) order; empty when this rating
    // walks in another order.
    bool recalcAll(const RatingHooks &hooks, C_QsoList *walked = nullptr) const;

private:
    // Walks one group (in walk order) and writes what changed.
    bool walkAndWrite(C_QsoList &group, qint64 rowToRate, const RatingHooks &hooks, const TimeWindow &window,
                      qint64 seconds, bool reducedRows) const;
    QString orderBy() const;

    Rating m_rating;
    Gate m_gate;
    bool m_writesP2;
    std::shared_ptr<C_LogModel> m_store;
    std::function<QDateTime()> m_clock;
    const platform::UserDefaults *m_defaults;
};

} // namespace tvk::contest::engine
