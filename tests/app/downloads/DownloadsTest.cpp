// Every download runs against a small HTTP server on 127.0.0.1: good files
// install, bad ones are refused with the old data left as it was.
#include <gtest/gtest.h>

#include <mutex>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

#include "TestHttpServer.h"
#include "app/downloads/Downloader.h"
#include "app/downloads/UserListDownloads.h"
#include "app/downloads/ZipMember.h"
#include "platform/AppFolder.h"
#include "platform/CredentialStore.h"
#include "platform/KeyedArchive.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "reference/CountryFixture.h"
#include "reference/DXCCModel.h"
#include "reference/ReferenceFiles.h"
#include "support/TestSupport.h"

using namespace tvk;
using downloads::Alert;
using downloads::UserListDownloads;

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stand in QString's own
// namespace; the macros open that namespace where Qt was built inside one and are empty otherwise.
// With it a failed comparison shows the text in quotes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

const QByteArray kOld = "OLD-DATA";

QString appFile(const QString &name) { return QDir(platform::getApplicationDirectory()).filePath(name); }

// A missing file and an empty one both give an empty array, so a test that needs the file has to
// check that it is not empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper; the calling test runs on. It also requires the function
// to return void.
void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// The damaged variant keeps its header and schema, so a check of the first bytes passes it and
// only a check of the pages finds the fault.
QByteArray sqliteFile(bool damaged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.db");
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, "PRAGMA page_size=1024; CREATE TABLE t(a TEXT); CREATE INDEX ti ON t(a);", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // 400 rows of at least 32 characters, held in the table and again in the index, fill well over
    // 20 pages of 1024 bytes, so there is plenty to damage.
    for (int i = 0; i < 400; ++i)
        sqlite3_exec(db, QStringLiteral("INSERT INTO t VALUES ('row %1 abcdefghijklmnopqrstuvwxyz')").arg(i).toUtf8(),
                     nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QByteArray bytes = readAll(path);
    // With 1024-byte pages, offset 2048 is the start of the third page; pages one and two stay
    // whole.
    if (damaged)  // scribble over the pages after the schema page
        for (qsizetype i = 2048; i < bytes.size(); i += 7)
            bytes[i] = char(0xA5);
    return bytes;
}

// Takes what the downloads report. The menu methods work in the background, so a test has to keep
// events running until an alert has arrived here before it looks.
struct Recorder : downloads::DownloadReporter {
    QList<Alert> alerts;
    int progressCalls = 0;
    void showAlert(const Alert &a) override { alerts.append(a); }
    void downloadProgress(const QString &, qint64, qint64) override { ++progressCalls; }
};

// SetUp empties the application folder and points the four list hosts at this test's own server.
// The settings outlive the test, but the next SetUp overwrites them. The addresses of the country
// file and the gzipped SCP list are separate settings, made by the tests that use them.
class Downloads : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir dir(platform::getApplicationDirectory());
        for (const QString &f : dir.entryList(QDir::Files))
            dir.remove(f);
        auto &d = platform::UserDefaults::standard();
        for (const QString &key : {UserListDownloads::kEqslHostKey, UserListDownloads::kLotwHostKey,
                                   UserListDownloads::kClublogHostKey, UserListDownloads::kMasterScpHostKey})
            d.setString(key, server.base());
    }
    test::TestHttpServer server;
};

QByteArray clublogZip(const QByteArray &json) { return test::makeZip({{"clublog_users.json", json}}); }

// Three of the four lines count; the one without a comma is dropped.
const QByteArray kLotwCsv = "DL1ABC,2024-01-01,10:00:00\nW1AW,2024-02-01,11:00:00\nnocomma\nK1ABC,2024-03-01,12:00:00\n";
// The heading is counted as an entry, so this gives 3.
const QByteArray kEqslAg = "List of AG members\r\nDL1ABC\r\nW1AW\r\n";
// The last line has five fields in place of four and is skipped, which leaves 2 members.
const QByteArray kEqslAll = "DL1ABC,jo62qm,Y,20240101\r\nW1AW,,N,2024\r\nK1ABC,FN31,N,20230515,extra\r\n";
const QByteArray kJson = R"({"DL1ABC":{"oqrs":true},"W1AW":{"oqrs":false}})";

} // namespace

