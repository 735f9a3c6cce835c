/*
 * Fetches user lists and country data in the background and tells the user how it went. The menu
 * methods only queue a task; the load methods do the blocking work there and mostly return an
 * Alert, which report shows on the main thread. The user-list loaders fetch, test the form, and
 * only then replace the stored file and post the change notification, so a wrong answer leaves the
 * old list in place. Queued tasks use this object, and its destructor waits for them; the reporter
 * is not owned and must outlive the calls sent to it.
 */
#include "app/downloads/UserListDownloads.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QUrlQuery>


#include "app/downloads/Downloader.h"
#include "app/downloads/ZipMember.h"
#include "logbook/DateTVK.h"
#include "platform/AppFolder.h"
#include "platform/KeyedArchive.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"

namespace tvk::downloads {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("Downloads", text); }

Alert warning(const QString &message, const QString &informative)
{
    return {Alert::Style::Warning, message, informative};
}

Alert info(const QString &message, const QString &informative)
{
    return {Alert::Style::Informational, message, informative};
}

// The second number is a plain difference and can be negative: a list that shrinks from 1000 to
// 900 entries reads "900 entries (-100 added)".
QString loadedText(qint64 entries, qint64 added)
{
    return tr("%1 entries (%2 added)").arg(entries).arg(added);
}

// A list download with the common size limit.
DownloadResult fetchList(const QUrl &url, Expect expect, std::function<void(qint64, qint64)> progress)
{
    DownloadRequest req;
    req.url = url;
    req.expect = expect;
    req.maxBytes = UserListDownloads::kMaxListBytes;
    req.progress = std::move(progress);
    return fetch(req);
}

bool writeAtomically(const QString &path, const QByteArray &data, QString *error)
{
    if (path.isEmpty()) {
        *error = tr("There is no application folder.");
        return false;
    }
    // The bytes go to a temporary file that takes the target's place at commit. If opening or
    // writing fails, commit is not reached and the old file stays.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

// Lines of a stored list (CR LF separated, ASCII) as a set.
qint64 countListFile(const QString &path)
{
    // A file that is missing or cannot be opened counts as 0, so after a first download all
    // entries are reported as added. The set counts a repeated call once.
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return 0;
    const QString text = QString::fromLatin1(f.readAll());
    QSet<QString> calls;
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        calls.insert(line);
    return calls.size();
}

// The loaders run on worker threads, so the notification is moved to the main thread, where its
// observers are then called.
void postDataChanged()
{
    platform::runOnMain(
        [] { platform::NotificationCenter::defaultCenter().post(notif::downloadableDataChanged, QVariant()); });
}

// The classes accepted when the stored member list is read back. Dictionaries and strings are
// enough, as parseAllEqslData builds nothing else; a new kind of value in its entries would need
// its class added here.
const QStringList kEqslArchiveClasses = {QStringLiteral("NSDictionary"), QStringLiteral("NSMutableDictionary"),
                                         QStringLiteral("NSString"), QStringLiteral("NSMutableString")};

} // namespace

UserListDownloads::UserListDownloads(DownloadReporter *reporter)
    : m_reporter(reporter), m_queue(std::make_unique<platform::ConcurrentQueue>(QStringLiteral("downloads"), 8))
{
}

UserListDownloads::~UserListDownloads()
{
    // Queued tasks use the members through this, so they have to end before the members are
    // destroyed.
    waitForDone();
}

void UserListDownloads::waitForDone()
{
    m_queue->waitForDone();
}

