/*
 * Takes the text chunks of up to four connections, rebuilds whole lines from them and turns the
 * lines into spots, announcements and WWV messages. Splitting and parsing run on a serial queue,
 * so chunks keep their order, while notices for the window go back to the main thread. A finished
 * spot gets distance and bearing, is posted to the rest of the program, may open an announced-call
 * window and may leave a row in the sightings database.
 */
#include "cluster/ClusterIntake.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <sqlite3.h>

#include <cmath>
#include <utility>

#include "common/MyCommonFucs.h"
#include "common/MyFunctions.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::cluster {

// ---- line reassembly

QStringList ClusterLineSplitter::feed(int index, const QString &chunk)
{
    // Indexes count from 1, the array from 0; anything outside 1 to 4 is ignored.
    if (index < 1 || index > 4)
        return {};
    Rest &rest = m_rest[index - 1];
    QStringList lines;
    // Each piece is looked at once and the tail only grows at its end, so
    // a line that arrives in many chunks costs what its bytes cost.
    qsizetype from = 0;
    // One round handles one piece up to the next LF or the chunk's end. "DX de A" followed by "B:
    // x" LF "DX" gives the line "DX de AB: x" and leaves "DX" as the tail.
    for (;;) {
        const qsizetype lf = chunk.indexOf(QLatin1Char('\n'), from);
        const QStringView piece = QStringView(chunk).sliced(from, (lf < 0 ? chunk.size() : lf) - from);
        if (rest.dropping) {
            rest.dropping = lf < 0;  // its LF ends the dropped line
        } else if (rest.text.size() + piece.size() > kMaxLine) {
            // The part collected so far is given up and its memory released. Unless the LF is
            // already in this piece, the rest of the line is skipped in later rounds or calls.
            rest.text.clear();
            rest.text.squeeze();
            rest.dropping = lf < 0;
            rest.dropped = true;
        } else if (lf < 0) {
            // A chunk that ends with LF arrives here with an empty piece, which changes nothing.
            rest.text.append(piece);
        } else if (!rest.text.isEmpty() || !piece.isEmpty()) {
            // Empty lines yield nothing, but a CR is not stripped: an empty line ended by CR LF
            // comes out as a line holding just the CR.
            lines.append(rest.text + piece.toString());
            rest.text.clear();
        }
        if (lf < 0)
            return lines;
        from = lf + 1;
    }
}

QString ClusterLineSplitter::remainder(int index) const
{
    return index >= 1 && index <= 4 ? m_rest[index - 1].text : QString();
}

bool ClusterLineSplitter::takeDropped(int index)
{
    if (index < 1 || index > 4)
        return false;
    // Reads and resets the mark together, so dropped lines are reported once and not with every
    // later chunk.
    return std::exchange(m_rest[index - 1].dropped, false);
}

void ClusterLineSplitter::clear()
{
    for (Rest &r : m_rest)
        r = Rest();
}

void ClusterLineSplitter::clear(int index)
{
    if (index >= 1 && index <= 4)
        m_rest[index - 1] = Rest();
}

// ---- completion

qint64 clusterDistanceInUnits(double km, qint64 unitsIndex)
{
    // The kilometres lose their fraction before the conversion, and the result is cut again. For
    // unitsIndex 1, 1.9 km becomes 1 and then 0, where converting 1.9 directly would give 1;
    // 1000.9 km gives 539.
    const auto whole = static_cast<qint64>(std::trunc(km));
    if (unitsIndex == 1)
        return static_cast<qint64>(std::trunc(whole / 1.852));
    if (unitsIndex == 2)
        return static_cast<qint64>(std::trunc(whole / 1.609));
    return whole;
}

QString clusterOwnLocator(const QString &logbookLocator)
{
    QString loc = logbookLocator.trimmed();
    // A four-character locator is completed, "JO62" to "JO62LL". Whatever is still shorter than
    // six characters, an empty one included, is replaced by the fallback.
    if (loc.size() == 4)
        loc += QStringLiteral("LL");
    return loc.size() < 6 ? kClusterFallbackLocator : loc;
}

void completeClusterSpot(common::OneDxSpotClass &spot, const QString &myLocator, qint64 unitsIndex)
{
    // Without a valid adif the spot gets zeros instead of values computed from its locator.
    if (spot.adif < 1) {
        spot.dist = 0;
        spot.hdg = 0;
    } else {
        spot.dist = clusterDistanceInUnits(common::MyCommonFucs::getDistanceFrom8WithLoc1(myLocator, spot.locator),
                                           unitsIndex);
        spot.hdg = common::MyCommonFucs::getBearingFrom8WithLoc1(myLocator, spot.locator);
    }
    // Has to come after both branches, when dist and hdg hold their final values.
    spot.calcLongpath();
}

