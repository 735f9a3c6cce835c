/*
 * Replays scripted contest cases against a module that works on a temporary log, and compares what
 * ends up in that log. The harness builds the module's whole context; each road then calls the
 * module's rating methods in its own order and stores the QSO. A case is checked on the final
 * rows, the banners and the totals. The difference functions send the same case down another road,
 * or recount the log, and list the rows that were rated differently. Countries come from a fixed
 * table of prefixes, and extra rows for it must be in force before a harness is built.
 */
#include "contest/harness/ModuleHarness.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTimeZone>

#include <algorithm>

#include "contest/engine/CallHistoryFile.h"
#include "contest/engine/ContestResources.h"
#include "contest/engine/ExchangeKit.h"
#include "contest/framework/ModuleSignals.h"
#include "contest/framework/Settings.h"
#include "logbook/SqliteDb.h"

namespace tvk::test {

using contest::C_QsoClass;
using contest::C_QsoList;

// ----- fake resolver -----

FakeCountryResolver::FakeCountryResolver(std::vector<FakeCountryRow> rows) : m_rows(std::move(rows)) {}

// Prefixes may overlap, as K and KH6 do, because the longest match wins whatever the order of the
// rows. The order matters only when looking up by adif, where the first row counts: 248 finds IT9
// before I.
std::vector<FakeCountryRow> FakeCountryResolver::defaultRows()
{
    return {
        {.prefix = "K", .dxcc = "K", .adif = 291, .cnt = "NA", .cq = 5, .itu = 8, .callArea = 1},
        {.prefix = "KH6", .dxcc = "KH6", .adif = 110, .cnt = "Oc", .cq = 31, .itu = 61},
        {.prefix = "KL7", .dxcc = "KL", .adif = 6, .cnt = "NA", .cq = 1, .itu = 1},
        {.prefix = "KP4", .dxcc = "KP4", .adif = 202, .cnt = "NA", .cq = 8, .itu = 11},
        {.prefix = "G", .dxcc = "G", .adif = 223, .cnt = "Eu", .cq = 14, .itu = 27},
        {.prefix = "ZS", .dxcc = "ZS", .adif = 462, .cnt = "Af", .cq = 38, .itu = 57},
        {.prefix = "5Z", .dxcc = "5Z", .adif = 430, .cnt = "Af", .cq = 37, .itu = 48},
        {.prefix = "VE", .dxcc = "VE", .adif = 1, .cnt = "NA", .cq = 5, .itu = 4, .callArea = 3},
        {.prefix = "DL", .dxcc = "DL", .adif = 230, .cnt = "Eu", .cq = 14, .itu = 28},
        {.prefix = "IT9", .dxcc = "I", .adif = 248, .cnt = "Eu", .cq = 15, .itu = 28, .wae = "IT9"},
        {.prefix = "I", .dxcc = "I", .adif = 248, .cnt = "Eu", .cq = 15, .itu = 28},
        {.prefix = "JA", .dxcc = "JA", .adif = 339, .cnt = "As", .cq = 25, .itu = 45},
        {.prefix = "VK", .dxcc = "VK", .adif = 150, .cnt = "Oc", .cq = 30, .itu = 59},
        {.prefix = "EA", .dxcc = "EA", .adif = 281, .cnt = "Eu", .cq = 14, .itu = 37},
        {.prefix = "EA8", .dxcc = "EA8", .adif = 29, .cnt = "Af", .cq = 33, .itu = 36},
        {.prefix = "OK", .dxcc = "OK", .adif = 503, .cnt = "Eu", .cq = 15, .itu = 28},
        {.prefix = "PY", .dxcc = "PY", .adif = 108, .cnt = "SA", .cq = 11, .itu = 15},
        {.prefix = "KC4", .dxcc = "CE9", .adif = 13, .cnt = "An", .cq = 13, .itu = 67},
        {.prefix = "LZ", .dxcc = "LZ", .adif = 212, .cnt = "Eu", .cq = 20, .itu = 28},
        {.prefix = "UA", .dxcc = "UA", .adif = 54, .cnt = "Eu", .cq = 16, .itu = 29},
        {.prefix = "UA9", .dxcc = "UA9", .adif = 15, .cnt = "As", .cq = 17, .itu = 30, .callArea = 9},
        {.prefix = "UA2", .dxcc = "UA2", .adif = 126, .cnt = "Eu", .cq = 15, .itu = 29},
        {.prefix = "F", .dxcc = "F", .adif = 227, .cnt = "Eu", .cq = 14, .itu = 27},
        {.prefix = "TK", .dxcc = "TK", .adif = 214, .cnt = "Eu", .cq = 15, .itu = 28},
        {.prefix = "FR", .dxcc = "FR", .adif = 453, .cnt = "Af", .cq = 39, .itu = 53},
        {.prefix = "CT", .dxcc = "CT", .adif = 272, .cnt = "Eu", .cq = 14, .itu = 37},
        {.prefix = "CT3", .dxcc = "CT3", .adif = 256, .cnt = "Af", .cq = 33, .itu = 36},
        {.prefix = "CU", .dxcc = "CU", .adif = 149, .cnt = "Eu", .cq = 14, .itu = 36},
        // Home sides of the fifth national group.
        {.prefix = "YU", .dxcc = "YU", .adif = 296, .cnt = "Eu", .cq = 15, .itu = 28},
        {.prefix = "UR", .dxcc = "UR", .adif = 288, .cnt = "Eu", .cq = 16, .itu = 29},
        {.prefix = "YO", .dxcc = "YO", .adif = 275, .cnt = "Eu", .cq = 20, .itu = 28},
        {.prefix = "BY", .dxcc = "BY", .adif = 318, .cnt = "As", .cq = 24, .itu = 44},
        {.prefix = "VR2", .dxcc = "VR", .adif = 321, .cnt = "As", .cq = 24, .itu = 44},
        {.prefix = "HB9", .dxcc = "HB", .adif = 287, .cnt = "Eu", .cq = 14, .itu = 28},
        {.prefix = "HB0", .dxcc = "HB0", .adif = 251, .cnt = "Eu", .cq = 14, .itu = 28},
    };
}

namespace {
// One list for the whole process, made on first use. It is how a test hands rows to harnesses it
// does not build itself.
std::vector<FakeCountryRow> &harnessExtraCountryRows()
{
    static std::vector<FakeCountryRow> rows;
    return rows;
}
} // namespace

// Replaces the list rather than adding to it, and the destructor empties it, so only one such
// object should be alive at a time. A harness copies the rows when it is built; later changes do
// not reach it.
ExtraCountryRows::ExtraCountryRows(std::vector<FakeCountryRow> rows) { harnessExtraCountryRows() = std::move(rows); }

ExtraCountryRows::~ExtraCountryRows() { harnessExtraCountryRows().clear(); }

// The extra rows come last, and on equal length the first match wins. So an extra row can refine a
// default one with a longer prefix, but a second row for "K" would never be used.
std::vector<FakeCountryRow> ExtraCountryRows::rowsInForce()
{
    std::vector<FakeCountryRow> rows = FakeCountryResolver::defaultRows();
    const std::vector<FakeCountryRow> &extra = harnessExtraCountryRows();
    rows.insert(rows.end(), extra.begin(), extra.end());
    return rows;
}

// Takes the longest prefix that fits: KH6ABC matches K and KH6 and gets KH6. Returns null if
// nothing fits. The pointer leads into the resolver's own rows and lives no longer than they do.
const FakeCountryRow *FakeCountryResolver::rowOf(const QString &call) const
{
    const FakeCountryRow *best = nullptr;
    for (const FakeCountryRow &r : m_rows)
        if (call.startsWith(r.prefix) && (!best || r.prefix.size() > best->prefix.size()))
            best = &r;
    return best;
}

reference::CountryClass FakeCountryResolver::getDXCC(const QString &call, const QDateTime &date) const
{
    reference::CountryClass c;
    // Without a valid date nothing is resolved, which is also how the modules' real resolver
    // treats such a QSO.
    const FakeCountryRow *r = date.isValid() ? rowOf(call) : nullptr;
    if (!r)
        return c;
    c.adif = r->adif;
    c.dxcc = r->dxcc;
    c.cnt = r->cnt;
    c.cq = r->cq;
    c.itu = r->itu;
    return c;
}

reference::CountryClass FakeCountryResolver::adifToCountry(qint64 adif) const
{
    // The row's own prefix is sent through the normal lookup. The current time serves only as a
    // valid date, as the table knows no periods.
    for (const FakeCountryRow &r : m_rows)
        if (r.adif == adif)
            return getDXCC(r.prefix, QDateTime::currentDateTimeUtc());
    return {};
}

// The area belongs to the row and is not read from the call's digit: K1ABC and K5ABC both give 1.
// An unknown call gives 0.
int FakeCountryResolver::getCallArea(const QString &call) const
{
    const FakeCountryRow *r = rowOf(call);
    return r ? r->callArea : 0;
}

// Both flags are ignored; the answer depends on the matching row alone.
QString FakeCountryResolver::getWaeCountry(const QString &call, bool, bool) const
{
    const FakeCountryRow *r = rowOf(call);
    return r ? r->wae : QString();
}

// ----- fixture -----

namespace {

// Accepts a time or a date with a time, with or without seconds. "12:34" becomes "2024-03-05
// 12:34", now 16 characters long, and then gets ":00"; "12:34:56" only gets the date. A text that
// fits none of these gives an invalid time, and the QSO then has no country.
QDateTime harnessTime(const char *text)
{
    QString t = QString::fromLatin1(text);
    if (t.size() <= 8)
        t = QStringLiteral("2024-03-05 ") + t;
    if (t.size() == 16)
        t += QStringLiteral(":00");
    QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Declares the parsed clock time to be UTC. Converting to UTC instead would shift it by the
    // machine's own offset.
    d.setTimeZone(QTimeZone::utc());
    return d;
}

// The logs a case replays live in memory where the machine has a tmpfs with
// room: every save commits with a sync, and on a busy disk those syncs, not
// the rating, took most of a replay. Elsewhere the system's temporary folder.
QString harnessScratchFolder()
{
    // Looked up once per process, so all harnesses use the same folder. The file system must be a
    // tmpfs with more than 512 MiB free.
    static const QString folder = [] {
        const QString shm = QStringLiteral("/dev/shm");
        const QStorageInfo info(shm);
        const bool usable = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() && info.isValid()
                            && info.fileSystemType() == "tmpfs" && info.bytesAvailable() > (qint64(512) << 20);
        return usable ? shm : QString();
    }();
    return folder;
}

// A call-history file with one table and one row, opened read-only.
QString makeCheatFixture(const QString &path)
{
    logbook::sql::Connection db;
    // The path is returned even if the file could not be made; there is then no table to find in
    // it.
    if (db.open(path, logbook::sql::Connection::Mode::ReadWriteCreate)) {
        db.exec(QStringLiteral("CREATE TABLE w (entry TEXT, value TEXT)"));
        db.exec(QStringLiteral("INSERT INTO w VALUES ('K1ABC', 'ID')"));
    }
    return path;
}

// Used in the traces and in the texts of the differences. The switch has no default, so a compiler
// that checks enum switches can point out a road without a name.
const char *roadName(Road road)
{
    switch (road) {
    case Road::Type: return "Type";
    case Road::Save: return "Save";
    case Road::Net: return "Net";
    case Road::Import: return "Import";
    case Road::BulkImport: return "BulkImport";
    case Road::Edit: return "Edit";
    case Road::Delete: return "Delete";
    case Road::Recount: return "Recount";
    case Road::Spot: return "Spot";
    }
    return "?";
}

} // namespace

ModuleHarness::ModuleHarness(ModuleFactory factory, const std::vector<std::pair<QString, QString>> &settings,
                             contest::StartParameter start,
                             std::function<void(const QString &name, const QVariant &object)> poster)
    : m_log(QStringLiteral("test.vexl"), true, harnessScratchFolder()),
      m_store(std::make_shared<contest::C_LogModel>(m_log.path)),
      m_defaults(platform::UserDefaults::atPath(m_log.dir.filePath(QStringLiteral("defaults.ini")))),
      m_multiStation(std::make_shared<FakeMultiStation>())
{
    // The settings go into the log before the snapshot below is taken, since a snapshot does not
    // follow later changes.
    for (const auto &[entry, value] : settings)
        EXPECT_TRUE(m_store->updatePrefs(entry, value)) << qPrintable(entry);
    m_ctx.store = m_store;
    const QString path = m_log.path;
    // Every call opens its own model on the same log file. The path is captured by value, so a job
    // that outlives the harness does not reach back into it.
    m_ctx.freshStore = [path] { return std::make_shared<contest::C_LogModel>(path); };
    // If the log cannot be read, the module gets empty settings with the same start parameters.
    m_ctx.settings = contest::Settings::fromStore(*m_store, start).value_or(contest::Settings({}, start));
    m_ctx.defaults = m_defaults.get();
    // Reads the member at each call, so a test can move the module's clock at any time by setting
    // it. The harness must therefore stay in place while the module is alive.
    m_ctx.clock = [this] { return now; };
    // A fixed zone, so that results do not depend on where the tests run.
    m_ctx.localZone = QTimeZone("Europe/Berlin");
    m_ctx.countries = std::make_shared<FakeCountryResolver>(ExtraCountryRows::rowsInForce());
    m_ctx.resources = std::make_shared<contest::engine::InMemoryResources>();
    m_ctx.cheatDbPath = makeCheatFixture(m_log.dir.filePath(QStringLiteral("Cheat.db")));
    m_ctx.cheat = std::make_shared<contest::engine::CallHistoryFile>(m_ctx.cheatDbPath);
    m_ctx.window = std::make_shared<contest::WindowState>();
    // Without a poster the finished tables are dropped and do not reach the notification centre.
    if (!poster)
        poster = [](const QString &, const QVariant &) {};
    m_ctx.moduleSignals = std::make_shared<contest::ModuleSignals>(std::move(poster));
    // Comes after the whole context is filled in, because the factory gets it here. The
    // preferences are loaded before the first QSO is rated.
    m_module = factory(m_ctx);
    m_module->loadPrefs();
    m_module->setMultiStnDelegate(m_multiStation);
}

ModuleHarness::~ModuleHarness() = default;

// Turns the short form used in the cases into a full QSO. The country fields come from the same
// resolver the module uses, so both agree on every call.
C_QsoClass ModuleHarness::record(const HQ &h) const
{
    C_QsoClass q;
    q.callsign = QString::fromLatin1(h.call);
    q.band = QString::fromLatin1(h.band);
    q.mode = QString::fromLatin1(h.mode);
    q.dateTime = harnessTime(h.time);
    q.rstTx = q.rstRx = QStringLiteral("599");
    q.numAllRx = QString::fromLatin1(h.rx);
    q.numAllTx = QString::fromLatin1(h.tx);
    q.locator = QString::fromLatin1(h.locator);
    q.note = QString::fromLatin1(h.note);
    // Needs the call and the time, so both are set above.
    const reference::CountryClass c = m_ctx.countries->getDXCC(q.callsign, q.dateTime);
    // For an unknown call the text is empty, not null; the continent is treated the same way.
    q.dxcc = c.dxcc.isNull() ? QStringLiteral("") : c.dxcc;
    q.adif = c.adif;
    q.cnt = c.cnt.isNull() ? QStringLiteral("") : c.cnt;
    q.cq = QString::number(c.cq);
    q.itu = QString::number(c.itu);
    return q;
}

// Takes the QSO by reference and gives it the row id it was stored under. If storing fails, the
// test fails and the old id stays.
void ModuleHarness::insert(C_QsoClass &q)
{
    const std::optional<qint64> id = m_store->saveNewQSOtoLog(q);
    ASSERT_TRUE(id.has_value());
    q.rowid = *id;
}

// The country check adds its banner in every case, so the list is never empty and that banner is
// always the first. The other two checks run whatever came before them and add a banner only if
// they have one.
std::vector<contest::Banner> ModuleHarness::type(C_QsoClass &q)
{
    std::vector<contest::Banner> out;
    out.push_back(m_module->checkForDxccWhileTyping(q));
    if (const contest::BannerReply b = m_module->checkForCallsign(q))
        out.push_back(*b);
    if (const contest::BannerReply b = m_module->checkAfterNumRx(q))
        out.push_back(*b);
    return out;
}

void ModuleHarness::save(C_QsoClass q)
{
    // The operator typed it first; then the window's save order.
    type(q);
    // The QSO is not in the log yet while it is rated; insert gives it its real id.
    q.rowid = -1;
    // Whatever the two checks return is not used: the QSO is saved either way.
    m_module->m1IsValidForQso(q);
    m_module->m2IsValidForQso(q);
    m_module->makeNumTxInfos(q);
    m_module->makePoints(q);
    m_module->makePossMultiInfos(q);
    m_module->makeMultiInfos(q);
    insert(q);
}

void ModuleHarness::net(C_QsoClass q)
{
    // A peer's QSO: points before the split, never typed here.
    q.rowid = -1;
    // The points are made before this road has split the exchange. A module whose points need the
    // split parts shows up here as a difference from the save road.
    m_module->makePoints(q);
    m_module->makeNumTxInfos(q);
    m_module->makePossMultiInfos(q);
    m_module->makeMultiInfos(q);
    insert(q);
}

// The QSO was never typed, and unlike on the net road the points come after the split and the
// possible multipliers.
void ModuleHarness::import(C_QsoClass q)
{
    q.rowid = -1;
    m_module->makeNumTxInfos(q);
    m_module->makePossMultiInfos(q);
    m_module->makePoints(q);
    m_module->makeMultiInfos(q);
    insert(q);
}

// No credits are made per QSO here. The whole list is stored in one call, and the recount at the
// end rates it in the log.
void ModuleHarness::bulkImport(C_QsoList qsos)
{
    for (C_QsoClass &q : qsos) {
        q.rowid = -1;
        m_module->makeNumTxInfos(q);
        m_module->makePossMultiInfos(q);
        m_module->makePoints(q);
    }
    ASSERT_TRUE(m_store->saveAllQSOsToLog(qsos).allStored());
    recount();
}

// The row is an index into the log in the order of its ids, not an id itself.
void ModuleHarness::edit(int row, const std::function<void(C_QsoClass &)> &change)
{
    const C_QsoList all = rows();
    ASSERT_LT(row, all.size());
    const C_QsoClass old = all.at(row);
    // Within this method the name hides the harness's clock of the same name.
    C_QsoClass now = old;
    change(now);
    // The edit sheet tidies the received exchange as the entry field does.
    now.numAllRx = contest::engine::tidyExchange(now.numAllRx);
    // Run again because the change may have touched the call. Its banner is not needed.
    m_module->checkForDxccWhileTyping(now);
    m_module->makeNumTxInfos(now);
    m_module->makePossMultiInfos(now);
    // The store comes first, so that the module finds the changed QSO in the log when it is told.
    ASSERT_TRUE(m_store->updateQSO(now));
    // The module hears of both versions, because either may affect other rows. A QSO moved from
    // 40m to 20m can free a credit on the one band and take one on the other.
    m_module->qsoHasChanged(old);
    m_module->qsoHasChanged(now);
}

void ModuleHarness::remove(const std::vector<int> &indexes)
{
    // The indexes all refer to this one listing, so removing several rows does not shift them.
    // Each must lie within the log.
    const C_QsoList all = rows();
    C_QsoList gone;
    for (int i : indexes)
        gone << all.at(i);
    ASSERT_TRUE(m_store->deleteQSOs(gone));
    // Told after the rows are gone, so what the module reads from the log no longer includes them.
    m_module->qsosWereDeleted(gone);
}

void ModuleHarness::recount()
{
    // The window's order: the credits first, then points and dupes.
    m_module->recalcAllMultis();
    m_module->recalcAllPointsAndDupes();
}

// A spot only gets points. It is never stored, and the rated copy is returned.
C_QsoClass ModuleHarness::spot(C_QsoClass q)
{
    q.rowid = -1;
    m_module->makePoints(q);
    return q;
}

// Only the Type road returns banners. Saving types the QSO as well but drops what it shows, so a
// case that expects a banner has to name a Type step.
std::vector<contest::Banner> ModuleHarness::run(const Step &s)
{
    switch (s.road) {
    case Road::Type: {
        C_QsoClass q = record(s.q);
        return type(q);
    }
    case Road::Save: save(record(s.q)); break;
    case Road::Net: net(record(s.q)); break;
    case Road::Import: import(record(s.q)); break;
    // This road reads the step's list of QSOs and ignores its single one.
    case Road::BulkImport: {
        C_QsoList list;
        for (const HQ &h : s.bulk)
            list << record(h);
        bulkImport(list);
        break;
    }
    // The row counts in the log as it is at this step, after all earlier saves and deletions.
    case Road::Edit: edit(s.row, s.change); break;
    case Road::Delete: remove({s.row}); break;
    case Road::Recount: recount(); break;
    case Road::Spot: spot(record(s.q)); break;
    }
    return {};
}

// Ordered by id, so the same index means the same QSO on different roads. A log that cannot be
// read gives an empty list.
C_QsoList ModuleHarness::rows() const
{
    return m_store->getQSOsFromQueryString(QStringLiteral("SELECT * FROM logbook ORDER BY id")).value_or(C_QsoList());
}

QString ModuleHarness::checksum() const
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The text returned on failure can never equal a digest, which has hex digits only.
    const auto all = m_store->query(QStringLiteral("SELECT * FROM logbook ORDER BY id"));
    if (!all)
        return QStringLiteral("unreadable");
    for (const QVariantList &row : *all)
        for (const QVariant &v : row)
            hash.addData(v.toString().toUtf8() + '\x1f');
    return QString::fromLatin1(hash.result().toHex());
}