QString UserListDownloads::filePath(const QString &name)
{
    const QString folder = platform::getApplicationDirectory();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

void UserListDownloads::runInBackground(std::function<void()> task)
{
    m_queue->async(std::move(task));
}

void UserListDownloads::report(const Alert &alert)
{
    if (!m_reporter)
        return;
    // The pointer is copied so that the call does not touch this, which may be gone by the time
    // the main thread gets to it. Without a reporter the downloads still run, silently.
    DownloadReporter *r = m_reporter;
    platform::runOnMain([r, alert] { r->showAlert(alert); });
}

std::function<void(qint64, qint64)> UserListDownloads::progressFor(const QString &what)
{
    // An empty function is a valid answer here, since fetch tests the callback before calling it.
    if (!m_reporter)
        return {};
    DownloadReporter *r = m_reporter;
    return [r, what](qint64 received, qint64 total) {
        platform::runOnMain([r, what, received, total] { r->downloadProgress(what, received, total); });
    };
}

// ---------------------------------------------------------------- counts

qint64 UserListDownloads::numberOfLotwUsers() { return countListFile(filePath(kLotwFile)); }

qint64 UserListDownloads::numberOfEqslUsers() { return countListFile(filePath(kEqslFile)); }

// A missing file is no error and counts as 0; only an archive that exists but cannot be decoded
// fills the error. The result is the number of keys in the map, one for each call.
qint64 UserListDownloads::numberOfAllEqslUsers(QString *error)
{
    QFile f(filePath(kEqslAllFile));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    QString err;
    const auto root = platform::unarchive(f.readAll(), kEqslArchiveClasses, &err);
    if (!root) {
        if (error)
            *error = err;
        return 0;
    }
    return root->asPlainValue().toMap().size();
}

// ---------------------------------------------------------------- menu

void UserListDownloads::menuLoadAllData(reference::ClublogDelegate *countryDelegate,
                                        std::function<void()> countryImported)
{
    // The four run at once and each says how it went, as its own menu item does.
    runInBackground([this] { report(loadEqslUsers()); });
    runInBackground([this] { report(loadLoTW()); });
    // This one is not wrapped in report, because the country import tells its progress and errors
    // to the delegate.
    menuLoadDataDxcc(countryDelegate, std::move(countryImported));
    runInBackground([this] { report(loadClubJsonData()); });
}

void UserListDownloads::menuLoadDataLotwUsers()
{
    runInBackground([this] { report(loadLoTW()); });
}

void UserListDownloads::menuLoadDataEqslUsers()
{
    runInBackground([this] { report(loadEqslUsers()); });
}

void UserListDownloads::menuLoadDataAllEqslUsers()
{
    // exchange sets the flag and returns its old value in one step, so of two quick calls only the
    // first goes on.
    if (m_allEqslRunning.exchange(true))
        return;  // the menu item is disabled meanwhile
    if (m_reporter)
        platform::runOnMain([r = m_reporter] { r->allEqslRunningChanged(true); });
    runInBackground([this] {
        const Alert a = loadAllEqslUsers();
        // Cleared before the reporter hears of it, so that a new start is accepted as soon as the
        // menu item is enabled again.
        m_allEqslRunning.store(false);
        if (m_reporter)
            platform::runOnMain([r = m_reporter] { r->allEqslRunningChanged(false); });
        report(a);
    });
}

void UserListDownloads::menuLoadDataDxcc(reference::ClublogDelegate *countryDelegate,
                                         std::function<void()> countryImported)
{
    // The delegate is used from the worker thread and must live until the task ends. The callback
    // runs on the main thread, and only after an import that succeeded.
    runInBackground([this, countryDelegate, countryImported = std::move(countryImported)] {
        if (loadClubLogdDxccData(countryDelegate).ok && countryImported)
            platform::runOnMain(countryImported);
    });
}

void UserListDownloads::menuLoadDataSCP()
{
    runInBackground([this] { report(loadClubScpData()); });
}

void UserListDownloads::menuLoadDataClJson()
{
    runInBackground([this] { report(loadClubJsonData()); });
}

void UserListDownloads::menuLoadDataMasterScp()
{
    runInBackground([this] {
        const Alert a = loadMasterScp();
        if (!a.message.isEmpty())
            report(a);
    });
}

void UserListDownloads::menuLoadDataSCP_Custom(const QString &path)
{
    if (!path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;  // an unreadable file is ignored
    // Read here, before queueing, so the task owns the bytes and does not depend on the file still
    // being there.
    const QByteArray data = f.readAll();
    runInBackground([this, data] { report(processMasterScp(data)); });
}

// ---------------------------------------------------------------- list forms

bool UserListDownloads::looksLikeCall(QStringView text)
{
    // Letters and digits, with "/" between parts (a prefix, /P, /MM); at
    // least one of each, as every amateur call has.
    if (text.size() < 3 || text.size() > 20 || text.startsWith(u'/') || text.endsWith(u'/'))
        return false;
    // "F/X1Y/P" passes; "F//X1Y" fails at the second slash, "HELLO" for want of a digit, and
    // "X1-Y" at the hyphen. The character before starts as null, so the first one is never taken
    // for a double slash.
    bool letter = false, digit = false;
    QChar before;
    for (const QChar c : text) {
        if (c == u'/') {
            if (before == u'/')
                return false;
        } else if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) {
            letter = true;
        } else if (c >= u'0' && c <= u'9') {
            digit = true;
        } else {
            return false;
        }
        before = c;
    }
    return letter && digit;
}

namespace {
// Positions past the end count as no digit, so callers need not test the length first. isDigit
// also accepts the digits of other scripts, hence the limit to ASCII.
bool isDigits(QStringView s, qsizetype from, qsizetype n)
{
    for (qsizetype i = from; i < from + n; ++i)
        if (i >= s.size() || !s[i].isDigit() || s[i].unicode() > 127)
            return false;
    return true;
}

// "yyyy-MM-dd" and "HH:mm:ss" by their shape; the values are not used.
bool isIsoDate(QStringView s)
{
    // The length is tested first, which keeps the fixed positions within the text. Only the shape
    // counts, so "9999-99-99" passes.
    return s.size() == 10 && isDigits(s, 0, 4) && s[4] == u'-' && isDigits(s, 5, 2) && s[7] == u'-'
           && isDigits(s, 8, 2);
}
bool isClockTime(QStringView s)
{
    return s.size() == 8 && isDigits(s, 0, 2) && s[2] == u':' && isDigits(s, 3, 2) && s[5] == u':'
           && isDigits(s, 6, 2);
}

QString notTheList(const QString &what, const UserListDownloads::ListLines &lines)
{
    return tr("The server's answer is no %1: only %2 of its %3 line(s) have the list's form. "
                                 "The list is kept as it was.")
        .arg(what)
        .arg(lines.good)
        .arg(lines.lines);
}
} // namespace

QStringList UserListDownloads::lotwCallsOfActivity(const QByteArray &body, ListLines *lines)
{
    QStringList calls;
    ListLines tally;
    const QString text = QString::fromLatin1(body);
    // Splitting at LF and trimming each line handles both LF and CR LF endings.
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        ++tally.lines;
        const auto fields = line.split(u',');
        // Further fields after the third are ignored. A heading line fails here: it counts among
        // the lines but not among the good ones, and its first field is not collected.
        if (fields.size() < 3 || !looksLikeCall(fields[0].trimmed()) || !isIsoDate(fields[1].trimmed())
            || !isClockTime(fields[2].trimmed()))
            continue;
        ++tally.good;
        calls << fields[0].trimmed().toString();
    }
    if (lines)
        *lines = tally;
    return calls;
}