// ---- sightings file

namespace {

bool execAll(sqlite3 *db, const char *sql)
{
    char *msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        qWarning("dx.db: %s", msg ? msg : "unknown error");
        // SQLite allocates the message, so it must be released with its own function; a null
        // pointer is accepted.
        sqlite3_free(msg);
        return false;
    }
    return true;
}

bool insertRow(sqlite3 *db, const char *sql, const QString &call, const QString &value, const QString &date)
{
    sqlite3_stmt *st = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
    const QByteArray a = call.toUtf8(), b = value.toUtf8(), c = date.toUtf8();
    // Values are bound, never pasted into the statement, so quotes in a spot's text cannot change
    // the SQL. After a failed step the chain skips the remaining ones.
    ok = ok && sqlite3_bind_text(st, 1, a.constData(), a.size(), SQLITE_TRANSIENT) == SQLITE_OK;
    ok = ok && sqlite3_bind_text(st, 2, b.constData(), b.size(), SQLITE_TRANSIENT) == SQLITE_OK;
    ok = ok && sqlite3_bind_text(st, 3, c.constData(), c.size(), SQLITE_TRANSIENT) == SQLITE_OK;
    ok = ok && sqlite3_step(st) == SQLITE_DONE;
    // Runs after failures too: an open statement would keep sqlite3_close from closing the
    // database. For a failed prepare the null statement is a no-op.
    sqlite3_finalize(st);
    return ok;
}

} // namespace

bool ClusterSightings::copyDxDB()
{
    if (m_path.isEmpty()) {
        qWarning("Can't coppy dx.db");
        return false;
    }
    // An existing file is left as it is; its tables are not inspected.
    if (QFileInfo::exists(m_path))
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Built beside the target and renamed, so a half-made file never takes its place.
    const QString tmp = m_path + QStringLiteral(".tmp-") + QUuid::createUuid().toString(QUuid::Id128);
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(tmp).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK;
    ok = ok && execAll(db, "CREATE TABLE iota (callsign TEXT, iota TEXT, spotdate TEXT);"
                           "CREATE TABLE manager (callsign TEXT, manager TEXT, spotdate TEXT);"
                           "CREATE INDEX iota_call ON iota (callsign);"
                           "CREATE INDEX manager_call ON manager (callsign);");
    // Closed before the rename, and on failure as well, because SQLite usually hands out a handle
    // even when opening fails.
    if (sqlite3_close(db) != SQLITE_OK)
        ok = false;
    // QFile::rename does not overwrite. If it fails but the target is there by now, someone else
    // has created it in the meantime, and that counts as success.
    if (ok && !QFile::rename(tmp, m_path) && !QFileInfo::exists(m_path))
        ok = false;
    // Finds nothing after a successful rename; in the other cases it clears away the temporary
    // file.
    QFile::remove(tmp);
    if (!ok)
        qWarning("Can't coppy dx.db: %s", qPrintable(m_path));
    return ok;
}

void ClusterSightings::saveSpot(const common::OneDxSpotClass &spot, const QDate &today)
{
    // Texts too short to be a reference or a call are not stored: "EU-005" just meets the limit of
    // six. With neither value present the database is not even opened.
    const bool iota = spot.spotIota.size() >= 6;
    const bool manager = spot.spotManager.size() >= 4;
    if (!iota && !manager)
        return;
    sqlite3 *db = nullptr;
    // No create flag: a missing file is an error, not a new empty database.
    const int rc = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        qWarning("Failed to open dx.db: %i", rc);
        sqlite3_close(db);
        return;
    }
    // Waits up to one second for a lock held elsewhere before an insert fails.
    sqlite3_busy_timeout(db, 1000);
    const QString date = today.toString(QStringLiteral("yyyy-MM-dd"));
    const QString call = spot.bareCall();
    if (iota && !insertRow(db, "INSERT INTO iota (callsign, iota, spotdate) VALUES (?, ?, ?)", call, spot.spotIota, date)) {
        qWarning("DB Error while adding IOTA to dx.db!");
        qWarning(" Error is:  %s", sqlite3_errmsg(db));
    }
    // Independent of the row above: a failed IOTA insert does not keep the manager from being
    // stored.
    if (manager
        && !insertRow(db, "INSERT INTO manager (callsign, manager, spotdate) VALUES (?, ?, ?)", call, spot.spotManager,
                      date)) {
        qWarning("DB Error while adding manager to dx.db!");
        qWarning(" Error is:  %s", sqlite3_errmsg(db));
    }
    sqlite3_close(db);
}