// ----- cases -----

namespace {

// Replays the case on `h` and checks its expectations.
void replayAndCheckCase(ModuleHarness &h, const ModuleCase &c)
{
    SCOPED_TRACE(std::string(c.name));
    // Set before the first step, since the module may ask for the time in any of them.
    if (c.now.isValid())
        h.now = c.now;
    std::map<int, std::vector<contest::Banner>> banners;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i) + " (" + roadName(c.steps[i].road) + ")");
        banners[int(i)] = h.run(c.steps[i]);
    }
    // Read once after the last step: the expectations describe the final log, including what later
    // steps did to earlier rows.
    const C_QsoList rows = h.rows();
    for (const RowExpect &e : c.expect.rows) {
        SCOPED_TRACE("row " + std::to_string(e.row));
        ASSERT_LT(e.row, rows.size());
        const C_QsoClass &q = rows.at(e.row);
        // A value that is not given is not checked, so a case names only the columns it is about.
        if (e.p1) { EXPECT_EQ(q.points1, *e.p1) << "p1"; }
        if (e.p2) { EXPECT_EQ(q.points2, *e.p2) << "p2"; }
        if (e.dupe) { EXPECT_EQ(q.dupe, *e.dupe) << "dupe"; }
        if (e.m1) { EXPECT_EQ(q.m1, *e.m1) << "m1"; }
        if (e.m2) { EXPECT_EQ(q.m2, *e.m2) << "m2"; }
        if (e.m3) { EXPECT_EQ(q.m3, *e.m3) << "m3"; }
        if (e.pm1) { EXPECT_EQ(q.pm1, *e.pm1) << "pm1"; }
    }
    for (const BannerExpect &b : c.expect.banners) {
        SCOPED_TRACE("banner of step " + std::to_string(b.step));
        // A step that was not run gets an empty list here and fails the next check. Only the first
        // banner is compared, which for a typed QSO is the one of the country check.
        const auto &got = banners[b.step];
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.front().text, b.text);
        EXPECT_EQ(got.front().colour, b.colour);
    }
    if (c.expect.qsoPoints) {
        EXPECT_EQ(h.module().getQsoPoints(), *c.expect.qsoPoints) << "getQsoPoints";
    }
    if (c.expect.multipliers) {
        EXPECT_EQ(h.module().getMultipliers(), *c.expect.multipliers) << "getMultipliers";
    }
}

} // namespace