// One table for the five lists: the good file, then each kind of bad answer.
TEST_F(Downloads, ListsInstallGoodDataAndRefuseBadDownloads)
{
    // One row holds what differs between the lists: the path and file, a good answer, the call to
    // make and the titles expected. run uses the load methods that return their alert directly, so
    // the test need not wait.
    struct ListCase {
        const char *name;
        QString path;       // on the server
        QString file;       // written by the download
        QByteArray good;
        std::function<Alert(UserListDownloads &)> run;
        QString okTitle, failTitle;
        const char *plainTextReason;  // for a service's plain-text message in place of the list
    };
    const QList<ListCase> lists = {
        {"lotw", UserListDownloads::kLotwPath, UserListDownloads::kLotwFile, kLotwCsv,
         [](UserListDownloads &d) { return d.loadLoTW(); }, "LoTW users loaded:", "Can't read LoTW users:",
         "only 0 of its 2 line(s)"},
        {"eqsl-ag", UserListDownloads::kEqslAgPath, UserListDownloads::kEqslFile, kEqslAg,
         [](UserListDownloads &d) { return d.loadEqslUsers(); }, "eQSL users loaded:", "Can't read eQSL user list:",
         "only 0 of its 2 line(s)"},
        {"eqsl-all", UserListDownloads::kEqslAllPath, UserListDownloads::kEqslAllFile, kEqslAll,
         [](UserListDownloads &d) { return d.loadAllEqslUsers(); }, "All eQSL users loaded:",
         "Can't read complete eQSL user list:", "no members"},
        {"clublog", UserListDownloads::kClublogUsersPath, UserListDownloads::kClublogJsonFile, clublogZip(kJson),
         [](UserListDownloads &d) { return d.loadClubJsonData(); }, "Club Log users loaded:",
         "Can't read Club Log users:", "no zip file"},
    };
    // An empty reason is contained in any text, so such a case asks only for some explanation, not
    // for certain words.
    struct Bad {
        const char *name;
        test::CannedAnswer answer;
        const char *reason;  // part of the informative text
    };
    for (const ListCase &l : lists) {
        SCOPED_TRACE(l.name);
        // Made anew for each list because the answers carry that list's own good data: the 500
        // must be refused for its status and the truncated one for its broken transfer, not for
        // their content.
        const QList<Bad> bad = {
            {"404", {404, "missing"}, "HTTP Error: 404"},
            {"500", {500, l.good}, "HTTP Error: 500"},
            {"truncated", {200, l.good, true}, ""},
            {"empty", {200, ""}, ""},
            {"html page", {200, "<!DOCTYPE html><html><body>maintenance</body></html>"}, ""},
            {"plain-text message",
             {200, "Service temporarily unavailable, please try again later.\r\nSorry, 503.\r\n"}, l.plainTextReason},
        };
        for (const Bad &b : bad) {
            SCOPED_TRACE(b.name);
            writeAll(appFile(l.file), kOld);
            server.answer(l.path, b.answer);
            UserListDownloads d;
            const Alert a = l.run(d);
            EXPECT_EQ(a.message, l.failTitle);
            EXPECT_FALSE(a.informative.isEmpty());
            EXPECT_TRUE(a.informative.contains(QLatin1String(b.reason))) << a.informative.toStdString();
            EXPECT_EQ(readAll(appFile(l.file)), kOld);
        }
        // The good answer comes last, on a file that still holds the old bytes, so the change
        // below is this download's work.
        server.answer(l.path, {200, l.good});
        UserListDownloads d;
        const Alert a = l.run(d);
        EXPECT_EQ(a.message, l.okTitle) << a.informative.toStdString();
        EXPECT_NE(readAll(appFile(l.file)), kOld);
    }
    // No temporary files are left beside the lists.
    const QStringList left = QDir(platform::getApplicationDirectory()).entryList(QDir::Files);
    for (const QString &f : left)
        EXPECT_FALSE(f.contains(QLatin1String(".tmp")) || f.contains(QLatin1String("~"))) << f.toStdString();
}

TEST_F(Downloads, LotwListIsCallsJoinedByCrLfAndCountsAdded)
{
    // Five old entries without a closing line end; three new ones give 3 - 5 = -2 added.
    writeAll(appFile(UserListDownloads::kLotwFile), "A1A\r\nB2B\r\nC3C\r\nD4D\r\nE5E");
    server.answer(UserListDownloads::kLotwPath, {200, kLotwCsv});
    UserListDownloads d;
    const Alert a = d.loadLoTW();
    EXPECT_EQ(a.style, Alert::Style::Informational);
    EXPECT_EQ(a.informative, "3 entries (-2 added)");
    // Date and time are cut off, the line without a comma is gone, and no CR LF follows the last
    // call.
    EXPECT_EQ(readAll(appFile(UserListDownloads::kLotwFile)), "DL1ABC\r\nW1AW\r\nK1ABC");
}

