/*
 * Joins a temporary log, both engines and a fixed clock in one object, and replays steps given as
 * data on it. Saving fills the points, candidates and credits of a record before it is inserted,
 * whereas deletions and edits change the store first and then have the affected rows rated again.
 * Both engines share one store, so each sees what the other has written. Rows are addressed by
 * their position in id order, which shifts after a deletion.
 */
#pragma once
// The rating and credit engines on a real contest log, driven the way the
// contest window drives a module: save (points, candidates, credit, insert),
// delete and edit (then the old and the new record re-rated), recount.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>
#include <vector>

#include "contest/engine/CreditEngine.h"
#include "contest/engine/RatingEngine.h"
#include "contest/store/C_LogModel.h"
#include "contest/store/ContestStoreTestSupport.h"
#include "platform/UserDefaults.h"

namespace tvk::test {

// "2024-03-05 10:00" (UTC) or "10:00:30" on the fixture's day.
inline QDateTime roadTime(const QString &text)
{
    // Up to eight characters can only be a time: 10:00 has five and 10:00:30 has eight, and both
    // get the day in front. A result of 16 characters still lacks its seconds.
    QString t = text.size() <= 8 ? QStringLiteral("2024-03-05 ") + text : text;
    if (t.size() == 16)
        t += QStringLiteral(":00");
    QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Parsing yields local time. Setting the zone keeps the clock reading and changes only its
    // meaning, so 10:00 becomes 10:00 UTC on any machine; a conversion to UTC would shift it.
    d.setTimeZone(QTimeZone::utc());
    return d;
}

inline contest::C_QsoClass roadQso(const QString &call, const QString &band, const QString &time,
                                   const QString &mode = QStringLiteral("CW"), const QString &rx = QString())
{
    contest::C_QsoClass q;
    q.callsign = call;
    q.band = band;
    q.mode = mode;
    q.dateTime = roadTime(time);
    // The default argument is a null QString. It is replaced by an empty one that is not null, so
    // a record without received text still carries a text.
    q.num1Rx = rx.isNull() ? QStringLiteral("") : rx;
    q.numAllRx = q.num1Rx;
    q.rstTx = q.rstRx = QStringLiteral("599");
    return q;
}

struct EngineRoads {
    // Members are initialised in declaration order, not in the order written here, so the log,
    // store, defaults, clock and points must stay declared ahead of the engines. The parameter
    // points has been moved from by then, hence this->points. The lambdas keep this, so the object
    // has to stay at its address.
    EngineRoads(contest::engine::Rating rating, contest::engine::Gate gate, contest::engine::PointRule points,
                contest::engine::CreditEngine::Mults mults = {}, bool protectM3 = false)
        : store(std::make_shared<contest::C_LogModel>(log.path)),
          defaults(platform::UserDefaults::atPath(log.dir.filePath(QStringLiteral("defaults.ini")))),
          points(std::move(points)),
          rating(rating, gate, this->points.setsP2, store, [this] { return now; }, defaults.get()),
          credit(mults, protectM3, store, [this] { return now; }, defaults.get())
    {
        hooks.rate = [this](const contest::C_QsoClass &q) {
            return contest::engine::pointsByRule(this->points, q, own);
        };
    }

    void candidates(contest::C_QsoClass &q) const
    {
        // A slot without a multiplier keeps whatever its candidate field already held.
        for (int k = 0; k < 3; ++k)
            if (credit.mults()[size_t(k)])
                contest::engine::candidateField(q, k) =
                    contest::engine::candidateOf(credit.mults()[size_t(k)]->cand, q, rating.gate().bands);
    }