void runModuleCase(const ModuleFactory &factory, const ModuleCase &c)
{
    ModuleHarness h(factory, c.settings);
    replayAndCheckCase(h, c);
}

namespace {

// Compares by position and only the columns the module rates: points, dupe and the three credits.
// If the numbers of rows differ, that is the only line returned, since the positions would no
// longer match.
QStringList ratedRowDifferences(const C_QsoList &a, const C_QsoList &b, const QString &left, const QString &right)
{
    if (a.size() != b.size())
        return {QStringLiteral("%1 rows %2, %3 %4").arg(a.size()).arg(left).arg(b.size()).arg(right)};
    QStringList out;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const C_QsoClass &x = a.at(i);
        const C_QsoClass &y = b.at(i);
        auto differs = [&](const char *col, const QString &u, const QString &v) {
            // Gives for example "row 2 p1: saved 3, Net 1". The five texts are filled in by one
            // call, so a percent sign in a value is not taken for a place to fill.
            if (u != v)
                out << QStringLiteral("row %1 %2: %3 %4, %5 %6").arg(i).arg(QLatin1String(col), left, u, right, v);
        };
        differs("p1", QString::number(x.points1), QString::number(y.points1));
        differs("p2", QString::number(x.points2), QString::number(y.points2));
        differs("dupe", QString::number(x.dupe), QString::number(y.dupe));
        differs("m1", x.m1, y.m1);
        differs("m2", x.m2, y.m2);
        differs("m3", x.m3, y.m3);
    }
    return out;
}

} // namespace

