// The call-history database download against a server on 127.0.0.1: a sound
// database replaces the old file; an error page, a truncated or endless
// stream or anything that is no database leaves the old file as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <sqlite3.h>

#include "TestHttpServer.h"
#include "app/downloads/CheatDbDownload.h"
#include "app/downloads/ui/Win_LoadCheatDb_Controller.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

using namespace tvk;
using downloads::CheatDbDownload;

namespace {

// The text is no SQLite file, so a target that still holds these bytes proves that nothing was
// installed over it.
const QByteArray kCheatOld = "OLD CALL HISTORY";

// A file that cannot be opened gives the same empty array as an empty file; compared with the old
// text or a database, both count as a failure.
QByteArray cheatFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small call-history database: its bytes.
QByteArray cheatDbBytes()
{
    // The folder and the file in it go when the function returns, so the bytes are copied out
    // first.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.db"));
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE w(entry TEXT, value TEXT); CREATE TABLE dl(entry TEXT, value TEXT);"
                 "INSERT INTO w VALUES('K1ABC','NY'),('W1AW','CT'); INSERT INTO dl VALUES('DL1ABC','B36 #club');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return cheatFileBytes(path);
}

// Packs the data as a zlib stream, which has another header than gzip, so the download has to
// accept both.
QByteArray zlibOf(const QByteArray &data)
{
    // n goes in as the room available, compressBound's worst case, and comes back as the size
    // written; without the resize below the stream would drag a tail of zeros.
    uLongf n = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(n), '\0');
    compress(reinterpret_cast<Bytef *>(out.data()), &n, reinterpret_cast<const Bytef *>(data.constData()),
             uLong(data.size()));
    out.resize(qsizetype(n));
    return out;
}

void shootCheatWindow(QWidget &w, const QString &name)
{
    const QString folder = qEnvironmentVariable("TAVRIKON_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // Runs the event loop for 200 ms so that pending paints are done before the grab.
    QTest::qWait(200);
    w.grab().save(QDir(folder).filePath(name));
}

// Each test gets its own server and temporary folder, with the old text already at the target
// path. The host setting is shared by the whole process, so TearDown removes it, even after a
// failed ASSERT in the test.
class CheatDbDownloads : public ::testing::Test {
protected:
    void SetUp() override
    {
        target = dir.filePath(QStringLiteral("Cheat.db"));
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kCheatOld);
    }
    void TearDown() override { platform::UserDefaults::standard().removeObject(CheatDbDownload::kHostKey); }
    QUrl url(const char *path) const { return QUrl(server.base() + QLatin1String(path)); }

    test::TestHttpServer server;
    QTemporaryDir dir;
    QString target;
};

} // namespace

TEST_F(CheatDbDownloads, OnlyASoundDatabaseReplacesTheOldFile)
{
    const QByteArray db = cheatDbBytes();
    // Stops here if the database could not be built; the cases below would otherwise compare empty
    // bytes.
    ASSERT_TRUE(db.startsWith("SQLite format 3"));
    const QByteArray gz = test::gzipData(db);
    QByteArray damagedDb = db;
    // Starts behind the 100-byte SQLite header, so the file still looks like a database from its
    // start; the damage shows only when its pages are read.
    for (qsizetype i = 100; i < damagedDb.size(); i += 5)
        damagedDb[i] = char(0x5A);
    struct Case {
        const char *name;
        test::CannedAnswer answer;
        bool installed;
        int status;
    } cases[] = {
        {"a gzip body", {200, gz}, true, 200},
        {"a zlib body", {200, zlibOf(db)}, true, 200},
        {"a gzip body the network layer decodes", {200, gz, false, false, {}, "gzip"}, true, 200},
        {"no announced length", {200, gz, false, false, {}, {}, true}, true, 200},
        {"404 with an HTML page", {404, "<html><body>Not Found</body></html>"}, false, 404},
        {"an HTML page with status 200", {200, "<!DOCTYPE html><html>maintenance</html>"}, false, 200},
        {"a gzip body that is no database", {200, test::gzipData("just some text, not SQLite")}, false, 200},
        {"a truncated gzip stream", {200, gz.left(gz.size() / 2)}, false, 200},
        {"a transfer that breaks off", {200, gz, true}, false, 200},
        {"a damaged database", {200, test::gzipData(damagedDb)}, false, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have put the database here, so the old text is written afresh; a
        // target that has vanished fails the remove.
        ASSERT_TRUE(QFile::remove(target));
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kCheatOld);
        f.close();
        server.answer(QStringLiteral("/files/Cheat.db.gz"), c.answer);
        // Stays 0 if the responded callback is never called, which no case expects.
        int told = 0;
        downloads::CheatDbProgress report;
        report.responded = [&](int status, qint64) { told = status; };
        const downloads::CheatDbOutcome r = downloads::downloadCheatDb(url("/files/Cheat.db.gz"), target, report);
        EXPECT_EQ(r.installed, c.installed) << qPrintable(r.error);
        EXPECT_EQ(r.installed, r.error.isEmpty());
        EXPECT_EQ(r.httpStatus, c.status);
        EXPECT_EQ(told, c.status);
        EXPECT_EQ(cheatFileBytes(target), c.installed ? db : kCheatOld);
        // Nothing is left beside the file.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Cheat.db")});
    }
}

