/*
 * Resolves a call sign and an instant to its entity, and serves lists from the reference
 * databases. getDXCC() tries the own exceptions, the full-call table, a few fixed rules and then
 * ever shorter prefixes, on the shared CountryIndex snapshot that index() keeps fresh; the list
 * queries read the SQLite files directly. A preference change only raises flags, which the next
 * lookup turns into a cleared cache and a reloaded own list. prepareInBackground() places the
 * files at the start, and the main thread waits for it when it needs the index earlier.
 */
#include "reference/DXCCModel.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <plist/plist.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

#include "platform/AppFolder.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "reference/CountryIndex.h"
#include "reference/OwnExceptionFile.h"
#include "reference/RefHelpers.h"
#include "reference/ReferenceFiles.h"

namespace tvk::reference {

namespace {

const QString kOwnExceptionFile = kOwnExceptionFileName;
// The span a row must stay below to be taken in fullCallRow(). A row from 1900 to the end of 2099
// lasts about 6.3 billion seconds and still fits.
constexpr qint64 kBestSpanStart = 9460800000LL;  // 300 years of 365 days
constexpr int kCacheLimit = 5001;
constexpr auto kIndexCheckInterval = std::chrono::milliseconds(500);

// Guards g_dateFormatter. dateString() calls the formatter with this lock held, so a formatter
// must not call dateString() or setDateStringFormatter() itself.
std::mutex g_formatterLock;
std::function<QString(const QDateTime &)> g_dateFormatter;

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The integer value of the leading digits (0 when there are none).
qint64 leadingInt(const QString &s)
{
    qint64 v = 0;
    for (QChar c : s) {
        if (!isDigit(c))
            break;
        v = v * 10 + (c.unicode() - '0');
        // Stopping once the value has passed a million keeps a long run of digits from
        // overflowing. The exact value does not matter then: splitCall() only asks whether it is
        // below 10.
        if (v > 1000000)
            break;
    }
    return v;
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char(':');
}

// Blanks from both ends, then ". , ; :" from both ends; upper case.
QString trimCall(const QString &call)
{
    // Example: a dl1abc between blanks, with a full stop before it and a comma behind it, loses
    // the blanks first, then the two signs, and comes out as DL1ABC. getDXCC() uses the result as
    // its cache key, so such spellings share one entry.
    qsizetype a = 0, b = call.size();
    while (a < b && call.at(a) == QLatin1Char(' '))
        ++a;
    while (b > a && call.at(b - 1) == QLatin1Char(' '))
        --b;
    while (a < b && isSeparator(call.at(a)))
        ++a;
    while (b > a && isSeparator(call.at(b - 1)))
        --b;
    QString out = (a == 0 && b == call.size()) ? call : call.mid(a, b - a);
    // Calls from files and other programs may come in lower case; the
    // country data is upper case.
    for (QChar ch : std::as_const(out)) {
        if (ch.isLower())
            return out.toUpper();
    }
    return out;
}

CountryClass notFound()
{
    CountryClass c;
    c.cnt = QStringLiteral("??");
    return c;
}

CountryClass invalidOperation()
{
    CountryClass c;
    c.dxcc = QStringLiteral("##");
    c.cntry = QStringLiteral("Invalid Operation");
    c.adif = -999;
    c.cnt = QStringLiteral("??");
    return c;
}

struct AreaRow {
    int cq;
    int itu;
    const char *locator;
};

// Call areas 0-9 take their row; a higher area has no zones and a fallback locator.
void applyAreaRow(const AreaRow (&rows)[10], int area, const char *otherLocator, CountryClass &c)
{
    // A negative area means that none is known; the values already in the record stay.
    if (area < 0)
        return;
    if (area > 9) {
        c.cq = 0;
        c.itu = 0;
        c.locator = QString::fromLatin1(otherLocator);
        return;
    }
    c.cq = rows[area].cq;
    c.itu = rows[area].itu;
    c.locator = QString::fromLatin1(rows[area].locator);
}

} // namespace

// Own exception file: a property list array of [call, adif, start, end].
namespace {

// The XML form is read as text: its dates may lie far beyond what the
// property-list library holds (32-bit seconds from 2001, up to early 2069),
// and an exception "until 2099" must keep its end.
QVector<CallException> readOwnExceptionXml(const QByteArray &data)
{
    QVector<CallException> rows;
    QXmlStreamReader xml(data);
    xml.setEntityExpansionLimit(0);
    int depth = 0;  // 1 plist, 2 the list, 3 one row, 4 a value of the row
    QList<std::pair<QString, QString>> values;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            // A root other than plist, or a value other than an array directly inside it, drops
            // the whole file.
            const bool expected = (depth == 1 && xml.name() == QLatin1String("plist")) ||
                                  (depth == 2 && xml.name() == QLatin1String("array")) || depth >= 3;
            if (!expected)
                return {};
            if (depth == 3)
                values.clear();
            if (depth == 4) {
                const QString name = xml.name().toString();
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                // readElementText() has already consumed the end tag of the value, so the loop
                // never sees it and the depth is taken back here. Without this the end of the row
                // would be met at a depth above 3 and the row would be lost.
                --depth;
                values.append({name, text});
            }
        } else if (t == QXmlStreamReader::EndElement) {
            // A row must be an array of at least four values with a string first; further values
            // are ignored. A number that does not parse becomes 0, which stands for no entity.
            if (depth == 3 && xml.name() == QLatin1String("array") && values.size() >= 4 &&
                values[0].first == QLatin1String("string")) {
                CallException e;
                e.callsign = values[0].second;
                const auto &[kind, number] = values[1];
                if (kind == QLatin1String("integer") || kind == QLatin1String("string"))
                    e.adif = number.trimmed().toLongLong();
                else if (kind == QLatin1String("real"))
                    e.adif = static_cast<qint64>(number.trimmed().toDouble());
                auto readDate = [](const std::pair<QString, QString> &v) {
                    // A value of another type, or a date that does not parse, becomes an invalid
                    // QDateTime. searchForFullCallinOwnExceptionList() passes over a row with an
                    // invalid bound, so such a row is loaded but does not match.
                    if (v.first != QLatin1String("date"))
                        return QDateTime();
                    QDateTime d = QDateTime::fromString(v.second.trimmed(), Qt::ISODate);
                    return d.isValid() ? d.toUTC() : QDateTime();
                };
                e.startDate = readDate(values[2]);
                e.endDate = readDate(values[3]);
                rows.append(e);
            }
            --depth;
        }
    }
    // Not a property list: only the built-in rows, as with a missing file.
    if (xml.hasError())
        return {};
    return rows;
}

} // namespace

// Picks the reader by the first bytes: bplist marks the binary form, which the property-list
// library reads, and anything else goes to the XML reader. An empty path, a file that does not
// open or data without a root gives an empty list, and the built-in rows then stand alone. At most
// 16 MiB are read.
QVector<CallException> readOwnExceptionFile(const QString &path)
{
    QVector<CallException> rows;
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return rows;
    const QByteArray data = f.read(16 * 1024 * 1024);
    if (!data.startsWith("bplist"))
        return readOwnExceptionXml(data);
    plist_t root = nullptr;
    plist_from_memory(data.constData(), static_cast<uint32_t>(data.size()), &root);
    if (!root)
        return rows;
    if (plist_get_node_type(root) == PLIST_ARRAY) {
        const uint32_t n = plist_array_get_size(root);
        for (uint32_t i = 0; i < n; ++i) {
            // Items are borrowed from the tree and go with root, which is freed once at the end.
            // The strings that plist_get_string_val() hands out are copies and are freed one by
            // one.
            plist_t item = plist_array_get_item(root, i);
            if (plist_get_node_type(item) != PLIST_ARRAY || plist_array_get_size(item) < 4)
                continue;
            CallException e;
            plist_t call = plist_array_get_item(item, 0);
            if (plist_get_node_type(call) != PLIST_STRING)
                continue;
            char *s = nullptr;
            plist_get_string_val(call, &s);
            e.callsign = QString::fromUtf8(s ? s : "");
            free(s);
            plist_t adif = plist_array_get_item(item, 1);
            if (plist_get_node_type(adif) == PLIST_UINT) {
                uint64_t v = 0;
                plist_get_uint_val(adif, &v);
                // A negative number arrives as its unsigned 64-bit pattern. The cast restores it:
                // 18446744073709550617 becomes -999, the number of an invalid operation.
                e.adif = static_cast<qint64>(v);
            } else if (plist_get_node_type(adif) == PLIST_REAL) {
                double v = 0;
                plist_get_real_val(adif, &v);
                e.adif = static_cast<qint64>(v);
            } else if (plist_get_node_type(adif) == PLIST_STRING) {
                char *t = nullptr;
                plist_get_string_val(adif, &t);
                e.adif = QString::fromUtf8(t ? t : "").trimmed().toLongLong();
                free(t);
            }
            auto readDate = [](plist_t node) {
                if (plist_get_node_type(node) != PLIST_DATE)
                    return QDateTime();
                int32_t sec = 0, usec = 0;
                plist_get_date_val(node, &sec, &usec);
                // Property-list dates count from 2001-01-01 00:00:00 UTC.
                return QDateTime::fromSecsSinceEpoch(978307200LL + sec, Qt::UTC).addMSecs(usec / 1000);
            };
            e.startDate = readDate(plist_array_get_item(item, 2));
            e.endDate = readDate(plist_array_get_item(item, 3));
            rows.append(e);
        }
    }
    plist_free(root);
    return rows;
}