QStringList recountDifferences(const ModuleFactory &factory, const ModuleCase &c, bool withEditAndDelete)
{
    ModuleHarness h(factory, c.settings);
    if (c.now.isValid())
        h.now = c.now;
    for (const Step &s : c.steps)
        h.run(s);
    // Two rows are needed so that the edited first row and the deleted last one are different
    // QSOs.
    if (withEditAndDelete && h.rows().size() >= 2) {
        // The band always changes: 40m becomes 20m, and anything else, such as 80m, becomes 40m.
        h.edit(0, [](C_QsoClass &q) { q.band = q.band == QStringLiteral("40m") ? QStringLiteral("20m") : QStringLiteral("40m"); });
        h.remove({int(h.rows().size()) - 1});
    }
    return recountDifferences(h);
}

// An empty list means that the ratings made step by step are the ones a full recount gives. The
// log stays recounted afterwards, so take any other comparison of the rows first.
QStringList recountDifferences(ModuleHarness &h)
{
    const C_QsoList before = h.rows();
    h.recount();
    return ratedRowDifferences(before, h.rows(), QStringLiteral("before the recount"), QStringLiteral("after"));
}

QStringList roadDifferences(const ModuleFactory &factory, const ModuleCase &c, Road road)
{
    ModuleHarness saved(factory, c.settings);
    if (c.now.isValid())
        saved.now = c.now;
    for (const Step &s : c.steps)
        saved.run(s);
    return roadDifferences(factory, c, road, saved.rows());
}