TEST_F(Downloads, ListsWhoseLinesMostlyLackTheirFormKeepTheOldList)
{
    // Each list's own form: a LoTW line is a call, a date and a time; an eQSL line a call.
    const struct {
        const char *what;
        QString path, file;
        QByteArray body;
        // True when the old file must survive. One good line in three keeps it, two in three
        // replace it, for both services: a stray line does not spoil a list, a majority of them
        // does.
        bool kept;
    } cases[] = {
        {"lotw, a short line", UserListDownloads::kLotwPath, UserListDownloads::kLotwFile, "K,1\n", true},
        {"lotw, calls without dates", UserListDownloads::kLotwPath, UserListDownloads::kLotwFile,
         "DL1ABC,x\nW1AW,y\nK1ABC,2024-03-01,12:00:00\n", true},
        {"lotw, one bad line of three", UserListDownloads::kLotwPath, UserListDownloads::kLotwFile,
         "DL1ABC,2024-01-01,10:00:00\nW1AW,2024-02-01,11:00:00\n<b>,x,y\n", false},
        {"eqsl, sentences", UserListDownloads::kEqslAgPath, UserListDownloads::kEqslFile,
         "Down for maintenance\r\nback soon\r\nDL1ABC\r\n", true},
        {"eqsl, a heading and calls", UserListDownloads::kEqslAgPath, UserListDownloads::kEqslFile,
         "List of AG members\r\nDL1ABC\r\nW1AW/P\r\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(appFile(c.file), kOld);
        server.answer(c.path, {200, c.body});
        UserListDownloads d;
        const Alert a = c.path == UserListDownloads::kLotwPath ? d.loadLoTW() : d.loadEqslUsers();
        EXPECT_EQ(readAll(appFile(c.file)) == kOld, c.kept) << a.informative.toStdString();
        if (c.kept) {
            EXPECT_TRUE(a.informative.contains(QLatin1String("The list is kept as it was."))) << a.informative.toStdString();
        }
    }
}

TEST_F(Downloads, ReplacedListsPostDownloadableDataChanged)
{
    // Notifications still queued by earlier downloads arrive first.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    int posted = 0;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, notif::downloadableDataChanged,
                                                              [&](const QVariant &) { ++posted; });
    server.answer(UserListDownloads::kEqslAgPath, {200, kEqslAg});
    // The failed download must post nothing, so one of the two loads accounts for the whole count.
    server.answer(UserListDownloads::kLotwPath, {404, ""});
    UserListDownloads d;
    EXPECT_EQ(d.loadEqslUsers().informative, "3 entries (3 added)");  // the heading line counts too
    d.loadLoTW();
    EXPECT_TRUE(test::waitUntil([&] { return posted >= 1; }));
    // The wait ends with the first notification; a second round of events gives a wrong extra one
    // the chance to arrive before the exact count.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(readAll(appFile(UserListDownloads::kEqslFile)), kEqslAg);  // bytes as received
}

TEST_F(Downloads, AllEqslMembersArchiveEntries)
{
    const QByteArray list = "DL1ABC,jo62qm,Y,20240101\r\n"  // full entry
                            "W1AW,,N,2024\r\n"               // no locator, short date
                            "K1ABC,FN31,N,20230515,extra\r\n" // 5 fields: skipped
                            "G4ABC,IO9,y,2023AB15\r\n"       // short locator, bad date, "y" is not "Y"
                            "DL1ABC,JO62,N,20240202\r\n";    // a later line replaces
    // Five lines give three members: K1ABC has a field too many, and DL1ABC appears twice.
    const QVariantMap all = UserListDownloads::parseAllEqslData(list);
    ASSERT_EQ(all.size(), 3);
    const QVariantMap dl = all.value("DL1ABC").toMap();
    // The later line replaces the member as a whole: the shorter locator and No stand in place of
    // jo62qm and Y.
    EXPECT_EQ(dl.value("locator").toString(), "JO62");
    EXPECT_EQ(dl.value("agMember").toString(), "No");
    EXPECT_TRUE(dl.contains("lastUpload"));
    const QVariantMap w = all.value("W1AW").toMap();
    // What is missing or malformed leaves its key out instead of storing an empty value, so a
    // reader has to ask with contains().
    EXPECT_FALSE(w.contains("locator"));
    EXPECT_FALSE(w.contains("lastUpload"));
    const QVariantMap g = all.value("G4ABC").toMap();
    EXPECT_FALSE(g.contains("locator"));
    EXPECT_EQ(g.value("agMember").toString(), "No");
    EXPECT_FALSE(g.contains("lastUpload"));

    EXPECT_EQ(UserListDownloads::proccessAllEqslData(list), 3);
    // Unarchives with these three class names allowed, so the archive has to make do with
    // dictionaries and strings, and its content must equal the parsed map.
    const auto root = platform::unarchive(readAll(appFile(UserListDownloads::kEqslAllFile)),
                                          {"NSDictionary", "NSMutableDictionary", "NSString"});
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->asPlainValue().toMap(), all);
    EXPECT_EQ(UserListDownloads::numberOfAllEqslUsers(), 3);
}

TEST_F(Downloads, AllEqslDownloadCannotRunTwice)
{
    server.answer(UserListDownloads::kEqslAllPath, {200, kEqslAll});
    Recorder rec;
    UserListDownloads d(&rec);
    // The menu method returns before the download is over, which is why the running state can be
    // asked right after it.
    d.menuLoadDataAllEqslUsers();
    EXPECT_TRUE(d.allEqslRunning());
    d.menuLoadDataAllEqslUsers();  // ignored while the first runs
    // The server answers on this thread: keep its events running.
    EXPECT_TRUE(test::waitUntil([&] { return !rec.alerts.isEmpty(); }));
    // Called once the alert has come: it waits on this thread, and the server needs the thread to
    // answer.
    d.waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(d.allEqslRunning());
    EXPECT_EQ(rec.alerts.size(), 1);
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(rec.alerts.value(0).informative, "2 entries (2 added)");
}