TEST_F(CheatDbDownloads, InflatedSizeIsCapped)
{
    // A database padded with zeros packs small and unpacks large.
    QByteArray big = cheatDbBytes();
    // 3 MiB of zeros lift the unpacked size above the 1 MiB cap used first and leave it below the
    // 8 MiB cap used later.
    big.append(QByteArray(3 * 1024 * 1024, '\0'));
    const QByteArray gz = test::gzipData(big);
    // The packed size is far below the cap, so the refusal that follows can come only from
    // counting the unpacked bytes.
    EXPECT_LT(gz.size(), 64 * 1024);
    const QString refused = downloads::installCheatDb(gz, target, 1024 * 1024);
    EXPECT_TRUE(refused.contains(QStringLiteral("larger than 1 MB"))) << qPrintable(refused);
    EXPECT_EQ(cheatFileBytes(target), kCheatOld);
    // The same stream under a cap it fits is unpacked whole (then refused only as a database check would).
    QString error;
    const auto whole = downloads::inflateCheatDb(gz, 8 * 1024 * 1024, &error);
    ASSERT_TRUE(whole.has_value()) << qPrintable(error);
    EXPECT_EQ(whole->size(), big.size());
}

TEST_F(CheatDbDownloads, WindowFollowsTheDownloadAndClosesThreeSecondsAfterFinished)
{
    const QByteArray db = cheatDbBytes();
    // The window is given only the target path; the host reaches it through this setting, which
    // must be there before the download starts.
    platform::UserDefaults::standard().setString(CheatDbDownload::kHostKey, server.base());
    struct Case {
        const char *name;
        bool announced;
    } cases[] = {{"announced length", true}, {"no announced length", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::CannedAnswer a{200, test::gzipData(db)};
        a.noLength = !c.announced;
        server.answer(QStringLiteral("/files/Cheat.db.gz"), a);
        auto *w = new downloads::Win_LoadCheatDb_Controller(target);
        w->setAttribute(Qt::WA_DeleteOnClose);
        // The window deletes itself on closing, so the test never deletes it; this pointer turns
        // null at that moment and shows that it closed.
        const QPointer<downloads::Win_LoadCheatDb_Controller> alive(w);
        QList<int> barBeforeEnd;
        bool ended = false;
        // The window must show "Finished" before it sets the bar to 100. In the other order that
        // 100 would be recorded here, and the round without a length would count as moved.
        QObject::connect(w->progBar, &QProgressBar::valueChanged, w, [&](int v) {
            if (w->labelInfo->text() != QLatin1String("Finished"))
                barBeforeEnd << v;
        });
        QElapsedTimer sinceFinished;
        // Connected before show(), so the end cannot be missed; the timer measures from here to
        // the closing.
        QObject::connect(w, &downloads::Win_LoadCheatDb_Controller::downloadEnded, w, [&] {
            ended = true;
            sinceFinished.start();
        });
        w->show();
        // Checked before the test waits for anything, so the text must be there as soon as show()
        // returns.
        EXPECT_EQ(w->labelInfo->text(), QStringLiteral("Connecting ..."));
        ASSERT_TRUE(test::waitUntil([&] { return ended; }));
        EXPECT_EQ(w->labelInfo->text(), QStringLiteral("Finished"));
        EXPECT_EQ(w->progBar->value(), 100);
        EXPECT_EQ(cheatFileBytes(target), db);
        if (c.announced)
            shootCheatWindow(*w, QStringLiteral("cheat-db-finished.png"));
        // With a known length the bar moves before the end; without one it stays at 0.
        const bool moved = std::any_of(barBeforeEnd.begin(), barBeforeEnd.end(), [](int v) { return v > 0; });
        EXPECT_EQ(moved, c.announced) << barBeforeEnd.size();
        // With the screenshot's 200 ms wait this comes to about 2.7 s after the end, still short
        // of three seconds.
        QTest::qWait(2500);
        EXPECT_TRUE(alive) << "closed too early";
        ASSERT_TRUE(test::waitUntil([&] { return alive.isNull(); }));
        EXPECT_GE(sinceFinished.elapsed(), 2900);
    }
}

TEST_F(CheatDbDownloads, WindowSaysWhyNothingWasInstalled)
{
    // No host set: nothing is fetched.
    platform::UserDefaults::standard().setString(CheatDbDownload::kHostKey, QString());
    {
        downloads::Win_LoadCheatDb_Controller w(target);
        w.show();
        EXPECT_TRUE(w.labelInfo->text().startsWith(QStringLiteral("No download host is set")));
        EXPECT_FALSE(w.isRunning());
    }
    EXPECT_EQ(server.requests(), 0);

    platform::UserDefaults::standard().setString(CheatDbDownload::kHostKey, server.base());
    struct Case {
        const char *name;
        test::CannedAnswer answer;
        QString label;
    } cases[] = {
        {"404 page", {404, "<html>gone</html>"}, QStringLiteral("HTTP error 404")},
        {"not a database", {200, test::gzipData("plain text")}, QStringLiteral("The server sent no database.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.answer(QStringLiteral("/files/Cheat.db.gz"), c.answer);
        downloads::Win_LoadCheatDb_Controller w(target);
        QSignalSpy ended(&w, &downloads::Win_LoadCheatDb_Controller::downloadEnded);
        w.show();
        ASSERT_TRUE(test::waitUntil([&] { return ended.size() == 1; }));
        EXPECT_FALSE(ended.first().first().toBool());
        EXPECT_EQ(w.labelInfo->text(), c.label);
        EXPECT_TRUE(w.isVisible());  // stays open with the reason
        shootCheatWindow(w, QStringLiteral("cheat-db-refused-%1.png").arg(&c - cases));
        EXPECT_EQ(cheatFileBytes(target), kCheatOld);
    }
}
