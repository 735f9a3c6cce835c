// The synced logbook between computers: the journal line, the merge rules
// over an in-memory store, and two stores ("computers") with their own
// folders sharing one sync folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <future>
#include <tuple>

#include <sqlite3.h>

#include "LogbookTestSupport.h"
#include "logbook/DateTVK.h"
#include "logbook/SyncJournal.h"
#include "logbook/SyncedStore.h"
#include "platform/Process.h"

using namespace tvk::logbook;
using namespace tvk::test;

namespace {

using Kind = JournalLine::Kind;

const QString kJournalTestUuid = QStringLiteral("0f6d3c8e-1c1e-4a53-9d55-2d1e0c6f9a01");

// Builds a line with a chosen time, computer and kind. The clock value keeps milliseconds above a
// 16-bit counter, so ms 100 becomes 100 * 65536 = 6,553,600 with counter 0. Unless a key is given,
// every line concerns the same QSO, which is what makes the merge tests compete for one row.
JournalLine journalTestLine(Kind kind, qint64 ms, const QString &origin, const QString &name = QString(),
                            const QString &key = kJournalTestUuid)
{
    JournalLine l;
    // A fixed number is enough where lines are applied directly. Tests that read a whole journal
    // file set seq themselves, since the reader follows the numbering.
    l.seq = 1;
    l.hlc = ms << 16;
    l.origin = origin;
    l.kind = kind;
    l.key = key;
    // A put carries a complete record or setting. For the other kinds the fields stay empty, and a
    // media line gets its own from the test that uses it.
    if (kind == Kind::QsoPut)
        l.fields = QJsonObject{{"callsign", "DL1AAA"}, {"name", name}, {"dxccadif", 230}, {"dxcc", "DL"},
                               {"datetime", "2024-05-01 10:00:00"}, {"band", "20m"}, {"mode", "CW"}};
    else if (kind == Kind::KvPut)
        l.fields = QJsonObject{{"type", "text"}, {"value", name}};
    return l;
}

// The store's tables in memory, as a new synced logbook has them.
struct MemoryStore {
    sql::Connection db;
    QString media;
    MemoryStore()
    {
        // Every connection to ":memory:" has a database of its own, so each MemoryStore starts
        // empty and nothing reaches the next case.
        db.open(QStringLiteral(":memory:"), sql::Connection::Mode::ReadWriteCreate);
        db.exec(MyCoreData::storeSchema(QStringLiteral("local")));
        // Marks the store as replaying, so that what the tests apply counts as arriving from a
        // journal and not as a change made here. The triggers written out in the test of the
        // earlier kind of store look at the same flag and act while it is 0.
        db.exec(QStringLiteral("update sync_clock set replaying = 1"));
    }
    // Applies a single line with a fresh entities map. What connects one call with the next is the
    // database alone, as it would be after a restart between two lines.
    JournalApply apply(const JournalLine &l)
    {
        std::map<qint64, QString> entities;
        return applyJournalLine(db, l, media, entities);
    }
    // The QSO's name, "-" when there is no such QSO.
    QString qsoName(const QString &uuid = kJournalTestUuid)
    {
        // A stored but empty name gives an empty text, while a missing row gives "-". Tests rely
        // on this to tell a deleted QSO from one without a name.
        sql::Statement st(db.handle(), QStringLiteral("select name from logbook where uuid = ?"));
        return st.bindText(1, uuid) && st.step() == SQLITE_ROW ? st.text(0) : QStringLiteral("-");
    }
    // An edit line through one applier, keeping the conflicts it resolved.
    JournalApply applyKeepingConflicts(const JournalLine &l)
    {
        // The applier lives for this one line. finish() comes before conflicts() is read, and the
        // conflicts are copied into the member because the applier is gone when the method
        // returns.
        std::map<qint64, QString> entities;
        JournalApplier applier(db, media);
        const JournalApply r = applier.apply(l, entities);
        applier.finish();
        for (const JournalConflict &c : applier.conflicts())
            conflicts << c;
        return r;
    }
    // A column of the QSO, "-" when there is no such QSO.
    QString qsoText(const QString &column, const QString &uuid = kJournalTestUuid)
    {
        // A column name cannot be bound as a parameter, so it is put into the statement's text. It
        // has to be a literal from a test; the uuid is bound as usual.
        sql::Statement st(db.handle(), QStringLiteral("select %1 from logbook where uuid = ?").arg(column));
        return st.bindText(1, uuid) && st.step() == SQLITE_ROW ? st.text(0) : QStringLiteral("-");
    }
    // Grows over all calls on this store and is not cleared, so a test can compare the whole list
    // after its last step.
    QList<JournalConflict> conflicts;
    QString setting(const QString &key)
    {
        sql::Statement st(db.handle(), QStringLiteral("select value from kv where key = ?"));
        return st.bindText(1, key) && st.step() == SQLITE_ROW ? st.text(0) : QStringLiteral("-");
    }
};

TEST(SyncJournalLineTest, ALineReadsBackAsWritten)
{
    // An umlaut and a percent sign are the characters that a wrong text encoding or an additional
    // percent encoding would change.
    JournalLine l = journalTestLine(Kind::QsoPut, 1700000000123, QStringLiteral("A"), QStringLiteral("Jürgen 100%"));
    l.seq = 42;
    // The shift left the low 16 bits at 0, so this sets the counter to 7 without touching the
    // milliseconds.
    l.hlc |= 7;
    const QByteArray text = encodeJournalLine(l);
    ASSERT_TRUE(text.endsWith('\n'));
    JournalLine back;
    // The encoder ends the line with a newline, and the parser wants the line without it. Hence
    // the chopped(1) here and wherever a line is parsed straight after encoding.
    ASSERT_EQ(parseJournalLine(QByteArrayView(text).chopped(1), &back), JournalLineStatus::Ok);
    EXPECT_EQ(back.seq, 42);
    EXPECT_EQ(back.hlc, l.hlc);
    EXPECT_EQ(back.origin, "A");
    EXPECT_EQ(back.kind, Kind::QsoPut);
    EXPECT_EQ(back.key, kJournalTestUuid);
    // The well-known check value of CRC-32 over the nine digits. It pins the polynomial, the bit
    // order and the final inversion, so that all computers agree on the sum.
    EXPECT_EQ(back.fields, l.fields);
    // The CRC is the common CRC-32.
    EXPECT_EQ(journalCrc32("123456789"), 0xCBF43926u);
}

TEST(SyncJournalLineTest, DamagedAndStrangeLines)
{
    const QByteArray good = encodeJournalLine(journalTestLine(Kind::QsoPut, 1700000000000, "A", "x")).chopped(1);
    // Appends a tab and the sum as eight hex digits, padded with zeros on the left. With a
    // matching sum the parser goes on to the JSON and its members, so the later verdicts can be
    // reached.
    auto withCrc = [](const QByteArray &json) {
        return json + '\t' + QByteArray::number(journalCrc32(json), 16).rightJustified(8, '0');
    };
    // The verdicts follow the order of the checks. A cut line or one changed byte fails at the
    // sum, a matching sum over broken JSON gives BadJson, and readable JSON with a wrong member
    // gives BadMember. The counter 65536 is one more than 16 bits hold. An edit's "was" may name
    // just those fields that the edit carries, each with a stamp of three parts.
    const struct {
        const char *what;
        QByteArray line;
        JournalLineStatus expected;
    } cases[] = {
        {"cut in the middle", good.left(good.size() / 2), JournalLineStatus::BadCrc},
        {"without its CRC", good.left(good.lastIndexOf('\t')), JournalLineStatus::BadCrc},
        {"one byte changed", QByteArray(good).replace("DL1AAA", "DL1AAB"), JournalLineStatus::BadCrc},
        {"CRC not hex", good.left(good.lastIndexOf('\t')) + "\tzzzzzzzz", JournalLineStatus::BadCrc},
        {"not JSON", withCrc("{seq:1"), JournalLineStatus::BadJson},
        {"JSON array", withCrc("[1,2]"), JournalLineStatus::BadJson},
        {"seq as text", withCrc(R"({"seq":"1","hlc":[1,0,"A"],"kind":"purge"})"), JournalLineStatus::BadMember},
        {"clock of two parts", withCrc(R"({"seq":1,"hlc":[1,0],"kind":"purge"})"), JournalLineStatus::BadMember},
        {"counter too large", withCrc(R"({"seq":1,"hlc":[1,65536,"A"],"kind":"purge"})"), JournalLineStatus::BadMember},
        {"negative time", withCrc(R"({"seq":1,"hlc":[-5,0,"A"],"kind":"purge"})"), JournalLineStatus::BadMember},
        {"no computer id", withCrc(R"({"seq":1,"hlc":[1,0,""],"kind":"purge"})"), JournalLineStatus::BadMember},
        {"QSO key not a UUID", withCrc(R"({"seq":1,"hlc":[1,0,"A"],"kind":"qso","key":"x"})"),
         JournalLineStatus::BadMember},
        {"fields as a list", withCrc(R"({"seq":1,"hlc":[1,0,"A"],"kind":"kv","key":"k","fields":[1]})"),
         JournalLineStatus::BadMember},
        {"a kind of a newer version", withCrc(R"({"seq":1,"hlc":[1,0,"A"],"kind":"qso-v2","key":"k"})"),
         JournalLineStatus::UnknownKind},
        {"longer than 1 MiB", QByteArray(kJournalLineLimit + 1, 'x'), JournalLineStatus::TooLong},
        {"purge", withCrc(R"({"seq":1,"hlc":[1,0,"A"],"kind":"purge"})"), JournalLineStatus::Ok},
        {"an edit", withCrc(R"({"seq":1,"hlc":[1,0,"A"],"kind":"qso","key":"0f6d3c8e-1c1e-4a53-9d55-2d1e0c6f9a01",)"
                            R"("fields":{"name":"x"},"was":{"name":[1,0,"B"]}})"),
         JournalLineStatus::Ok},
        {"an edit naming a field it does not carry",
         withCrc(R"({"seq":1,"hlc":[1,0,"A"],"kind":"qso","key":"0f6d3c8e-1c1e-4a53-9d55-2d1e0c6f9a01",)"
                 R"("fields":{"name":"x"},"was":{"qth":[1,0,"B"]}})"),
         JournalLineStatus::BadMember},
        {"an edit's stamp of two parts",
         withCrc(R"({"seq":1,"hlc":[1,0,"A"],"kind":"qso","key":"0f6d3c8e-1c1e-4a53-9d55-2d1e0c6f9a01",)"
                 R"("fields":{"name":"x"},"was":{"name":[1,0]}})"),
         JournalLineStatus::BadMember},
    };
    // No output line is passed, so the parser has to deliver its verdict without one.
    for (const auto &c : cases)
        EXPECT_EQ(parseJournalLine(c.line, nullptr), c.expected) << c.what;
}

TEST(SyncJournalMergeTest, LastWriterWinsPerQsoSettingAndMedia)
{
    struct Step {
        Kind kind;
        qint64 ms;
        const char *origin;
        const char *name;
    };
    // Each case applies its steps to the one QSO in the given order and looks at the name that is
    // left. The later clock wins in whatever order the lines arrive. At equal clocks the larger
    // computer id decides: A and B both at 100 give "b" both ways round. Tombstones and purges
    // leave a trace, so an older put arriving after them does not bring the QSO back.
    const struct {
        const char *what;
        std::vector<Step> steps;
        QString expectedName;  // "-": no QSO
    } cases[] = {
        {"newer put after older", {{Kind::QsoPut, 100, "A", "old"}, {Kind::QsoPut, 200, "A", "new"}}, "new"},
        {"older put after newer", {{Kind::QsoPut, 200, "A", "new"}, {Kind::QsoPut, 100, "B", "old"}}, "new"},
        {"equal clocks, larger id last", {{Kind::QsoPut, 100, "A", "a"}, {Kind::QsoPut, 100, "B", "b"}}, "b"},
        {"equal clocks, larger id first", {{Kind::QsoPut, 100, "B", "b"}, {Kind::QsoPut, 100, "A", "a"}}, "b"},
        {"tombstone after the put", {{Kind::QsoPut, 100, "A", "x"}, {Kind::QsoTombstone, 200, "B", ""}}, "-"},
        {"older tombstone after the put", {{Kind::QsoPut, 200, "A", "x"}, {Kind::QsoTombstone, 100, "B", ""}}, "x"},
        {"older put after the tombstone", {{Kind::QsoTombstone, 200, "B", ""}, {Kind::QsoPut, 100, "A", "x"}}, "-"},
        {"newer put after the tombstone", {{Kind::QsoTombstone, 100, "B", ""}, {Kind::QsoPut, 200, "A", "x"}}, "x"},
        {"purge after an older put", {{Kind::QsoPut, 100, "A", "x"}, {Kind::Purge, 150, "B", ""}}, "-"},
        {"purge before a newer put", {{Kind::Purge, 150, "B", ""}, {Kind::QsoPut, 200, "A", "x"}}, "x"},
        {"older put arriving after a purge", {{Kind::Purge, 150, "B", ""}, {Kind::QsoPut, 100, "A", "x"}}, "-"},
        // The purging computer and those replaying its purge keep one rule:
        // a change stamped exactly at the purge's clock goes with it.
        {"put at the purge's clock, then the purge", {{Kind::QsoPut, 150, "C", "x"}, {Kind::Purge, 150, "B", ""}}, "-"},
        {"purge, then a put at its clock", {{Kind::Purge, 150, "B", ""}, {Kind::QsoPut, 150, "C", "x"}}, "-"},
    };
    for (const auto &c : cases) {
        // A new store for every case, as a tombstone or purge of an earlier case would otherwise
        // swallow the next one's puts.
        MemoryStore store;
        for (const Step &s : c.steps)
            store.apply(journalTestLine(s.kind, s.ms, QLatin1String(s.origin), QLatin1String(s.name)));
        EXPECT_EQ(store.qsoName(), c.expectedName) << c.what;
    }

    // Settings follow the same rule; kept-per-computer ones never arrive.
    MemoryStore store;
    const QString key = QStringLiteral("mycall");
    // One key through the whole rule: put at 100 applies, 90 is older, the deletion at 110
    // applies. The put at 105 is then older than the deletion, so the deletion must have kept its
    // stamp. The put at 120 brings the setting back.
    EXPECT_EQ(store.apply(journalTestLine(Kind::KvPut, 100, "A", "DL1AA", key)), JournalApply::Applied);
    EXPECT_EQ(store.apply(journalTestLine(Kind::KvPut, 90, "B", "DL9ZZ", key)), JournalApply::Older);
    EXPECT_EQ(store.setting(key), "DL1AA");
    EXPECT_EQ(store.apply(journalTestLine(Kind::KvDelete, 110, "B", "", key)), JournalApply::Applied);
    EXPECT_EQ(store.setting(key), "-");
    EXPECT_EQ(store.apply(journalTestLine(Kind::KvPut, 105, "A", "DL1AA", key)), JournalApply::Older);
    EXPECT_EQ(store.apply(journalTestLine(Kind::KvPut, 120, "A", "DL2BB", key)), JournalApply::Applied);
    EXPECT_EQ(store.setting(key), "DL2BB");
    // Stamped 200, later than everything before, so these are refused for their names and not for
    // their age. Refused is a different answer from Older.
    for (const char *own : {"dataforclublog", "dbversion", "CountyUpdate2022"})
        EXPECT_EQ(store.apply(journalTestLine(Kind::KvPut, 200, "A", "x", QLatin1String(own))), JournalApply::Refused)
            << own;
    // A line from another computer sets this computer's clock forward.
    sql::Statement st(store.db.handle(), QStringLiteral("select hlc from sync_clock"));
    ASSERT_EQ(st.step(), SQLITE_ROW);
    // The last applied line was stamped 120 and the refused ones 200. The clock has to stand at
    // 200 ms or later, so that a change made here afterwards sorts behind all of them.
    EXPECT_GE(st.int64(0), qint64(200) << 16);
}

// An edit carries only the fields it changed, each with the stamp it had
// where the edit was made; the others stay as stored.
TEST(SyncJournalMergeTest, EditsApplyFieldByField)
{
    // One line to apply. For a put, empty fields stand for the whole QSO; otherwise they are the
    // edit's changes. The default stamp, 100 from A, is that of the whole QSO the cases start
    // with, so an edit normally claims to have been made on top of that.
    struct Step {
        Kind kind;
        qint64 ms;
        const char *origin;
        QJsonObject fields;      // of an edit; none: the whole QSO (name "Hans", QTH "Bonn") or a tombstone
        qint64 wasMs = 100;      // the stamp the edit's fields had where it was made
        const char *wasOrigin = "A";
    };
    // Spares the cases the kind, and fills in the stamp the edited fields had before. A case
    // passes that stamp itself when its edit was made after another edit had already arrived.
    const auto edit = [](qint64 ms, const char *origin, QJsonObject fields, qint64 wasMs = 100,
                         const char *wasOrigin = "A") {
        return Step{Kind::QsoPut, ms, origin, std::move(fields), wasMs, wasOrigin};
    };
    const Step whole{Kind::QsoPut, 100, "A", {}};
    // An edit whose "was" matches the stored stamp simply applies. If it does not match, two
    // computers changed the field side by side: the later stamp wins and a conflict is noted,
    // unless both wrote the same value. Example: C writes "old" at 250 and B "new" at 300, both
    // over 100 from A. Either order of arrival leaves "new" and the conflict "name: new / old".
    const struct {
        const char *what;
        std::vector<Step> steps;
        QString name, qth;  // "-": no QSO
        QStringList conflicts;  // field: kept / replaced
    } cases[] = {
        {"an edit on top of the stored value", {whole, edit(200, "B", {{"qth", "Köln"}})}, "Hans", "Köln", {}},
        {"edits of two fields on two computers",
         {whole, edit(200, "B", {{"qth", "Köln"}}), edit(210, "C", {{"name", "Gerd"}})}, "Gerd", "Köln", {}},
        {"an edit made after the other one arrived",
         {whole, edit(200, "B", {{"name", "Gerd"}}), edit(300, "C", {{"name", "Piet"}}, 200, "B")}, "Piet", "Bonn", {}},
        {"the same field, the later edit last",
         {whole, edit(250, "C", {{"name", "old"}}), edit(300, "B", {{"name", "new"}})}, "new", "Bonn",
         {"name: new / old"}},
        {"the same field, the later edit first",
         {whole, edit(300, "B", {{"name", "new"}}), edit(250, "C", {{"name", "old"}})}, "new", "Bonn",
         {"name: new / old"}},
        {"the same change made on both", {whole, edit(250, "C", {{"name", "same"}}), edit(300, "B", {{"name", "same"}})},
         "same", "Bonn", {}},
        {"an edit that arrives before its QSO", {edit(200, "B", {{"qth", "Köln"}}), whole}, "Hans", "Köln", {}},
        {"an edit of a deleted QSO", {whole, {Kind::QsoTombstone, 150, "B", {}}, edit(200, "C", {{"qth", "Köln"}})},
         "-", "-", {}},
        {"a deletion made beside an edit", {whole, edit(200, "C", {{"qth", "Köln"}}), {Kind::QsoTombstone, 150, "B", {}}},
         "-", "-", {}},
        // An older version writes whole QSOs: its fields count as changed at its stamp.
        {"an older version's whole QSO between edits",
         {whole, edit(200, "B", {{"qth", "Köln"}}), {Kind::QsoPut, 150, "D", {}}}, "Alt", "Köln", {}},
    };
    // Some cases show rules that differ from whole puts. An edit that comes before its QSO is kept
    // until the QSO arrives. A deletion at 150 holds against an edit at 200, whichever of the two
    // comes first, because an edit cannot stand for a whole QSO.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStore store;
        for (const Step &s : c.steps) {
            JournalLine l = journalTestLine(s.kind, s.ms, QLatin1String(s.origin), QStringLiteral("Hans"));
            if (s.kind == Kind::QsoPut && s.fields.isEmpty()) {
                // Computer D plays the older version: its whole QSO, stamped 150 and without
                // stamps per field, has "Alt" in both fields. The name stood at 100 and becomes
                // "Alt"; the QTH was edited at 200 and stays "Köln".
                const bool older = QLatin1String(s.origin) == u"D";
                l.fields.insert("name", older ? "Alt" : "Hans");
                l.fields.insert("qth", older ? "Alt" : "Bonn");
            } else if (s.kind == Kind::QsoPut) {
                // Replaces the helper's complete record, so the line carries the changed fields
                // and nothing else. Each of them then gets its earlier stamp in "was".
                l.fields = s.fields;
                for (auto it = s.fields.begin(); it != s.fields.end(); ++it)
                    l.was.insert(it.key(), {s.wasMs << 16, QLatin1String(s.wasOrigin)});
                // Through the line's text, as a journal carries it.
                ASSERT_EQ(parseJournalLine(encodeJournalLine(l).chopped(1), &l), JournalLineStatus::Ok);
            }
            store.applyKeepingConflicts(l);
        }
        EXPECT_EQ(store.qsoText("name"), c.name);
        EXPECT_EQ(store.qsoText("qth"), c.qth);
        // An edit has no callsign, so this value can come from the whole QSO alone. It also shows
        // that an edit does not clear the fields it leaves out.
        EXPECT_EQ(store.qsoText("callsign"), c.name == u"-" ? "-" : "DL1AAA");
        // The conflicts are turned into texts of the form "field: kept / replaced" and compared as
        // a list. A conflict too many fails the case just as a missing one does.
        QStringList seen;
        for (const JournalConflict &k : std::as_const(store.conflicts)) {
            seen << QStringLiteral("%1: %2 / %3").arg(k.field, k.kept, k.replaced);
            EXPECT_EQ(k.callsign, "DL1AAA");
            EXPECT_EQ(k.uuid, kJournalTestUuid);
        }
        EXPECT_EQ(seen, c.conflicts);
    }