TEST_F(Downloads, ClubLogZipCountsMembersAndRefusesBadArchives)
{
    QTemporaryDir outside;
    // The folder above the application folder, where "../evil.json" would land.
    const QString parent = QFileInfo(platform::getApplicationDirectory()).absolutePath();
    struct ZipCase {
        const char *name;
        QByteArray zip;
    };
    // Where a good clublog_users.json lies beside a bad entry, the whole archive must still be
    // refused, whichever of the two comes first. The link case stores the member as a link, and
    // the cut zip keeps the first 40 bytes.
    const QList<ZipCase> hostile = {
        {"dot-dot entry", test::makeZip({{"clublog_users.json", kJson}, {"../evil.json", "pwned"}})},
        {"dot-dot member", test::makeZip({{"../clublog_users.json", kJson}})},
        {"absolute entry", test::makeZip({{"clublog_users.json", kJson}, {outside.filePath("evil.json"), "pwned"}})},
        {"nested dot-dot", test::makeZip({{"a/../../evil.json", "pwned"}, {"clublog_users.json", kJson}})},
        {"backslash", test::makeZip({{"..\\evil.json", "pwned"}, {"clublog_users.json", kJson}})},
        {"link", test::makeZip({{"clublog_users.json", "/etc/passwd"}}, {"clublog_users.json"})},
        {"no member", test::makeZip({{"other.json", kJson}})},
        {"not json", clublogZip("this is no json")},
        {"json list", clublogZip("[1,2,3]")},
        {"cut zip", clublogZip(kJson).left(40)},
        {"not a zip", "PK but not really a zip file at all"},
    };
    for (const ZipCase &c : hostile) {
        SCOPED_TRACE(c.name);
        writeAll(appFile(UserListDownloads::kClublogJsonFile), kOld);
        server.answer(UserListDownloads::kClublogUsersPath, {200, c.zip});
        UserListDownloads d;
        const Alert a = d.loadClubJsonData();
        EXPECT_EQ(a.message, "Can't read Club Log users:");
        EXPECT_EQ(readAll(appFile(UserListDownloads::kClublogJsonFile)), kOld);
        // Looks in the places where an entry of these archives could have come out: above the
        // application folder, at the absolute path and in the folder itself.
        EXPECT_FALSE(QFile::exists(QDir(parent).filePath("evil.json")));
        EXPECT_FALSE(QFile::exists(outside.filePath("evil.json")));
        EXPECT_FALSE(QFile::exists(appFile("evil.json")));
        EXPECT_FALSE(QFile::exists(appFile("other.json")));
    }
    server.answer(UserListDownloads::kClublogUsersPath, {200, clublogZip(kJson)});
    UserListDownloads d;
    const Alert a = d.loadClubJsonData();
    EXPECT_EQ(a.style, Alert::Style::Informational);
    EXPECT_TRUE(a.informative.startsWith("2 entries from ")) << a.informative.toStdString();
    EXPECT_EQ(readAll(appFile(UserListDownloads::kClublogJsonFile)), kJson);
    EXPECT_TRUE(QFile::exists(appFile(UserListDownloads::kClublogZipFile)));
}

TEST(ZipMember, EntryNames)
{
    // A folder and a single dot are accepted; a leading slash, a drive, a backslash, a path that
    // climbs out with dot-dot and an empty name are refused.
    const struct {
        const char *name;
        bool safe;
    } cases[] = {{"clublog_users.json", true}, {"dir/file.json", true}, {"a/./b", true},  {"../x", false},
                 {"a/../../x", false},         {"/etc/passwd", false},  {"C:/x", false}, {"a\\b", false},
                 {"", false},                  {"..", false}};
    for (const auto &c : cases)
        EXPECT_EQ(downloads::isSafeZipEntryName(QString::fromUtf8(c.name)), c.safe) << c.name;
}

TEST_F(Downloads, FetchChecksStatusSizeTimeoutAndSignature)
{
    // /baddb has a sound header, /silent never answers, and /moved redirects without naming a
    // target.
    server.answer("/db", {200, sqliteFile(false)});
    server.answer("/baddb", {200, sqliteFile(true)});
    server.answer("/text", {200, "hello"});
    server.answer("/gz", {200, test::gzipData("some text")});
    server.answer("/big", {200, QByteArray(100000, 'x')});
    server.answer("/silent", {200, "", false, true});
    server.answer("/moved", {301, ""});
    // A status of 0 means that the case expects no particular status; it is not compared.
    struct FetchCase {
        const char *name;
        QString path;
        downloads::Expect expect;
        qint64 maxBytes;
        int timeoutMs;
        bool ok;
        int status;
    };
    using E = downloads::Expect;
    // 1 << 20 is 1 MiB, ample for the small bodies. /big sends 100000 bytes against a limit of
    // 1000, and /silent gets 300 ms in place of 5 s so that the test does not wait long.
    const FetchCase cases[] = {
        {"database", "/db", E::Sqlite, 1 << 20, 5000, true, 200},
        {"damaged database", "/baddb", E::Sqlite, 1 << 20, 5000, false, 200},
        {"text as database", "/text", E::Sqlite, 1 << 20, 5000, false, 200},
        {"gzip", "/gz", E::Gzip, 1 << 20, 5000, true, 200},
        {"text as gzip", "/text", E::Gzip, 1 << 20, 5000, false, 200},
        {"text as zip", "/text", E::Zip, 1 << 20, 5000, false, 200},
        {"too large", "/big", E::Any, 1000, 5000, false, 0},
        {"time-out", "/silent", E::Any, 1000, 300, false, 0},
        {"redirect without target", "/moved", E::Any, 1000, 5000, false, 301},
    };
    for (const FetchCase &c : cases) {
        SCOPED_TRACE(c.name);
        downloads::DownloadRequest req;
        req.url = QUrl(server.base() + c.path);
        req.expect = c.expect;
        req.maxBytes = c.maxBytes;
        req.timeoutMs = c.timeoutMs;
        const auto r = downloads::fetch(req);
        EXPECT_EQ(r.ok, c.ok) << r.error.toStdString();
        EXPECT_EQ(r.ok, r.error.isEmpty());
        if (c.status) {
            EXPECT_EQ(r.httpStatus, c.status);
        }
    }
}