// ---- announced-call windows

void ClusterAnnounceList::announceSpot(const common::OneDxSpotClass &spot, const Factory &factory)
{
    // Calls are compared without their marks, as the window keeps dxCall with them. A further spot
    // of the same call goes into its existing window.
    const QString call = spot.bareCall();
    for (auto &w : m_windows)
        if (common::OneDxSpotClass::stripMarks(w->dxCallsign()) == call) {
            w->addNewSpot(spot);
            return;
        }
    if (!factory)
        return;
    auto w = factory();
    if (!w)
        return;
    // The window moves into the list before it is set up, so that count() already includes it and
    // gives its index, counted from 1. The pointer stays valid because only the ownership moves.
    AnnouncedCallWindow *raw = w.get();
    m_windows.push_back(std::move(w));
    raw->setDxCallsign(spot.dxCall);
    raw->setMyIndex(count());
    raw->addNewSpot(spot);
    raw->show();
}

void ClusterAnnounceList::winAnnCallClosedWithIdx(int index)
{
    if (m_windows.empty() || index < 1 || index > count())
        return;
    // The last window saves its position because its place is the one that becomes free when the
    // others move up.
    m_windows.back()->saveMyPosition();
    const auto pos = static_cast<size_t>(index - 1);
    m_windows[pos]->close();
    // Runs from the end so that each window takes its neighbour's place before that neighbour
    // moves. Closing 2 of 4 moves window 4 to the place of 3, then 3 to the place of 2.
    for (size_t i = m_windows.size() - 1; i > pos; --i)
        m_windows[i]->moveIntoPlaceOf(m_windows[i - 1].get());
    // The windows behind the closed one count one lower: positions 2 and 3 in the example become
    // indexes 2 and 3.
    for (size_t i = pos + 1; i < m_windows.size(); ++i)
        m_windows[i]->setMyIndex(static_cast<int>(i));
    // Comes last, as the closed window is still needed above to give its place to the next one.
    m_windows.erase(m_windows.begin() + static_cast<std::ptrdiff_t>(pos));
}

void ClusterAnnounceList::closeAll()
{
    // Each keeps its frame for its place, as a window closed by hand does.
    for (auto &w : m_windows) {
        w->saveMyPosition();
        w->close();
    }
    m_windows.clear();
}

ClusterServices &ClusterServices::shared()
{
    static ClusterServices services;
    return services;
}

// ---- the intake

struct ClusterIntake::Lines {
    // The splitter is touched only by jobs on the serial queue, which is why it needs no lock.
    // Jobs share ownership of this struct and can finish after the intake is gone.
    ClusterLineSplitter splitter;
    std::shared_ptr<common::MyFunctions> parser;
};

ClusterIntake::ClusterIntake(std::shared_ptr<common::MyFunctions> parser, QString dxDbPath,
                             platform::UserDefaults *defaults)
    : m_parser(std::move(parser)), m_dxQueue(std::make_shared<platform::SerialQueue>(QStringLiteral("dxQueue"))),
      m_lines(std::make_shared<Lines>(Lines{{}, m_parser})), m_sightings(std::move(dxDbPath)),
      m_defaults(defaults ? *defaults : platform::UserDefaults::standard())
{
}

// Clearing the flag silences notices that are still waiting for the main thread, as they test it
// before using their plain pointer. This relies on the intake being destroyed on the main thread
// too.
ClusterIntake::~ClusterIntake()
{
    *m_alive = false;
    platform::retireQueue(std::move(m_dxQueue));
}

void ClusterIntake::setParserDelegate(const std::shared_ptr<ClusterIntake> &intake)
{
    // Takes the shared pointer from outside, because an object cannot obtain one to itself while
    // it is being constructed.
    intake->m_parser->setDelegate(intake);
}

void ClusterIntake::setLineDroppedHandler(std::function<void(int, const QString &)> handler)
{
    m_lineDropped = std::move(handler);
}

void ClusterIntake::setSpotsRefusedHandler(std::function<void(int, int, int)> handler)
{
    m_spotsRefused = std::move(handler);
}