    // A whole QSO written again (into another folder) keeps the stamps of
    // fields changed on their own: an edit made beside the QTH's loses only there.
    MemoryStore store;
    // The line itself is stamped 200, but "at" gives the stamps of its fields: "*" stands for all
    // fields not named, here 100 from A, while the QTH has 200 from B.
    JournalLine rewritten = journalTestLine(Kind::QsoPut, 200, "B", "Hans");
    rewritten.fields.insert("qth", "Köln");
    rewritten.at.insert("*", {qint64(100) << 16, "A"});
    rewritten.at.insert("qth", {qint64(200) << 16, "B"});
    ASSERT_EQ(parseJournalLine(encodeJournalLine(rewritten).chopped(1), &rewritten), JournalLineStatus::Ok);
    EXPECT_EQ(store.applyKeepingConflicts(rewritten), JournalApply::Applied);
    // Two edits at 150, both made over the stamp 100 from A. The name still has that stamp, so
    // "Gerd" goes in without a conflict. The QTH stands at 200 from B, so "Bonn" loses and is
    // reported. Had the line's own 200 counted for every field, the name would have lost as well.
    for (const auto &[origin, field, value] : {std::tuple{"C", "name", "Gerd"}, std::tuple{"D", "qth", "Bonn"}}) {
        JournalLine e = journalTestLine(Kind::QsoPut, 150, QLatin1String(origin));
        e.fields = QJsonObject{{QLatin1String(field), QLatin1String(value)}};
        e.was.insert(QLatin1String(field), {qint64(100) << 16, "A"});
        store.applyKeepingConflicts(e);
    }
    EXPECT_EQ(store.qsoText("name"), "Gerd");
    EXPECT_EQ(store.qsoText("qth"), "Köln");
    ASSERT_EQ(store.conflicts.size(), 1);
    EXPECT_EQ(store.conflicts[0].field, "qth");
    EXPECT_EQ(store.conflicts[0].kept, "Köln");
    EXPECT_EQ(store.conflicts[0].replaced, "Bonn");
    // A stamp later than its line's is no stamp a computer wrote.
    rewritten.at.insert("qth", {qint64(300) << 16, "B"});
    // The QTH's stamp of 300 lies after the line's own 200. The parser refuses the whole line, so
    // such a stamp does not get as far as the merge.
    EXPECT_EQ(parseJournalLine(encodeJournalLine(rewritten).chopped(1), nullptr), JournalLineStatus::BadMember);
}