TEST_F(Downloads, RedirectsByPlainHttpStayOnTheHostTheyBeganOn)
{
    // Another address of this machine stands for another host.
    test::TestHttpServer other(QHostAddress(QStringLiteral("127.0.0.2")));
    other.answer("/list", {200, "from elsewhere"});
    server.answer("/here", {200, "from here"});
    // The location is a full address on the same host and port, which may be followed although it
    // is plain HTTP.
    server.answer("/same", {302, "", false, false, (server.base() + "/here").toUtf8()});
    server.answer("/away", {302, "", false, false, (other.base() + "/list").toUtf8()});

    downloads::DownloadRequest req;
    req.url = QUrl(server.base() + "/same");
    const auto same = downloads::fetch(req);
    EXPECT_TRUE(same.ok) << same.error.toStdString();
    EXPECT_EQ(same.body, "from here");

    req.url = QUrl(server.base() + "/away");
    const auto away = downloads::fetch(req);
    EXPECT_FALSE(away.ok);
    EXPECT_TRUE(away.body.isEmpty());
    // Nothing reached the other server, so the redirect is refused before a request is sent, not
    // after the answer is read.
    EXPECT_EQ(other.requests(), 0);
}

TEST(Fetch, RefusesPlainHttpToOtherHostsAndMissingAddresses)
{
    // Four ways to be refused without any server: plain HTTP to a host other than this machine,
    // another scheme even to this machine, no address at all, and https without a host.
    for (const char *url : {"http://example.org/list.csv", "ftp://127.0.0.1/x", "", "https:///nohost"}) {
        downloads::DownloadRequest req;
        req.url = QUrl(QString::fromLatin1(url));
        const auto r = downloads::fetch(req);
        EXPECT_FALSE(r.ok) << url;
        EXPECT_TRUE(r.transportError);
    }
}

TEST_F(Downloads, ProgressIsReported)
{
    server.answer(UserListDownloads::kLotwPath, {200, kLotwCsv});
    Recorder rec;
    UserListDownloads d(&rec);
    d.menuLoadDataLotwUsers();
    EXPECT_TRUE(test::waitUntil([&] { return rec.alerts.size() == 1; }));
    d.waitForDone();
    EXPECT_GT(rec.progressCalls, 0);
    EXPECT_EQ(rec.alerts.value(0).message, "LoTW users loaded:");
}

// ---------------------------------------------------------------- country file and SCP

struct StatusRecorder : reference::ClublogDelegate {
    // Status and error texts are kept apart, each in the order they come, so value(0) is the first
    // one reported. There is no lock, unlike in the recorder for the background import further
    // down.
    QStringList status, errors;
    void clublogStatus(const QString &t) override { status << t; }
    void clublogError(const QString &t) override { errors << t; }
};