// Only counts and collects nothing, since loadEqslUsers stores the body as it came. The title line
// of such a list counts as a line without the form.
UserListDownloads::ListLines UserListDownloads::eqslAgLines(const QByteArray &body)
{
    ListLines tally;
    const QString text = QString::fromLatin1(body);
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        ++tally.lines;
        if (looksLikeCall(line))
            ++tally.good;
    }
    return tally;
}

// ---------------------------------------------------------------- LoTW

Alert UserListDownloads::loadLoTW()
{
    const QString title = tr("Can't read LoTW users:");
    // Taken before the download, because the write below replaces the file that is counted.
    const qint64 before = numberOfLotwUsers();
    const DownloadResult r =
        fetchList(endpointUrl(kLotwHostKey, kLotwPath), Expect::Text, progressFor(QStringLiteral("LoTW")));
    if (!r.ok)
        return warning(title, r.error);

    ListLines lines;
    const QStringList calls = lotwCallsOfActivity(r.body, &lines);
    // The form is judged before anything is written, so an error page sent as plain text with
    // status 200 does not replace the list.
    if (!lines.mostlyGood())
        return warning(title, notTheList(tr("LoTW user list"), lines));
    QString collected;
    const qint64 entries = calls.size();
    for (const QString &call : calls)
        collected += call + QStringLiteral("\r\n");
    // The shortest call has 3 characters and brings CR LF with it, which makes 5, so a single call
    // is enough. With none collected, nothing is written or announced.
    if (collected.size() >= 5) {
        // The last CR LF goes, as countListFile expects the pair between calls.
        collected.chop(2);
        QString error;
        if (!writeAtomically(filePath(kLotwFile), collected.toLatin1(), &error))
            return warning(title, error);
        postDataChanged();
    }
    return info(tr("LoTW users loaded:"), loadedText(entries, entries - before));
}