TEST(SyncJournalMergeTest, AClockFarAheadIsNeitherAppliedNorTakenOver)
{
    // Read once, so that all cases and limits refer to the same moment. The cases keep a distance
    // of a minute or more from the limit, which leaves room for the time the test itself takes.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const struct {
        const char *what;
        qint64 ms;
        JournalApply expected;
    } cases[] = {
        {"an hour ahead (clocks differ a little)", now + 3600 * 1000, JournalApply::Applied},
        {"just under a day ahead", now + kJournalClockLeadMs - 60 * 1000, JournalApply::Applied},
        {"two days ahead", now + 2 * kJournalClockLeadMs, JournalApply::Refused},
        {"in the year 5138", qint64(1e14), JournalApply::Refused},
    };
    for (const auto &c : cases) {
        MemoryStore store;
        EXPECT_EQ(store.apply(journalTestLine(Kind::QsoPut, c.ms, "A", "x")), c.expected) << c.what;
        sql::Statement st(store.db.handle(), QStringLiteral("select hlc from sync_clock"));
        ASSERT_EQ(st.step(), SQLITE_ROW);
        // The shift by 16 bits drops the counter and leaves milliseconds. A refused line must not
        // move the clock, because every later change made here would be stamped from it and be
        // refused by the other computers in turn.
        EXPECT_LE(st.int64(0) >> 16, now + kJournalClockLeadMs) << c.what;
        EXPECT_EQ(store.qsoName(), c.expected == JournalApply::Applied ? "x" : "-") << c.what;
    }
    // A purge from far ahead removes nothing.
    MemoryStore store;
    store.apply(journalTestLine(Kind::QsoPut, now, "A", "kept"));
    // The QSO is stamped now and the purge far later, so by the clock rule alone the purge would
    // win. The limit on the lead has to be checked before the purge removes anything.
    EXPECT_EQ(store.apply(journalTestLine(Kind::Purge, qint64(1e14), "B")), JournalApply::Refused);
    EXPECT_EQ(store.qsoName(), "kept");
}

TEST(SyncJournalMergeTest, MediaWaitsForAnIntactFile)
{
    QTemporaryDir dir;
    MemoryStore store;
    // The folder in which the store looks for media files. A file there is named by the SHA-256 of
    // its bytes in hex, the same text that the line carries.
    store.media = dir.path();
    const QByteArray bytes("a QSL card's bytes");
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    JournalLine l = journalTestLine(Kind::MediaPut, 100, "A");
    // The size is given as a double because a JSON number is one in Qt. Size and sum describe the
    // file that has to arrive, separately from the journal line.
    l.fields = QJsonObject{{"callsign", "DL1AAA"}, {"name", "card.jpg"}, {"type", "image/jpeg"},
                           {"datetime", "2024-05-01 10:00:00"}, {"sha256", sha}, {"size", double(bytes.size())}};
    EXPECT_EQ(store.apply(l), JournalApply::WaitingForMedia);  // no file yet
    QFile f(dir.filePath(sha));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a QSL card's byteZ");  // same size, other bytes
    f.close();
    // The changed file has the right name and the right length, so the sum over its bytes is what
    // tells it apart. The line keeps waiting and is not refused.
    EXPECT_EQ(store.apply(l), JournalApply::WaitingForMedia);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // The very same line with the same clock now applies. The two attempts before must therefore
    // not have recorded its stamp, or it would count as already seen.
    EXPECT_EQ(store.apply(l), JournalApply::Applied);
    sql::Statement st(store.db.handle(), QStringLiteral("select data, name from data where uuid = ?"));
    ASSERT_TRUE(st.bindText(1, kJournalTestUuid));
    ASSERT_EQ(st.step(), SQLITE_ROW);
    // The bytes are now in the database itself, so reading the media no longer needs the file.
    EXPECT_EQ(st.blob(0), bytes);
    EXPECT_EQ(st.text(1), "card.jpg");
    // Fields of a QSO line that are no column are refused, not built into SQL.
    JournalLine bad = journalTestLine(Kind::QsoPut, 300, "A", "x");
    bad.fields.insert(QStringLiteral("name = 'x'; drop table logbook; --"), 1);
    // An unknown field refuses the line as a whole; the good fields beside it are not stored
    // either, so there is still no QSO.
    EXPECT_EQ(store.apply(bad), JournalApply::Refused);
    EXPECT_EQ(store.qsoName(), "-");
    // So is a field longer than a logbook file takes (bytes as a file stores it:
    // 21,846 blanks are 65,538 encoded); the longest that fits is taken.
    const QString blanks(21846, QLatin1Char(' '));
    // Each blank takes three bytes as "%20", so 21,846 of them make 65,538 bytes and one fewer
    // makes 65,535. The clocks rise from 300 to 310 and 320, so none of these lines could be
    // turned down for its age.
    EXPECT_EQ(store.apply(journalTestLine(Kind::QsoPut, 310, "A", blanks)), JournalApply::Refused);
    EXPECT_EQ(store.qsoName(), "-");
    EXPECT_EQ(store.apply(journalTestLine(Kind::QsoPut, 320, "A", blanks.chopped(1))), JournalApply::Applied);
    EXPECT_EQ(store.qsoName(), blanks.chopped(1));
}

// ----- two computers -----