// ---------------------------------------------------------------- set-up

namespace {
// The start's job that places the reference files and loads the index.
std::mutex g_startLock;
std::shared_future<void> g_start;
// Becomes true a little later than g_start becomes ready, together with the emptying of
// g_afterStart. It begins as true so that whenPrepared() calls its function at once in a process
// that has not begun the job.
bool g_startDone = true;
// Run on the main thread once the job is done.
std::vector<std::function<void()>> g_afterStart;

bool startPending()
{
    std::lock_guard g(g_startLock);
    return g_start.valid() && g_start.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void waitForStart()
{
    std::shared_future<void> start;
    {
        // The future is copied under the lock and waited on outside it. Waiting with the lock held
        // would block startPending() and whenPrepared() for the whole length of the job.
        std::lock_guard g(g_startLock);
        start = g_start;
    }
    if (start.valid())
        start.wait();
}
} // namespace

// Publishes the future before the job is detached, so a resolver built right afterwards already
// sees the start as pending. The optional function runs on the job's thread ahead of the file
// work, and the functions given to whenPrepared() follow on the main thread once the index is
// loaded.
void DXCCModel::prepareInBackground(std::function<void()> first)
{
    auto done = std::make_shared<std::promise<void>>();
    {
        std::lock_guard g(g_startLock);
        g_start = done->get_future().share();
        g_startDone = false;
    }
    platform::detachJob(QStringLiteral("referenceData"), [first = std::move(first), done] {
        if (first)
            first();
        {
            DXCCModel resolver;  // places the files
            if (!resolver.checkCorrectClDbVersion(kCountryDbVersion))
                resolver.deleteClDxDatabase();  // the shipped copy takes its place at the next use
            // Loads the shared snapshot now, so the first lookup on the main thread finds it
            // ready. A database deleted just above is missing at this point, and index() asks for
            // the shipped copy. index() waits for the start only on the main thread; a wait here
            // would be for this very job and would never end.
            resolver.index();
        }
        // Releases the waiting threads before the callbacks are posted, so a callback that
        // resolves a call does not have to wait for the start.
        done->set_value();
        std::vector<std::function<void()>> after;
        {
            std::lock_guard g(g_startLock);
            // Flag and list change under one lock. A function handed to whenPrepared() at this
            // moment is either in the list that is swapped out or finds the flag set and runs at
            // once; none is left behind.
            g_startDone = true;
            after.swap(g_afterStart);
        }
        for (auto &f : after)
            platform::runOnMain(std::move(f));
    });
}

void DXCCModel::waitForPreparation() { waitForStart(); }

bool DXCCModel::preparing() { return startPending(); }

void DXCCModel::whenPrepared(std::function<void()> f)
{
    {
        std::lock_guard g(g_startLock);
        if (!g_startDone) {
            g_afterStart.push_back(std::move(f));
            return;
        }
    }
    // Runs outside the lock and on the caller's thread, so the function may itself call
    // whenPrepared(). Only a queued function is moved to the main thread.
    f();
}

DXCCModel::DXCCModel()
{
    m_checkAlwaysForInvalidOperation =
        platform::UserDefaults::standard().integerForKey(QStringLiteral("CheckForInvalidOperations")) != 0;
    if (platform::isMainThread() && startPending()) {
        // The start's job is placing the files (a copy and a sync each on a
        // first start): the main thread does not do it again beside it.
        m_clPath = referencePath(kCountryDbName);
        m_iotaPath = referencePath(kIslandsDbName);
    } else {
        copyIotaDB();
        copyClDB();
        // The super-check-partial list ships too; the contest side only reads it.
        static std::once_flag scpPlaced;
        // The two databases above are placed by each resolver that takes this branch; this list is
        // placed by the first one only.
        std::call_once(scpPlaced, [] { placeScpDatabase(); });
    }
    // The handler captures this object, so the destructor has to remove the observer by the id
    // kept here.
    m_observerId = platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, notif::dxccPrefsChanged, [this](const QVariant &) { dxccPrefsChanged(); });
}

DXCCModel::~DXCCModel()
{
    platform::NotificationCenter::defaultCenter().removeObserver(m_observerId);
    // Jobs on the queue use this object. The queue is therefore released here, while the cache and
    // the other members still exist.
    m_dxDbQueue.reset();
}

void DXCCModel::copyClDB()
{
    m_clPath = placeCountryDatabase();
}

void DXCCModel::copyIotaDB()
{
    m_iotaPath = placeIslandsDatabase();
}

bool DXCCModel::checkCorrectClDbVersion(qint64 expected)
{
    // A database without a version entry counts as a wrong version, so prepareInBackground()
    // replaces it just as it does an outdated one.
    const auto v = readIntPref(m_clPath, "version");
    if (!v) {
        qWarning("Error ClDx db check version: no version entry");
        return false;
    }
    return *v == expected;
}

bool DXCCModel::deleteClDxDatabase()
{
    QFile f(referencePath(kCountryDbName));
    // A file that is already gone counts as success. After a real removal the generation is
    // raised, so a resolver gives up its old snapshot at its next index() call and not only after
    // the check interval.
    if (!f.exists())
        return true;
    if (!f.remove()) {
        qWarning("Error deleting CLDX Database: %s", qPrintable(f.errorString()));
        return false;
    }
    CountryIndex::invalidate();
    return true;
}

void DXCCModel::dxccPrefsChanged()
{
    // Two flags, because two places consume them: getDXCC() clears its cached answers, and
    // searchForFullCallinOwnExceptionList() reloads the own list and the setting for invalid
    // operations. With one shared flag the first reader would hide the change from the other.
    m_callDicDirty.store(true);
    m_prefsDirty.store(true);
}

void DXCCModel::setDelegate(QObject *owner, ContestDxccDelegate *delegate)
{
    // getDXCCInBg() delivers its answer only while owner exists, so the delegate must live at
    // least as long as owner does.
    m_delegateOwner = owner;
    m_delegate = delegate;
}

void DXCCModel::setDateStringFormatter(std::function<QString(const QDateTime &)> f)
{
    std::lock_guard g(g_formatterLock);
    g_dateFormatter = std::move(f);
}