TEST_F(Downloads, CountryFileInstallsOnlyAfterAGoodDownload)
{
    // A recognisable key that is searched for in the error texts below.
    const QString key = "0123456789abcdef0123456789abcdef01234567";
    platform::CredentialStore::shared().writePassword(reference::ClublogDxStuff::kCredentialService,
                                                      reference::ClublogDxStuff::kCredentialAccount, key);
    platform::UserDefaults::standard().setString(reference::ClublogDxStuff::kCtyUrlKey, server.base() + "/cty.php");
    reference::placeCountryDatabase();
    const QString db = appFile(reference::kCountryDbName);
    const QByteArray shipped = readAll(db);
    ASSERT_FALSE(shipped.isEmpty());

    reftest::ClublogXml full = reftest::countryFixture();
    // Brings the fixture to the counts of the installed data, for a file holding less than half of
    // either is refused.
    reftest::padToInstalled(full);
    const QByteArray good = reftest::gzip(full.xml());
    // Well-formed data with one entity, one prefix and a date far ahead, so that a date taken from
    // a refused file would be seen later.
    reftest::ClublogXml one;
    one.entity(230, "FEDERAL REPUBLIC OF GERMANY", "DL", 14, "EU", 51.0, 10.0);
    one.prefix("DL", 230, 14, "EU", 51.0, 10.0);
    one.date = QStringLiteral("2099-01-01T00:00:00+00:00");
    // A case without shown asks only for a failure and some error text. A plain-text answer is
    // passed on in its own words, even with status 403; a gzipped or empty one gives way to the
    // HTTP status.
    const struct {
        const char *name;
        test::CannedAnswer answer;
        const char *shown = nullptr;  // the server's words, shown as they came
    } bad[] = {
        {"403", {403, "Invalid API key for user 'x'"}, "Can't load Club Log data: Invalid API key for user 'x'"},
        {"403 gzip", {403, reftest::gzip("Invalid API key")}, "Can't load Club Log data: HTTP Error: 403"},
        {"503 empty", {503, ""}, "Can't load Club Log data: HTTP Error: 503"},
        {"truncated", {200, good, true}},
        {"plain text", {200, "Invalid API key"}, "Can't load Club Log data: Invalid API key"},
        {"gzip of no xml", {200, reftest::gzip("not xml at all")}},
        {"no entities", {200, reftest::gzip("<clublog><entities/><prefixes/></clublog>")}},
        // Well formed, but a sliver of the installed data: kept, and so is its date.
        {"one entity", {200, reftest::gzip(one.xml())}},
    };
    for (const auto &b : bad) {
        SCOPED_TRACE(b.name);
        server.answer("/cty.php", b.answer);
        StatusRecorder rec;
        UserListDownloads d;
        const auto r = d.loadClubLogdDxccData(&rec);
        EXPECT_FALSE(r.ok);
        ASSERT_FALSE(rec.errors.isEmpty());
        // Searches both what the delegate was told and what the call returned: neither may show
        // the key.
        for (const QString &e : rec.errors + QStringList{r.error})
            EXPECT_FALSE(e.contains(key)) << e.toStdString();
        if (b.shown) {
            EXPECT_EQ(rec.errors.value(0), QString::fromUtf8(b.shown));
        }
        EXPECT_EQ(readAll(db), shipped);
    }
    {
        // The loop above asks only that this file be refused; here the reason is checked too, and
        // that the delegate got the same text as the caller.
        server.answer("/cty.php", {200, reftest::gzip(one.xml())});
        StatusRecorder rec;
        UserListDownloads d;
        const auto r = d.loadClubLogdDxccData(&rec);
        EXPECT_TRUE(r.error.contains(QLatin1String("holds 1 entities and 1 prefixes, fewer than half of the")))
            << r.error.toStdString();
        EXPECT_EQ(rec.errors.value(0), r.error);
    }
    // Either list cut below half is enough to refuse the file, whatever the other holds.
    {
        reftest::ClublogXml fewPrefixes = full, fewEntities = full;
        // One below half: of 10 prefixes 10 / 2 - 1 = 4 would be kept. The other list stays whole,
        // so the refusal can come only from the list that was cut.
        fewPrefixes.prefixes = full.prefixes.mid(0, full.prefixes.size() / 2 - 1);
        fewEntities.entities = full.entities.mid(0, full.entities.size() / 2 - 1);
        for (const reftest::ClublogXml *cut : {&fewPrefixes, &fewEntities}) {
            SCOPED_TRACE(cut == &fewPrefixes ? "few prefixes" : "few entities");
            server.answer("/cty.php", {200, reftest::gzip(cut->xml())});
            StatusRecorder rec;
            UserListDownloads d;
            const auto r = d.loadClubLogdDxccData(&rec);
            EXPECT_FALSE(r.ok);
            const QString counts = QStringLiteral("holds %1 entities and %2 prefixes, fewer than half of the %3 "
                                                  "entities and %4 prefixes installed")
                                       .arg(cut->entities.size())
                                       .arg(cut->prefixes.size())
                                       .arg(full.entities.size())
                                       .arg(full.prefixes.size());
            EXPECT_TRUE(r.error.contains(counts)) << r.error.toStdString();
            EXPECT_EQ(rec.errors.value(0), r.error);
            EXPECT_EQ(readAll(db), shipped);
        }
    }
    EXPECT_TRUE(reference::ClublogDxStuff().getLastUpdateTime().startsWith(QLatin1String("20")));
    // The shipped date starts with 20 as well, so both checks are needed to show that 2099 was not
    // taken over.
    EXPECT_FALSE(reference::ClublogDxStuff().getLastUpdateTime().startsWith(QLatin1String("2099")));
    server.answer("/cty.php", {200, good});
    StatusRecorder rec;
    UserListDownloads d;
    const auto r = d.loadClubLogdDxccData(&rec);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_NE(readAll(db), shipped);
    EXPECT_EQ(rec.status.value(0), "Loading xml data...");
    reference::DXCCModel m;
    EXPECT_EQ(m.getDXCC("SV5ABC").adif, 45);
    reftest::clearAppFolder();
}