struct JournalTestComputer {
    // Declared first and therefore destroyed last, after the journal and the store whose file it
    // holds. It also outlives restart(), which is how the reopened store finds its earlier
    // content.
    QTemporaryDir home;
    std::shared_ptr<MyCoreData> store;
    std::shared_ptr<SyncJournal> journal;
    QString id;
    QString syncFolder;
    JournalTestComputer(const QString &computerId, const QString &folder) : id(computerId), syncFolder(folder)
    {
        open();
    }
    // The order matters: the store takes the computer's id before the journal is made with the
    // same id, and the sink is set last, when both are ready. From then on the store hands its
    // changes to the journal.
    void open()
    {
        store = std::make_shared<MyCoreData>(home.filePath(QStringLiteral("SyncedLogbook.sqlite")));
        store->changeOrigin(id);
        journal = std::make_shared<SyncJournal>(store, syncFolder, id);
        store->setChangeSink(journal);
    }
    // Takes the sink off before journal and store are released, then opens the same file again.
    // The folder is read anew from syncFolder, so a test can move the computer to another folder
    // by changing it first.
    void restart()
    {
        store->setChangeSink(nullptr);
        journal.reset();
        store.reset();
        open();
    }
    // Logs a QSO as new, with neither uuid nor row id. The minute goes into the time as two
    // digits, so it has to stay below 60; callers count it up to keep their QSOs apart.
    QsoClass log(const QString &call, const QString &name, int minute = 0)
    {
        QsoClass q = fullQso(call);
        q.uuid = QUuid();
        q.rowid = 0;
        q.name = name;
        q.sqlDateTime = QStringLiteral("2024-06-01 10:%1:00").arg(minute, 2, 10, QLatin1Char('0'));
        q.dateTime = dateFromSqlDateTime(q.sqlDateTime);
        EXPECT_TRUE(store->saveNewQSOtoLog(q));
        MyCoreData::waitForQueuedWrites();  // its journal line follows the commit
        return q;
    }
    QsoClass qso(const QString &call)
    {
        // Gives an empty QsoClass when nothing matches. The tests therefore read an empty callsign
        // as "no such QSO".
        return store->getQsosFromPredicate({QStringLiteral("callsign = ?"), {call}}).value(0);
    }
    // Everything carried between computers, one text per row.
    QStringList dump()
    {
        QStringList out;
        store->readStore([&](sql::Connection &db) {
            // Turns each result row into one text with its cells joined by a bar. Blobs are
            // written as hex, since they need not be valid text.
            auto rows = [&](const QString &query) {
                sql::Statement st(db.handle(), query);
                while (st.isValid() && st.step() == SQLITE_ROW) {
                    QStringList cells;
                    for (int i = 0; i < st.columnCount(); ++i)
                        cells << (sqlite3_column_type(st.handle(), i) == SQLITE_BLOB
                                      ? QString::fromLatin1(st.blob(i).toHex())
                                      : st.text(i));
                    out << cells.join(QLatin1Char('|'));
                }
            };
            // The stamps are part of the comparison: two computers that show the same values with
            // different clocks or origins have not converged and could decide a later edit
            // differently. Row ids are left out, because each store numbers its rows itself, and
            // rows are sorted by uuid for the same reason.
            rows(QStringLiteral("select uuid, callsign, name, note, qsl, dxccadif, datetime, hlc, origin from logbook "
                                "order by uuid"));
            rows(QStringLiteral("select uuid, name, data, hlc from data order by uuid"));
            // The three keys excluded here belong to the single computer and may differ.
            rows(QStringLiteral("select key, type, value, hlc from kv where key not in ('dataforclublog', 'appname', "
                                "'dbversion') order by key"));
        });
        return out;
    }
};

class SyncJournalTwoComputersTest : public ::testing::Test {
protected:
    // Runs after the fixture's members are constructed, so both computers are already open at this
    // point.
    void SetUp() override { tvk::platform::applyProcessTimeZone(false); }
    // Has to stand before the two computers, as their initializers ask it for the path.
    QTemporaryDir shared;
    int others = 0;
    JournalTestComputer a{QStringLiteral("computer-a"), shared.path()};
    JournalTestComputer b{QStringLiteral("computer-b"), shared.path()};
    // The journal lines of another computer that logged three QSOs, a minute apart.
    QList<QByteArray> journalOfThreeQsos(const QString &id, const QStringList &calls, int minute)
    {
        // The computer writes into a subfolder of its own, with a running number in its name. Its
        // journal is thus not read by the others until a test places the lines, changed or not, in
        // the folder under test.
        JournalTestComputer other(id, QDir(shared.path()).filePath(id + QStringLiteral("-only-%1").arg(++others)));
        for (const QString &call : calls)
            other.log(call, call.toLower(), minute++);
        QFile source(other.journal->journalPath());
        // Every line ends with a newline, so splitting gives one empty entry at the end: three
        // QSOs make four entries. Joining them with newlines restores the file exactly.
        return source.open(QIODevice::ReadOnly) ? source.readAll().split('\n') : QList<QByteArray>();
    }
    // One round in each direction, then A once more, so that anything B wrote to its journal
    // during its own replay also reaches A.
    void converge()
    {
        a.journal->replayNow();
        b.journal->replayNow();
        a.journal->replayNow();
    }
};

TEST_F(SyncJournalTwoComputersTest, AddsEditsDeletesSettingsAndMediaConverge)
{
    // The minutes differ across both computers, so each QSO has a time of its own.
    a.log("DL1AAA", "Hans", 1);
    a.log("DL2BBB", "Gerd", 2);
    b.log("OK1CCC", "Petr", 3);
    a.store->writeSetting(QStringLiteral("mycall"), QStringLiteral("DL0XYZ"));
    ASSERT_TRUE(a.store->saveData(QByteArray(3000, 'j'), "image/jpeg", "card.jpg", "DL1AAA"));
    converge();
    EXPECT_EQ(b.qso("DL1AAA").name, "Hans");
    EXPECT_EQ(a.qso("OK1CCC").name, "Petr");
    EXPECT_EQ(b.store->readSetting(QStringLiteral("mycall")), "DL0XYZ");
    ASSERT_EQ(b.store->getAllDataWithData().size(), 1);
    EXPECT_EQ(b.store->getAllDataWithData().value(0).mediaData, QByteArray(3000, 'j'));

    // Edits and deletions on both sides, then the same QSO edited on both:
    // the later edit wins everywhere.
    QsoClass edited = b.qso("DL1AAA");
    edited.note = QStringLiteral("edited on B");
    ASSERT_TRUE(b.store->updateQSO(b.qso("DL1AAA"), edited));
    // Deletes on A a QSO that was logged on B, so the deletion has to travel back to the computer
    // the QSO came from.
    ASSERT_TRUE(a.store->deleteQSOs({a.qso("OK1CCC")}));
    QsoClass first = a.qso("DL2BBB");
    first.name = QStringLiteral("from A");
    ASSERT_TRUE(a.store->updateQSO(a.qso("DL2BBB"), first));
    QsoClass second = b.qso("DL2BBB");
    second.name = QStringLiteral("from B, later");
    // B has not replayed since A's edit and still starts from the old name. Its stamp is the later
    // one, so its name stays on both sides.
    ASSERT_TRUE(b.store->updateQSO(b.qso("DL2BBB"), second));
    b.store->deleteMediaWithId(b.store->getAllMedia().value(0).uuid);
    converge();
    EXPECT_EQ(a.qso("DL1AAA").note, "edited on B");
    EXPECT_TRUE(b.qso("OK1CCC").callsign.isEmpty());
    EXPECT_EQ(a.qso("DL2BBB").name, "from B, later");
    EXPECT_TRUE(a.store->getAllMedia().isEmpty());
    EXPECT_EQ(a.dump(), b.dump());
    // Three QSOs were logged and one was deleted.
    EXPECT_EQ(a.store->numberOfQsForPredicate(), 2);

    // Replaying again changes nothing and applies nothing twice.
    const JournalReplayStats again = b.journal->replayNow();
    EXPECT_EQ(again.applied, 0);
}

// Both homes had the QSO open: one changed name and QTH, the other, later,
// name and the received report.
TEST_F(SyncJournalTwoComputersTest, EditsOfOneQsoOnBothKeepEveryFieldAndTheLaterOfTwoNames)
{
    a.log("DL1AAA", "Hans", 1);
    converge();
    // Both records are taken before either side edits, so both edits start from the same stamps.
    // Were one taken after an exchange, its edit would follow the other one and there would be no
    // conflict.
    const QsoClass openAtA = a.qso("DL1AAA");
    const QsoClass openAtB = b.qso("DL1AAA");
    ASSERT_EQ(openAtB.uuid, openAtA.uuid);
    QsoClass fromA = openAtA;
    fromA.name = QStringLiteral("Hans-Peter");
    fromA.qth = QStringLiteral("Bonn");
    ASSERT_TRUE(a.store->updateQSO(openAtA, fromA));
    QsoClass fromB = openAtB;
    fromB.name = QStringLiteral("Hans P.");
    fromB.rstrx = QStringLiteral("579");
    ASSERT_TRUE(b.store->updateQSO(openAtB, fromB));
    // The journal lines are written after the commits, so the queue has to be empty before the
    // journals are read.
    MyCoreData::waitForQueuedWrites();
    converge();

    for (JournalTestComputer *home : {&a, &b}) {
        SCOPED_TRACE(home->id.toStdString());
        const QsoClass q = home->qso("DL1AAA");
        EXPECT_EQ(q.qth, "Bonn");
        EXPECT_EQ(q.rstrx, "579");
        EXPECT_EQ(q.name, "Hans P.");
        // The status lists what was replaced.
        const QList<JournalConflict> conflicts = home->journal->status().conflicts;
        // The QTH was changed on A alone and the report on B alone, so both simply apply. The name
        // was changed on both, which is the one conflict.
        ASSERT_EQ(conflicts.size(), 1);
        EXPECT_EQ(conflicts[0].uuid, openAtA.uuid.toString(QUuid::WithoutBraces));
        EXPECT_EQ(conflicts[0].callsign, "DL1AAA");
        EXPECT_EQ(conflicts[0].dateTime, openAtA.sqlDateTime);
        EXPECT_EQ(conflicts[0].field, "name");
        EXPECT_EQ(conflicts[0].kept, "Hans P.");
        EXPECT_EQ(conflicts[0].replaced, "Hans-Peter");
        // Each side names the other computer: A sees that B's edit met its own, and B sees the
        // same of A. Kept and replaced values are equal on both sides.
        EXPECT_EQ(conflicts[0].computer, home == &a ? "computer-b" : "computer-a");
    }
    EXPECT_EQ(a.dump(), b.dump());

    // Later edits on top of the merged record: no conflict, each field follows.
    QsoClass again = a.qso("DL1AAA");
    QsoClass later = again;
    later.qth = QStringLiteral("Köln");
    ASSERT_TRUE(a.store->updateQSO(again, later));
    // Writes a single column without going through a record. It must leave the same kind of trace
    // as updateQSO, an edit of that one field.
    a.store->updateLogbookField(QStringLiteral("rstrx"), a.qso("DL1AAA"), QStringLiteral("599"));
    MyCoreData::waitForQueuedWrites();
    QsoClass atB = b.qso("DL1AAA");
    QsoClass laterAtB = atB;
    laterAtB.note = QStringLiteral("from B");
    // B has not yet received the new QTH and report. It edits the note, which A left alone, so the
    // three changes do not touch each other.
    ASSERT_TRUE(b.store->updateQSO(atB, laterAtB));
    MyCoreData::waitForQueuedWrites();
    converge();
    for (JournalTestComputer *home : {&a, &b}) {
        SCOPED_TRACE(home->id.toStdString());
        const QsoClass q = home->qso("DL1AAA");
        EXPECT_EQ(q.qth, "Köln");
        EXPECT_EQ(q.rstrx, "599");
        EXPECT_EQ(q.note, "from B");
        // Still the one conflict of the first round: it stays listed, and the later edits add
        // none.
        EXPECT_EQ(home->journal->status().conflicts.size(), 1);
    }
    EXPECT_EQ(a.dump(), b.dump());
    EXPECT_EQ(b.journal->replayNow().applied, 0);
}