    // The save road; answers the new row's id.
    qint64 save(contest::C_QsoClass q)
    {
        // Works on a copy and clears any id, so a record read from the log can be saved again as a
        // new row. Candidates must precede creditNew, which decides on them.
        q.rowid = -1;
        rating.makePoints(q, hooks);
        candidates(q);
        credit.creditNew(q);
        return store->saveNewQSOtoLog(q).value_or(-1);
    }
    bool rerate(const contest::C_QsoClass &q)
    {
        // Rating and credits are redone in one transaction, and the credits are skipped if the
        // rating fails.
        return store->inTransaction([&] { return rating.rerateGroupOf(q, hooks) && credit.recreditPairsOf(q); });
    }
    // Row i in id order, as stored.
    contest::C_QsoClass row(int i) { return rows().at(i); }
    contest::C_QsoList rows()
    {
        return store->getQSOsFromQueryString(QStringLiteral("SELECT * FROM logbook ORDER BY id")).value();
    }
    void remove(int i)
    {
        // The copy is taken before the deletion, because its fields are what later identifies the
        // group and the values to rate again.
        const contest::C_QsoClass old = row(i);
        ASSERT_TRUE(store->deleteQSOs({old}));
        ASSERT_TRUE(rerate(old));
    }
    // The edit road: the record is changed and stored, then the old and the new are re-rated.
    template <typename Change>
    void edit(int i, Change change)
    {
        const contest::C_QsoClass old = row(i);
        contest::C_QsoClass now = old;
        change(now);
        // Recomputed from the changed record before it is stored, so that the candidates in the
        // log match the new text.
        candidates(now);
        ASSERT_TRUE(store->updateQSO(now));
        // The old record comes first so that what it held can pass on. Changing a holder from ID
        // to MT frees ID for the next QSO here, and the call below then credits MT.
        ASSERT_TRUE(rerate(old));
        ASSERT_TRUE(rerate(now));
    }
    bool recount()
    {
        // Points come before credits, since a credit may depend on whether a QSO is a dupe.
        return store->inTransaction([&] { return rating.recalcAll(hooks); }) &&
               store->inTransaction([&] { return credit.recalcAll(); });
    }
    void sql(const QString &statement) { ASSERT_TRUE(store->exec(statement)); }

    // Declared first and so destroyed last: the store and the defaults are gone before their
    // folder is.
    TempContestLog log;
    std::shared_ptr<contest::C_LogModel> store;
    std::unique_ptr<platform::UserDefaults> defaults;
    // The engines read this through a lambda at each call, so a test may change it between steps.
    QDateTime now = roadTime(QStringLiteral("12:00"));
    contest::engine::OwnStation own{230, 1};
    contest::engine::PointRule points;
    contest::engine::RatingEngine rating;
    contest::engine::CreditEngine credit;
    contest::engine::RatingHooks hooks;
};

// One step of a case table.
struct RoadStep {
    enum Kind { Save, Delete, EditBand, EditMode, EditRx, EditTime, Recount, Corrupt } kind = Save;
    const char *call = "K1ABC";
    const char *band = "20m";
    const char *time = "10:00";
    const char *mode = "CW";
    // A zero-based position in id order, not an id. After row 0 is deleted, the former row 1 is
    // row 0.
    int row = 0;
    const char *rx = "";
    const char *tx = "";
};

inline void runRoadStep(EngineRoads &r, const RoadStep &s)
{
    const QString text = QString::fromLatin1(s.rx);
    switch (s.kind) {
    case RoadStep::Save: {
        contest::C_QsoClass q = roadQso(QString::fromLatin1(s.call), QString::fromLatin1(s.band),
                                        QString::fromLatin1(s.time), QString::fromLatin1(s.mode), text);
        q.num1Tx = q.numAllTx = QString::fromLatin1(s.tx);
        r.save(q);
        break;
    }
    case RoadStep::Delete: r.remove(s.row); break;
    case RoadStep::EditBand: r.edit(s.row, [&](contest::C_QsoClass &q) { q.band = QString::fromLatin1(s.band); }); break;
    case RoadStep::EditMode: r.edit(s.row, [&](contest::C_QsoClass &q) { q.mode = QString::fromLatin1(s.mode); }); break;
    case RoadStep::EditRx: r.edit(s.row, [&](contest::C_QsoClass &q) { q.num1Rx = q.numAllRx = text; }); break;
    case RoadStep::EditTime:
        r.edit(s.row, [&](contest::C_QsoClass &q) { q.dateTime = roadTime(QString::fromLatin1(s.time)); });
        break;
    case RoadStep::Recount: ASSERT_TRUE(r.recount()); break;
    // The position is turned into the stored id first. Nothing is rated again afterwards, so the
    // damage stays until a later step repairs it.
    case RoadStep::Corrupt:
        // Flags the row the other way round, with points that are plainly wrong.
        r.sql(QStringLiteral("UPDATE logbook SET dupe = 1 - dupe, p1 = 7 WHERE id = %1").arg(r.row(s.row).rowid));
        break;
    }
}

} // namespace tvk::test
