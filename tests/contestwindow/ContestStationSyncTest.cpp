// Two or more contest stations of one entry, each with its own log and
// module: what arrives from the others is stored once, matched on time,
// band and call, re-rated so that every log ends with the same points,
// dupes and multipliers; change markers never skip a row; serial numbers
// are never handed out twice.
#include <gtest/gtest.h>

#include "contest/harness/ModuleHarness.h"
#include "contest/modules/dx9/Contest_RSGB_IOTA.h"
#include "contest/modules/dx9/Contest_WPX.h"
#include "contest/store/C_LogModel.h"
#include "contestwindow/C_Udp.h"
#include "contestwindow/ContestSaveRoad.h"
#include "contestwindow/ContestStationSync.h"
#include "contestwindow/NumberToSend.h"
#include "platform/KeyedArchive.h"
#include "platform/Queues.h"
#include "StationSyncTestSupport.h"

using namespace tvk::contest;
using tvk::test::HQ;
using tvk::test::ModuleHarness;
using namespace tvk::test::stations;

// Each case copies base and changes one field, so a wrong answer points straight at the field that
// took part in the match, or failed to.
TEST(ContestStationSync, QsosMatchOnTimeBandAndCallNeverOnTheDisplayDate)
{
    C_QsoClass base;
    base.callsign = QStringLiteral("K1ABC");
    base.band = QStringLiteral("20m");
    // The odd seconds matter: the match is exact to the second, so 10:00:08 is another QSO, while
    // the same instant written in Berlin time is still this one.
    base.dateTime = QDateTime(QDate(2024, 3, 5), QTime(10, 0, 7), QTimeZone::utc());
    base.dateString = QStringLiteral("05.03.2024");
    struct Case {
        const char *what;
        std::function<void(C_QsoClass &)> change;
        bool same;
    } cases[] = {
        {"another date style at the other station", [](C_QsoClass &q) { q.dateString = QStringLiteral("3/5/24"); }, true},
        {"the same instant in another zone", [](C_QsoClass &q) { q.dateTime = q.dateTime.toTimeZone(QTimeZone("Europe/Berlin")); }, true},
        {"one second later", [](C_QsoClass &q) { q.dateTime = q.dateTime.addSecs(1); }, false},
        {"another band", [](C_QsoClass &q) { q.band = QStringLiteral("40m"); }, false},
        {"another call", [](C_QsoClass &q) { q.callsign = QStringLiteral("K1ABD"); }, false},
        {"no time at all", [](C_QsoClass &q) { q.dateTime = QDateTime(); }, false},
    };
    Station a(QStringLiteral("A"));
    // The single row of the log. It has to agree with base in date, time, band and call, or the
    // cases expected to match would fail too.
    const C_QsoClass stored = a.log({.call = "K1ABC", .time = "10:00:07", .rx = "5"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        C_QsoClass other = base;
        c.change(other);
        EXPECT_EQ(a.sync.lookUp(other).qso.has_value(), c.same);
    }
    // base never had a rowid of its own, so getting the stored one back shows that the answer is
    // the row in the log and not an echo of the question.
    EXPECT_EQ(a.sync.lookUp(base).qso->rowid, stored.rowid);
}

// Walks one QSO through its life between two stations: logged, edited, deleted. Edits and
// deletions return a list of QSOs to re-rate, which the caller has to hand to rerate before the
// two logs can be compared.
TEST(ContestStationSync, LiveQsoEditAndDeleteLeaveBothLogsEqual)
{
    Station a(QStringLiteral("shack-A")), b(QStringLiteral("tent-B"));
    RecordingContestUdp udpA;
    // Both stations log; each QSO goes to the other at once.
    const auto logAndSend = [](Station &from, Station &to, HQ q) {
        // log saves the QSO at the sender, and that saved record is what the other side receives.
        // No rerate call follows here, yet the logs must already agree after the four QSOs, so a
        // QSO from the net is rated while it is being stored.
        const C_QsoClass saved = from.log(q);
        const ContestStationSync::NetQso r = to.sync.saveQsoFromNet(from.name, saved);
        EXPECT_TRUE(r.stored) << r.line.toStdString();
        EXPECT_EQ(r.line, QStringLiteral("[Local] Contest QSO imported: %1").arg(saved.callsign));
        return saved;
    };
    // K1ABC is logged on 20m here and on 40m by B a minute later. That sets up the dupe: once this
    // QSO moves to 40m, two K1ABC rows share a band.
    const C_QsoClass k1 = logAndSend(a, b, {.call = "K1ABC", .time = "10:00", .rx = "5"});
    logAndSend(b, a, {.call = "K1ABC", .band = "40m", .time = "10:01", .rx = "7"});
    logAndSend(a, b, {.call = "DL1XYZ", .time = "10:02", .rx = "9"});
    logAndSend(b, a, {.call = "K2ABC", .time = "10:03", .rx = "11"});
    ASSERT_EQ(scoreRows(a.h), scoreRows(b.h));

    // Moved to 40 m at A: a dupe there now; B applies the live edit.
    const C_QsoClass moved = editAt(a, udpA, k1, [](ContestEditValues &v) { v.band = QStringLiteral("40m"); });
    // An edit is sent as a pair, the record before it first and the record after it second. The
    // assertion guards the at(0) and at(1) below, since another kind of event need not carry two
    // QSOs.
    ASSERT_EQ(udpA.events.last().kind, RecordingContestUdp::Event::Changed);
    const ContestStationSync::Change change =
        b.sync.changeFromNet(a.name, udpA.events.last().qsos.at(0), udpA.events.last().qsos.at(1));
    EXPECT_EQ(change.outcome, ContestStationSync::Outcome::Applied);
    EXPECT_EQ(change.line, QStringLiteral("[Local] Contest QSO updated: K1ABC"));
    // The old record is re-rated before the new one.
    ASSERT_EQ(change.rerating.changed.size(), 2);
    // Both bands are affected by a move: 20m loses a QSO and 40m gains one. Re-rating just the new
    // record would leave the rows on the old band with stale dupes and multipliers.
    EXPECT_EQ(change.rerating.changed.at(0).band, QStringLiteral("20m"));
    EXPECT_EQ(change.rerating.changed.at(1).band, QStringLiteral("40m"));
    b.rerate(change.rerating);
    EXPECT_EQ(scoreRows(a.h), scoreRows(b.h));
    const C_QsoList rowsB = b.h.rows();
    // Without this check the logs could also be equal because neither of them had noticed the
    // dupe.
    EXPECT_TRUE(std::any_of(rowsB.begin(), rowsB.end(), [](const C_QsoClass &q) { return q.dupe; }));

    // Deleted at A.
    ASSERT_TRUE(deleteContestQsos({moved}, a.h.module(), *a.h.store(), &udpA));
    const ContestStationSync::Deletion gone = b.sync.deleteFromNet(a.name, udpA.events.last().qsos);
    EXPECT_EQ(gone.lines, QStringList{QStringLiteral("[Local] Contest QSO deleted: K1ABC")});
    b.rerate(gone.rerating);
    EXPECT_EQ(scoreRows(a.h), scoreRows(b.h));
    // Four QSOs were logged and one is gone.
    EXPECT_EQ(b.h.rows().size(), 3);

    // The same deletion again finds nothing and changes nothing.
    const ContestStationSync::Deletion again = b.sync.deleteFromNet(a.name, udpA.events.last().qsos);
    EXPECT_EQ(again.lines, QStringList{QStringLiteral("[Local] Contest QSO not found: K1ABC")});
    EXPECT_TRUE(again.rerating.isEmpty());
    // An edit of a QSO B never had: not found, nothing stored, the module still hears of both.
    C_QsoClass ghost = a.h.record({.call = "JA1ZZZ", .time = "11:00"});
    C_QsoClass ghost2 = ghost;
    ghost2.callsign = QStringLiteral("JA1ZZY");
    const ContestStationSync::Change lost = b.sync.changeFromNet(a.name, ghost, ghost2);
    EXPECT_EQ(lost.outcome, ContestStationSync::Outcome::NotFound);
    EXPECT_EQ(lost.line, QStringLiteral("[Local] Contest QSO not found: JA1ZZZ"));
    // Even when the old QSO is not found, both records are still returned for re-rating. A look
    // that fails is treated differently: there the list stays empty.
    EXPECT_EQ(lost.rerating.changed.size(), 2);
    EXPECT_EQ(b.h.rows().size(), 3);
}

// The station written to the row depends on the source. A peer's QSO keeps the station it names,
// or gets the source's name if it names none. A digital-mode program's QSO gets our own name even
// if it names another: "WSJT-X - IC7300" with "tent-B" inside is stored as "shack-A".
TEST(ContestStationSync, PeerQsosKeepTheirStationDigitalModeQsosBecomeOurs)
{
    struct Case {
        const char *source;
        const char *stationInQso;
        const char *storedStation;
        bool digital;
    } cases[] = {
        {"tent-B", "", "tent-B", false},
        {"tent-B", "garage-C", "garage-C", false},
        {"JTDX", "", "shack-A", true},
        {"WSJT-X - IC7300", "tent-B", "shack-A", true},
        {"WSJT-X", "", "shack-A", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        // A new station for each case: the same call, band and time is used throughout, and in a
        // shared log the second case would be refused as already there.
        Station a(QStringLiteral("shack-A"));
        C_QsoClass q = a.h.record({.call = "K1ABC", .time = "10:00", .rx = "5"});
        q.station = QString::fromLatin1(c.stationInQso);
        const ContestStationSync::NetQso r = a.sync.saveQsoFromNet(QString::fromLatin1(c.source), q);
        EXPECT_TRUE(r.stored);
        EXPECT_EQ(r.fromDigitalMode, c.digital);
        ASSERT_EQ(a.h.rows().size(), 1);
        EXPECT_EQ(a.h.rows().first().station, QString::fromLatin1(c.storedStation));
        // The QSO handed back has to carry the points of the stored row, so that a caller may go
        // on with it without reading the log again.
        EXPECT_EQ(a.h.rows().first().points1, r.qso.points1);
    }
    // A peer's QSO that a catch-up already brought is not stored twice.
    Station a(QStringLiteral("shack-A"));
    const C_QsoClass q = a.h.record({.call = "K1ABC", .time = "10:00", .rx = "5"});
    EXPECT_TRUE(a.sync.saveQsoFromNet(QStringLiteral("tent-B"), q).stored);
    // Not storing the QSO is a normal outcome here, with a line of its own, and the row count
    // stays at one.
    const ContestStationSync::NetQso twice = a.sync.saveQsoFromNet(QStringLiteral("tent-B"), q);
    EXPECT_FALSE(twice.stored);
    EXPECT_EQ(twice.line, QStringLiteral("[Local] Contest QSO already in the log: K1ABC"));
    EXPECT_EQ(a.h.rows().size(), 1);
}

namespace {
// n QSOs of distinct calls, a minute apart from firstMinute on, as s records them.
C_QsoList distinctQsos(Station &s, int n, int firstMinute)
{
    C_QsoList out;
    for (int i = 0; i < n; ++i) {
        // The digit changes fastest, then the third letter, then the last one: i = 273 gives 3,
        // then 27 % 26 = 1 for B, then 273 / 260 = 1 for B, so K3ABB. Calls start to repeat at i =
        // 6760.
        const QByteArray call = "K" + QByteArray::number(i % 10) + "A" + QByteArray(1, char('A' + i / 10 % 26))
                                + QByteArray(1, char('A' + i / 260 % 26));
        // The date is part of the text because a batch can run past midnight: minute 1499 is 00:59
        // on March 6.
        const QByteArray time = QDateTime(QDate(2024, 3, 5), QTime(0, 0), QTimeZone::utc())
                                    .addSecs(60 * (firstMinute + i))
                                    .toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                    .toLatin1();
        // call and time are named variables so that the pointers passed on stay valid while record
        // reads them.
        out << s.h.record({.call = call.constData(), .time = time.constData(), .rx = "5"});
    }
    return out;
}
} // namespace

// An import either asks for a recount of the whole log or lists the stored QSOs for re-rating one
// by one. The size of the batch decides, with 100 as the border, except for some contests that are
// never recounted, such as ORMFD with 150 QSOs.
TEST(ContestStationSync, ImportsChooseTheirRatingRoadAndCountWhatWasStored)
{
    // The QSOs are built by the receiving station, then given the peer's name, so that they look
    // like ones logged at tent-B.
    const auto batch = [](Station &s, int n, int firstMinute = 0) {
        C_QsoList out = distinctQsos(s, n, firstMinute);
        for (C_QsoClass &q : out)
            q.station = QStringLiteral("tent-B");
        return out;
    };
    struct Case {
        const char *what;
        const char *adifName;
        int count;
        bool recounted;
    } cases[] = {
        {"99 QSOs are re-rated one by one", "CQ-WPX-CW", 99, false},
        {"100 QSOs are recounted", "CQ-WPX-CW", 100, true},
        {"a contest of the list is always re-rated one by one", "NRRL", 100, false},
        {"so is ORMFD", "ORMFD", 150, false},
        {"so is ES Open", "ES-OPEN-HF", 100, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Station a(QStringLiteral("shack-A"), QString::fromLatin1(c.adifName));
        const ContestStationSync::Import r = a.sync.saveImportedQsos(batch(a, c.count), QStringLiteral("tent-B"));
        EXPECT_EQ(r.stored, c.count);
        EXPECT_EQ(r.rerating.recountAll, c.recounted);
        // The two roads exclude each other: with recountAll set the list is empty, otherwise it
        // holds one entry per stored QSO. Filling both would rate the same QSOs twice.
        EXPECT_EQ(r.rerating.changed.size(), c.recounted ? 0 : c.count);
        a.rerate(r.rerating);
        // The counters show what the module was really asked to do: one recount and no single
        // ratings, or no recount and as many single ratings as there are QSOs.
        EXPECT_EQ(a.wpx().recounts, c.recounted ? 1 : 0);
        EXPECT_EQ(a.wpx().perQso, c.recounted ? 0 : c.count);
        EXPECT_EQ(r.lines.first(), QStringLiteral("[Local] tent-B: Contest QSOs (%1) imported").arg(c.count));
        EXPECT_EQ(a.h.rows().size(), c.count);
    }

    // The same batch again adds nothing and says so; a batch overlapping the log adds the new part only.
    Station a(QStringLiteral("shack-A"));
    const C_QsoList first = batch(a, 20);
    a.sync.saveImportedQsos(first, QStringLiteral("tent-B"));
    // The second import must not trust the sender to leave out what is known: each of the 20 QSOs
    // is matched against the log and counted in alreadyHere instead of stored.
    const ContestStationSync::Import again = a.sync.saveImportedQsos(first, QStringLiteral("tent-B"));
    EXPECT_EQ(again.stored, 0);
    EXPECT_EQ(again.alreadyHere, 20);
    EXPECT_EQ(again.lines.first(), QStringLiteral("[Local] tent-B: Contest QSOs (0) imported"));
    // Starting at minute 0 again, the first 20 of these 30 equal the batch before, which leaves 10
    // to store.
    const ContestStationSync::Import overlap = a.sync.saveImportedQsos(batch(a, 30, 0), QStringLiteral("tent-B"));
    EXPECT_EQ(overlap.stored, 10);
    EXPECT_EQ(a.h.rows().size(), 30);

    // Only the stored QSOs in the batch's span of time are looked at: QSOs
    // at its very ends are found, one without a time is found among those
    // without a time, and a QSO outside the span is not taken for one inside.
    C_QsoList ends = {first.first(), first.last()};
    // Taking the time away makes it a different QSO from the dated one at position 3, which is in
    // the log already, so it is stored as a row of its own.
    C_QsoClass undated = first.at(3);
    undated.dateTime = QDateTime();
    const ContestStationSync::Import withUndated = a.sync.saveImportedQsos({undated}, QStringLiteral("tent-B"));
    EXPECT_EQ(withUndated.stored, 1);
    ends << undated;
    const ContestStationSync::Import atTheEnds = a.sync.saveImportedQsos(ends, QStringLiteral("tent-B"));
    EXPECT_EQ(atTheEnds.stored, 0);
    EXPECT_EQ(atTheEnds.alreadyHere, 3);
    // Same call, band and time of day as a stored QSO, but on the next day. Nothing in the log
    // lies in this batch's span, so it counts as new.
    C_QsoClass later = first.at(5);
    later.dateTime = later.dateTime.addDays(1);
    const ContestStationSync::Import outside = a.sync.saveImportedQsos({later}, QStringLiteral("tent-B"));
    EXPECT_EQ(outside.stored, 1);
    // 30 rows from the batches, one without a time and one a day later.
    EXPECT_EQ(a.h.rows().size(), 32);
}

// A catch-up handed over still archived is stored run by run while the
// rest is unarchived: the log ends with the same rows, and the import says
// the same, as when the whole list is given at once.
TEST(ContestStationSync, ImportsStoredRunByRunEqualTheWholeList)
{
    const auto batch = [](Station &s, int n, int firstMinute) { return distinctQsos(s, n, firstMinute); };
    struct Case {
        const char *what;
        int stored;       // in the log before
        int count;        // in the batch
        int firstMinute;  // of the batch
        // Each position must be at least 1, since it is overwritten with its predecessor. 512 and
        // 1024 put the twins on two sides of a run's border, so the second one has to be
        // recognised although the first belongs to an earlier run.
        std::vector<int> repeats;  // positions that repeat the one before
        std::vector<int> broken;   // positions that do not unarchive
    } cases[] = {
        {"into an empty log, across runs", 0, 1300, 0, {}, {}},
        {"repeats within the batch, at a run's border too", 0, 1100, 0, {7, 512, 1024}, {}},
        {"a batch overlapping the log", 600, 1200, 300, {}, {}},
        {"one that does not unarchive is left out", 20, 700, 0, {}, {0, 511, 699}},
        {"the same batch again", 40, 40, 0, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Two stations with the same name are brought to the same starting log. One then gets the
        // finished list and the other a count with a function, so any difference comes from the
        // way of importing.
        Station whole(QStringLiteral("shack-A")), runs(QStringLiteral("shack-A"));
        for (Station *s : {&whole, &runs}) {
            if (c.stored > 0) {
                ASSERT_EQ(s->sync.saveImportedQsos(batch(*s, c.stored, 0), QStringLiteral("tent-B")).stored, c.stored);
            }
        }
        C_QsoList sent = batch(runs, c.count, c.firstMinute);
        for (int i : c.repeats)
            sent[i] = sent[i - 1];
        // The middle position is neither a repeat nor a broken one in any case of the table, so
        // this QSO does reach both stations.
        sent[c.count / 2].station = QStringLiteral("tent-C");  // a station of its own stays
        // The whole-list import has no notion of a QSO that cannot be unarchived, so the broken
        // positions are taken out beforehand. What is left is what the other import must arrive at
        // by itself.
        C_QsoList given;
        for (int i = 0; i < sent.size(); ++i)
            if (std::find(c.broken.begin(), c.broken.end(), i) == c.broken.end())
                given << sent[i];
        const ContestStationSync::Import a = whole.sync.saveImportedQsos(given, QStringLiteral("tent-B"));
        // This form takes the number of positions and a function that delivers the QSO at a
        // position, or nothing if it cannot be unarchived. An empty answer must skip that position
        // and not end the import.
        const ContestStationSync::Import b = runs.sync.saveImportedQsos(
            sent.size(),
            [&](qsizetype i) -> std::optional<C_QsoClass> {
                if (std::find(c.broken.begin(), c.broken.end(), int(i)) != c.broken.end())
                    return std::nullopt;
                return sent[i];
            },
            QStringLiteral("tent-B"));
        // With three broken positions out of 700, one import was told 700 and the other was given
        // 697. The numbers must agree all the same, so a broken position does not count as
        // received.
        EXPECT_EQ(b.received, a.received);
        EXPECT_EQ(b.alreadyHere, a.alreadyHere);
        EXPECT_EQ(b.stored, a.stored);
        EXPECT_EQ(b.failed, a.failed);
        EXPECT_EQ(b.lines, a.lines);
        EXPECT_EQ(b.rerating.recountAll, a.rerating.recountAll);
        // The loop below indexes both lists with one counter, so a difference in size has to stop
        // the test here.
        ASSERT_EQ(b.storedQsos.size(), a.storedQsos.size());
        for (qsizetype i = 0; i < a.storedQsos.size(); ++i)
            EXPECT_EQ(tvk::platform::archivedData(b.storedQsos[i]), tvk::platform::archivedData(a.storedQsos[i]));
        // Comparing the archived bytes covers every field the archive holds, and comparing row by
        // row covers the order as well.
        const C_QsoList wholeRows = whole.h.rows(), runRows = runs.h.rows();
        ASSERT_EQ(runRows.size(), wholeRows.size());
        for (qsizetype i = 0; i < wholeRows.size(); ++i)
            ASSERT_EQ(tvk::platform::archivedData(runRows[i]), tvk::platform::archivedData(wholeRows[i])) << i;
    }
}

// updatesFrom takes two limits of different kinds. The first is compared with the time of the
// change, the second with the time of the QSO that was changed, so that the peer is not sent edits
// of QSOs it has yet to receive.
TEST(ContestStationSync, UpdatesAnswerRowsAfterTheMarkerLessThoseAfterThePeersNewestQso)
{
    Station a(QStringLiteral("shack-A"));
    RecordingContestUdp udp;
    const C_QsoClass early = a.log({.call = "K1ABC", .time = "10:00", .rx = "5"});
    const C_QsoClass late = a.log({.call = "K2ABC", .time = "12:00", .rx = "5"});
    editAt(a, udp, early, [](ContestEditValues &v) { v.numRx = QStringLiteral("7"); });
    editAt(a, udp, late, [](ContestEditValues &v) { v.numRx = QStringLiteral("9"); });
    // The history rows have to be written before they are asked for, or the first answer could
    // come back short.
    waitForStoreWrites();
    // A marker of one character counts as none, but it is not empty. Together with an empty second
    // limit it gives the whole history, whereas two empty limits give nothing.
    const QList<HistoryRow> all = a.sync.updatesFrom(QStringLiteral("1"), QString());
    ASSERT_EQ(all.size(), 2);
    // This is the time at which the edit was made, not the 10:00 of the QSO. The case that uses it
    // shows that a row at exactly the marker's time is not answered again.
    const QString changed = all.first().dateTime;
    struct Case {
        const char *what;
        QString from, to;
        QStringList calls;  // of the rows answered, by their QSO before the change
    } cases[] = {
        {"both empty: nothing", QString(), QString(), {}},
        {"only the newest QSO given: the whole history less later QSOs", QString(), QStringLiteral("2024-03-05 11:00:00"),
         {QStringLiteral("K1ABC")}},
        {"a marker under 2 characters counts as none", QStringLiteral("x"), QString(),
         {QStringLiteral("K1ABC"), QStringLiteral("K2ABC")}},
        {"a marker at the change time: nothing newer", changed, QStringLiteral("2024-03-05 23:00:00"), {}},
        {"a marker before it: both", QStringLiteral("2000-01-01 00:00:00"), QStringLiteral("2024-03-05 23:00:00"),
         {QStringLiteral("K1ABC"), QStringLiteral("K2ABC")}},
        {"a quote in the marker is a value, not SQL", QStringLiteral("' OR 1=1 --"), QString(),
         {QStringLiteral("K1ABC"), QStringLiteral("K2ABC")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList calls;
        // qso1 is the QSO before the change, which is the form the peer still has and has to find
        // in its log.
        for (const HistoryRow &row : a.sync.updatesFrom(c.from, c.to))
            calls << C_QsoClass::fromArchive(row.qso1)->callsign;
        EXPECT_EQ(calls, c.calls);
    }
}

TEST(ContestStationSync, NewQsosAndDatesAnswerThisStationsQsosOnly)
{
    // A station name with a quote and a percent sign is a value like any other.
    const QString own = QStringLiteral("Bob's 100% shack");
    Station a(own);
    a.log({.call = "K1ABC", .time = "10:00", .rx = "5"});
    a.log({.call = "K2ABC", .time = "10:05", .rx = "5"});
    C_QsoClass peer = a.h.record({.call = "K3ABC", .time = "10:10", .rx = "5"});
    peer.station = QStringLiteral("Bob");
    // Stored under Bob, this QSO is in the log but must stay out of newQsosFrom, even though it is
    // the newest.
    a.sync.saveQsoFromNet(peer.station, peer);
    struct Case {
        const char *what;
        QString after;
        QStringList calls;
    } cases[] = {
        {"no date: all of this station's QSOs in time order", QString(), {QStringLiteral("K1ABC"), QStringLiteral("K2ABC")}},
        {"after the first", QStringLiteral("2024-03-05 10:00:00"), {QStringLiteral("K2ABC")}},
        {"after the newest", QStringLiteral("2024-03-05 10:05:00"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList calls;
        // The date is an exclusive limit: asked with 10:00:00, the QSO at 10:00:00 is left out and
        // the one at 10:05 answered.
        for (const C_QsoClass &q : a.sync.newQsosFrom(c.after))
            calls << q.callsign;
        EXPECT_EQ(calls, c.calls);
    }
    EXPECT_EQ(a.sync.dateOfLastQsoForStn(own), QStringLiteral("2024-03-05 10:05:00"));
    EXPECT_EQ(a.sync.dateOfLastQsoForStn(QStringLiteral("Bob")), QStringLiteral("2024-03-05 10:10:00"));
    // As a pattern this would match both Bob and our own station. Names are compared as plain
    // text, so there is no such station and the date is empty.
    EXPECT_EQ(a.sync.dateOfLastQsoForStn(QStringLiteral("Bo%")), QStringLiteral(""));
    // This date is taken over all stations, so Bob's 10:10 wins over our own 10:05.
    EXPECT_EQ(a.sync.dateOfLastLoggedQso(), QStringLiteral("2024-03-05 10:10:00"));
    Station empty(QStringLiteral("x"));
    // An empty log gives an empty text, not a missing value. The missing value is kept for a look
    // that failed, and callers have to tell the two apart.
    EXPECT_EQ(empty.sync.dateOfLastLoggedQso(), QStringLiteral(""));
    EXPECT_EQ(empty.sync.dateOfLastUpdateForStn(QStringLiteral("Bob")), QStringLiteral(""));
}

// Plays a whole catch-up by hand: ask for changes, apply them, move the marker, then fetch the new
// QSOs. It runs once with a fault in B's store, once without it and once with nothing left to do.
TEST(ContestStationSync, CatchUpMakesTheLogsEqualAndTheMarkerNeverSkipsAFailedRow)
{
    Station a(QStringLiteral("shack-A")), b(QStringLiteral("tent-B"));
    RecordingContestUdp udpA;
    // B was off: A logged 50 QSOs and edited 5 of them.
    C_QsoList logged;
    for (int i = 0; i < 50; ++i) {
        const QByteArray call = "K" + QByteArray::number(i % 10) + "XY" + QByteArray(1, char('A' + i / 10));
        // The minute is padded to two digits, so i = 7 becomes 10:07 and the 50 QSOs run from
        // 10:00 to 10:49.
        const QByteArray time = QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        logged << a.log({.call = call.constData(), .time = time.constData(), .rx = "5"});
    }
    // The first edit happens before B has the QSO; B gets it through the history then.
    const C_QsoClass early = logged.at(0);
    C_QsoClass edited = editAt(a, udpA, early, [](ContestEditValues &v) { v.band = QStringLiteral("40m"); });
    b.sync.saveQsoFromNet(a.name, early);  // B had this one before it went off
    for (int i = 1; i < 5; ++i)
        editAt(a, udpA, logged.at(i * 7), [](ContestEditValues &v) { v.numRx = QStringLiteral("9"); });
    waitForStoreWrites();

    // The store of B fails the second history row once.
    ASSERT_TRUE(b.h.store()->exec(QStringLiteral(
        "CREATE TEMP TRIGGER failupdate BEFORE UPDATE ON main.logbook BEGIN SELECT RAISE(ABORT, 'disk gone'); END")));
    const auto catchUp = [&]() {
        // Both limits are read from B's log before anything is imported. In the first round the
        // newest QSO is the one at 10:00, so the edits of the later QSOs are held back.
        const QList<HistoryRow> rows =
            a.sync.updatesFrom(b.sync.dateOfLastUpdateForStn(a.name).value(), b.sync.dateOfLastLoggedQso().value());
        QString lastApplied, firstFailed;
        int applied = 0;
        for (const HistoryRow &row : rows) {
            const auto before = C_QsoClass::fromArchive(row.qso1);
            const auto after = C_QsoClass::fromArchive(row.qso2);
            // A history row without a second QSO stands for a deletion.
            ContestStationSync::Change ch = after ? b.sync.updateFromHistory(*before, *after, a.name)
                                                  : b.sync.deleteFromHistory(*before, a.name);
            b.rerate(ch.rerating);
            if (ch.outcome == ContestStationSync::Outcome::Failed && firstFailed.isNull())
                firstFailed = row.dateTime;
            // From the first failure on, later successes no longer move lastApplied. A marker
            // beyond the failed row would mean that it is never asked for again.
            if (ch.outcome != ContestStationSync::Outcome::Failed && firstFailed.isNull())
                lastApplied = row.dateTime;
            applied += ch.outcome == ContestStationSync::Outcome::Applied;
        }
        // Several changes can carry the same time. If one applied and the next failed at that
        // time, a marker there would hide the failed row, because just newer rows are answered.
        // Clearing the text leaves the marker where it was and the whole batch is asked for again.
        if (!firstFailed.isNull() && lastApplied >= firstFailed)
            lastApplied.clear();
        b.sync.finishHistoryBatch(lastApplied, a.name);
        const ContestStationSync::Import imp =
            b.sync.saveImportedQsos(a.sync.newQsosFrom(b.sync.dateOfLastQsoForStn(a.name).value()), a.name);
        b.rerate(imp.rerating);
        return applied;
    };
    // Only the row of the QSO B has is asked for; it fails, so the marker stays.
    EXPECT_EQ(catchUp(), 0);
    EXPECT_EQ(b.sync.dateOfLastUpdateForStn(a.name), QStringLiteral(""));
    ASSERT_TRUE(b.h.store()->exec(QStringLiteral("DROP TRIGGER failupdate")));
    // Now every row applies (the four later QSOs came with the new QSOs already edited).
    EXPECT_EQ(catchUp(), 5);
    EXPECT_FALSE(b.sync.dateOfLastUpdateForStn(a.name).value().isEmpty());
    EXPECT_EQ(scoreRows(a.h), scoreRows(b.h));
    // Neither the repeated rows nor the failed round may have stored a QSO twice.
    EXPECT_EQ(b.h.rows().size(), 50);
    const C_QsoList rowsB = b.h.rows();
    EXPECT_TRUE(std::any_of(rowsB.begin(), rowsB.end(),
                            [&](const C_QsoClass &q) { return q.callsign == edited.callsign && q.band == QLatin1String("40m"); }));
    // Nothing new: a third catch-up changes nothing.
    EXPECT_EQ(catchUp(), 0);
    EXPECT_EQ(scoreRows(a.h), scoreRows(b.h));
}

// A look into the log that fails is never "not here": nothing is stored
// twice, nothing changes, no marker moves, and every road says to try again.
TEST(ContestStationSync, AFailedLookIsNeverNotHere)
{
    Station a(QStringLiteral("shack-A"));
    const C_QsoClass here = a.log({.call = "K1ABC", .time = "10:00", .rx = "5"});
    // Gives the marker a known value, so that the check at the end can tell a marker left alone
    // from one that was never set.
    ASSERT_TRUE(a.sync.finishHistoryBatch(QStringLiteral("2024-03-05 09:00:00"), QStringLiteral("tent-B")));
    C_QsoClass moved = here;
    moved.band = QStringLiteral("40m");
    // This one really is not in the log, yet it must not be stored either, since the failed look
    // cannot know that.
    const C_QsoClass fresh = a.h.record({.call = "DL1XYZ", .time = "10:05", .rx = "7"});
    {
        // Reads of this log fail for as long as the object lives. The block ends before the rows
        // are read, otherwise the checks after it would fail too.
        C_LogModel::FailingReadsForTesting failing(a.h.store()->logFilePath());
        struct Case {
            const char *what;
            std::function<bool()> triesAgain;
        } cases[] = {
            {"a live QSO already here",
             [&] {
                 const auto r = a.sync.saveQsoFromNet(QStringLiteral("tent-B"), here);
                 return r.retry && !r.stored;
             }},
            {"a digital-mode QSO that cannot be rated",
             [&] {
                 const auto r = a.sync.saveQsoFromNet(QStringLiteral("JTDX"), fresh);
                 return r.retry && !r.stored;
             }},
            {"a catch-up batch", [&] {
                 const auto r = a.sync.saveImportedQsos({here, fresh}, QStringLiteral("tent-B"));
                 return r.readFailed && r.stored == 0 && r.rerating.isEmpty();
             }},
            {"a history edit",
             [&] { return a.sync.updateFromHistory(here, moved, QStringLiteral("tent-B")).outcome == ContestStationSync::Outcome::Failed; }},
            {"a history deletion",
             [&] { return a.sync.deleteFromHistory(here, QStringLiteral("tent-B")).outcome == ContestStationSync::Outcome::Failed; }},
            {"a live edit",
             [&] {
                 // Failed is not NotFound: with NotFound both QSOs are returned for re-rating,
                 // here the list must be empty because nothing is known about the log.
                 const auto r = a.sync.changeFromNet(QStringLiteral("tent-B"), here, moved);
                 return r.outcome == ContestStationSync::Outcome::Failed && r.rerating.isEmpty();
             }},
            {"a live deletion",
             [&] {
                 const auto r = a.sync.deleteFromNet(QStringLiteral("tent-B"), {here});
                 return !r.stored && r.deleted.isEmpty() && r.rerating.isEmpty();
             }},
            {"the end of a history batch", [&] { return !a.sync.finishHistoryBatch(QStringLiteral("2024-03-05 11:00:00"), QStringLiteral("tent-B")); }},
            {"the dates a catch-up asks with",
             [&] {
                 // A missing value rather than an empty text: asked with an empty date, a peer
                 // would send everything again.
                 return !a.sync.dateOfLastUpdateForStn(QStringLiteral("tent-B")) && !a.sync.dateOfLastLoggedQso()
                        && !a.sync.dateOfLastQsoForStn(QStringLiteral("tent-B"));
             }},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_TRUE(c.triesAgain());
        }
    }
    const C_QsoList rows = a.h.rows();
    ASSERT_EQ(rows.size(), 1);
    // The band is still 20m, so neither the live edit nor the one from the history reached the
    // row.
    EXPECT_EQ(rows.first().band, QStringLiteral("20m"));
    EXPECT_EQ(a.sync.dateOfLastUpdateForStn(QStringLiteral("tent-B")), QStringLiteral("2024-03-05 09:00:00"));

    // A deletion the log refuses re-rates nothing: nothing was deleted.
    ASSERT_TRUE(a.h.store()->exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE DELETE ON main.logbook BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    const ContestStationSync::Deletion refused = a.sync.deleteFromNet(QStringLiteral("tent-B"), {here});
    EXPECT_FALSE(refused.stored);
    EXPECT_TRUE(refused.rerating.isEmpty());
    EXPECT_EQ(refused.lines, QStringList{QStringLiteral("[Local] Contest QSOs could not be deleted (1)")});
    EXPECT_EQ(a.h.rows().size(), 1);
}

// The steps share one station and build on each other, so their order matters: each expected
// marker is the one left after all the steps before it.
TEST(ContestStationSync, MarkersMoveOnlyForwardAndOnlyToGivenTimes)
{
    Station a(QStringLiteral("shack-A"));
    struct Step {
        const char *lastApplied;
        const char *marker;
    } steps[] = {
        {"", ""},
        {"2024-03-05 10:00:00", "2024-03-05 10:00:00"},
        {"x", "2024-03-05 10:00:00"},
        {"2024-03-05 09:00:00", "2024-03-05 10:00:00"},
        {"2024-03-05 11:00:00", "2024-03-05 11:00:00"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.lastApplied);
        // Having nothing to move is a success too: an empty, too short or earlier time gives true
        // and leaves the marker alone. False is the answer when the log cannot be read.
        EXPECT_TRUE(a.sync.finishHistoryBatch(QString::fromLatin1(s.lastApplied), QStringLiteral("tent \"B\"")));
        EXPECT_EQ(a.sync.dateOfLastUpdateForStn(QStringLiteral("tent \"B\"")), QString::fromLatin1(s.marker));
    }
    // The quotes belong to the name, so the shorter name has no marker of its own.
    EXPECT_EQ(a.sync.dateOfLastUpdateForStn(QStringLiteral("tent")), QStringLiteral(""));
}

// The set remembers who holds a number, not just that it is taken. Whether a number is blocked,
// held elsewhere or free again after a release all depends on that.
TEST(ContestStationSync, SerialReservationsAcrossStations)
{
    BlockedSerialNumbers set;
    set.ownStation = QStringLiteral("M");
    QList<std::pair<qint64, bool>> reports;
    set.report = [&](qint64 n, bool blocked) { reports.append({n, blocked}); };
    // Before the first reservation there is no set at all, which differs from an empty one.
    EXPECT_FALSE(set.all().has_value());

    // Own reservations are reported every time, also repeated ones; the set stays as it was.
    set.blockSerialNumber(5);
    set.blockSerialNumber(5);
    set.freeSerialNumber(6);
    EXPECT_EQ(set.all(), QList<qint64>{5});
    // Two reservations of 5 and the release of 6, which was never held, make three reports.
    EXPECT_EQ(reports.size(), 3);
    // A peer's report changes the set and goes to nobody.
    set.blockFromPeer(7, QStringLiteral("Z"));
    set.blockFromPeer(7, QStringLiteral("Z"));
    EXPECT_EQ(set.all(), (QList<qint64>{5, 7}));
    set.freeFromPeer(8, QStringLiteral("Z"));
    // Still three: passing on a peer's report would send it round between the stations.
    EXPECT_EQ(reports.size(), 3);
    EXPECT_TRUE(set.serialNumberIsBlocked(7));
    // Blocked means held by anyone, held elsewhere means that a peer has it. Our own 5 is the
    // first but not the second, so we may go on using it.
    EXPECT_TRUE(set.serialNumberIsHeldElsewhere(7));
    EXPECT_FALSE(set.serialNumberIsHeldElsewhere(5));
    // Another station's release does not free what a third one holds.
    set.blockFromPeer(9, QStringLiteral("X"));
    set.blockFromPeer(9, QStringLiteral("Y"));
    // X and Y both hold 9, so the number becomes free with the second release and not with the
    // first.
    set.freeFromPeer(9, QStringLiteral("X"));
    EXPECT_TRUE(set.serialNumberIsBlocked(9));
    set.freeFromPeer(9, QStringLiteral("Y"));
    EXPECT_FALSE(set.serialNumberIsBlocked(9));

    // Crossing proposals: the lower name keeps the number.
    struct Crossing {
        const char *peer;
        bool weLose;
    } crossings[] = {{"A", true}, {"Z", false}};
    for (const Crossing &c : crossings) {
        SCOPED_TRACE(c.peer);
        BlockedSerialNumbers s;
        s.ownStation = QStringLiteral("M");
        s.blockSerialNumber(12);
        // True tells the caller that its own reservation lost. As M against A we give up 12,
        // against Z we keep it; both sides compare the same two names, so they agree without
        // asking each other.
        EXPECT_EQ(s.blockFromPeer(12, QString::fromLatin1(c.peer)), c.weLose);
        EXPECT_EQ(s.serialNumberIsHeldElsewhere(12), c.weLose);
        // Whoever wins, the number stays taken, so it cannot be handed out for another QSO.
        EXPECT_TRUE(s.serialNumberIsBlocked(12));
    }
}

// The same rule seen through the contest module: nextNumberToSendFor reserves the number in the
// set given to it, and the set's reports stand in for the network. Holding them back until deliver
// is called lets both stations propose the same number.
TEST(ContestStationSync, TwoIotaStationsNeverSendTheSameSerial)
{
    // Two stations, their reservations crossing on the way (delivered only after both proposed).
    const std::vector<std::pair<QString, QString>> settings{{QStringLiteral("ExchangeToSend"), QStringLiteral("")}};
    ModuleHarness ha([](const ModuleContext &ctx) { return std::make_shared<Contest_RSGB_IOTA>(ctx); }, settings);
    ModuleHarness hb([](const ModuleContext &ctx) { return std::make_shared<Contest_RSGB_IOTA>(ctx); }, settings);
    auto setA = std::make_shared<BlockedSerialNumbers>(), setB = std::make_shared<BlockedSerialNumbers>();
    setA->ownStation = QStringLiteral("alpha");
    setB->ownStation = QStringLiteral("bravo");
    QList<std::pair<qint64, bool>> fromA, fromB;
    setA->report = [&](qint64 n, bool on) { fromA.append({n, on}); };
    setB->report = [&](qint64 n, bool on) { fromB.append({n, on}); };
    ha.module().setMultiStnDelegate(setA);
    hb.module().setMultiStnDelegate(setB);
    const auto deliver = [](QList<std::pair<qint64, bool>> &reports, BlockedSerialNumbers &to, const QString &from) {
        bool lost = false;
        // Emptying the queue first means that a report is delivered once, so the later delivery of
        // bravo's reports brings just the new ones.
        const auto pending = std::exchange(reports, {});
        // The call comes before the || on purpose: with lost in front, the first lost number would
        // keep all later reservations from reaching the set.
        for (const auto &[n, on] : pending) {
            if (on)
                lost = to.blockFromPeer(n, from) || lost;
            else
                to.freeFromPeer(n, from);
        }
        return lost;
    };
    C_QsoClass qa = ha.record({.call = "G3AAA"}), qb = hb.record({.call = "G3BBB"});
    const QString a1 = *ha.module().nextNumberToSendFor(qa);
    const QString b1 = *hb.module().nextNumberToSendFor(qb);
    EXPECT_EQ(a1, b1);  // crossed
    const bool aLost = deliver(fromB, *setA, QStringLiteral("bravo"));
    const bool bLost = deliver(fromA, *setB, QStringLiteral("alpha"));
    // alpha sorts before bravo, so A keeps the number although both asked for it.
    EXPECT_FALSE(aLost);
    ASSERT_TRUE(bLost);
    // Asked again for the same QSO, B's module sees its first number held elsewhere and has to
    // move on to another.
    const QString b2 = *hb.module().nextNumberToSendFor(qb);
    EXPECT_NE(b2, a1);
    deliver(fromB, *setA, QStringLiteral("bravo"));
    // A asks again (the call changed): still its own number, B's is skipped.
    EXPECT_EQ(*ha.module().nextNumberToSendFor(qa), a1);
    // Both sets now agree on who holds what: B's second number is taken at A, and the first one
    // belongs to A in both.
    EXPECT_TRUE(setA->serialNumberIsBlocked(b2.toLongLong()));
    EXPECT_FALSE(setA->serialNumberIsHeldElsewhere(a1.toLongLong()));
    EXPECT_TRUE(setB->serialNumberIsHeldElsewhere(a1.toLongLong()));
}