// Another program's writes to the store (its triggers stamp them): a new
// QSO travels whole, a changed value as an edit of that field alone.
TEST_F(SyncJournalTwoComputersTest, AnotherProgramsInsertAndUpdateTravelToo)
{
    a.log("DL1AAA", "Hans", 1);
    converge();
    {
        // The block closes this connection before the store goes on working with the file.
        sql::Connection db;
        ASSERT_TRUE(db.open(a.store->storePath(), sql::Connection::Mode::ReadWrite));
        // Without this the connection would not run the triggers, the rows would keep their old
        // stamps, and the journal would learn of neither change.
        db.allowStoredSql();  // another program: the store's triggers run for it as for any
        ASSERT_TRUE(db.exec(QStringLiteral("insert into logbook (callsign, band, mode, datetime, uuid) values "
                                           "('OK1XYZ', '20m', 'CW', '2024-06-01 11:00:00', ?)"),
                            {QUuid::createUuid().toString(QUuid::WithoutBraces)}));
        ASSERT_TRUE(db.exec(QStringLiteral("update logbook set qth = 'Bonn' where callsign = 'DL1AAA'")));
    }
    // B edits the name while A's new QTH has not arrived, so the two edits are made side by side
    // over the same QSO, in different fields.
    QsoClass atB = b.qso("DL1AAA");
    QsoClass edited = atB;
    edited.name = QStringLiteral("Hans P.");
    ASSERT_TRUE(b.store->updateQSO(atB, edited));
    // The next own change hands them over.
    a.log("DL2BBB", "Gerd", 2);
    converge();
    EXPECT_FALSE(b.qso("OK1XYZ").callsign.isEmpty());
    for (JournalTestComputer *home : {&a, &b}) {
        SCOPED_TRACE(home->id.toStdString());
        EXPECT_EQ(home->qso("DL1AAA").qth, "Bonn");
        EXPECT_EQ(home->qso("DL1AAA").name, "Hans P.");
        EXPECT_TRUE(home->journal->status().conflicts.isEmpty());
    }
    EXPECT_EQ(a.dump(), b.dump());
    QFile journal(a.journal->journalPath());
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = journal.readAll().split('\n');
    // Takes the first line of A's journal that has a "was", which marks it as an edit. If there is
    // none, the comparison of the keys below fails.
    JournalLine qth;
    for (const QByteArray &text : lines)
        if (parseJournalLine(text, &qth) == JournalLineStatus::Ok && !qth.was.isEmpty())
            break;
    EXPECT_EQ(qth.fields.keys(), QStringList({"qth"}));
    EXPECT_EQ(qth.was.keys(), QStringList({"qth"}));
}

// A store made before edits travelled field by field (its triggers record
// whole QSOs) is brought up to date when opened: its edits then travel as
// their fields.
TEST_F(SyncJournalTwoComputersTest, AStoreOfTheEarlierKindRecordsEditsFieldByFieldOnceOpened)
{
    a.log("DL1AAA", "Hans", 1);
    converge();
    {
        sql::Connection db;
        ASSERT_TRUE(db.open(a.store->storePath(), sql::Connection::Mode::ReadWrite));
        // The condition of the old triggers: they act on changes made here and stay quiet while
        // lines from a journal are applied, which must keep the stamps they came with.
        const QString notReplaying = QStringLiteral("(SELECT replaying FROM sync_clock) = 0");
        // Advances the clock by one or to the present time, whichever is greater, so it never runs
        // backwards. Julian day 2440587.5 is the start of 1970; the difference in days times
        // 86,400,000 gives milliseconds, and times 65536 moves them above the counter.
        const QString tick = QStringLiteral("UPDATE sync_clock SET hlc = max(hlc + 1, CAST((julianday('now') - "
                                            "2440587.5) * 86400000.0 AS INTEGER) * 65536);");
        const QString stampRow = QStringLiteral("UPDATE logbook SET hlc = (SELECT hlc FROM sync_clock), origin = (SELECT "
                                                "origin FROM sync_clock) WHERE id = new.id;");
        // Rebuilds the earlier schema. The triggers go first, because SQLite does not drop a
        // column that a trigger still uses. The old ones work as a chain: a change of name, QTH or
        // report sets off the stamp trigger, its new hlc sets off the record trigger, and that
        // puts the whole QSO in the outbox. The condition on an unchanged hlc keeps a stamped row
        // from being stamped twice.
        for (const QString &statement : {
                 QStringLiteral("DROP TRIGGER logbook_fields_delete"), QStringLiteral("DROP TRIGGER logbook_record_update"),
                 QStringLiteral("DROP TRIGGER logbook_stamp_update"), QStringLiteral("DROP TRIGGER logbook_stamp_insert"),
                 QStringLiteral("DROP TABLE sync_field"), QStringLiteral("DROP TABLE sync_outbox_field"),
                 QStringLiteral("DROP TABLE sync_pending_qso"), QStringLiteral("ALTER TABLE sync_outbox DROP COLUMN edit"),
                 QStringLiteral("CREATE TRIGGER logbook_stamp_insert AFTER INSERT ON logbook WHEN new.hlc = 0 AND %1 "
                                "BEGIN %2 %3 END")
                     .arg(notReplaying, tick, stampRow),
                 QStringLiteral("CREATE TRIGGER logbook_record_update AFTER UPDATE OF hlc ON logbook WHEN new.hlc <> "
                                "old.hlc AND %1 BEGIN INSERT INTO sync_outbox (kind, key, hlc, origin, deleted) VALUES "
                                "('qso', new.uuid, new.hlc, new.origin, 0); END")
                     .arg(notReplaying),
                 QStringLiteral("CREATE TRIGGER logbook_stamp_update AFTER UPDATE OF name, qth, rstrx ON logbook WHEN "
                                "new.hlc = old.hlc AND %1 BEGIN %2 %3 END")
                     .arg(notReplaying, tick, stampRow)})
            ASSERT_TRUE(db.exec(statement)) << statement.toStdString() << ": " << db.errorMessage().toStdString();
    }
    // Opening the store is what brings it up to date, so the changed file has to be opened again
    // before the next edit.
    a.restart();
    const QsoClass atA = a.qso("DL1AAA");
    QsoClass fromA = atA;
    fromA.qth = QStringLiteral("Bonn");
    ASSERT_TRUE(a.store->updateQSO(atA, fromA));
    // B has not seen A's edit, so the result needs both changes to travel as their own fields.
    const QsoClass atB = b.qso("DL1AAA");
    QsoClass fromB = atB;
    fromB.name = QStringLiteral("Hans P.");
    ASSERT_TRUE(b.store->updateQSO(atB, fromB));
    MyCoreData::waitForQueuedWrites();
    converge();
    for (JournalTestComputer *home : {&a, &b}) {
        SCOPED_TRACE(home->id.toStdString());
        EXPECT_EQ(home->qso("DL1AAA").qth, "Bonn");
        EXPECT_EQ(home->qso("DL1AAA").name, "Hans P.");
    }
    EXPECT_EQ(a.dump(), b.dump());
}

TEST_F(SyncJournalTwoComputersTest, AComputerStoppedMeanwhileCatchesUpAfterItsRestart)
{
    a.log("DL1AAA", "Hans", 1);
    converge();
    // Stops B completely, in the order restart() uses, while its home folder stays. What A does
    // next happens without B.
    b.store->setChangeSink(nullptr);
    b.journal.reset();
    b.store.reset();
    a.log("DL3CCC", "Udo", 2);
    a.store->deleteQSOs({a.qso("DL1AAA")});
    b.open();
    // B logs before it has read what it missed, so its own new line and A's waiting lines meet in
    // the same exchange.
    b.log("F1DDD", "Jean", 3);
    converge();
    EXPECT_EQ(a.dump(), b.dump());
    // DL3CCC and F1DDD are left; DL1AAA was deleted while B was stopped.
    EXPECT_EQ(b.store->numberOfQsForPredicate(), 2);
    EXPECT_FALSE(b.journal->isStopped());
}