TEST_F(Downloads, ATrickleOfOneByteASecondEndsEveryDownloadByItsDeadline)
{
    // Each byte would restart a transfer time-out; the deadline holds for the whole answer.
    platform::UserDefaults::standard().setInteger(QStringLiteral("DownloadDeadlineSeconds"), 2);
    const QString key = "0123456789abcdef0123456789abcdef01234567";
    platform::CredentialStore::shared().writePassword(reference::ClublogDxStuff::kCredentialService,
                                                      reference::ClublogDxStuff::kCredentialAccount, key);
    platform::UserDefaults::standard().setString(reference::ClublogDxStuff::kCtyUrlKey, server.base() + "/cty.php");
    const struct {
        const char *what;
        QString path, file;
        std::function<QString(UserListDownloads &)> run;  // the text the user is shown
    } cases[] = {
        {"lotw", UserListDownloads::kLotwPath, UserListDownloads::kLotwFile,
         [](UserListDownloads &d) { return d.loadLoTW().informative; }},
        {"eqsl-ag", UserListDownloads::kEqslAgPath, UserListDownloads::kEqslFile,
         [](UserListDownloads &d) { return d.loadEqslUsers().informative; }},
        {"eqsl-all", UserListDownloads::kEqslAllPath, UserListDownloads::kEqslAllFile,
         [](UserListDownloads &d) { return d.loadAllEqslUsers().informative; }},
        {"clublog", UserListDownloads::kClublogUsersPath, UserListDownloads::kClublogJsonFile,
         [](UserListDownloads &d) { return d.loadClubJsonData().informative; }},
        {"country file", QStringLiteral("/cty.php"), reference::kCountryDbName,
         [](UserListDownloads &d) {
             StatusRecorder rec;
             return d.loadClubLogdDxccData(&rec).error;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The country import measures a new file against the installed database, so a real one
        // goes here, not the old text.
        if (c.file == reference::kCountryDbName)
            reference::placeCountryDatabase();
        else
            writeAll(appFile(c.file), kOld);
        const QByteArray before = readAll(appFile(c.file));
        // 40 bytes, one every 1000 ms, would take about 40 s. The deadline is 2 s; the 20 s
        // allowed below leave room for a slow machine and still lie well under the full time.
        server.answer(c.path, {200, QByteArray(40, 'x'), false, false, {}, {}, false, 1000});
        UserListDownloads d;
        QElapsedTimer took;
        took.start();
        const QString told = c.run(d);
        EXPECT_LT(took.elapsed(), 20000);
        EXPECT_TRUE(told.contains(QLatin1String("did not send its whole answer within 2 s"))) << told.toStdString();
        EXPECT_EQ(readAll(appFile(c.file)), before);
    }
    // The setting outlasts this test and would cut off slower downloads in later ones.
    platform::UserDefaults::standard().removeObject(QStringLiteral("DownloadDeadlineSeconds"));
    reftest::clearAppFolder();
}

TEST_F(Downloads, CountryFileNeedsAKey)
{
    // The credential store is shared, so a key left by another test has to go first.
    platform::CredentialStore::shared().deletePassword(reference::ClublogDxStuff::kCredentialService,
                                                       reference::ClublogDxStuff::kCredentialAccount);
    StatusRecorder rec;
    UserListDownloads d;
    EXPECT_FALSE(d.loadClubLogdDxccData(&rec).ok);
    EXPECT_EQ(rec.errors.value(0), "No Club Log API key is set.");
    EXPECT_EQ(server.requests(), 0);
}

// "Download all data" with nothing reachable (or some lists only): the four
// run at once and each says how it went, as its own menu item does; the
// country import's error goes to the window's own alert.
TEST_F(Downloads, AllDataSaysEachDownloadOnItsOwn)
{
    // The import runs alongside the other downloads, so its reports may come from another thread;
    // hence the lock around both lists, taken again by the test when it reads them.
    struct CountryReports : reference::ClublogDelegate {
        std::mutex lock;
        QStringList status, alerted;
        void clublogStatus(const QString &t) override { std::lock_guard g(lock); status << t; }
        void clublogError(const QString &t) override { std::lock_guard g(lock); alerted << t; }
    };
    // Without a key the country import would stop before its request, and would report that in
    // place of the server's 404.
    platform::CredentialStore::shared().writePassword(reference::ClublogDxStuff::kCredentialService,
                                                      reference::ClublogDxStuff::kCredentialAccount, "key");
    platform::UserDefaults::standard().setString(reference::ClublogDxStuff::kCtyUrlKey, server.base() + "/cty.php");
    // In the second round one list succeeds, to show that a failure elsewhere does not hold it
    // back.
    for (const bool lotwAnswers : {false, true}) {
        SCOPED_TRACE(lotwAnswers ? "LoTW answers" : "nothing answers");
        server.answer(UserListDownloads::kLotwPath, lotwAnswers ? test::CannedAnswer{200, kLotwCsv} : test::CannedAnswer{404, {}});
        for (const QString &path : {UserListDownloads::kEqslAgPath, UserListDownloads::kClublogUsersPath, QStringLiteral("/cty.php")})
            server.answer(path, {404, {}});
        Recorder rec;
        CountryReports country;
        UserListDownloads d(&rec);
        d.menuLoadAllData(&country);
        // Three alerts, one for each list; the country file, the fourth download, speaks through
        // the delegate. waitForDone() then covers the one that may still be running.
        EXPECT_TRUE(test::waitUntil([&] { return rec.alerts.size() >= 3; }));
        d.waitForDone();
        QCoreApplication::processEvents();
        QStringList said;
        for (const Alert &a : rec.alerts)
            said << a.message;
        QStringList expected{"Can't read Club Log users:", "Can't read eQSL user list:",
                             lotwAnswers ? "LoTW users loaded:" : "Can't read LoTW users:"};
        // The downloads finish in no fixed order, so both lists are sorted before they are
        // compared.
        said.sort();
        expected.sort();
        EXPECT_EQ(said, expected);
        std::lock_guard g(country.lock);
        EXPECT_EQ(country.alerted.size(), 1);
    }
    platform::CredentialStore::shared().deletePassword(reference::ClublogDxStuff::kCredentialService,
                                                       reference::ClublogDxStuff::kCredentialAccount);
}

// Two loads started together (a file chosen twice, the menu clicked again)
// each replace the whole list in turn: the list left is one of the two,
// whole, and each says how many it loaded.
TEST_F(Downloads, TwoScpLoadsAtOnceLeaveOneWholeList)
{
    reference::placeScpDatabase();
    QTemporaryDir dir;
    // Writes n different calls: the prefix and a running number, DL0 to DL29999 in the first list.
    const auto writeList = [&](const QString &name, int n, const char *prefix) {
        QByteArray text;
        for (int i = 0; i < n; ++i)
            text += QByteArray(prefix) + QByteArray::number(i) + "\n";
        writeAll(dir.filePath(name), text);
        return dir.filePath(name);
    };
    // The lists differ in length and prefix and share no call, so a mixture of the two shows in
    // the counts below.
    const QString a = writeList("a.txt", 30000, "DL");
    const QString b = writeList("b.txt", 20000, "WA");
    Recorder rec;
    UserListDownloads d(&rec);
    // Which load ends last may change from run to run; three rounds give a clash more chances to
    // show.
    for (int round = 0; round < 3; ++round) {
        rec.alerts.clear();
        d.menuLoadDataSCP_Custom(a);
        d.menuLoadDataSCP_Custom(b);
        EXPECT_TRUE(test::waitUntil([&] { return rec.alerts.size() == 2; }));
        d.waitForDone();
        QStringList said;
        for (const Alert &al : rec.alerts)
            said << al.informative;
        said.sort();
        EXPECT_EQ(said, QStringList({"20000 callsigns loaded", "30000 callsigns loaded"})) << round;
        sqlite3 *db = nullptr;
        sqlite3_open_v2(appFile(reference::kScpDbName).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        // -1 stays if the database cannot be queried, and fits neither of the accepted results.
        qint64 dl = -1, w = -1;
        // LIKE gives 1 or 0 for a row, so each SUM counts the calls of one list.
        if (sqlite3_prepare_v2(db, "SELECT SUM(callsign LIKE 'DL%'), SUM(callsign LIKE 'WA%') FROM data", -1, &st,
                               nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW) {
            dl = sqlite3_column_int64(st, 0);
            w = sqlite3_column_int64(st, 1);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        // Either list may win, but the other must be gone completely: 30000 and 0, or 0 and 20000.
        EXPECT_TRUE((dl == 30000 && w == 0) || (dl == 0 && w == 20000)) << round << ": " << dl << " DL, " << w << " W";
    }
}

TEST_F(Downloads, ScpListsReplaceTheDatabaseOnlyWhenGood)
{
    platform::UserDefaults::standard().setString(reference::ClublogDxStuff::kScpUrlKey, server.base() + "/scp.gz");
    reference::placeScpDatabase();
    // Opens the file anew for each count, so it sees a replaced database and holds none open while
    // the next load runs; -1 says that it could not be queried.
    auto count = [] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(appFile(reference::kScpDbName).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        qint64 n = -1;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM data", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    };
    server.answer("/scp.gz", {200, test::gzipData("DL1ABC\r\nW1AW\r\nK1ABC")});
    UserListDownloads d;
    Alert a = d.loadClubScpData();
    EXPECT_EQ(a.message, "Loading SCP data:");
    EXPECT_EQ(a.informative, "3 callsigns loaded");
    EXPECT_EQ(count(), 3);

    // An error status, a list that is not gzipped and a gzip transfer that breaks off all give the
    // same fixed text, and the 3 calls stay.
    for (const test::CannedAnswer &bad : {test::CannedAnswer{404, ""}, test::CannedAnswer{200, "DL1ABC\r\nW1AW"},
                                          test::CannedAnswer{200, test::gzipData("DL1ABC\r\nW1AW\r\nK1ABC"), true}}) {
        server.answer("/scp.gz", bad);
        EXPECT_EQ(d.loadClubScpData().informative, "Can't read SCP data!");
        EXPECT_EQ(count(), 3);
    }

    // This list comes unpacked, and its comment line is not counted: 4 calls.
    server.answer(UserListDownloads::kMasterScpPath, {200, "# comment\nDL1ABC\nW1AW\nK1ABC\nG4ABC\n"});
    a = d.loadMasterScp();
    EXPECT_EQ(a.informative, "4 callsigns loaded");
    EXPECT_EQ(count(), 4);
    // Unlike the gzipped list, this one tells the HTTP status in its alert.
    server.answer(UserListDownloads::kMasterScpPath, {500, ""});
    a = d.loadMasterScp();
    EXPECT_EQ(a.message, "Can't read SCP data:");
    EXPECT_EQ(a.informative, "HTTP Error: 500");
    EXPECT_EQ(count(), 4);
}
