/*
 * Turns an action name, the selection and the log window's state into enabled flags, titles,
 * badges, target rows and texts, and does two jobs on the logbook itself: clearing a field and
 * writing an export file. An export with a given list is formatted in slices on the calling
 * thread. Without a list, a scan thread finds the page bounds, worker threads read and format the
 * pages, and the calling thread writes them in order. These threads share the bounds, the finished
 * pages and the page counters under one mutex, and all are joined before the export function goes
 * on.
 */
#include "app/LogMenuLogic.h"

#include "platform/WebAddress.h"

#include "platform/AtomicFile.h"
#include "platform/UserDefaults.h"

#include <QSaveFile>
#include <QLocale>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <QUrl>

#include <sqlite3.h>

#include "adif/Adif.h"
#include "logbook/LogModel.h"
#include "logbook/SqliteDb.h"
#include "qsoedit/QsoProperties.h"

#include <QObject>

namespace tvk::app {

namespace {
// The comparison is exact and case-sensitive, so an action name must be spelled as in the lists
// below.
bool isOneOf(const QString &action, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (action == QLatin1String(n))
            return true;
    return false;
}
} // namespace

MenuVerdict validateLogMenuItem(const QString &action, const LogMenuState &s)
{
    MenuVerdict v;
    const bool any = s.selectedRows > 0;
    // Sets only the title. Whether the item is enabled stays at its default unless the branch sets
    // that too, as the LoTW one does.
    auto title = [&](const char *selected, const char *all) {
        v.title = any ? QObject::tr(selected) : QObject::tr(all);
    };
    if (isOneOf(action, {"menuLogbookChartsBand", "menuLogbookChartsYearByMode", "menuLogbookChartsYearByBand"}))
        v.enabled = !s.chartsAreComputing;
    else if (action == QLatin1String("ctxMenuResendUDP"))
        v.enabled = s.broadcastEnabled;
    else if (action == QLatin1String("ctxMenuResendTCP"))
        v.enabled = s.tcpClientConnected;
    else if (action == QLatin1String("menuQsoSelectOqrs"))
        v.enabled = s.shownQsos > 0;
    else if (action == QLatin1String("menuLogExportAdif"))
        title("Export selected QSOs as ADIF...", "Export all QSOs as ADIF...");
    else if (action == QLatin1String("menuLogExportAdx"))
        title("Export selected QSOs as ADX...", "Export all QSOs as ADX...");
    else if (action == QLatin1String("menuLogRecalcDxcc"))
        title("Recalculate DXCC for selected QSOs...", "Recalculate DXCC for all QSOs...");
    else if (action == QLatin1String("menuQslPaperQslOut"))
        title("Paper QSL out for selected QSOs...", "Paper QSL out for new QSOs...");
    else if (action == QLatin1String("menuQslEqslOut"))
        title("eQSL out for selected QSOs", "eQSL out for new QSOs");
    else if (action == QLatin1String("menuQslLotwOut")) {
        title("LoTW out for selected QSOs", "LoTW out for new QSOs");
        v.enabled = !s.tqslRunning;
    }
    else if (isOneOf(action, {"menuLogbookSyncDeleteAll", "menuLogbookSyncExport", "menuLogbookSyncImport",
                              "menuLogbookSyncStatus"}))
        v.enabled = s.syncLogInUse;
    else if (action == QLatin1String("menuLogbookSyncUseIt"))
        v.enabled = !s.syncLogInUse;
    else if (isOneOf(action, {"menuQsoDelete", "menuQsoEdit", "menuQslResendPaper", "menuQslMarkAsRequested",
                              "menuQsoColorCode", "menuQsoAddDataQrz", "menuQsoAddDataHam", "menuQsoAddDataQrzCq",
                              "menuLogbookExportSota", "menuQsoShowOnMap", "menuQslMarkDoNotSend",
                              "menuQslLoadEqslImage", "menuLogbookExportWWFF", "menuQsoClearField"}))
        v.enabled = any;
    else if (action == QLatin1String("menuQslAddAddress"))
        v.enabled = s.callbookAnswerEntries >= 5;
    else if (action == QLatin1String("menuQslPrintAddressLabel"))
        v.enabled = s.collectedAddresses > 0 || s.callbookAnswerEntries >= 5;
    else if (action == QLatin1String("menuLogbookSetQsoTime"))
        v.enabled = s.manualTimeEntry;
    return v;
}

// The order of the tests matters: the first two items carry their count with or without a
// selection, and the check for selected rows then silences all the others.
MenuBadge logMenuBadge(const QString &action, int selectedRows)
{
    if (action == QLatin1String("menuLogUploadNewQsosToClublog"))
        return MenuBadge::NewForClublog;
    if (action == QLatin1String("menuQslPrintAddressLabel"))
        return MenuBadge::CollectedAddresses;
    if (selectedRows > 0)
        return MenuBadge::None;
    if (isOneOf(action, {"menuLogExportAdif", "menuLogExportAdx", "menuLogUploadFullClublog"}))
        return MenuBadge::TotalQsos;
    if (action == QLatin1String("menuQslPaperQslOut"))
        return MenuBadge::QslsToPrint;
    if (action == QLatin1String("menuQslLotwOut"))
        return MenuBadge::LotwOut;
    if (action == QLatin1String("menuQslEqslOut"))
        return MenuBadge::EqslOut;
    return MenuBadge::None;
}

QString titleWithBadge(const QString &title, qint64 count)
{
    if (count <= 0)
        return title;
    // A menu shows the text after a tab in its shortcut column.
    return title + QLatin1Char('\t') + QString::number(count);
}

// With 10 rows shown, a click on row 4 and the selection {7, 4, 4, 12}, row 12 is dropped as out
// of range, and sorting and removing the repeat gives {4, 7}. A click on row 5 gives just {5}.
QList<int> contextTargetRows(int clickedRow, int shownQsos, const QList<int> &selectedRows)
{
    if (clickedRow < 0 || clickedRow >= shownQsos)
        return {};
    if (!selectedRows.contains(clickedRow))
        return {clickedRow};
    QList<int> rows;
    for (int r : selectedRows)
        if (r >= 0 && r < shownQsos)
            rows << r;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool sameShownRecord(const logbook::QsoClass &a, const logbook::QsoClass &b)
{
    if (!a.uuid.isNull() && !b.uuid.isNull())
        return a.uuid == b.uuid;
    // Reached when at least one side has no uuid. A row id of 0 matches nothing, not even another
    // 0.
    return a.rowid != 0 && a.rowid == b.rowid;
}

QList<int> rowsOfRecords(const logbook::QsoList &shown, const logbook::QsoList &kept)
{
    QList<int> rows;
    // The outer loop runs over the shown rows, which gives table order and lists a row once even
    // if several kept records match it.
    for (int r = 0; r < int(shown.size()); ++r)
        if (std::any_of(kept.begin(), kept.end(), [&](const logbook::QsoClass &k) { return sameShownRecord(shown[r], k); }))
            rows << r;
    return rows;
}

QString stationWebPage(quint64 tag, const QString &call)
{
    // Base addresses are settings; the call is percent-encoded so that a
    // stored call can never change the address it is put into.
    struct Site {
        const char *key;
        const char *path;
    };
    // The order is tied to the tags: tag 1 reads entry 0 and tag 4 entry 3. A new site needs the
    // range check below widened as well.
    static const Site sites[] = {
        {"WebPageHamQthBase", "/%1"},
        {"WebPageQrzBase", "/db/%1"},
        {"WebPageQrzCqBase", "/call/%1"},
        {"WebPageClublogBase", "/logsearch/%1"},
    };
    if (tag < 1 || tag > 4)
        return QString();
    const Site &site = sites[tag - 1];
    const QString base = platform::UserDefaults::standard().stringForKey(QLatin1String(site.key));
    return platform::webPageWithCall(base, QString::fromLatin1(site.path), call, "/");
}

// The three texts go in with a single arg() call, so a percent sign followed by a digit in a
// callsign is not taken for a place marker. A frequency of 14025.26 reads 14025.3.
QString dxSpotProposal(const logbook::QsoClass &q)
{
    // Always a decimal point, whatever the locale.
    return QStringLiteral("dx %1 %2 %3 ").arg(QString::number(q.qrg, 'f', 1), q.callsign, q.mode);
}

QString dxSpotLine(const logbook::QsoClass &q)
{
    return dxSpotProposal(q) + QStringLiteral("\r\n");
}

// Exactly 600 seconds is not yet old, 601 is. A QSO without a valid time or with one in the future
// does not count as old either.
bool isOlderThanTenMinutes(const logbook::QsoClass &q, const QDateTime &now)
{
    return q.dateTime.isValid() && q.dateTime.secsTo(now) > 600;
}

logbook::QsoList qsosToSpot(const logbook::QsoList &set, const QDateTime &now, const std::function<bool()> &askForOld)
{
    logbook::QsoList out;
    // Holds -1 until the first old QSO, then 1 for yes or 0 for no, so a set without old QSOs
    // never brings up the question. A missing callback counts as no.
    int oldAnswer = -1;  // not asked yet
    for (const auto &q : set) {
        if (isOlderThanTenMinutes(q, now)) {
            if (oldAnswer < 0)
                oldAnswer = askForOld && askForOld() ? 1 : 0;
            if (oldAnswer == 0)
                continue;
        }
        out << q;
    }
    return out;
}

QString deleteQuestion(const logbook::QsoList &targets, bool fromContextMenu)
{
    if (fromContextMenu && targets.size() == 1)
        return QObject::tr("Do you really want to delete this QSO with %1?").arg(targets.first().callsign);
    return QObject::tr("Do you really want to delete the selected QSO(s)?");
}

// Expects the list in ascending time order, since the inner loop stops at the first QSO more than
// 2000 ms later. For three equal QSOs at 0 s, 1 s and 5 s, only row 1 is chosen.
QList<int> dupeRowsToSelect(const logbook::QsoList &qsos)
{
    QList<int> chosen;
    // Marks rows already chosen, so that a later pass does not add them a second time.
    QList<bool> taken(qsos.size(), false);
    for (int i = 0; i < qsos.size(); ++i) {
        const auto &a = qsos.at(i);
        for (int j = i + 1; j < qsos.size(); ++j) {
            if (taken.at(j))
                continue;
            const auto &b = qsos.at(j);
            // A difference of exactly 2000 ms still counts as a copy. When either time is invalid
            // the search goes on, and call, band and mode alone decide.
            if (a.dateTime.isValid() && b.dateTime.isValid() && a.dateTime.msecsTo(b.dateTime) > 2000)
                break;
            if (a.callsign == b.callsign && a.band == b.band && a.mode == b.mode) {
                taken[j] = true;
                chosen << j;
            }
        }
    }
    // Rows were added group by group: if rows 0 and 3 are alike and rows 1 and 2 are alike, they
    // arrive as 3, 2.
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

// Changes only the list in memory. In the synced logbook a changed QSO without a uuid is passed
// over, as it would otherwise match every QSO that has none.
void setColorCodeOnTwins(logbook::QsoList &all, const logbook::QsoList &changed, qint64 code, bool syncLog)
{
    for (const auto &c : changed)
        for (auto &q : all)
            if (syncLog ? (!c.uuid.isNull() && q.uuid == c.uuid) : q.rowid == c.rowid)
                q.colorCode = code;
}

const QStringList &clearableFieldTitles()
{
    static const QStringList titles = {
        QStringLiteral("Name"),   QStringLiteral("QTH"),    QStringLiteral("Note"),   QStringLiteral("Manager"),
        QStringLiteral("Locator"), QStringLiteral("IOTA"),  QStringLiteral("State"),  QStringLiteral("County"),
        QStringLiteral("Power"),  QStringLiteral("User_1"), QStringLiteral("User_2"), QStringLiteral("User_3"),
        QStringLiteral("User_4")};
    return titles;
}

bool isClearableField(const QString &title)
{
    for (const QString &t : clearableFieldTitles())
        if (t.compare(title, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Each QSO is written to the logbook first and changed in memory only after that succeeded, so the
// one that was refused still holds its old text. An empty list gives true.
bool clearFieldOnQsos(logbook::LogModel &log, logbook::QsoList &qsos, const QString &title)
{
    if (!isClearableField(title))
        return false;
    const QString field = title.toLower();
    const qsoedit::QsoProperty *p = qsoedit::QsoProperties::find(field);
    // The kind must be checked before the member is taken out below: std::get throws when the
    // variant holds another type.
    if (!p || p->kind != qsoedit::PropertyKind::Text)
        return false;
    const auto member = std::get<QString logbook::QsoClass::*>(p->member);
    // The empty text, not no text: the file keeps "(null)" for a field that has none.
    const QString empty(QLatin1String(""));
    for (auto &q : qsos) {
        if (!log.updateLogbookField(field, q, empty))
            return false;
        q.*member = empty;
    }
    return true;
}

namespace {

// The logbook's rows in their date order (the order of "order by datetime"):
// rows without a time first, then pages of the time index, each page read
// and made into the export's text on one of several threads and handed to
// `write` in order, with only a few pages ahead held. The pages' bounds come
// from a scan of the time index that runs beside them. Answers the number of
// rows written, or -1 when the logbook could not be read.
qint64 wholeLogbookInPages(const ExportRequest &request, const std::atomic_bool &cancelled,
                           const std::function<bool(const QByteArray &bytes, qint64 rows)> &write,
                           const std::function<void(qint64 rows)> &counted)
{
    // Page size of the dated rows. With 12000 of them the starts are entries 0, 5000 and 10000,
    // which makes four pages counting page 0. With none, page 0 is the only one.
    constexpr qint64 kPageRows = 5000;
    // Each thread calls this for a LogModel of its own, so no model object is shared between
    // threads.
    auto newLog = [&] {
        return request.synced ? std::make_unique<logbook::LogModel>()
                              : std::make_unique<logbook::LogModel>(request.logPath);
    };
    // Rows whose time is no text sort before every text in the time index
    // (NULL, numbers) or after it (blobs): both ends of the index, at once.
    static const char kUndated[] = "datetime is null or datetime < '' or datetime >= x''";
    qint64 undated = 0, all = 0;
    const bool read = newLog()->readJob([&](logbook::sql::Connection &db) {
        logbook::sql::Statement st;
        if (st.prepare(db.handle(), QStringLiteral("select count() from logbook")) && st.step() == SQLITE_ROW)
            all = st.int64(0);
        st.finalize();
        if (st.prepare(db.handle(), QStringLiteral("select count() from logbook where %1").arg(QLatin1String(kUndated))) &&
            st.step() == SQLITE_ROW)
            undated = st.int64(0);
    });
    // Leaves before any thread has been started, so there is nothing to stop or join.
    if (!read)
        return -1;
    // The total is reported before the first page, so that progress can be shown against it from
    // the start.
    counted(all);
    // Returns a count, not -1: the caller recognises a cancel by the flag.
    if (cancelled.load())
        return all;

    // Where the pages start: every kPageRows-th entry of the time index.
    // Page 0 holds the rows without a time; page k > 0 runs from starts[k - 1]
    // to before starts[k], the last one to the end (x'' is above every text).
    struct Start {
        // Time and id together mark an exact place in the order, because many rows can share one
        // time. The time is kept as the stored bytes, for byte-by-byte comparison.
        QByteArray dateTime;
        qint64 id = 0;
    };
    // The writer and the scan are light: a worker on every core, four at most.
    const int threads = std::clamp(QThread::idealThreadCount(), 1, 4);
    // Limits the memory in use. Four threads allow 8 pages claimed and not yet written, at most
    // 40000 dated rows, even if the disk is slow.
    const int ahead = 2 * threads;  // pages made but not yet written, at most
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Start> starts;
    bool scanned = false;
    // Keyed by page number, because workers finish out of order while the writer needs page after
    // page.
    std::map<int, std::pair<QByteArray, qint64>> made;
    // The first is the next page a worker claims, the second the next page to be written. Both are
    // touched only under the lock.
    int next = 0, written = 0;
    // Atomic because the scan also reads it without the lock. It doubles as the stop signal for
    // all threads.
    std::atomic_bool failed{false};
    const int styleIndex = int(platform::UserDefaults::standard().integerForKey(QStringLiteral("UsedLogdateStyleIdx")));
    const QLocale locale = QLocale::system();
    // Under the lock: the page count once the scan is done, else -1.
    auto pageCount = [&] { return scanned ? int(starts.size()) + 1 : -1; };

    // Reads only time and id, so it runs ahead of the workers, which can begin a page as soon as
    // its end has been published here.
    std::thread scanner([&] {
        const bool ok = newLog()->readJob([&](logbook::sql::Connection &db) {
            logbook::sql::Statement idx;
            if (!idx.prepare(db.handle(), QStringLiteral("select datetime, id from logbook where datetime >= '' and "
                                                         "datetime < x'' order by datetime, id")))
                return;
            for (qint64 n = 0; idx.step() == SQLITE_ROW; ++n) {
                // Looks at the stop flags once every 4096 rows, which keeps the check cheap.
                if ((n & 4095) == 0 && (cancelled.load() || failed.load()))
                    return;
                if (n % kPageRows == 0) {
                    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(idx.handle(), 0));
                    // The bytes are copied, because SQLite's pointer is good only until the next
                    // step.
                    Start s{QByteArray(p, sqlite3_column_bytes(idx.handle(), 0)), idx.int64(1)};
                    std::lock_guard<std::mutex> hold(lock);
                    starts.push_back(std::move(s));
                    changed.notify_all();
                }
            }
        });
        std::lock_guard<std::mutex> hold(lock);
        if (!ok)
            failed = true;
        // Set after a failure too: as long as the scan counts as unfinished there is no page
        // count, and those waiting could not tell that the work is over.
        scanned = true;
        changed.notify_all();
    });

    // Run by every worker: claim a page under the lock, read and format it without the lock, then
    // hand it over under the lock.
    auto work = [&] {
        auto log = newLog();
        // ADI straight from the rows; ADX from records.
        std::unique_ptr<adif::LogbookRowWriter> rows;
        // Whether this pointer is set selects the path further down: set, each row is appended to
        // the bytes at once; null, records are collected and formatted together.
        if (!request.adx)
            rows = std::make_unique<adif::LogbookRowWriter>(request.settings, request.synced);
        for (;;) {
            int page;
            Start from, to;
            bool last = false;
            {
                std::unique_lock<std::mutex> hold(lock);
                // A page can be read once its end is known: the next start, or the end of the scan.
                auto ready = [&] {
                    // True when there is nothing left to do, or when a page may be claimed. Page 1
                    // needs starts[1], so it waits for two starts or for the end of the scan. Page
                    // 0 needs no bounds.
                    return cancelled || failed || (pageCount() >= 0 && next >= pageCount()) ||
                           (next - written < ahead && (next == 0 || int(starts.size()) > next || scanned));
                };
                // Cancel comes from outside without a notification: looked at often.
                changed.wait_for(hold, std::chrono::milliseconds(20), ready);
                // The wait also ends by its timeout, so the conditions are tested again here,
                // stopping first.
                if (cancelled || failed || (pageCount() >= 0 && next >= pageCount()))
                    return;
                if (!ready())
                    continue;
                // Claimed under the lock, so no two workers get the same page.
                page = next++;
                if (page > 0) {
                    from = starts[size_t(page - 1)];
                    // With three starts, page 3 is the last: it begins at starts[2] and has no
                    // upper bound. This is certain only once the scan is done, because until then
                    // another start may follow.
                    last = scanned && page == int(starts.size());
                    if (!last)
                        to = starts[size_t(page)];
                }
            }
            logbook::QsoList list;
            QByteArray bytes;
            qint64 count = 0;
            // A guess of 600 bytes a row, 3000000 for a full page, to save regrowing. Longer rows
            // still fit, as the array grows when needed.
            if (rows)
                bytes.reserve((page == 0 ? undated : kPageRows) * 600);
            else
                list.reserve(page == 0 ? undated : kPageRows);
            const bool ok = log->readJob([&](logbook::sql::Connection &db) {
                logbook::sql::Statement st;
                if (page == 0) {
                    // With no undated rows the query is skipped, but the empty page is still
                    // handed over, since the writer cannot pass page 0 without it.
                    if (!undated || !st.prepare(db.handle(), QStringLiteral("select * from logbook where %1 order by "
                                                                            "datetime, id")
                                                                 .arg(QLatin1String(kUndated))))
                        return;
                } else {
                    // The time range by the index; ties at its ends are sorted out by id.
                    if (!st.prepare(db.handle(), last ? QStringLiteral("select * from logbook where datetime >= ? "
                                                                       "and datetime < x'' order by datetime, id")
                                                      : QStringLiteral("select * from logbook where datetime >= ? "
                                                                       "and datetime <= ? order by datetime, id")))
                        return;
                    // The bound bytes belong to from and to, which outlive the statement.
                    st.bindStaticUtf8(1, from.dateTime.constData(), int(from.dateTime.size()));
                    if (!last)
                        st.bindStaticUtf8(2, to.dateTime.constData(), int(to.dateTime.size()));
                }
                logbook::QsoRowReader reader(styleIndex, locale, request.synced);
                while (st.step() == SQLITE_ROW) {
                    // Relaxed order is enough, as no other data depends on the flag. The part page
                    // this leaves is not written: the writer checks the flag before it takes a
                    // page.
                    if (cancelled.load(std::memory_order_relaxed))
                        return;
                    if (page > 0) {
                        // Columns 22 and 0 are read by position as the time and the id, so this
                        // depends on the column order that "select *" gives.
                        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st.handle(), 22));
                        // A view without a copy, valid until the next step and used only within
                        // this pass of the loop.
                        const QByteArray dt = QByteArray::fromRawData(p, sqlite3_column_bytes(st.handle(), 22));
                        const qint64 id = st.int64(0);
                        // Both queries include all rows at the bounding times. If a page starts at
                        // time T with id 40, the page before drops the rows at T from id 40 up,
                        // and this one drops those below 40. Each row so lands in exactly one
                        // page.
                        if (dt == from.dateTime && id < from.id)
                            continue;
                        if (!last && dt == to.dateTime && id >= to.id)
                            continue;
                    }
                    ++count;
                    if (rows) {
                        rows->append(bytes, st);
                    } else {
                        list.emplace_back();
                        reader.readInto(st, list.back());
                    }
                }
            });
            if (!ok)
                failed = true;
            // Formatting the records here, outside the lock, lets the workers do it in parallel.
            if (!rows)
                bytes = adif::Adif::makeAdxRecords(list, request.settings);
            {
                std::lock_guard<std::mutex> hold(lock);
                made[page] = {std::move(bytes), count};
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(work);
    // Written here, in page order.
    qint64 rows = 0;
    // write is called only from this loop, on the calling thread, so the callback needs no lock
    // for what it changes.
    for (;;) {
        std::pair<QByteArray, qint64> piece;
        {
            std::unique_lock<std::mutex> hold(lock);
            auto done = [&] { return pageCount() >= 0 && written >= pageCount(); };
            changed.wait_for(hold, std::chrono::milliseconds(20),
                             [&] { return made.count(written) || cancelled || failed || done(); });
            if (done() || cancelled || failed)
                break;
            // The wait may have timed out with the next page still in the making.
            if (!made.count(written))
                continue;
            piece = std::move(made[written]);
            made.erase(written);
            // Frees a place in the window of pages ahead. The notification after the block wakes
            // workers held back by that limit.
            ++written;
        }
        changed.notify_all();
        rows += piece.second;
        // Writing happens without the lock, so a slow disk does not keep workers from handing over
        // pages. A refused write raises the stop flag, and the next pass leaves the loop.
        if (piece.second > 0 && !write(piece.first, piece.second))
            failed = true;
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        failed = failed || cancelled;  // wakes and ends every worker and the scan
    }
    changed.notify_all();
    // The threads use this function's locals by reference, and destroying a thread that was not
    // joined ends the program, so all must finish before the return.
    for (auto &w : workers)
        w.join();
    scanner.join();
    return rows;
}

} // namespace

bool writeExportFile(const ExportRequest &request, const std::atomic_bool &cancelled,
                     const std::function<void(qint64 done, qint64 total)> &progress, QString *error)
{
    // QSaveFile writes to a temporary file and puts it in the place of the target only on commit.
    // Every return without a commit leaves an existing file as it was.
    QSaveFile file(request.path);
    bool failed = !file.open(QIODevice::WriteOnly);
    qint64 unsynced = 0;
    // After the first failure, a failed open included, this does nothing, so the calls below need
    // no checks of their own. A short write counts as a failure.
    auto put = [&](const QByteArray &bytes) {
        if (!failed && file.write(bytes) != bytes.size())
            failed = true;
        // On its way to the disk while the rest is made: the commit's sync waits for the tail only.
        if (!failed && (unsynced += bytes.size()) >= (qint64(8) << 20)) {
            // Begins once 8388608 bytes have gathered. With pages of 3000000 bytes that is at
            // every third page, after which the count starts again from 0.
            platform::startWritingBack(file);
            unsynced = 0;
        }
    };
    qint64 done = 0, total = 0;
    auto writePage = [&](const logbook::QsoList &page) {
        put(request.adx ? adif::Adif::makeAdxRecords(page, request.settings)
                        : adif::Adif::makeAdifRecordsUtf8(page, request.settings));
        done += page.size();
        if (progress)
            progress(done, total);
    };
    put(request.adx ? adif::Adif::makeAdxOpening() : adif::Adif::makeAdifHeadUtf8());
    // A list that is present but empty is not the same as no list: it gives a file without QSOs,
    // while no list means the whole logbook.
    if (request.qsos) {
        total = request.qsos->size();
        constexpr qsizetype kPage = 20000;
        // 45000 QSOs make three slices, with progress at 20000, 40000 and 45000. A failure or a
        // cancel is noticed between slices.
        for (qsizetype from = 0; from < total && !failed && !cancelled.load(); from += kPage)
            writePage(request.qsos->mid(from, kPage));
    } else if (!failed) {
        total = wholeLogbookInPages(request, cancelled, [&](const QByteArray &bytes, qint64 rows) {
            put(bytes);
            done += rows;
            if (progress)
                progress(done, total);
            // Passes a failed write back, so that the threads stop instead of making pages nobody
            // can store.
            return !failed;
        }, [&](qint64 rows) {
            total = rows;
            if (progress)
                progress(0, total);
        });
        if (total < 0)
            failed = true;
    }
    if (request.adx)
        put(adif::Adif::makeAdxClosing());
    // Tested before the failure, so a cancelled export reports an empty error even if a write
    // failed as well. A cancel that comes after this test no longer stops the commit.
    if (cancelled.load()) {
        file.cancelWriting();
        if (error)
            error->clear();
        return false;
    }
    if (failed || !file.commit()) {
        // The text must not be empty here, because an empty error stands for a cancel.
        if (error)
            *error = file.errorString().isEmpty() ? QStringLiteral("No Error") : file.errorString();
        return false;
    }
    return true;
}

} // namespace tvk::app