TEST_F(SyncJournalTwoComputersTest, AnotherFolderGetsEverythingTheStoreHolds)
{
    // A starts in a folder of its own, then both use the shared one.
    JournalTestComputer c(QStringLiteral("computer-c"), QDir(shared.path()).filePath(QStringLiteral("first")));
    c.log("DL1AAA", "before", 1);
    c.store->writeSetting(QStringLiteral("mycall"), QStringLiteral("DL0ABC"));
    // The store remembers how far its journals were written and read. Without forgetting this, it
    // would regard its earlier content as already written, and the new folder would get just the
    // changes made from now on.
    ASSERT_TRUE(c.store->forgetJournalPositions());
    c.syncFolder = shared.path();
    c.restart();
    c.log("DL2BBB", "after", 2);
    // B is the reader and has never seen the first folder, so the earlier QSO and the setting must
    // have been written again into the shared one.
    b.journal->replayNow();
    EXPECT_EQ(b.qso("DL1AAA").name, "before");
    EXPECT_EQ(b.qso("DL2BBB").name, "after");
    EXPECT_EQ(b.store->readSetting(QStringLiteral("mycall")), "DL0ABC");
    EXPECT_FALSE(c.journal->isStopped());
}

TEST_F(SyncJournalTwoComputersTest, HalfCopiedAndDamagedLinesOfAJournal)
{
    // A third computer's journal arrives through the sync service.
    const QList<QByteArray> lines = journalOfThreeQsos(QStringLiteral("computer-c"), {"DL1AAA", "DL2BBB", "DL3CCC"}, 1);
    ASSERT_EQ(lines.size(), 4);  // three lines and the empty rest
    // Journals are found by this form of name, with the computer's id in the middle. Writing the
    // file by hand replaces the sync service.
    const QString target = QDir(shared.path()).filePath(QStringLiteral("journal-computer-c.tvkj"));
    // Overwrites the whole file, as a service does that delivers a longer state each time. The
    // file is closed at the end of the call, so the next replay sees all bytes.
    auto copy = [&](const QByteArray &bytes) {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };

    // Cut in the middle of the second line: the first applies, the rest waits.
    copy(lines[0] + '\n' + lines[1].left(40));
    JournalReplayStats s = b.journal->replayNow();
    // The second line has no newline yet, so it counts neither as applied nor as skipped, and the
    // position stays in front of it.
    EXPECT_EQ(s.applied, 1);
    EXPECT_EQ(s.skipped, 0);
    // A complete last line with a bad CRC is also still being copied.
    QByteArray badCrc = lines[1];
    // Changes the last hex digit of the sum, so the line has its full length and newline but does
    // not check out.
    badCrc.back() = badCrc.back() == '0' ? '1' : '0';
    copy(lines[0] + '\n' + badCrc + '\n');
    s = b.journal->replayNow();
    EXPECT_EQ(s.applied + s.skipped, 0);
    copy(lines[0] + '\n' + lines[1] + '\n' + lines[2] + '\n');
    s = b.journal->replayNow();
    // The first line was applied in the earlier round and is not counted again; the second and
    // third are new.
    EXPECT_EQ(s.applied, 2);
    EXPECT_EQ(b.store->numberOfQsForPredicate(), 3);

    // A damaged line in the middle is skipped with a message, the rest applied.
    QList<QByteArray> dLines = journalOfThreeQsos(QStringLiteral("computer-d"), {"OK1AAA", "OK1BBB", "OK1CCC"}, 4);
    // The callsign changes while the sum stays, so the line no longer checks out. As the third
    // line follows it, it is not one that is still being copied, and it is given up.
    dLines[1].replace("OK1BBB", "OK1BBX");
    QFile damaged(QDir(shared.path()).filePath(QStringLiteral("journal-computer-d.tvkj")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(dLines.join('\n'));
    damaged.close();
    // A also reads the intact journal of computer C here, so the one skipped line is the damaged
    // one of D.
    s = a.journal->replayNow();
    EXPECT_EQ(s.skipped, 1);
    EXPECT_FALSE(a.qso("OK1AAA").callsign.isEmpty());
    // Neither the callsign that was logged nor the altered one may appear.
    EXPECT_TRUE(a.qso("OK1BBB").callsign.isEmpty());
    EXPECT_TRUE(a.qso("OK1BBX").callsign.isEmpty());
    EXPECT_FALSE(a.qso("OK1CCC").callsign.isEmpty());
}

TEST_F(SyncJournalTwoComputersTest, TheSameComputerIdTwiceStopsTheJournal)
{
    a.log("DL1AAA", "Hans", 1);
    bool told = false;
    a.journal->setOnDuplicateId([&] { told = true; });
    // A copy of this home folder on another computer writes the same journal.
    QFile own(a.journal->journalPath());
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    // The appended bytes are A's own line a second time, intact and with its own id. What gives it
    // away is that the file is longer than the position A recorded.
    const QByteArray line = own.readAll();
    own.close();
    ASSERT_TRUE(own.open(QIODevice::Append));
    own.write(line);
    own.close();
    const qint64 size = QFileInfo(own).size();
    // The handover of this QSO finds the foreign bytes and stops before writing. The QSO itself is
    // saved in the store all the same.
    a.log("DL2BBB", "Gerd", 2);
    EXPECT_TRUE(a.journal->isStopped());
    EXPECT_EQ(QFileInfo(own).size(), size);  // nothing more written
    // The callback may be waiting as an event, so the event loop runs once before the flag is
    // read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(told);
}

// The program stopped in the middle of its own journal's append: the change
// is still in the store's outbox, and the journal is mended, not mistaken for
// another computer's.
TEST_F(SyncJournalTwoComputersTest, AnAppendTheProgramDidNotFinishIsMended)
{
    a.log("DL1AAA", "Hans", 1);
    const QString journal = a.journal->journalPath();
    const qint64 before = QFileInfo(journal).size();
    const struct {
        const char *what;
        bool lineWritten;  // the line is whole, only its record is missing
    } cases[] = {{"cut in the middle of the line", false}, {"the line written, its record not", true}};
    int minute = 2;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString call = QStringLiteral("DL%1ZZ").arg(minute);
        // The append happens; then the program is gone before it records it:
        // the journal position stays where it was and the change stays in
        // the outbox.
        qint64 offset = 0, seq = 0;
        // Remembers the journal position before the append, so that it can be put back afterwards
        // as if it had not been recorded.
        a.store->readStore([&](sql::Connection &db) {
            sql::Statement st(db.handle(), QStringLiteral("select offset, seq from sync_peer where computer = ?"));
            if (st.bindText(1, a.id) && st.step() == SQLITE_ROW) {
                offset = st.int64(0);
                seq = st.int64(1);
            }
        });
        a.log(call, "torn", minute++);
        {
            sql::Connection db;
            ASSERT_TRUE(db.open(a.store->storePath(), sql::Connection::Mode::ReadWrite));
            // Sets the state of a program that ended between the append and its record: the old
            // position is back, and the change is in the outbox once more.
            ASSERT_TRUE(db.exec(QStringLiteral("update sync_peer set offset = ?, seq = ? where computer = ?"),
                                {offset, seq, a.id}));
            ASSERT_TRUE(db.exec(QStringLiteral("insert into sync_outbox (kind, key, hlc, origin, deleted) select "
                                               "'qso', uuid, hlc, origin, 0 from logbook where callsign = ?"),
                                {call}));
        }
        // With the sink off, nothing of this computer writes to the journal while the test changes
        // the file.
        a.store->setChangeSink(nullptr);
        QFile f(journal);
        const qint64 whole = f.size();
        if (!c.lineWritten) {
            // Cuts the last line in half. With the position at 400 and the file ending at 900, it
            // would be cut to 650 bytes.
            ASSERT_TRUE(f.resize(offset + (whole - offset) / 2));
        }
        ASSERT_GT(QFileInfo(journal).size(), offset);

        // The next start hands the outbox over and finds its own journal mended.
        a.restart();
        MyCoreData::waitForQueuedWrites();
        EXPECT_FALSE(a.journal->isStopped());
        b.journal->replayNow();
        EXPECT_EQ(b.qso(call).name, "torn");
        QFile back(journal);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        const QByteArray text = back.readAll();
        EXPECT_TRUE(text.endsWith('\n'));
        // After the first case minute is 3 and the journal has two lines, DL1AAA and DL2ZZ, as the
        // torn half was replaced. After the second, minute is 4 and there are four lines, because
        // DL3ZZ stands there twice. The second copy has the same stamp and changes nothing for a
        // reader.
        EXPECT_EQ(text.count('\n'), c.lineWritten ? minute : minute - 1);  // written twice: harmless
    }
    EXPECT_GT(QFileInfo(journal).size(), before);
    a.log("DL9END", "after", 9);
    EXPECT_FALSE(a.journal->isStopped());
    b.journal->replayNow();
    EXPECT_EQ(b.qso("DL9END").name, "after");
}

// The journal written, but its position not kept (the logbook busy for a
// moment): the lines are still known as this computer's own, the journal
// goes on, and the other computer gets every QSO.
TEST_F(SyncJournalTwoComputersTest, APositionNotKeptLeavesTheJournalGoingOn)
{
    a.log("DL1AAA", "Hans", 1);
    // Opens a connection of its own for each statement and closes it again, so it holds no lock
    // while the store works.
    const auto onPositions = [&](const QString &sql) {
        sql::Connection db;
        ASSERT_TRUE(db.open(a.store->storePath(), sql::Connection::Mode::ReadWrite));
        ASSERT_TRUE(db.exec(sql)) << db.errorMessage().toStdString();
    };
    // As SQLite answers a write while another program holds the file.
    onPositions(QStringLiteral("create trigger busy_insert before insert on sync_peer begin select raise(abort, "
                               "'database is locked'); end"));
    onPositions(QStringLiteral("create trigger busy_update before update on sync_peer begin select raise(abort, "
                               "'database is locked'); end"));
    // The line reaches the journal, but the store cannot note the new position. The journal is now
    // ahead of what the store knows.
    a.log("DL2BBB", "Gerd", 2);
    EXPECT_FALSE(a.journal->isStopped());
    onPositions(QStringLiteral("drop trigger busy_insert"));
    onPositions(QStringLiteral("drop trigger busy_update"));
    // The next append meets a line beyond the recorded position. It has to be compared with what
    // this computer wrote, since its length alone looks like the work of a second computer.
    a.log("DL3CCC", "Uwe", 3);
    EXPECT_FALSE(a.journal->isStopped()) << "its own lines were taken for another computer's";
    a.journal->replayNow();
    EXPECT_FALSE(a.journal->isStopped());
    b.journal->replayNow();
    EXPECT_EQ(b.qso("DL2BBB").name, "Gerd");
    EXPECT_EQ(b.qso("DL3CCC").name, "Uwe");
}

// A home folder copied to a second computer: both write the same journal.
// The one that reads the other's lines stops writing and asks for a new id,
// also while a change of its own waits to be handed over, and no thread of
// it waits for ever.
TEST_F(SyncJournalTwoComputersTest, ACopiedHomeFolderAsksForANewId)
{
    a.log("DL1AAA", "Hans", 1);
    QTemporaryDir copyHome;
    ASSERT_TRUE(QFile::copy(a.store->storePath(), copyHome.filePath(QStringLiteral("SyncedLogbook.sqlite"))));
    auto copyStore = std::make_shared<MyCoreData>(copyHome.filePath(QStringLiteral("SyncedLogbook.sqlite")));
    // The copy uses A's id and the shared folder, so both write to the same file. Its store
    // already holds A's position, which is why its first line fits on seamlessly.
    auto copyJournal = std::make_shared<SyncJournal>(copyStore, shared.path(), a.id);
    copyStore->setChangeSink(copyJournal);
    QsoClass q = fullQso(QStringLiteral("OK1COPY"));
    q.uuid = QUuid();
    q.rowid = 0;
    ASSERT_TRUE(copyStore->saveNewQSOtoLog(q));
    MyCoreData::waitForQueuedWrites();

    bool told = false;
    a.journal->setOnDuplicateId([&] { told = true; });
    // With the sink off, the next QSO is stored but not written to the journal, which gives the
    // waiting change that the replay has to cope with.
    a.store->setChangeSink(nullptr);
    a.log("DL2WAIT", "waiting", 2);  // a change of its own waits in the outbox
    // The replay finds the other computer's line in this computer's journal.
    auto replay = std::async(std::launch::async, [&] { return a.journal->replayNow(); });
    // The main thread waits here and handles no events, so the replay must come to its end without
    // needing the main thread.
    ASSERT_EQ(replay.wait_for(std::chrono::seconds(120)), std::future_status::ready);
    EXPECT_TRUE(a.journal->isStopped());
    const qint64 size = QFileInfo(a.journal->journalPath()).size();
    // Connecting a stopped journal again must not wake it: the QSO logged next is stored and the
    // file keeps its size.
    a.store->setChangeSink(a.journal);
    a.log("DL3MORE", "more", 3);
    EXPECT_EQ(QFileInfo(a.journal->journalPath()).size(), size);  // nothing more written
    QCoreApplication::processEvents();
    EXPECT_TRUE(told);
    // Still answering; its changes are kept for the journal of its new id.
    EXPECT_EQ(a.qso("DL2WAIT").name, "waiting");
    // DL2WAIT, logged without a sink, and DL3MORE, logged with the stopped journal.
    EXPECT_EQ(a.store->pendingChangesForTesting().size(), 2);
    // Separates the copy's store from its journal before both go out of scope.
    copyStore->setChangeSink(nullptr);
}

TEST_F(SyncJournalTwoComputersTest, PurgeEmptiesBothComputersOnceTheUserAgrees)
{
    QList<JournalPurgeRequest> asked;
    // The question is just collected here and not answered, so the state in between can be looked
    // at.
    a.journal->setOnPurgeRequest([&](const JournalPurgeRequest &r) { asked << r; });
    a.log("DL1AAA", "Hans", 1);
    b.log("OK1CCC", "Petr", 3);
    a.store->writeSetting(QStringLiteral("mycall"), QStringLiteral("DL0XYZ"));
    converge();
    ASSERT_EQ(b.store->numberOfQsForPredicate(), 2);
    ASSERT_TRUE(b.store->purgeAll());
    // Logged after the purge, so this line stands behind it in B's journal. It shows whether A
    // goes on reading past the open question.
    b.log("OK2NEW", "after the purge", 5);

    // Nothing goes, and nothing of B after its purge arrives, before the answer.
    a.journal->replayNow();
    a.journal->replayNow();
    QCoreApplication::processEvents();
    ASSERT_EQ(asked.size(), 1);  // asked once
    EXPECT_EQ(asked[0].computer, "computer-b");
    EXPECT_EQ(a.store->numberOfQsForPredicate(), 2);
    EXPECT_TRUE(a.qso("OK2NEW").callsign.isEmpty());
    // B is the one other computer, and its entry shows that its journal is held at the purge.
    const JournalStatus waiting = a.journal->status();
    ASSERT_EQ(waiting.peers.size(), 1);
    EXPECT_TRUE(waiting.peers[0].purgeWaiting);

    a.journal->answerPurge(asked[0], true);
    // Stamped later than the purge, so agreeing to the purge does not take this QSO along.
    a.log("DL9NEW", "after the purge", 4);
    converge();
    EXPECT_EQ(a.dump(), b.dump());
    // OK2NEW from B and DL9NEW from A, both logged after the purge.
    EXPECT_EQ(a.store->numberOfQsForPredicate(), 2);
    EXPECT_EQ(a.store->readSetting(QStringLiteral("mycall")), "");
    EXPECT_FALSE(a.journal->status().peers.value(0).purgeWaiting);
}

TEST_F(SyncJournalTwoComputersTest, APurgeTheUserTurnsDownKeepsEverythingHere)
{
    // Answers from within the callback itself, so the answer has to be accepted while the question
    // is still being delivered.
    a.journal->setOnPurgeRequest([&](const JournalPurgeRequest &r) { a.journal->answerPurge(r, false); });
    a.log("DL1AAA", "Hans", 1);
    converge();
    ASSERT_TRUE(b.store->purgeAll());
    b.log("OK2NEW", "after the purge", 5);
    a.journal->replayNow();  // asks; the answer comes on the main thread
    QCoreApplication::processEvents();
    // The first replay stopped at the purge. After the refusal this one passes over it and takes
    // the line behind it.
    a.journal->replayNow();
    EXPECT_EQ(a.qso("DL1AAA").name, "Hans");
    EXPECT_EQ(a.qso("OK2NEW").name, "after the purge");
    // The refusal holds for A alone: B stays empty of the QSO, and A does not send it back.
    EXPECT_TRUE(b.qso("DL1AAA").callsign.isEmpty());
}

namespace {
QStringList gJournalWarnings;
// A message handler is a plain function pointer and cannot capture anything, so the texts are
// collected in a global list. Tests clear it before installing the handler and put the previous
// one back afterwards.
void keepJournalWarnings(QtMsgType, const QMessageLogContext &, const QString &text) { gJournalWarnings << text; }
} // namespace

// Journal lines come from other computers through a sync service: a forged
// line changes nothing the user did not make, says so once, and hides none of
// the real lines after it.
TEST_F(SyncJournalTwoComputersTest, ForgedLinesAreRefusedAndCounted)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Writes a well-formed line with a matching sum in the name of computer C, for a record no
    // other line uses. It can therefore be refused for its clock or its number alone.
    const auto forged = [](Kind kind, qint64 seq, qint64 ms, const QString &name = QString()) {
        JournalLine l = journalTestLine(kind, ms, QStringLiteral("computer-c"), name,
                                        QStringLiteral("5b0e7d2c-9a43-4a8e-8f11-3c4d5e6f7a8b"));
        l.seq = seq;
        return encodeJournalLine(l);
    };
    // Three real lines come before, so 4 is the next number in turn. The cases with a wrong clock
    // use it and count as ahead of the clock; those with a present clock and the number 9e15 or
    // 1000 count as a jump.
    const struct {
        const char *what;
        QByteArray line;
        int ahead;
        int jumps;
    } cases[] = {
        {"a purge stamped in the year 5138", forged(Kind::Purge, 4, qint64(1e14)), 1, 0},
        {"a QSO stamped two days ahead", forged(Kind::QsoPut, 4, now + 2 * kJournalClockLeadMs, "future"), 1, 0},
        {"a setting stamped in the year 5138", forged(Kind::KvPut, 4, qint64(1e14), "DL0BAD"), 1, 0},
        {"a QSO with a huge sequence number", forged(Kind::QsoPut, qint64(9e15), now, "jumped"), 0, 1},
        {"a purge with a sequence number far ahead", forged(Kind::Purge, 1000, now), 0, 1},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        JournalTestComputer here(QStringLiteral("computer-h"), folder.path());
        here.log("DL1OWN", "own", 0);
        here.store->writeSetting(QStringLiteral("mycall"), QStringLiteral("DL0OWN"));
        QList<JournalPurgeRequest> asked;
        here.journal->setOnPurgeRequest([&](const JournalPurgeRequest &r) { asked << r; });
        // Three real lines of computer C, the forged one, a fourth real line.
        const QList<QByteArray> real = journalOfThreeQsos(QStringLiteral("computer-c"),
                                                          {"OK1AAA", "OK1BBB", "OK1CCC", "OK1DDD"}, 10 + 5 * n++);
        ASSERT_EQ(real.size(), 5);
        QFile f(QDir(folder.path()).filePath(QStringLiteral("journal-computer-c.tvkj")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The lines from split() have lost their newline and get it back here, while the refused
        // line still has its own. The fourth real line has number 4 and follows directly after it.
        f.write(real[0] + '\n' + real[1] + '\n' + real[2] + '\n' + c.line + real[3] + '\n');
        f.close();
        gJournalWarnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepJournalWarnings);
        const JournalReplayStats s = here.journal->replayNow();
        // The second replay belongs to the check: the warning has to appear once and not again
        // with every reading.
        here.journal->replayNow();
        qInstallMessageHandler(previous);
        QCoreApplication::processEvents();

        EXPECT_EQ(s.applied, 4);
        EXPECT_EQ(s.aheadOfClock, c.ahead);
        EXPECT_EQ(s.seqJumps, c.jumps);
        // The computer's own QSO and the four real ones of C.
        EXPECT_EQ(here.store->numberOfQsForPredicate(), 5);
        EXPECT_FALSE(here.qso("OK1DDD").callsign.isEmpty());
        EXPECT_EQ(here.qso("DL1OWN").name, "own");
        EXPECT_EQ(here.store->readSetting(QStringLiteral("mycall")), "DL0OWN");
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(gJournalWarnings.filter(QStringLiteral("were refused")).size(), 1);
        // The refusal is counted where the user sees the synced logbook's state.
        const JournalStatus status = here.journal->status();
        ASSERT_EQ(status.peers.size(), 1);
        EXPECT_EQ(status.peers[0].computer, "computer-c");
        EXPECT_EQ(status.peers[0].aheadOfClock, c.ahead);
        EXPECT_EQ(status.peers[0].seqJumps, c.jumps);
        // The position follows the last real line. Had the number 9e15 been taken over, all later
        // lines of C would count as old.
        EXPECT_EQ(status.peers[0].seq, 4);
        // This computer's clock stays its own: its next change is stamped now.
        here.log("DL2OWN", "later", 1);
        qint64 stamp = 0;
        here.store->readStore([&](sql::Connection &db) {
            sql::Statement st(db.handle(), QStringLiteral("select hlc from sync_clock"));
            stamp = st.step() == SQLITE_ROW ? st.int64(0) >> 16 : 0;
        });
        // A clock taken over from a refused line would now stand days or millennia ahead, and the
        // stamp of DL2OWN with it.
        EXPECT_GE(stamp, now);
        EXPECT_LE(stamp, now + kJournalClockLeadMs);
    }
}

// A journal's lines with other sequence numbers (0: a line stamped two days
// ahead of the clock in its place, a QSO of its own).
QList<QByteArray> journalNumbered(const QList<QByteArray> &lines, const std::vector<qint64> &seqs)
{
    QList<QByteArray> out;
    for (size_t i = 0; i < seqs.size(); ++i) {
        JournalLine l;
        // A number without a line to go with it gives an empty text here, which fails as not
        // parsed. The result has as many lines as there are numbers.
        EXPECT_EQ(parseJournalLine(lines.value(qsizetype(i)), &l), JournalLineStatus::Ok) << i;
        if (seqs[i] == 0) {
            l = journalTestLine(Kind::QsoPut, QDateTime::currentMSecsSinceEpoch() + 2 * kJournalClockLeadMs,
                                QStringLiteral("computer-c"), QStringLiteral("future"),
                                QStringLiteral("5b0e7d2c-9a43-4a8e-8f11-3c4d5e6f7a8b"));
            // The line for 0 keeps the number of its place, so it is refused for its clock and
            // leaves no gap in the numbering.
            l.seq = qint64(i) + 1;
        } else {
            l.seq = seqs[i];
        }
        // Encoding again gives each line a new matching sum, so the changed number does not make
        // it a damaged line.
        out << encodeJournalLine(l);
    }
    return out;
}

// Numbers a journal never wrote leave a gap: the lines after it are taken
// and the missing ones counted.
// A journal name that links out of the synced folder is skipped with one
// line, however often the folder is read; a link within the folder is read.
TEST_F(SyncJournalTwoComputersTest, AJournalLinkingOutOfTheFolderIsSkippedOnce)
{
    QTemporaryDir folder, outside;
    JournalTestComputer here(QStringLiteral("computer-h"), folder.path());
    const QList<QByteArray> lines = journalOfThreeQsos(QStringLiteral("computer-c"), {"OK1AAA", "OK1BBB", "OK1CCC"}, 1);
    const QString away = QDir(outside.path()).filePath(QStringLiteral("journal-computer-c.tvkj"));
    QFile f(away);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lines.join('\n'));
    f.close();
    const QDir dir(folder.path());
    // The link has the proper name of a journal and leads to a real one, so what keeps it from
    // being read is where it points.
    ASSERT_TRUE(QFile::link(away, dir.filePath(QStringLiteral("journal-computer-c.tvkj"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), dir.filePath(QStringLiteral("journal-computer-p.tvkj"))));
    gJournalWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepJournalWarnings);
    const JournalReplayStats s = here.journal->replayNow();
    here.journal->replayNow();
    qInstallMessageHandler(previous);
    EXPECT_EQ(s.applied + s.skipped, 0);
    EXPECT_EQ(here.store->numberOfQsForPredicate(), 0);
    // One message for each of the two links, although the folder was read twice.
    EXPECT_EQ(gJournalWarnings.filter(QStringLiteral("links out of the synced folder")).size(), 2)
        << gJournalWarnings.join(QLatin1Char('\n')).toStdString();
    // The message does not give away where the link leads.
    EXPECT_TRUE(gJournalWarnings.filter(QStringLiteral("passwd")).isEmpty());

    // The same journal in the folder under its own name, and a link to it.
    QFile::remove(dir.filePath(QStringLiteral("journal-computer-c.tvkj")));
    ASSERT_TRUE(QFile::copy(away, dir.filePath(QStringLiteral("computer-c.copy"))));
    // The copy's own name is not that of a journal, so it is read through the link alone and its
    // three lines count once.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("computer-c.copy")), dir.filePath(QStringLiteral("journal-computer-c.tvkj"))));
    EXPECT_EQ(here.journal->replayNow().applied, 3);
}