// Takes the rows of a save replay that was already made, so a caller that has them need not run it
// again.
QStringList roadDifferences(const ModuleFactory &factory, const ModuleCase &c, Road road, const C_QsoList &saved)
{
    ModuleHarness other(factory, c.settings);
    if (c.now.isValid())
        other.now = c.now;
    std::vector<Step> steps;
    for (const Step &s : c.steps) {
        Step twin = s;
        // Bulk import stores its QSOs at once, so all saves are gathered in the first bulk step.
        // Save A, Edit, Save B becomes BulkImport of A and B, then Edit: the second QSO is in the
        // log earlier than on the save road.
        if (s.road == Road::Save && road == Road::BulkImport) {
            const auto first = std::find_if(steps.begin(), steps.end(),
                                            [](const Step &t) { return t.road == Road::BulkImport; });
            if (first != steps.end()) {
                first->bulk.push_back(s.q);
                continue;
            }
            twin.bulk = {s.q};
        }
        // Only saves change their road; typing, edits, deletions and the rest are replayed as they
        // are.
        if (s.road == Road::Save)
            twin.road = road;
        steps.push_back(twin);
    }
    for (const Step &s : steps)
        other.run(s);
    return ratedRowDifferences(saved, other.rows(), QStringLiteral("saved"),
                               QString::fromLatin1(roadName(road)));
}