// ---------------------------------------------------------------- eQSL

Alert UserListDownloads::loadEqslUsers()
{
    const QString title = tr("Can't read eQSL user list:");
    const DownloadResult r =
        fetchList(endpointUrl(kEqslHostKey, kEqslAgPath), Expect::Text, progressFor(QStringLiteral("eQSL")));
    if (!r.ok)
        return warning(title, r.error);
    const ListLines lines = eqslAgLines(r.body);
    if (!lines.mostlyGood())
        return warning(title, notTheList(tr("eQSL user list"), lines));
    // Both counts are made from the file by the same method, before and after the write, so the
    // difference compares like with like: 1000 and then 1010 gives 10 added.
    const qint64 before = numberOfEqslUsers();
    QString error;
    if (!writeAtomically(filePath(kEqslFile), r.body, &error))
        return warning(title, error);
    postDataChanged();
    const qint64 after = numberOfEqslUsers();
    return warning(tr("eQSL users loaded:"), loadedText(after, after - before));
}

QVariantMap UserListDownloads::parseAllEqslData(const QByteArray &data, ListLines *lines)
{
    QVariantMap all;
    ListLines tally;
    const QString text = QString::fromLatin1(data);
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        // Blank lines, such as the empty piece behind the last CR LF, stay out of the tally and do
        // not spoil its ratio.
        if (!line.trimmed().isEmpty())
            ++tally.lines;
        const QStringList f = line.split(QLatin1Char(','));
        if (f.size() != 4)
            continue;
        // This only feeds the tally: a line of four fields is stored even when its first is no
        // call. Whether the map may be used at all is decided by the caller from the tally.
        if (looksLikeCall(f[0]))
            ++tally.good;
        QVariantMap entry;
        const QString locator = f[1].toUpper();
        // Shorter locators are left out, so a reader of the map must expect the key to be missing.
        if (locator.size() >= 4)
            entry.insert(QStringLiteral("locator"), locator);
        entry.insert(QStringLiteral("agMember"), f[2] == QLatin1String("Y") ? QStringLiteral("Yes") : QStringLiteral("No"));
        // Eight characters are not enough: a month of 13 gives an invalid date, and the entry then
        // has no lastUpload.
        if (f[3].size() == 8) {
            const QDateTime d = QDateTime::fromString(f[3], QStringLiteral("yyyyMMdd"));
            if (d.isValid())
                entry.insert(QStringLiteral("lastUpload"), logbook::myUsedDateString(d));
        }
        // When a call appears twice, the later line replaces the earlier, so the map can be
        // smaller than the number of lines.
        all.insert(f[0], entry);
    }
    if (lines)
        *lines = tally;
    return all;
}