QString DXCCModel::dateString(const QDateTime &d)
{
    {
        std::lock_guard g(g_formatterLock);
        if (g_dateFormatter)
            return g_dateFormatter(d);
    }
    // The default form is the UTC day, or an empty string for an invalid date. A formatter that
    // has been set receives invalid dates too and has to cope with them.
    return d.isValid() ? d.toUTC().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

const CountryIndex &DXCCModel::index()
{
    const quint64 gen = CountryIndex::generation();
    const auto now = std::chrono::steady_clock::now();
    // Within 500 ms of the last check, and with an unchanged generation, the held snapshot is
    // returned without looking at the files. Otherwise m_index may be exchanged below, so the
    // returned reference is good only until the next index() call on this object.
    if (m_index && gen == m_indexGeneration && now - m_lastCheck < kIndexCheckInterval)
        return *m_index;
    m_indexGeneration = gen;
    m_lastCheck = now;
    // Only a resolve in the start's first moments meets the job still at work.
    if (platform::isMainThread())
        waitForStart();
    m_index = CountryIndex::acquire(m_clPath, m_iotaPath);
    if (!m_index->countryOpen || !m_index->islandsOpen) {
        // A missing or damaged file is put back from the shipped copy, never created empty.
        copyClDB();
        copyIotaDB();
        // If this fails as well, the part that did not open is simply empty. Callers need no null
        // check, but they may meet countryOpen false, and lookups then end as Unknown DXCC.
        m_index = CountryIndex::acquire(m_clPath, m_iotaPath);
    }
    return *m_index;
}

// ---------------------------------------------------------------- own list

const QVector<QPair<QString, qint64>> &DXCCModel::builtInExceptions()
{
    // getDXCC() looks these up as whole calls before it splits anything. splitCall() would drop
    // the P of 3Y/P as a designator, and would take the C of 3D2/C for the shorter part and so for
    // the prefix.
    static const QVector<QPair<QString, qint64>> rows = {
        {"5A", 436},    {"3D2/C", 489}, {"3D2/R", 460}, {"3Y/B", 24},   {"3Y/P", 199},  {"4U/IT", 117},
        {"4U/UN", 289}, {"BV9", 505},   {"E5/N", 191},  {"E5/S", 234},  {"FK/C", 512},  {"FO/A", 508},
        {"FO/M", 509},  {"FO/C", 36},   {"FR/G", 99},   {"FR/J", 124},  {"FR/T", 276},  {"FT/W", 41},
        {"FT/X", 131},  {"FT/Z", 10},   {"JD1/M", 177}, {"JD1/O", 192}, {"KH8/S", 515}, {"SV/A", 180},
        {"VK0/H", 111}, {"VK0/M", 153}, {"VP6/D", 513}, {"VP8/F", 141}, {"VP8/G", 235}, {"VP8/H", 241},
        {"VP8/O", 238}, {"VP8/S", 240}};
    return rows;
}

bool DXCCModel::isDesignator(const QString &p)
{
    // The match is exact and in upper case: P is a designator, P1 is not. A part that is dropped
    // by this test has no say in the country or the call area.
    static const QStringList designators = {"M", "A", "MM", "AM", "P", "QRP", "QRPP", "B", "LH", "R", "T", "J"};
    return designators.contains(p);
}

void DXCCModel::loadOwnList()
{
    m_own.clear();
    m_ownByCall.clear();
    // Rows of the file come before the built-in ones and m_ownByCall keeps that order. For the
    // same call, a row of the user that covers the instant therefore wins.
    for (const CallException &e : readOwnExceptionFile(referencePath(kOwnExceptionFile)))
        m_own.append(OwnRow{e.callsign, e.adif, e.startDate, e.endDate});
    // Entity codes typed as calls must resolve for old QSOs too (imports,
    // recalculation), so the built-in rows are valid from long ago, not from today.
    const QDateTime start(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime end(QDate(2099, 12, 31), QTime(23, 59, 59), Qt::UTC);
    for (const auto &[call, adif] : builtInExceptions())
        m_own.append(OwnRow{call, adif, start, end});
    for (int i = 0; i < m_own.size(); ++i)
        m_ownByCall[m_own[i].call].append(i);
    m_ownLoaded = true;
}

// Returns the number of the first own row for this call that covers the instant, or -1 when there
// is none. 0 and -999 are real answers, no entity and invalid operation, so a caller must not
// treat every number below 1 as a miss.
qint64 DXCCModel::searchForFullCallinOwnExceptionList(const QString &call, const QDateTime &date)
{
    // exchange() takes the flag down, so one change causes one reload. checkIfOperationIsValid()
    // reads the same flag without clearing it, because clearing it there would lose the reload of
    // the own list.
    if (m_prefsDirty.exchange(false)) {
        m_ownLoaded = false;
        m_checkAlwaysForInvalidOperation =
            platform::UserDefaults::standard().integerForKey(QStringLiteral("CheckForInvalidOperations")) != 0;
    }
    if (!m_ownLoaded)
        loadOwnList();
    const auto it = m_ownByCall.constFind(call);
    if (it == m_ownByCall.constEnd())
        return -1;
    for (int i : it.value()) {
        const OwnRow &r = m_own[i];
        if (r.start.isValid() && r.end.isValid() && r.start < date && r.end > date)
            return r.adif;
    }
    return -1;
}

// ---------------------------------------------------------------- lookups

CountryClass DXCCModel::entityFromIndex(const CountryIndex &idx, qint64 adif) const
{
    if (adif == -999)
        return invalidOperation();
    if (adif == 0)
        return notFound();
    const EntityRecord *e = idx.entity(adif);
    if (!e) {
        CountryClass c;
        c.iota = idx.iotaFor(0);
        c.itu = idx.ituFor(0);
        return c;
    }
    CountryClass c;
    c.dxcc = e->prefix;
    c.cntry = e->name;
    c.deleted = e->deleted;
    c.cq = e->cqz;
    c.cnt = e->cont;
    c.adif = adif;
    c.locator = e->locator6;
    c.whiteListed = e->whitelist;
    c.whiteListStartDate = e->wlStartDate;
    c.whiteListEndDate = e->wlEndDate;
    c.iota = idx.iotaFor(adif);
    c.itu = idx.ituFor(adif);
    return c;
}

// Among the rows valid at the instant, the one with the shortest period wins, as the most
// specific. With a row of 200 years and one of three days (259200 seconds), the short one is taken
// in either order; of two equal spans the earlier row stays. A row without a span is taken when it
// is reached and leaves the limit unchanged, so a later row below the limit still replaces it.
const RangeRow *DXCCModel::fullCallRow(const CountryIndex &idx, QStringView call, const LookupTime &t)
{
    const QVector<RangeRow> *rows = idx.callRows(call);
    if (!rows)
        return nullptr;
    const RangeRow *taken = nullptr;
    qint64 best = kBestSpanStart;
    for (const RangeRow &r : *rows) {
        if (!t.within(r))
            continue;
        if (r.span) {
            if (*r.span >= best)
                continue;
            best = *r.span;
        }
        taken = &r;
    }
    return taken;
}

CountryClass DXCCModel::fullCallRecord(const CountryIndex &idx, QStringView call, const LookupTime &t)
{
    CountryClass c;
    // -1 tells the callers that no row matched. 0 and numbers from 990 are real rows that name no
    // entity, and for these the name and prefix keep their unknown defaults.
    c.adif = -1;
    const RangeRow *r = idx.countryOpen ? fullCallRow(idx, call, t) : nullptr;
    if (!r)
        return c;
    c.adif = r->adif;
    c.cnt = r->cont;
    c.cq = r->cqz;
    if (c.adif >= 1 && c.adif <= 989) {
        if (const EntityRecord *e = idx.entity(c.adif)) {
            c.cntry = e->name;
            c.dxcc = e->prefix;
        }
    }
    c.locator = r->locator6;
    return c;
}

const RangeRow *DXCCModel::prefixRow(const CountryIndex &idx, QStringView prefix, const LookupTime &t)
{
    const QVector<RangeRow> *rows = idx.prefixRows(prefix);
    if (!rows)
        return nullptr;
    // A single valid row is returned even when its range is open. Among several, the first dated
    // row is returned, because it says more than an open one. Several valid rows that are all open
    // give null, and getDXCC() goes on with a shorter prefix.
    const RangeRow *first = nullptr;
    const RangeRow *firstDated = nullptr;
    int matching = 0, dated = 0;
    for (const RangeRow &r : *rows) {
        if (!t.within(r))
            continue;
        ++matching;
        if (!first)
            first = &r;
        if (r.open)
            continue;
        if (!firstDated)
            firstDated = &r;
        ++dated;
    }
    if (matching == 1)
        return first;
    // With several rows the open-range ones give way to the dated ones.
    if (dated >= 2)
        qInfo("Prefix in Club Log database not unique: %s", qPrintable(prefix.toString()));
    return firstDated;
}

CountryClass DXCCModel::prefixRecord(const CountryIndex &idx, const RangeRow &r)
{
    // Zone, continent and locator come from the prefix row, since a prefix may lie elsewhere than
    // the centre of its entity. Name, main prefix and whitelist period come from the entity. The
    // ITU zone and the IOTA reference are left for getDXCC() to fill in.
    CountryClass c;
    c.adif = r.adif;
    c.pfxStartDate = r.start;
    c.pfxEndDate = r.end;
    c.cnt = r.cont;
    c.cq = r.cqz;
    c.locator = r.locator6;
    if (c.adif >= 1) {
        if (const EntityRecord *e = idx.entity(c.adif)) {
            c.cntry = e->name;
            c.dxcc = e->prefix;
            c.whiteListed = e->whitelist;
            c.whiteListStartDate = e->wlStartDate;
            c.whiteListEndDate = e->wlEndDate;
        }
    }
    return c;
}

// Finds the part of the call that names the country, and the area given by a single last digit.
// W1ABC/4 gives W1ABC with area 4. DL/W1ABC and W1ABC/DL both give DL, as the shorter of two parts
// is taken, the first one on equal length. DL/W1ABC/4 gives DL with area 4. The area stays -1 when
// no such digit is there, which getDXCC() needs to tell a suffix from the digit inside the call.
void DXCCModel::splitCall(const QString &c, QString &base, int &area) const
{
    area = -1;
    if (!c.contains(QLatin1Char('/'))) {
        base = c;
        return;
    }
    QStringList parts = c.split(QLatin1Char('/'));
    // Designators are dropped wherever they stand after the first part: one
    // in the middle ("W1ABC/P/4", "W1ABC/M/P") would otherwise be taken for
    // the shorter part and name another country ("P", "M").
    for (qsizetype i = parts.size() - 1; i >= 1; --i)
        if (isDesignator(parts.at(i)))
            parts.removeAt(i);
    const QString x = parts.last();
    if (x.size() == 1 && isDigit(x.at(0))) {
        base = parts.first();
        area = x.at(0).unicode() - '0';
        parts.removeLast();
    } else if (leadingInt(x) < 10) {
        base = x;
    } else {
        // A number of 10 or more, as in W1ABC/123, names no country and is dropped. A prefix that
        // begins with one digit, such as 4X, has the leading value 4 and went the other way.
        base = parts.first();
        parts.removeLast();
    }
    if (parts.size() >= 2)
        base = parts.at(1).size() < parts.at(0).size() ? parts.at(1) : parts.at(0);
    // W1ABC with a lone slash at its end has an empty second part, which counts as the shorter
    // one. The whole call is used then, so that the prefix search still has something to work on.
    if (base.isEmpty())
        base = c;
}

int DXCCModel::getCallArea(const QString &call) const
{
    QStringList parts = call.split(QLatin1Char('/'));
    if (parts.size() >= 2) {
        const QString last = parts.last();
        // A designator at the end is removed first. Otherwise a last part within 0 to 9 is the
        // area itself and ends the search, so W1ABC/4 gives 4 and not the 1 inside the call.
        if (isDesignator(last)) {
            parts.removeLast();
        } else if (istGroesserGleich(last, QStringLiteral("0")) && istKleinerGleich(last, QStringLiteral("9"))) {
            return static_cast<int>(leadingInt(last));
        }
        // Designators in the middle do not stand for the call (see splitCall).
        for (qsizetype i = parts.size() - 1; i >= 1; --i)
            if (isDesignator(parts.at(i)))
                parts.removeAt(i);
    }
    // Of two parts the shorter one stands for the place: KH6/W1ABC is read as KH6 and gives 6, not
    // 1.
    QString taken;
    if (parts.size() >= 2)
        taken = parts.at(0).size() < parts.at(1).size() ? parts.at(0) : parts.at(1);
    else
        taken = call;
    // The search begins at the second character, so a digit that opens the prefix is not mistaken
    // for the area: 4X6AB gives 6, W1ABC gives 1. A call without such a digit gives 0, which
    // callers cannot tell from a real area 0.
    for (qsizetype i = 1; i < taken.size(); ++i)
        if (isDigit(taken.at(i)))
            return taken.at(i).unicode() - '0';
    return 0;
}

// Returns the first letter after the call-area digit, which is expected as the second or the third
// character: R9XAB and UA9XAB both give X. The result is empty when the call is too short, as with
// UA9.
QString DXCCModel::getFirstSuffix(const QString &call)
{
    if (call.size() < 3)
        return QString();
    if (isDigit(call.at(1)))
        return call.mid(2, 1);
    if (call.size() >= 4)
        return call.mid(3, 1);
    return QString();
}

void DXCCModel::getWallData(const QString &, int area, CountryClass &c) const
{
    // One row per call area: CQ zone, ITU zone and locator. Area 6, for example, sets 3, 6 and
    // CM98HF, in place of what the entity or prefix row gave.
    static const AreaRow rows[10] = {{4, 7, "EM08AA"}, {5, 8, "FN65AA"}, {5, 8, "FN20PS"}, {5, 8, "FM19MA"},
                                     {5, 8, "EM85AA"}, {4, 7, "EM12PO"}, {3, 6, "CM98HF"}, {3, 6, "DM39MA"},
                                     {4, 8, "EN82MA"}, {4, 8, "EN62MA"}};
    applyAreaRow(rows, area, "EM12PO", c);
}

void DXCCModel::getVEallData(const QString &base, int area, CountryClass &c) const
{
    // These prefixes set the ITU zone alone and return before the table, so CQ zone and locator
    // keep the values of the prefix row or entity. VO1ABC would otherwise be read as area 1 and
    // get the locator FN84FO.
    if (base.startsWith(QLatin1String("VO1")) || base.startsWith(QLatin1String("VO2"))) {
        c.itu = 9;
        return;
    }
    if (base.startsWith(QLatin1String("VY0"))) {
        c.itu = 4;
        return;
    }
    if (base.startsWith(QLatin1String("VY1"))) {
        c.itu = 2;
        return;
    }
    if (base.startsWith(QLatin1String("VY2"))) {
        c.itu = 9;
        return;
    }
    static const AreaRow rows[10] = {{0, 0, ""},       {5, 9, "FN84FO"}, {5, 4, "FN35EL"}, {4, 4, "EO70BK"},
                                     {4, 3, "EO13JL"}, {5, 3, "DO61RX"}, {4, 2, "DO33HJ"}, {3, 2, "CO81HU"},
                                     {1, 2, "CP74KG"}, {5, 9, "FN65QV"}};
    applyAreaRow(rows, area, "EO22QD", c);
}

void DXCCModel::getVKallData(const QString &, int area, CountryClass &c) const
{
    if (area < 0)
        return;
    // The CQ zone is decided here, so the first column of the table below is not read. Areas 0 and
    // 9 have no locator in the table and keep the one already set. Area 6 gives CQ 29, ITU 58 and
    // PG02MQ.
    c.cq = (area == 6 || area == 8) ? 29 : 30;
    if (area > 9) {
        c.itu = 59;
        return;
    }
    static const AreaRow rows[10] = {{0, 59, nullptr},  {0, 59, "QF44LL"}, {0, 59, "QF28OK"}, {0, 59, "QF23JP"},
                                     {0, 55, "QG26CV"}, {0, 59, "PF79OU"}, {0, 58, "PG02MQ"}, {0, 59, "QE37GU"},
                                     {0, 55, "PH70AI"}, {0, 59, nullptr}};
    c.itu = rows[area].itu;
    if (rows[area].locator)
        c.locator = QString::fromLatin1(rows[area].locator);
}

void DXCCModel::getUA9allData(const QString &base, int area, CountryClass &c) const
{
    // The area here is the bare suffix, -1 when there is none. After a suffix such as /9 the
    // letters of the home call say nothing about the place, so the zone found for the entity
    // stays. Without one they decide: UA9XAB gives X and ITU zone 20.
    if (area != -1)
        return;
    const QString s = getFirstSuffix(base);
    if (s == QLatin1String("J") || s == QLatin1String("K")) {
        c.itu = 21;
        c.locator = QStringLiteral("MP80LL");
    } else if (s == QLatin1String("O") || s == QLatin1String("P") || s == QLatin1String("U")
               || s == QLatin1String("V") || s == QLatin1String("Y") || s == QLatin1String("Z")) {
        c.itu = 31;
    } else if (s == QLatin1String("X")) {
        c.itu = 20;
    } else {
        c.itu = 30;
    }
}

void DXCCModel::getUAallData(const QString &base, int area, CountryClass &c) const
{
    const QString s = getFirstSuffix(base);
    auto in = [&](std::initializer_list<const char *> l) {
        for (const char *x : l)
            if (s == QLatin1String(x))
                return true;
        return false;
    };
    // The area decides first, then the first letter after the digit. UA4HAB gives ITU 30 and
    // LO66LL, UA4AAB gives 29 and KO85LL, and UA1PAB gives 20 and LP67LL. Areas 8 and 9 and the
    // default branch change the zone only and leave the locator alone.
    switch (area) {
    case 4:
        if (in({"H", "I", "W"}) || (!s.isEmpty() && istGroesserGleich(s, QStringLiteral("N"))
                                    && istKleinerGleich(s, QStringLiteral("R")))) {
            c.itu = 30;
            c.locator = QStringLiteral("LO66LL");
        } else {
            c.itu = 29;
            c.locator = QStringLiteral("KO85LL");
        }
        break;
    case 3:
        c.itu = 29;
        c.locator = QStringLiteral("KO85LL");
        break;
    case 1:
        if (in({"N", "O", "Y", "Z"})) {
            c.itu = 19;
            c.locator = QStringLiteral("KP71LL");
        } else if (s == QLatin1String("P")) {
            c.itu = 20;
            c.locator = QStringLiteral("LP67LL");
        } else {
            c.itu = 29;
            c.locator = QStringLiteral("KO85LL");
        }
        break;
    case 8:
    case 9:
        c.itu = s == QLatin1String("X") ? 20 : 30;
        break;
    default:
        if (area >= 0)
            c.itu = 29;
        break;
    }
}

void DXCCModel::getBYallData(const QString &, int area, CountryClass &c) const
{
    static const AreaRow rows[10] = {{0, 42, "NN21SM"}, {0, 44, "OM89EV"}, {0, 33, "PN47IC"}, {0, 44, "ON73MJ"},
                                     {0, 44, "PM01RF"}, {0, 44, "OL99VD"}, {0, 44, "OM64QG"}, {0, 44, "OL63VJ"},
                                     {0, 43, "OL36PU"}, {0, 43, "OM25DS"}};
    // Only the ITU zone and the locator are taken from the table. The zeros in its first column
    // are no zones; the CQ zone stays as it was set before.
    if (area < 0 || area > 9)
        return;
    c.itu = rows[area].itu;
    c.locator = QString::fromLatin1(rows[area].locator);
}

void DXCCModel::applyCallAreaData(qint64 adif, const QString &base, int area, CountryClass &c) const
{
    // The area of a suffix goes first; without one it is read from the base, so W1ABC/4 uses area
    // 4 and W1ABC uses area 1. Entity 15 is handed the unresolved area instead, because its rule
    // must know whether a suffix was given at all. Entities outside this list keep what they have.
    const int a = area >= 0 ? area : getCallArea(base);
    switch (adif) {
    case 1: getVEallData(base, a, c); break;
    case 291: getWallData(base, a, c); break;
    case 150: getVKallData(base, a, c); break;
    case 15: getUA9allData(base, area, c); break;
    case 54: getUAallData(base, a, c); break;
    case 318: getBYallData(base, a, c); break;
    default: break;
    }
}

// The entity a call-area suffix moves an entity to; -1 when it stays.
static qint64 remapForArea(qint64 adif, int area)
{
    // Entities that share a return line are parts of one group: the suffix alone decides among
    // them, not the part the home call belongs to. So 120 with area 8 becomes 71, 71 with area 3
    // becomes 120, and 120 with area 3 gives -1 and stays. A case may also return the number it
    // was given, as 54 does with area 3.
    switch (adif) {
    case 6:
    case 110: return 291;
    case 236:
    case 45:
    case 40: return area == 5 ? 45 : area == 9 ? 40 : 236;
    case 120: return area == 8 ? 71 : -1;
    case 71: return area != 8 ? 120 : -1;
    case 308: return area == 9 ? 37 : -1;
    case 37: return area != 9 ? 308 : -1;
    case 299:
    case 46: return (area == 6 || area == 8 || area == 9) ? 46 : 299;
    case 224:
    case 5: return area == 0 ? 5 : 224;
    case 462:
    case 201: return area == 8 ? 201 : 462;
    case 54:
    case 126:
    case 15: return area == 2 ? 126 : (area == 0 || area == 8 || area == 9) ? 15 : 54;
    case 4:
    case 165:
    case 207: return (area == 6 || area == 7) ? 4 : area == 8 ? 165 : area == 9 ? 207 : -1;
    case 170:
    case 34:
    case 133:
    case 16: return area == 7 ? 34 : area == 8 ? 133 : area == 9 ? 16 : 170;
    case 281:
    case 21:
    case 29:
    case 32: return area == 6 ? 21 : area == 8 ? 29 : area == 9 ? 32 : 281;
    default: return -1;
    }
}

void DXCCModel::storeInCache(const QString &key, const CountryClass &c)
{
    // A full cache is dropped as a whole rather than thinned out entry by entry. The table is then
    // sized for a full cache at once, so it does not have to grow while it fills again.
    if (m_callDic.size() >= kCacheLimit)
        m_callDic = QHash<QString, CountryClass>();
    if (m_callDic.isEmpty())
        m_callDic.reserve(kCacheLimit + 1);
    m_callDic.insert(key, c);
}

// Tries the sources from the most specific to the most general, and the first that knows the call
// ends the search. The order matters: an exception for a whole call must win before the call is
// cut at its slashes, and the fixed rules must come before the prefix table, which would answer
// differently for those calls.
CountryClass DXCCModel::getDXCC(const QString &call, const QDateTime &date)
{
    const QString c = trimCall(call);
    const bool undated = !date.isValid();
    if (m_callDicDirty.exchange(false))
        m_callDic.clear();
    // Only a lookup without a date, which means now, reads or fills the cache. The key is the call
    // alone, so the answer for a given date could be wrong for another one.
    if (undated) {
        const auto hit = m_callDic.constFind(c);
        if (hit != m_callDic.constEnd())
            return hit.value();
    }
    const QDateTime when = undated ? QDateTime::currentDateTimeUtc() : date;
    if (c.isEmpty())
        return notFound();
    const LookupTime t(when.toSecsSinceEpoch());
    const CountryIndex &idx = index();

    // Exception finish: own list or full-call table.
    auto finish = [&](CountryClass answer, bool ownGaveZero) {
        // An answer from the exceptions is final: no suffix and no call-area table touches it. The
        // IOTA reference and the ITU zone are looked up here because fullCallRecord() leaves them
        // unset.
        answer.deleted = false;
        if (ownGaveZero)
            answer = notFound();
        answer.iota = idx.iotaFor(answer.adif);
        answer.itu = idx.ituFor(answer.adif);
        answer.fromExceptionList = true;
        if (undated)
            storeInCache(c, answer);
        return answer;
    };

    const qint64 own = searchForFullCallinOwnExceptionList(c, when);
    if (own >= 0 || own == -999)
        return finish(entityFromIndex(idx, own), own == 0);

    CountryClass full = fullCallRecord(idx, c, t);
    if (full.adif >= 0) {
        if (full.adif >= 990)
            full.adif = 0;
        return finish(full, false);
    }

    // Comes after both exception sources, so a listed call with such an ending still gets its
    // entity. It has to come before the split, which drops MM and AM as designators and would name
    // the country of the home call.
    if (c.endsWith(QLatin1String("/MM")) || c.endsWith(QLatin1String("/AM"))) {
        full.dxcc = QStringLiteral("??");
        full.cnt = QStringLiteral("??");
        full.cntry = QStringLiteral("Unknown DXCC");
        full.adif = 0;
        return full;
    }

    if (c.size() >= 4) {
        const QStringView head = QStringView(c).left(3);
        // With these two heads only a call of exactly five characters goes on to the prefix table.
        // KG4AB does so, while KG4ABC becomes entity 291 with the data of call area 4: CQ 5, ITU 8
        // and EM85AA.
        if ((head == QLatin1String("KC6") && c.size() != 5) || (head == QLatin1String("KG4") && c.size() != 5)) {
            CountryClass us = entityFromIndex(idx, 291);
            getWallData(c, getCallArea(c), us);
            return us;
        }
        // For VK9 with three further letters the middle one names the island: VK9AXB has X at
        // index 4 and gives 35. Another letter, or a call of another length, is left to the prefix
        // table.
        if (head == QLatin1String("VK9") && c.size() == 6) {
            qint64 n = -1;
            switch (c.at(4).unicode()) {
            case 'C': n = 38; break;
            case 'L': n = 147; break;
            case 'M': n = 171; break;
            case 'N': n = 189; break;
            case 'W': n = 303; break;
            case 'X': n = 35; break;
            default: break;
            }
            if (n > 0)
                return entityFromIndex(idx, n);
        }
        if (c.startsWith(QLatin1String("KC4/")))
            return entityFromIndex(idx, 13);
    }

    QString base;
    int area = -1;
    splitCall(c, base, area);

    const RangeRow *row = nullptr;
    if (!base.isEmpty() && idx.countryOpen) {
        // The longest prefix wins. DL1ABC is tried whole, then as DL1AB, and so on down to D, with
        // at most six characters. A row with number 0 ends the search as well: it says that the
        // prefix belongs to no entity, and a shorter prefix must not override it.
        for (qsizetype len = std::min<qsizetype>(base.size(), 6); len >= 1; --len) {
            const RangeRow *r = prefixRow(idx, QStringView(base).left(len), t);
            if (r && r->adif >= 0) {
                row = r;
                break;
            }
        }
    }
    // A row that names no entity still passes on its dates, zone and locator and sets
    // fromPrefixList, so the caller can see that a prefix matched. Name, prefix and number are set
    // to unknown in both cases.
    if (!row || row->adif == 0 || row->adif >= 990) {
        CountryClass none = row ? prefixRecord(idx, *row) : CountryClass();
        if (row)
            none.fromPrefixList = true;
        none.dxcc = QStringLiteral("??");
        none.cntry = QStringLiteral("Unknown DXCC");
        none.adif = 0;
        none.cnt = QStringLiteral("??");
        none.deleted = false;
        return none;
    }

    CountryClass found = prefixRecord(idx, *row);
    found.fromPrefixList = true;
    found.itu = idx.ituFor(found.adif);
    // A station that signs with an area may be in another entity of the group. The whole record is
    // then taken from the new entity, so zone, locator and continent no longer come from the
    // prefix row of the home call.
    if (area >= 0) {
        const qint64 to = remapForArea(found.adif, area);
        if (to > 0)
            found = entityFromIndex(idx, to);
    }
    // These prefixes differ from the rest of entity 248 in their ITU zone. This has to follow the
    // lookup of the zone and a possible move, as either would overwrite it.
    if (found.adif == 248 && (c.startsWith(QLatin1String("IG9")) || c.startsWith(QLatin1String("IH9"))))
        found.itu = 37;
    applyCallAreaData(found.adif, base, area, found);
    // Looked up only now, because the call-area suffix may have changed the entity number.
    found.iota = idx.iotaFor(found.adif);
    found.deleted = false;

    // The flag survives only when the instant lies within the whitelist period, both ends
    // included. Without two valid dates it stays as stored. checkIfOperationIsValid() relies on
    // this, as it looks at the flag and not at the period.
    if (found.whiteListed && found.whiteListStartDate.isValid() && found.whiteListEndDate.isValid()) {
        if (found.whiteListStartDate > when || found.whiteListEndDate < when)
            found.whiteListed = false;
    }
    if (undated)
        storeInCache(c, found);
    return found;
}

void DXCCModel::getDXCCInBg(const QString &call, const QDateTime &date)
{
    if (!m_dxDbQueue)
        m_dxDbQueue = std::make_unique<platform::SerialQueue>(QStringLiteral("dxDbQueue"));
    // One serial queue per resolver, made at the first use, so background lookups run one after
    // another and not side by side.
    m_dxDbQueue->async([this, call, date] {
        const CountryClass answer = getDXCC(call, date);
        QPointer<QObject> owner = m_delegateOwner;
        ContestDxccDelegate *delegate = m_delegate;
        if (!delegate)
            return;
        // The owner is tested on the main thread, right before the call and not when the answer is
        // ready, since it may be destroyed in between. The country is captured by value and does
        // not depend on the resolver.
        platform::runOnMain([owner, delegate, answer] {
            if (owner)
                delegate->getDxccFinished(answer);
        });
    });
}

// Answers true when checking is switched off or nothing speaks against the operation. The call is
// looked up as given, without the trimming and upper case of getDXCC(), so the caller should pass
// it in its clean form. For a null cntry the whitelist test is left out.
bool DXCCModel::checkIfOperationIsValid(const QString &call, const QDateTime &date, const CountryClass *cntry)
{
    if (m_prefsDirty.load()) {
        m_checkAlwaysForInvalidOperation =
            platform::UserDefaults::standard().integerForKey(QStringLiteral("CheckForInvalidOperations")) != 0;
    }
    if (!m_checkAlwaysForInvalidOperation)
        return true;
    const QDateTime when = date.isValid() ? date : QDateTime::currentDateTimeUtc();
    // While an entity is whitelisted, an operation counts only if it is listed by its full call. A
    // country that came from a prefix therefore fails here, and one from the exceptions goes on.
    if (cntry && cntry->whiteListed && !cntry->fromExceptionList)
        return false;
    const LookupTime t(when.toSecsSinceEpoch());
    const CountryIndex &idx = index();
    const CountryClass full = fullCallRecord(idx, call, t);
    // A full-call row settles the matter: an entity from 1 to 989 makes the operation valid, 0 or
    // 990 and above makes it invalid. Only -1, no row at all, leads on to the table of invalid
    // periods.
    if (full.adif >= 1 && full.adif <= 989)
        return true;
    if (full.adif == 0 || full.adif >= 990)
        return false;
    if (!idx.countryOpen)
        return true;
    if (const QVector<PeriodRow> *rows = idx.invalidRows(call)) {
        // The dates are compared as text. This works because the stored form runs from year to
        // second, so the order of the texts is the order in time. Both ends belong to the period.
        for (const PeriodRow &r : *rows)
            if (r.start <= t.text() && r.end >= t.text())
                return false;
    }
    return true;
}

// ---------------------------------------------------------------- entity records

CountryClass DXCCModel::adifToCountry(qint64 adif)
{
    return entityFromIndex(index(), adif);
}

CountryClass DXCCModel::dxccToCountry(const QString &prefix)
{
    if (prefix == QLatin1String("??"))
        return notFound();
    if (prefix == QLatin1String("##")) {
        CountryClass c = invalidOperation();
        c.cnt = QStringLiteral("##");
        return c;
    }
    // Reads the database directly, as the snapshot has no access by entity prefix. The locator
    // gets eight characters here instead of the six of the snapshot, and the ITU zone is not
    // filled in. An unknown prefix gives the defaults with adif 0.
    CountryClass c;
    SqliteReader db(m_clPath);
    Statement st(db.handle(), "SELECT name, prefix, deleted, cqz, cont, long, lat, adif, start, \"end\", whitelist,"
                              " wlstart, wlend FROM dxcc WHERE prefix = ?");
    st.bind(1, prefix);
    if (st.next()) {
        c.dxcc = prefix;
        c.cntry = st.text(0);
        c.deleted = st.integer(2) != 0;
        c.cq = st.integer(3);
        c.cnt = st.text(4);
        c.adif = st.integer(7);
        c.locator = locatorFor(st.real(6), st.real(5), 8);
        c.whiteListed = st.integer(10) != 0;
        if (st.text(11).size() >= 11)
            c.whiteListStartDate = dateTimeFromSql(st.text(11));
        if (st.text(12).size() >= 11)
            c.whiteListEndDate = dateTimeFromSql(st.text(12));
    }
    c.iota = getIotaFromDxAdif(c.adif);
    return c;
}

QVector<CountryClass> DXCCModel::getAllDXCCs()
{
    QVector<CountryClass> out;
    out.reserve(400);
    // Two entries that are no entities lead the list, -999 for an invalid operation and 0 for not
    // found. The rows of the database follow, sorted by prefix, deleted ones included.
    CountryClass inv = invalidOperation();
    inv.cntry = QStringLiteral("Invalid operation");
    out.append(inv);
    out.append(notFound());
    SqliteReader db(m_clPath);
    Statement st(db.handle(), "SELECT name, prefix, deleted, cqz, cont, long, lat, adif FROM dxcc ORDER BY prefix");
    while (st.next()) {
        CountryClass c;
        c.dxcc = st.text(1);
        c.cntry = st.text(0);
        c.deleted = st.integer(2) != 0;
        c.cnt = st.text(4);
        c.adif = st.integer(7);
        out.append(c);
    }
    return out;
}

QVector<ClDb_Dataset> DXCCModel::getAllDxccFromClDb()
{
    QVector<ClDb_Dataset> out;
    out.reserve(400);
    SqliteReader db(m_clPath);
    Statement st(db.handle(), "SELECT name, prefix, deleted, cqz, cont, long, lat, adif, start, \"end\", whitelist"
                              " FROM dxcc ORDER BY prefix");
    while (st.next()) {
        ClDb_Dataset d;
        d.dxcc = st.text(1);
        d.entity = st.text(0);
        d.deleted = st.integer(2) != 0;
        d.continent = st.text(4);
        // The query returns long before lat, while locatorFor() takes the latitude first, hence
        // column 6 before column 5.
        d.locator = locatorFor(st.real(6), st.real(5), 6);
        d.adif = st.integer(7);
        d.startDate = dateTimeFromSql(st.text(8));
        d.startDateString = dateString(d.startDate);
        d.endDate = dateTimeFromSql(st.text(9));
        d.endDateString = dateString(d.endDate);
        d.whiteListed = st.integer(10) != 0;
        out.append(d);
    }
    return out;
}

QVector<qint64> DXCCModel::getAllDeletedDxccs()
{
    QVector<qint64> out;
    SqliteReader db(m_clPath);
    Statement st(db.handle(), "SELECT adif FROM dxcc WHERE deleted = 1 AND adif >= 1 ORDER BY adif");
    while (st.next())
        out.append(st.integer(0));
    return out;
}

// kind: 0 prefixes, 1 full calls, 2 invalid operations, 3 zone exceptions.
QVector<ClDb_Dataset> DXCCModel::rowsOf(const char *sql, int kind)
{
    // All four queries must return the call or prefix first, then start and end. Kinds 0 and 1
    // also need adif, cqz, lat, long and cont as columns 3 to 7, and kind 3 has the zone as column
    // 3. A query whose columns stand in another order would fill the wrong fields without any
    // error.
    QVector<ClDb_Dataset> out;
    out.reserve(kind == 1 ? 13000 : 400);
    SqliteReader db(m_clPath);
    Statement st(db.handle(), sql);
    Statement ent(db.handle(), "SELECT prefix, name FROM dxcc WHERE adif = ?");
    while (st.next()) {
        ClDb_Dataset d;
        d.startDate = dateTimeFromSql(st.text(1));
        d.startDateString = dateString(d.startDate);
        d.endDate = dateTimeFromSql(st.text(2));
        d.endDateString = dateString(d.endDate);
        if (kind == 0)
            d.prefix = st.text(0);
        else
            d.callsign = st.text(0);
        if (kind <= 1) {
            d.adif = st.integer(3);
            d.cqz = st.integer(4);
            const double lat = st.real(5), lon = st.real(6);
            d.locator = (lat != 0 && lon != 0) ? locatorFor(lat, lon, 6) : QString();
            const QString cont = st.text(7);
            d.continent = cont.size() == 2 ? cont : QStringLiteral("??");
            d.dxcc = QStringLiteral("??");
            d.entity = QStringLiteral("Unknown DXCC");
            if (ent.ok()) {
                // The entity query is prepared once and used again for each row. SQLite refuses
                // new values for a statement that has been stepped and not reset, so the reset
                // must come before the bind.
                sqlite3_reset(ent.get());
                ent.bind(1, d.adif);
                if (ent.next()) {
                    d.dxcc = ent.text(0);
                    d.entity = ent.text(1);
                }
            }
        } else if (kind == 3) {
            d.cqz = st.integer(3);
        }
        out.append(d);
    }
    return out;
}

QVector<ClDb_Dataset> DXCCModel::getAllPrefixes()
{
    return rowsOf("SELECT prefix, start, \"end\", adif, cqz, lat, long, cont FROM prefixes", 0);
}

QVector<ClDb_Dataset> DXCCModel::getAllExceptions()
{
    return rowsOf("SELECT callsign, start, \"end\", adif, cqz, lat, long, cont FROM callsigns", 1);
}

QVector<ClDb_Dataset> DXCCModel::getAllInvalids()
{
    return rowsOf("SELECT callsign, start, \"end\" FROM invalid", 2);
}

QVector<ClDb_Dataset> DXCCModel::getAllCqzData()
{
    return rowsOf("SELECT callsign, start, \"end\", cqz FROM cqz", 3);
}

// ---------------------------------------------------------------- zones

qint64 DXCCModel::getItuForDxccAdif(qint64 adif)
{
    return index().ituFor(adif);
}

QStringList DXCCModel::getCqCountryArray()
{
    QStringList out;
    SqliteReader db(m_clPath);
    Statement st(db.handle(), "SELECT prefix FROM dxcc WHERE cqz = ? AND deleted = 0 ORDER BY prefix");
    if (!st.ok())
        return out;
    // Zone n ends up at index n - 1. The fixed prefixes are added for countries that spread over
    // several zones, since the database holds one zone per entity. Zone 3, for example, begins
    // with VE and K and goes on with the prefixes of its rows.
    for (int zone = 1; zone <= 40; ++zone) {
        QString text;
        if (zone <= 4)
            text += QStringLiteral("VE, ");
        if (zone == 3 || zone == 4)
            text += QStringLiteral("K, ");
        if (zone == 16 || zone == 18 || zone == 19 || zone == 23)
            text += QStringLiteral("UA0, ");
        if (zone == 29)
            text += QStringLiteral("VK, ");
        sqlite3_reset(st.get());
        st.bind(1, static_cast<qint64>(zone));
        while (st.next())
            text += st.text(0) + QStringLiteral(", ");
        // Cuts off the separator after the last prefix, two characters. A zone without any prefix
        // gets an empty entry, so that the later zones keep their positions.
        out.append(text.size() >= 3 ? text.left(text.size() - 2) : QString());
    }
    return out;
}

QStringList DXCCModel::getItuCountryArray()
{
    static const QHash<int, QString> fixed = {
        {2, "VE6, VE8, "},
        {3, "VE3, VE4, VE5, VE8, "},
        {4, "VE2, VE3, VE4, VE8, "},
        {6, "K6, K7, "},
        {7, "K0, K5, K7, "},
        {8, "K1, K2, K3, K4, K8, K9, "},
        {9, "VO, "},
        {16, "CE, LU, "},
        {19, "UA1, UA9, "},
        {20, "UA9, R1F, "},
        {21, "UA9, "},
        {31, "EX, UA9, UA0, UN, "},
        {33, "BY, UA0, "},
        {43, "BY, "},
        {58, "VK6, "},
        {59, "VK1, VK2, VK3, VK5, VK7, "},
        {69, "CE9, "},
        {70, "CE9, "},
        {71, "CE9, "}};
    QStringList out;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (int zone = 1; zone <= 75; ++zone) {
        SqliteReader db(m_clPath);
        Statement st(db.handle(), "SELECT adif FROM itu WHERE itu = ?");
        // A zone whose query fails still gets an empty entry, because the reader finds a zone by
        // its position: zone n is at index n - 1.
        if (!st.ok()) {
            out.append(QString());
            continue;
        }
        QString text = fixed.value(zone);
        if ((zone >= 22 && zone <= 26) || zone == 34 || zone == 35)
            text += QStringLiteral("UA0, ");
        st.bind(1, static_cast<qint64>(zone));
        while (st.next())
            text += adifToCountry(st.integer(0)).dxcc + QStringLiteral(", ");
        // The fixed text and the rows both end with a separator; skipping empty parts removes the
        // last one. The pieces are then sorted together, without regard to case, so the fixed
        // prefixes stand among those of the database.
        QStringList pieces = text.split(QStringLiteral(", "), Qt::SkipEmptyParts);
        std::sort(pieces.begin(), pieces.end(),
                  [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        // A zone of one entity with a short code ("OX", "TF") keeps it.
        out.append(pieces.join(QStringLiteral(", ")));
    }
    return out;
}

// ---------------------------------------------------------------- islands database

QString DXCCModel::getIotaFromDxAdif(qint64 adif)
{
    return index().iotaFor(adif);
}

QVector<IotaClass> DXCCModel::getAllIotaArray()
{
    QVector<IotaClass> out;
    SqliteReader db(m_iotaPath);
    Statement st(db.handle(), "SELECT reference, name, artic, british, westindies FROM islands ORDER BY reference");
    while (st.next()) {
        // Only what the islands table knows is filled in. The award fields, such as worked and
        // credited, stay false here.
        IotaClass i;
        i.reference = st.text(0);
        i.name = st.text(1);
        i.artic = st.integer(2) != 0;
        i.british = st.integer(3) != 0;
        i.westindies = st.integer(4) != 0;
        out.append(i);
    }
    return out;
}

QStringList DXCCModel::getProvincesForDxcc(const QString &dxcc)
{
    QStringList out;
    const char *sql = nullptr;
    if (dxcc == QLatin1String("I") || dxcc == QLatin1String("IS"))
        sql = "SELECT short, long FROM i_provinces WHERE dxcc = ? ORDER BY short";
    else if (dxcc == QLatin1String("K") || dxcc == QLatin1String("KL7") || dxcc == QLatin1String("KH6"))
        sql = "SELECT short, long FROM 'us-states' WHERE dxcc = ? ORDER BY short";
    else if (dxcc == QLatin1String("EA") || dxcc == QLatin1String("EA6") || dxcc == QLatin1String("EA8")
             || dxcc == QLatin1String("EA9"))
        sql = "SELECT short, long FROM ea_provinces WHERE dxcc = ? ORDER BY short";
    else if (dxcc == QLatin1String("JA"))
        sql = "SELECT DISTINCT state, statename FROM jcc ORDER BY state";
    // An entity without a list of provinces gives an empty result without opening the database.
    if (!sql)
        return out;
    SqliteReader db(m_iotaPath);
    Statement st(db.handle(), sql);
    // The query for JA has no placeholder, since its table serves one country only; the others
    // select by the entity prefix.
    if (dxcc != QLatin1String("JA"))
        st.bind(1, dxcc);
    while (st.next())
        out.append(QStringLiteral("%1 - %2").arg(st.text(0), st.text(1)));
    return out;
}

QStringList DXCCModel::getAllStates()
{
    QStringList out;
    SqliteReader db(m_iotaPath);
    Statement st(db.handle(), "SELECT DISTINCT state FROM counties ORDER BY state");
    while (st.next())
        out.append(st.text(0));
    return out;
}

QStringList DXCCModel::getAllCountiesForState(const QString &state)
{
    const QString s = state.toUpper();
    // The first entry stands for an unknown county, so the list is not empty even when the state
    // has no rows. The others carry the state in front: for ma each entry begins with MA and a
    // comma.
    QStringList out{QStringLiteral("??")};
    SqliteReader db(m_iotaPath);
    Statement st(db.handle(), "SELECT county FROM counties WHERE state = ? ORDER BY county");
    st.bind(1, s);
    while (st.next())
        out.append(s + QLatin1Char(',') + st.text(0));
    return out;
}

QStringList DXCCModel::getAllJccStates()
{
    if (m_jccLoaded)
        return m_jccStates;
    SqliteReader db(m_iotaPath);
    Statement st(db.handle(), "SELECT DISTINCT state FROM jcc ORDER BY state");
    if (!st.ok())
        return {};
    while (st.next())
        m_jccStates.append(st.text(0));
    // Set only after the query could be prepared. After a failure the flag stays down, and the
    // next call tries again instead of keeping an empty list.
    m_jccLoaded = true;
    return m_jccStates;
}

QStringList DXCCModel::getAllJccCountiesForState(const QString &state)
{
    QStringList out{QStringLiteral("??")};
    SqliteReader db(m_iotaPath);
    // Rows of a prefecture alone (no city number) are no choice.
    Statement st(db.handle(), "SELECT cntry FROM jcc WHERE state = ? AND cntry <> '' ORDER BY cntry");
    st.bind(1, state);
    while (st.next())
        out.append(st.text(0));
    return out;
}

QStringList DXCCModel::getAllJccCountiesForState_2(const QString &state)
{
    // The same choice as getAllJccCountiesForState(), with the name after each number. The unknown
    // entry has the same two-part form, so that a reader can split each entry alike.
    QStringList out{QStringLiteral("?? - ??")};
    SqliteReader db(m_iotaPath);
    Statement st(db.handle(), "SELECT cntry, cntryname FROM jcc WHERE state = ? AND cntry <> '' ORDER BY cntry");
    st.bind(1, state);
    while (st.next())
        out.append(QStringLiteral("%1 - %2").arg(st.text(0), st.text(1)));
    return out;
}

QString DXCCModel::getNameForDok(const QString &dok)
{
    const QString special = QStringLiteral("Special DOK");
    // A text of fewer than three characters is not looked up at all. It gets the same answer as a
    // DOK that is missing from the table.
    if (dok.size() < 3)
        return special;
    SqliteReader db(m_iotaPath);
    Statement st(db.handle(), "SELECT name FROM doks WHERE dok = ?");
    st.bind(1, dok);
    return st.next() ? st.text(0) : special;
}

QString DXCCModel::getNameForJaState(const QString &state)
{
    if (state.isEmpty())
        return QStringLiteral("???");
    SqliteReader db(m_iotaPath);
    // The name is repeated in the rows of a state, so one row is enough.
    Statement st(db.handle(), "SELECT statename FROM jcc WHERE state = ? LIMIT 1");
    st.bind(1, state);
    return st.next() ? st.text(0) : QStringLiteral("???");
}

bool DXCCModel::listIsMissing(OnlineOnlyList list)
{
    // A list counts as missing when its table gives no row at all. For the cities, rows without a
    // city number do not count, so a table that holds only prefectures is still reported as
    // missing.
    const char *sql = "SELECT 1 FROM islands LIMIT 1";
    if (list == OnlineOnlyList::Doks)
        sql = "SELECT 1 FROM doks LIMIT 1";
    else if (list == OnlineOnlyList::JccCities)
        sql = "SELECT 1 FROM jcc WHERE cntry <> '' LIMIT 1";
    SqliteReader db(m_iotaPath);
    Statement st(db.handle(), sql);
    return !st.next();
}

QString DXCCModel::whereToLoad(OnlineOnlyList list)
{
    const QString file = QDir(platform::getApplicationDirectory()).filePath(QStringLiteral("IOTA.db"));
    // There is no default branch, so a compiler can warn when a new list gets no text here. The
    // path of the file replaces %1 after the translation, which keeps it out of the translated
    // text.
    switch (list) {
    case OnlineOnlyList::IotaGroups:
        return QCoreApplication::translate("DXCCModel", "The IOTA group list is not shipped: the IOTA programme "
                                                        "publishes it online (iota-world.org); load it into the "
                                                        "table \"islands\" of %1.")
            .arg(file);
    case OnlineOnlyList::Doks:
        return QCoreApplication::translate("DXCCModel", "DOK names are not shipped: the DARC publishes the DOK "
                                                        "list online (darc.de); load it into the table \"doks\" "
                                                        "of %1.")
            .arg(file);
    case OnlineOnlyList::JccCities:
        return QCoreApplication::translate("DXCCModel", "JCC/JCG city, gun and ward names are not shipped: the "
                                                        "JARL publishes the lists online (jarl.org); load them "
                                                        "into the table \"jcc\" of %1.")
            .arg(file);
    }
    return QString();
}

QString DXCCModel::getNameForJaCounty(const QString &county)
{
    QString name = QStringLiteral("???");
    if (!county.isEmpty()) {
        SqliteReader db(m_iotaPath);
        Statement st(db.handle(), "SELECT cntryname FROM jcc WHERE cntry = ? LIMIT 1");
        st.bind(1, county);
        if (st.next())
            name = st.text(0);
    }
    if (county.size() >= 3)
        return QStringLiteral("%1 - %2").arg(getNameForJaState(county.left(2)), name);
    return name;
}

} // namespace tvk::reference