QStringList twinRoadDifferences(const ModuleFactory &factory, const ModuleCase &c)
{
    return roadDifferences(factory, c, Road::Net);
}

// Cases without a label are skipped, and a label used by several cases appears once.
QStringList caseLabels(const std::vector<ModuleCase> &cases)
{
    QStringList out;
    for (const ModuleCase &c : cases)
        if (c.decision)
            out << QString::fromUtf8(c.decision->data(), qsizetype(c.decision->size()));
    out.sort();
    out.removeDuplicates();
    return out;
}

// Each case is replayed three times, each time on a log of its own: as written with its checks,
// with its saves coming from the net, and once more with an edit and a deletion before the
// recount.
void runOnEveryRoad(const ModuleFactory &factory, const std::vector<ModuleCase> &cases)
{
    for (const ModuleCase &c : cases) {
        {
            // The checked replay is the save road the twin compares with,
            // and the log the plain recount runs on.
            ModuleHarness h(factory, c.settings);
            replayAndCheckCase(h, c);
            // Must come before the recount in the next line, which rewrites the log that these
            // rows are read from.
            EXPECT_EQ(roadDifferences(factory, c, Road::Net, h.rows()), QStringList()) << c.name;
            EXPECT_EQ(recountDifferences(h), QStringList()) << c.name;
        }
        // Starts from a new replay, because the log above has been recounted and would no longer
        // show what the single steps had left behind.
        EXPECT_EQ(recountDifferences(factory, c, true), QStringList()) << c.name;
    }
}

} // namespace tvk::test