qint64 UserListDownloads::proccessAllEqslData(const QByteArray &data)
{
    const QVariantMap all = parseAllEqslData(data);
    QString error;
    const QByteArray archive = platform::archivedPlainData(all, &error);
    // An empty archive means that encoding failed; returning here leaves the stored file as it
    // was. The result is the number of members parsed from the data.
    if (archive.isEmpty()) {
        qWarning("Error: %s", qPrintable(error));
        return all.size();
    }
    if (!writeAtomically(filePath(kEqslAllFile), archive, &error))
        qWarning("Error: %s", qPrintable(error));
    return all.size();
}

Alert UserListDownloads::loadAllEqslUsers()
{
    const QString title = tr("Can't read complete eQSL user list:");
    QString archiveError;
    const qint64 before = numberOfAllEqslUsers(&archiveError);
    // A stored list that cannot be read is only logged and counts as 0, so that a fresh download
    // can still replace it.
    if (!archiveError.isEmpty())
        qWarning("Error in menuLoadDataAllEqslUsers: %s", qPrintable(archiveError));
    const DownloadResult r =
        fetchList(endpointUrl(kEqslHostKey, kEqslAllPath), Expect::Text, progressFor(QStringLiteral("eQSL members")));
    if (!r.ok)
        return warning(title, r.error);
    ListLines lines;
    // This parse serves only to judge the body; proccessAllEqslData parses it again for storing.
    // Emptiness is tested first because it has a clearer message than the ratio.
    if (parseAllEqslData(r.body, &lines).isEmpty())
        return warning(title, tr("The list holds no members."));  // keep the old list
    if (!lines.mostlyGood())
        return warning(title, notTheList(tr("eQSL member list"), lines));
    const qint64 stored = proccessAllEqslData(r.body);
    return warning(tr("All eQSL users loaded:"), loadedText(stored, stored - before));
}

// ---------------------------------------------------------------- Club Log users

Alert UserListDownloads::loadClubJsonData()
{
    const QString title = tr("Can't read Club Log users:");
    const DownloadResult r = fetchList(endpointUrl(kClublogHostKey, kClublogUsersPath),
                                       Expect::Zip, progressFor(QStringLiteral("Club Log")));
    if (!r.ok)
        return warning(title, r.error);
    QString error;
    const QString zipPath = filePath(kClublogZipFile);
    // The archive is stored first because extractZipMember works on a file path, not on bytes in
    // memory.
    if (!writeAtomically(zipPath, r.body, &error))
        return warning(title, error);
    // Follows checkBody's convention: an empty string accepts, any other text is the reason. A
    // JSON array parses without error but is refused, since the users are counted below as the
    // keys of an object.
    const auto validate = [](const QByteArray &json) {
        QJsonParseError pe{};
        const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
        if (pe.error != QJsonParseError::NoError || !doc.isObject())
            return tr("The Club Log user list is no JSON object: %1").arg(pe.errorString());
        return QString();
    };
    const ZipMemberResult x =
        extractZipMember(zipPath, kClublogJsonFile, platform::getApplicationDirectory(), kMaxJsonBytes, validate);
    if (!x.ok)
        return warning(title, x.error);
    postDataChanged();

    qint64 entries = 0;
    QFile f(x.writtenPath);
    const QDateTime modified = QFileInfo(x.writtenPath).lastModified();
    // The count is made from the file just written. If it cannot be opened, the message shows 0
    // entries but the load still counts as done.
    if (f.open(QIODevice::ReadOnly))
        entries = QJsonDocument::fromJson(f.readAll()).object().size();
    return info(tr("Club Log users loaded:"),
                tr("%1 entries from %2").arg(entries).arg(logbook::myUsedDateString(modified)));
}