void ClusterIntake::connectionStarted(int index)
{
    if (index < 1 || index > 4)
        return;
    // Lets the new link report an overlong line again, even if the previous one already did.
    m_dropTold[index - 1] = false;
    // Queued ahead of the new link's first chunk.
    m_dxQueue->async([lines = m_lines, index] { lines->splitter.clear(index); });
}

namespace {
// Announcement and WWV lines are shown only by the spot list, which is made
// with the first spot: a node's greeting burst would otherwise lose the
// lines that came before its first spot.
void postLineForSpotList(const QString &name, const QString &line)
{
    // Both steps run in one main-thread job, so the spot list exists by the time the line is
    // posted.
    platform::runOnMain([name, line] {
        if (const auto &show = ClusterServices::shared().showDxSpotWindowIfMissing)
            show();
        platform::NotificationCenter::defaultCenter().post(name, line);
    });
}
} // namespace

void ClusterIntake::messageReceived(const QString &text, int index, const QString &source)
{
    if (index < 1 || index > 4)
        return;
    // The main thread only queues the chunk: a node's text, however long and
    // however cut, never holds the window.
    m_dxQueue->async([lines = m_lines, text, index, source, alive = m_alive, self = this] {
        const QStringList whole = lines->splitter.feed(index, text);
        // Asked for after each chunk, but the user is told only once per link: m_dropTold is
        // checked and set on the main thread.
        if (lines->splitter.takeDropped(index))
            platform::runOnMain([alive, self, index, source] {
                if (!*alive || self->m_dropTold[index - 1])
                    return;
                self->m_dropTold[index - 1] = true;
                if (self->m_lineDropped)
                    self->m_lineDropped(index, source);
            });
        int badFrequency = 0, badTime = 0;
        for (const QString &line : whole) {
            using Fault = common::MyFunctions::SpotLineFault;
            const Fault fault = common::MyFunctions::spotLineFault(line);
            // A comparison adds 0 or 1, so each line counts towards at most one of the two totals.
            badFrequency += fault == Fault::Frequency;
            badTime += fault == Fault::Time;
            // Every line is offered to all four readers, since nothing has decided before what
            // kind it is.
            lines->parser->spotFromDxDe(line, source);
            lines->parser->spotFromShowDx(line, source);
            if (auto ann = common::MyCommonFucs::annFromLine(line))
                postLineForSpotList(notif::NewDxAnn, *ann);
            if (auto wwv = common::MyCommonFucs::wwvFromLine(line))
                postLineForSpotList(notif::NewDxWWV, *wwv);
        }
        // One notice sums up the chunk: three lines with a bad frequency and one with a bad time
        // give a single call with 3 and 1.
        if (badFrequency + badTime > 0)
            platform::runOnMain([alive, self, index, badFrequency, badTime] {
                if (*alive && self->m_spotsRefused)
                    self->m_spotsRefused(index, badFrequency, badTime);
            });
    });
}

void ClusterIntake::newSpotFromDxDeOrShowDx(const common::OneDxSpotClass &incoming)
{
    // Works on a copy, so the caller's spot stays as it was. The copy is completed before anyone
    // receives it, and all receivers see the same values.
    common::OneDxSpotClass spot = incoming;
    completeClusterSpot(spot, m_myLocator, m_unitsIndex);
    auto &services = ClusterServices::shared();
    // The list window is asked for before the notification goes out; made later, it would miss
    // this spot.
    if (services.showDxSpotWindowIfMissing)
        services.showDxSpotWindowIfMissing();
    platform::NotificationCenter::defaultCenter().post(notif::NewDxSpot, QVariant::fromValue(spot));
    if (services.activityMapSpot)
        services.activityMapSpot(spot);
    announceSpot(spot);
    saveSpot(spot);
}

void ClusterIntake::announceSpot(const common::OneDxSpotClass &spot)
{
    // The setting is read for each spot, so switching it takes effect with the next one.
    if (!spot.toAnnounce || !m_defaults.boolForKey(QStringLiteral("showExtraDxAnnWindow")))
        return;
    m_announce.announceSpot(spot, ClusterServices::shared().makeAnnouncedCallWindow);
}

void ClusterIntake::saveSpot(const common::OneDxSpotClass &spot)
{
    m_sightings.saveSpot(spot, QDate::currentDate());
}

void ClusterIntake::loadPrefs(const QString &logbookLocator)
{
    // Locator and units are kept for the spots that follow; those completed earlier retain the
    // distances they were given.
    m_myLocator = clusterOwnLocator(logbookLocator);
    m_unitsIndex = m_defaults.integerForKey(QStringLiteral("UnitsIndex"));
}

} // namespace tvk::cluster