TEST_F(SyncJournalTwoComputersTest, ASequenceGapIsCountedAndTheLinesAfterItAreApplied)
{
    // The QSOs get the minutes 0 to 53, which just fits into one hour of the log helper.
    QStringList calls;
    for (int i = 0; i < 54; ++i)
        calls << QStringLiteral("OK%1AA").arg(i);
    const QList<QByteArray> real = journalOfThreeQsos(QStringLiteral("computer-c"), calls, 0);
    // Numbers 1 to 3 and then 10 to 60: 3 + 51 lines for the 54 QSOs, with 4 to 9 left out.
    std::vector<qint64> seqs = {1, 2, 3};
    for (qint64 n = 10; n < 61; ++n)
        seqs.push_back(n);
    const QList<QByteArray> lines = journalNumbered(real, seqs);
    QFile f(QDir(shared.path()).filePath(QStringLiteral("journal-computer-c.tvkj")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first line after the gap as the last one for now: it waits for
    // the next to tell a gap from a forged number.
    for (int i = 0; i < 4; ++i)
        f.write(lines[i]);
    // Makes the four lines visible to the reader while the file stays open, so that the rest is
    // written behind them.
    f.flush();
    JournalReplayStats s = b.journal->replayNow();
    EXPECT_EQ(s.applied, 3);
    EXPECT_EQ(s.seqJumps, 0);
    EXPECT_EQ(s.missing, 0);
    for (qsizetype i = 4; i < lines.size(); ++i)
        f.write(lines[i]);
    f.close();
    s = b.journal->replayNow();
    EXPECT_EQ(s.applied, 51);
    EXPECT_EQ(s.seqJumps, 0);
    EXPECT_EQ(s.missing, 6);
    EXPECT_EQ(b.store->numberOfQsForPredicate(), 54);
    const JournalStatus status = b.journal->status();
    ASSERT_EQ(status.peers.size(), 1);
    EXPECT_EQ(status.peers[0].seq, 60);
    EXPECT_EQ(status.peers[0].missing, 6);
    EXPECT_EQ(status.peers[0].seqJumps, 0);
}

// The rules that tell a gap from a forged number, at their edges.
TEST_F(SyncJournalTwoComputersTest, TheJumpAndGapRulesAtTheirBoundary)
{
    // A number out of turn is judged by the line after it. In 3, 5, 6 the 6 goes on from 5, so 4
    // is missing and all five lines apply. In 3, 5, 4 the 4 goes on from 3, so 5 is a jump and
    // four lines apply. A line refused for its clock has used up its number, so 5 after it leaves
    // no gap.
    const struct {
        const char *what;
        std::vector<qint64> seqs;  // 0: a line stamped two days ahead
        int applied;
        qint64 missing;
        int jumps;
        int ahead;
    } cases[] = {
        {"no number left out", {1, 2, 3, 4, 5}, 5, 0, 0, 0},
        {"one number left out", {1, 2, 3, 5, 6}, 5, 1, 0, 0},
        {"a line refused for its clock keeps its number", {1, 2, 3, 0, 5}, 4, 0, 0, 1},
        {"one number left out, the next line not going on from it", {1, 2, 3, 5, 4}, 4, 0, 1, 0},
        {"a forged huge number", {1, 2, 3, qint64(9e15), 4}, 4, 0, 1, 0},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        JournalTestComputer here(QStringLiteral("computer-h"), folder.path());
        const QList<QByteArray> real = journalOfThreeQsos(QStringLiteral("computer-c"),
                                                          {"OK1AAA", "OK1BBB", "OK1CCC", "OK1DDD", "OK1EEE"}, 10 + 5 * n++);
        QFile f(QDir(folder.path()).filePath(QStringLiteral("journal-computer-c.tvkj")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QByteArray &line : journalNumbered(real, c.seqs))
            f.write(line);
        f.close();
        const JournalReplayStats s = here.journal->replayNow();
        EXPECT_EQ(s.applied, c.applied);
        EXPECT_EQ(s.missing, c.missing);
        EXPECT_EQ(s.seqJumps, c.jumps);
        EXPECT_EQ(s.aheadOfClock, c.ahead);
        // This computer logged nothing itself, so its QSOs are exactly the lines applied.
        EXPECT_EQ(here.store->numberOfQsForPredicate(), c.applied);
        EXPECT_EQ(here.journal->status().peers.value(0).missing, c.missing);
    }
}

} // namespace