// ---------------------------------------------------------------- country data and SCP

reference::ClublogDxStuff::ImportResult
UserListDownloads::loadClubLogdDxccData(reference::ClublogDelegate *delegate)
{
    using reference::ClublogDxStuff;
    ClublogDxStuff::ImportResult result;
    // The common way out for failures before the import: the text goes into the result, the log
    // and, when there is one, the delegate. The result's ok must stay false for the caller to skip
    // its callback.
    auto fail = [&](const QString &text) {
        result.error = text;
        qWarning("%s", qPrintable(text));
        if (delegate)
            delegate->clublogError(text);
        return result;
    };
    // Asked before the download, so that nothing is fetched for an import that could not start.
    if (ClublogDxStuff::importRunning())
        return fail(tr("Another country-file import is running."));
    // The call waits until the main thread has handled it, so this status arrives before any later
    // error.
    if (delegate)
        platform::runOnMainSync([delegate] { delegate->clublogStatus(tr("Loading xml data...")); });
    const QString key = ClublogDxStuff::apiKey();
    if (key.isEmpty())
        return fail(tr("No Club Log API key is set."));
    DownloadRequest req;
    req.url = QUrl(platform::UserDefaults::standard().stringForKey(ClublogDxStuff::kCtyUrlKey));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("api"), key);
    // Replaces a query that the address in the settings may already have; only the key is sent.
    req.url.setQuery(query);
    req.maxBytes = kMaxListBytes;
    // A plain-text answer of the server is shown by the importer as it is.
    req.expect = Expect::Any;
    DownloadResult r = fetch(req);
    if (!r.ok) {
        // The address carries the key: never show or log it.
        // The server's own words, when it sent some with its refusal.
        QString why = ClublogDxStuff::serverMessage(r.errorBody).value_or(r.error);
        // An error text can quote the full address with its query, so the key is replaced before
        // fail logs the text and passes it on.
        why.replace(key, QStringLiteral("…"));
        return fail(tr("Can't load Club Log data:") + QLatin1Char(' ') + why);
    }
    ClublogDxStuff importer;
    // Set before the import starts, so that the delegate can hear of everything from its
    // beginning.
    importer.setDelegate(delegate);
    return importer.importCountryFile(r.body);
}

Alert UserListDownloads::loadClubScpData()
{
    using reference::ClublogDxStuff;
    const QString title = tr("Loading SCP data:");
    // The setting holds the complete address, unlike the host settings used with endpointUrl. An
    // empty one gives an invalid URL, which fetch refuses.
    const QUrl url(platform::UserDefaults::standard().stringForKey(ClublogDxStuff::kScpUrlKey));
    const DownloadResult r = fetchList(url, Expect::Gzip, progressFor(QStringLiteral("SCP")));
    if (!r.ok) {
        // The exact reason goes to the log only; the user gets a short general text.
        qWarning("SCP download: %s", qPrintable(r.error));
        return warning(title, tr("Can't read SCP data!"));
    }
    ClublogDxStuff importer;
    return warning(title, importer.loadClublogScpData(r.body).message);
}

Alert UserListDownloads::loadMasterScp()
{
    const DownloadResult r =
        fetchList(endpointUrl(kMasterScpHostKey, kMasterScpPath), Expect::Text, progressFor(QStringLiteral("SCP")));
    if (!r.ok)
        return warning(tr("Can't read SCP data:"), r.error);
    // From here on a downloaded list takes the same way as a file chosen by the user in
    // menuLoadDataSCP_Custom.
    return processMasterScp(r.body);
}

Alert UserListDownloads::processMasterScp(const QByteArray &data)
{
    reference::ClublogDxStuff importer;
    // The importer's message is shown whatever the outcome, under the same title.
    return warning(tr("Loading SCP data:"), importer.loadAndProccessMasterScpFile(data).message);
}

} // namespace tvk::downloads
