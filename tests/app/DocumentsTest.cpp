// Documents handed to the program, the logbook switch, the new logbook and
// the hand-over from a second start.
#include "AppFakes.h"

#include "app/Documents.h"
#include "app/SingleInstance.h"
#include "app/ui/MainWindow.h"
#include "logbook/LogbookFile.h"
#include "logbook/SqliteDb.h"
#include "platform/NotificationCenter.h"
#include "platform/AppFolder.h"
#include "platform/UserDefaults.h"
#include "support/PrivateSessionBus.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

using namespace tvk;
using app::AppDelegate;
using platform::NotificationCenter;
using platform::UserDefaults;
using test::journal;

namespace {

// What the window tells, without the start's country-data alert: it comes
// from a job a moment after the start, whenever that is on a busy machine.
QStringList told()
{
    QStringList lines = journal();
    lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("alert ")); });
    return lines;
}

class DocumentsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::clearDefaults();
        journal().clear();
        ASSERT_TRUE(dir.isValid());
        for (const QString &n : {notif::NewLogfileIsInUse, notif::MinorPrefsHaveChanged, notif::ClublogPrefsChanged,
                                 notif::NetatmoAuthReceived})
            NotificationCenter::defaultCenter().addObserver(&owner, n, [this, n](const QVariant &v) {
                posted << n;
                lastObject = v;
            });
    }
    void TearDown() override
    {
        delegate.reset();
        test::clearDefaults();
    }
    AppDelegate &launch()
    {
        delegate = std::make_unique<AppDelegate>();
        test::quietDelegate(*delegate);
        EXPECT_TRUE(delegate->applicationWillFinishLaunching());
        posted.clear();
        return *delegate;
    }
    QString logbook(const QString &name)
    {
        const QString path = dir.filePath(name);
        QString error;
        EXPECT_TRUE(logbook::LogbookFile::createNewLogbook(path, &error)) << error.toStdString();
        return path;
    }
    QString inUse() const { return UserDefaults::standard().stringForKey(app::kLogFileKey); }

    QTemporaryDir dir;
    std::unique_ptr<AppDelegate> delegate;
    QObject owner;
    QStringList posted;
    QVariant lastObject;
};

const QStringList kSwitchNotifications = {"NewLogfileIsInUse", "MinorPrefsHaveChanged", "ClublogPrefsChanged"};

} // namespace

TEST(DocumentKind, ByExactExtension)
{
    const struct {
        const char *path;
        app::DocumentKind kind;
    } cases[] = {
        {"/a/b/log.tavl", app::DocumentKind::Logbook},   {"/a/b/contest.vexl", app::DocumentKind::ContestLog},
        {"/a/b/LOG.TAVL", app::DocumentKind::Other},     {"/a/b/log.Vexl", app::DocumentKind::Other},
        {"/a/b/log.tavl.bak", app::DocumentKind::Other}, {"/a/b/tavl", app::DocumentKind::Other},
    };
    for (const auto &c : cases)
        EXPECT_EQ(app::documentKind(c.path), c.kind) << c.path;
}

TEST(FirstAuth, QueryItemsBecomeAMap)
{
    const struct {
        const char *url;
        QVariantMap items;
    } cases[] = {
        {"tavrikon://netatmo/firstauth?code=abc&state=xyz", {{"code", "abc"}, {"state", "xyz"}}},
        {"tavrikon://netatmo/firstauth?code=1&code=2", {{"code", "2"}}},
        {"tavrikon://netatmo/firstauth?code=1&code", {}},
        {"tavrikon://netatmo/firstauth?msg=a%20b%26c", {{"msg", "a b&c"}}},
    };
    for (const auto &c : cases) {
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_TRUE(app::isFirstAuthUrl(url));
        EXPECT_EQ(app::firstAuthItems(url), c.items) << c.url;
    }
    for (const char *other : {"tavrikon://netatmo/other?code=1", "https://example.org/netatmo/firstauth?code=1",
                              "tavrikon://example.org/firstauth?code=1", "file:///tmp/firstauth"})
        EXPECT_FALSE(app::isFirstAuthUrl(QUrl(QString::fromLatin1(other)))) << other;
}

TEST(Arguments, PathsAndUrlsAreTold)
{
    const auto h = app::classifyArguments({"log.tavl", "/abs/c.vexl", "file:///x/y.tavl", "tavrikon://netatmo/firstauth?code=1"},
                                          "/work/dir");
    EXPECT_EQ(h.files, (QStringList{"/work/dir/log.tavl", "/abs/c.vexl"}));
    // A file manager hands chosen files over as "file:" URLs: they stay a URL list.
    ASSERT_EQ(h.urls.size(), 2);
    EXPECT_EQ(app::documentPathOfUrl(h.urls.at(0)), "/x/y.tavl");
    EXPECT_EQ(h.urls.at(1).scheme(), "tavrikon");
}

TEST_F(DocumentsFixture, ALogbookGivenAsArgumentBecomesTheOneInUse)
{
    const QString first = logbook("first.tavl");
    const QString second = logbook("second.tavl");
    AppDelegate &d = launch();
    d.openDocuments({first}, dir.path());
    // Checked in a job: the switch follows on the main thread.
    ASSERT_TRUE(test::waitUntil([&] { return inUse() == first; }));
    EXPECT_FALSE(UserDefaults::standard().boolForKey(app::kUseSyncedKey));
    EXPECT_EQ(posted, kSwitchNotifications);
    // Named once the file's opening is done.
    EXPECT_TRUE(test::waitUntil([&] { return d.mainWindow()->currentLogbookText().contains(first); }, 10000))
        << d.mainWindow()->currentLogbookText().toStdString();

    // The logbook being left goes to the front of the recent list.
    posted.clear();
    EXPECT_TRUE(d.openFile(second));
    ASSERT_TRUE(test::waitUntil([&] { return inUse() == second; }));
    // The start had no logbook yet, so the first one given is the only one left.
    EXPECT_EQ(UserDefaults::standard().stringArrayForKey(app::kRecentFilesKey), QStringList{first});
    EXPECT_EQ(posted, kSwitchNotifications);
}

// An operator offline for a weekend has a few hundred QSOs waiting for
// Club Log in the logbook: it still opens from the menu, queue and all.
TEST_F(DocumentsFixture, ALogbookWithManyQsosWaitingForClubLogOpens)
{
    const QString waiting = logbook("waiting.tavl");
    {
        logbook::sql::Connection db;
        ASSERT_TRUE(db.open(waiting, logbook::sql::Connection::Mode::ReadWrite));
        QString queue;
        for (int i = 0; i < 1000; ++i)
            queue += QStringLiteral("<CALL:6>DL%1 <QSO_DATE:8>20261227 <TIME_ON:4>1200 <BAND:3>20m <MODE:2>CW "
                                    "<RST_SENT:3>599 <RST_RCVD:3>599 <FREQ:6>14.025 <OPERATOR:5>W3TKV <EOR>\n")
                         .arg(1000 + i, 4, 10, QLatin1Char('0'));
        ASSERT_GT(queue.size(), 64 * 1024);
        ASSERT_TRUE(db.exec("INSERT INTO prefs (entry, value) VALUES ('dataforclublog', ?)", {queue}));
    }
    AppDelegate &d = launch();
    EXPECT_TRUE(d.openFile(waiting));
    ASSERT_TRUE(test::waitUntil([&] { return inUse() == waiting; }));
    EXPECT_EQ(posted, kSwitchNotifications);
}

TEST_F(DocumentsFixture, AFileThatIsNoLogbookChangesNothing)
{
    const QString good = logbook("good.tavl");
    QFile bad(dir.filePath("bad.tavl"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("SQLite format 3 but not really");
    bad.close();
    QFile::copy(good, dir.filePath("upper.TAVL"));
    AppDelegate &d = launch();
    ASSERT_TRUE(d.openFile(good));
    ASSERT_TRUE(test::waitUntil([&] { return inUse() == good; }));
    posted.clear();
    journal().clear();
    // The start's own alerts (the country data's age, shown a moment after
    // the start) may come first; the refusal is the one warning.
    const auto warnings = [] {
        return journal().filter(QRegularExpression(QStringLiteral("^(warning|critical) ")));
    };
    // Taken for checking; the check refuses it.
    EXPECT_TRUE(d.openFile(bad.fileName()));
    ASSERT_TRUE(test::waitUntil([&] { return !warnings().isEmpty(); })) << journal().join(" / ").toStdString();
    ASSERT_EQ(warnings().size(), 1) << journal().join(" / ").toStdString();
    EXPECT_TRUE(warnings().first().startsWith("warning Not a Tavrik file!")) << journal().join(" / ").toStdString();
    EXPECT_FALSE(d.openFile(dir.filePath("upper.TAVL")));
    // One that is not there is refused at once.
    journal().clear();
    EXPECT_FALSE(d.openFile(dir.filePath("missing.tavl")));
    ASSERT_EQ(warnings().size(), 1) << journal().join(" / ").toStdString();
    EXPECT_TRUE(warnings().first().startsWith("warning Not a Tavrik file!"));
    EXPECT_EQ(inUse(), good);
    EXPECT_TRUE(posted.isEmpty());
}

// The alert of a refused file is a sheet on the logging window: a click on
// the window cannot put it behind and leave it open there.
TEST_F(DocumentsFixture, TheRefusalIsASheetOnTheLoggingWindow)
{
    delegate = std::make_unique<AppDelegate>();
    const auto alert = delegate->warning;
    test::quietDelegate(*delegate);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    app::MainWindow *main = delegate->mainWindow();
    main->show();
    alert("Not a Tavrik file!", "file:///tmp/x.adi");
    QMessageBox *box = nullptr;
    for (QMessageBox *b : main->findChildren<QMessageBox *>())
        if (b->text() == "Not a Tavrik file!")
            box = b;
    ASSERT_NE(box, nullptr) << "the alert is not the logging window's";
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->informativeText(), "file:///tmp/x.adi");
    box->close();
}

// A logbook handed over that carries SQL of its maker is refused once, with
// the reason; the logbook in use stays.
TEST_F(DocumentsFixture, AHandedOverLogbookWithATriggerIsRefusedWithTheReason)
{
    const QString good = logbook("good.tavl");
    const QString crafted = logbook("crafted.tavl");
    logbook::sql::Connection db;
    ASSERT_TRUE(db.open(crafted, logbook::sql::Connection::Mode::ReadWrite));
    ASSERT_TRUE(db.exec("CREATE TRIGGER wipe AFTER INSERT ON logbook BEGIN DELETE FROM logbook; END;"));
    db.close();
    AppDelegate &d = launch();
    d.openDocuments({good}, dir.path());
    ASSERT_TRUE(test::waitUntil([&] { return inUse() == good; }));
    posted.clear();
    journal().clear();
    d.openDocuments({crafted}, dir.path());
    ASSERT_TRUE(test::waitUntil([&] { return !told().isEmpty(); }));
    EXPECT_EQ(inUse(), good);
    EXPECT_TRUE(posted.isEmpty());
    ASSERT_EQ(told().size(), 1);
    EXPECT_TRUE(told().first().startsWith("warning Not a Tavrik file!"));
    EXPECT_TRUE(told().first().contains("triggers or views")) << qPrintable(told().first());
}

TEST_F(DocumentsFixture, ALogbookHandedOverBeforeTheWindowIsTakenOverAtSetUp)
{
    const QString path = logbook("early.tavl");
    delegate = std::make_unique<AppDelegate>();
    test::quietDelegate(*delegate);
    EXPECT_FALSE(delegate->openFile(path));
    EXPECT_EQ(delegate->fileToOpen(), path);
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    EXPECT_TRUE(delegate->fileToOpen().isEmpty());
    // The window shows itself while the logbook is checked, then takes it.
    EXPECT_TRUE(delegate->mainWindow()->isVisible());
    ASSERT_TRUE(test::waitUntil([&] { return inUse() == path; }));
    ASSERT_TRUE(test::waitUntil([&] { return delegate->mainWindow()->currentLogbookText().contains(path); }));
    test::settleEvents(20, 200);
    // The window waited for the logbook: no "No open log file!".
    for (QMessageBox *box : delegate->mainWindow()->findChildren<QMessageBox *>())
        EXPECT_NE(box->objectName(), QStringLiteral("noLogfileAlert"));
}

// Handed over before the window and checked before the window is made (the
// check starts when the file arrives): a refused file is told once, on the
// shown window, and no logbook is taken.
TEST_F(DocumentsFixture, ALogbookRefusedBeforeTheWindowIsToldOnceTheWindowShows)
{
    const QString crafted = logbook("crafted-early.tavl");
    logbook::sql::Connection db;
    ASSERT_TRUE(db.open(crafted, logbook::sql::Connection::Mode::ReadWrite));
    ASSERT_TRUE(db.exec("CREATE VIEW seen AS SELECT * FROM prefs"));
    db.close();
    delegate = std::make_unique<AppDelegate>();
    test::quietDelegate(*delegate);
    journal().clear();
    EXPECT_FALSE(delegate->openFile(crafted));
    test::settleEvents(20, 300);  // the check is done before the window
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    EXPECT_TRUE(told().isEmpty()) << "told before the window showed";
    // Told once; a note of another kind (the country data's, say) may come too.
    ASSERT_TRUE(test::waitUntil([&] { return !journal().filter(QStringLiteral("triggers or views")).isEmpty(); }))
        << qPrintable(journal().join(QStringLiteral(" | ")));
    test::settleEvents(20, 200);
    EXPECT_EQ(journal().filter(QStringLiteral("triggers or views")).size(), 1)
        << qPrintable(journal().join(QStringLiteral(" | ")));
    EXPECT_NE(inUse(), crafted);
}

// The check of a logbook handed over at start (the command line, the desktop)
// runs in a job: a file another program holds just now delays the switch,
// not the window.
TEST_F(DocumentsFixture, AHandedOverLogbookIsCheckedWhileTheWindowShows)
{
    const QString path = logbook("held.tavl");
    logbook::sql::Connection holder;
    ASSERT_TRUE(holder.open(path, logbook::sql::Connection::Mode::ReadWrite));
    ASSERT_TRUE(holder.exec("BEGIN EXCLUSIVE"));
    delegate = std::make_unique<AppDelegate>();
    test::quietDelegate(*delegate);
    EXPECT_FALSE(delegate->openFile(path));
    QElapsedTimer started;
    started.start();
    ASSERT_TRUE(delegate->applicationWillFinishLaunching());
    EXPECT_LT(started.elapsed(), 2000);
    EXPECT_TRUE(delegate->mainWindow()->isVisible());
    EXPECT_NE(inUse(), path);
    // The other program lets go: the logbook becomes the one in use.
    test::settleEvents(20, 200);
    ASSERT_TRUE(holder.exec("COMMIT"));
    holder.close();
    ASSERT_TRUE(test::waitUntil([&] { return inUse() == path; }));
}

TEST_F(DocumentsFixture, ContestLogsGoToTheContestWindow)
{
    AppDelegate &d = launch();
    const QString contest = dir.filePath("cq.vexl");
    EXPECT_FALSE(d.openFile(contest));  // no contest window in this program yet
    test::FakeContestWindow *window = nullptr;
    d.registerWindow("win_C_Main", [&window] { return window = new test::FakeContestWindow("contest"); });
    EXPECT_TRUE(d.openFile(contest));
    EXPECT_TRUE(journal().contains("contest open " + contest));
    EXPECT_TRUE(window->isVisible());
    window->accept = false;
    EXPECT_FALSE(d.openFile(contest));  // refused, but the window is shown all the same
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(journal().count("create contest"), 1);
}

TEST_F(DocumentsFixture, OnlyTheFirstUrlIsLookedAt)
{
    const QString path = logbook("url.tavl");
    AppDelegate &d = launch();
    d.registerWindow("win_C_Main", [] { return new test::FakeContestWindow("contest"); });
    d.openURLs({QUrl::fromLocalFile(path), QUrl::fromLocalFile(dir.filePath("c.vexl"))});
    ASSERT_TRUE(test::waitUntil([&] { return inUse() == path; }));
    EXPECT_FALSE(journal().contains("create contest"));
    // The same two chosen in a file manager, handed over as the desktop does
    // (as URLs on the command line of a second start).
    const QString other = logbook("other.tavl");
    d.openDocuments({QUrl::fromLocalFile(other).toString(), QUrl::fromLocalFile(dir.filePath("c.vexl")).toString()},
                    dir.path());
    ASSERT_TRUE(test::waitUntil([&] { return inUse() == other; }));
    EXPECT_FALSE(journal().contains("create contest"));

    posted.clear();
    d.openURLs({QUrl("tavrikon://netatmo/firstauth?code=abc&state=s1")});
    EXPECT_EQ(posted, QStringList{"NetatmoAuthReceived"});
    EXPECT_EQ(lastObject.toMap(), (QVariantMap{{"code", "abc"}, {"state", "s1"}}));
    posted.clear();
    d.openURLs({});
    d.openURLs({QUrl("tavrikon://other/thing")});
    EXPECT_TRUE(posted.isEmpty());
}

// A web page can hand over a link of any scheme; only file: URLs (and
// command-line paths) open documents, whatever the link's path names.
TEST_F(DocumentsFixture, LinksOfOtherSchemesOpenNoDocument)
{
    const QString first = logbook("first.tavl");
    const QString planted = logbook("planted.tavl");
    AppDelegate &d = launch();
    d.openDocuments({first}, dir.path());
    ASSERT_TRUE(test::waitUntil([&] { return inUse() == first; }));
    d.registerWindow("win_C_Main", [] { return new test::FakeContestWindow("contest"); });
    posted.clear();
    for (const QString &link : {"tavrikon://" + planted, "tavrikon:" + planted, "https://example.org" + planted,
                                "tavrikon://netatmo/firstauth/../" + planted, "tavrikon://x" + dir.filePath("c.vexl")}) {
        d.openURLs({QUrl(link)});
        EXPECT_EQ(inUse(), first) << qPrintable(link);
    }
    EXPECT_FALSE(journal().contains("create contest"));
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(DocumentsFixture, NewLogbookFromTheTemplate)
{
    AppDelegate &d = launch();
    const QString path = dir.filePath("new.tavl");
    d.askNewLogbookPath = [path](std::function<void(const QString &)> done) { done(path); };
    d.performMenuAction("menuLogNew", 0);
    EXPECT_TRUE(logbook::LogbookFile::checkIfLogFile(path));
    EXPECT_EQ(logbook::LogbookFile::numberOfQsInLogbook(path), 0);
    EXPECT_EQ(inUse(), path);
    EXPECT_EQ(posted, kSwitchNotifications);
    // Nothing is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"new.tavl"});
}

// The save panel lets any name through; a logbook without its extension
// could not be opened again, so the new file always ends in ".tavl".
TEST_F(DocumentsFixture, NewLogbookNamesGetTheLogbookExtension)
{
    const struct {
        const char *typed;
        const char *created;
    } cases[] = {
        {"plain.tavl", "plain.tavl"},
        {"noext", "noext.tavl"},
        {"exported.adi", "exported.adi.tavl"},
        {"SHOUT.TAVL", "SHOUT.TAVL.tavl"},
    };
    AppDelegate &d = launch();
    for (const auto &c : cases) {
        const QString typed = dir.filePath(c.typed);
        d.askNewLogbookPath = [typed](std::function<void(const QString &)> done) { done(typed); };
        d.performMenuAction("menuLogNew", 0);
        const QString created = dir.filePath(c.created);
        EXPECT_TRUE(logbook::LogbookFile::checkIfLogFile(created)) << c.typed;
        EXPECT_EQ(inUse(), created) << c.typed;
        if (QString(c.typed) != QString(c.created)) {
            EXPECT_FALSE(QFile::exists(typed)) << c.typed;
        }
    }
}

// A handed-over logbook that another program holds is checked once it lets
// go. A logbook the operator chose meanwhile stays in use; a file handed
// over after it is still opened after it.
TEST_F(DocumentsFixture, ALogbookChosenWhileAHandedOverOneIsCheckedStays)
{
    const struct {
        const char *name;
        std::function<QString(AppDelegate &, const QString &)> chooseLater;  // what should end in use
        bool heldOneOpenedFirst;
    } cases[] = {
        {"new logbook",
         [](AppDelegate &d, const QString &folder) {
             const QString path = folder + QStringLiteral("/chosen.tavl");
             d.askNewLogbookPath = [path](std::function<void(const QString &)> done) { done(path); };
             d.performMenuAction("menuLogNew", 0);
             return path;
         },
         false},
        {"synced logbook",
         [](AppDelegate &d, const QString &) {
             d.performMenuAction("menuLogbookSyncUseIt", 0);
             return QString();
         },
         false},
        {"another file handed over",
         [](AppDelegate &d, const QString &folder) {
             const QString path = folder + QStringLiteral("/later.tavl");
             QString error;
             EXPECT_TRUE(logbook::LogbookFile::createNewLogbook(path, &error)) << error.toStdString();
             EXPECT_TRUE(d.openFile(path));
             return path;
         },
         true},
    };
    AppDelegate &d = launch();
    QFile bad(dir.filePath("marker.tavl"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no logbook");
    bad.close();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder(dir.filePath(QStringLiteral("XXXXXX")));
        const QString held = folder.filePath(QStringLiteral("held.tavl"));
        QString error;
        ASSERT_TRUE(logbook::LogbookFile::createNewLogbook(held, &error)) << error.toStdString();
        {
            logbook::sql::Connection holder;
            ASSERT_TRUE(holder.open(held, logbook::sql::Connection::Mode::ReadWrite));
            ASSERT_TRUE(holder.exec(QStringLiteral("PRAGMA journal_mode=DELETE")));
            ASSERT_TRUE(holder.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            ASSERT_TRUE(holder.exec(QStringLiteral("UPDATE prefs SET value = value WHERE entry = 'appname'")));
            EXPECT_TRUE(d.openFile(held));
            const QString chosen = c.chooseLater(d, folder.path());
            if (!c.heldOneOpenedFirst) {
                EXPECT_EQ(inUse().toStdString(), chosen.toStdString());
            }
            ASSERT_TRUE(holder.exec(QStringLiteral("COMMIT")));
            journal().clear();
            // Checked after the held one: its refusal says that check is done.
            EXPECT_TRUE(d.openFile(bad.fileName()));
            ASSERT_TRUE(test::waitUntil([] { return !journal().filter(QStringLiteral("Not a Tavrik file!")).isEmpty(); },
                                        15000))
                << journal().join(" / ").toStdString();
            EXPECT_EQ(inUse().toStdString(), chosen.toStdString());
            EXPECT_EQ(UserDefaults::standard().stringArrayForKey(app::kRecentFilesKey).contains(held),
                      c.heldOneOpenedFirst);
        }
    }
}

// A logbook another program holds longer than the check waits is said to
// be held, not taken for a foreign file; once free it opens.
TEST_F(DocumentsFixture, AHandedOverLogbookHeldByAnotherProgramIsToldAsHeld)
{
    const QString good = logbook("good.tavl");
    const QString held = logbook("held.tavl");
    AppDelegate &d = launch();
    ASSERT_TRUE(d.openFile(good));
    ASSERT_TRUE(test::waitUntil([&] { return inUse() == good; }));
    const auto warnings = [] { return journal().filter(QRegularExpression(QStringLiteral("^warning "))); };
    {
        logbook::sql::Connection holder;
        ASSERT_TRUE(holder.open(held, logbook::sql::Connection::Mode::ReadWrite));
        ASSERT_TRUE(holder.exec(QStringLiteral("PRAGMA journal_mode=DELETE")));
        ASSERT_TRUE(holder.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        ASSERT_TRUE(holder.exec(QStringLiteral("UPDATE prefs SET value = value WHERE entry = 'appname'")));
        journal().clear();
        EXPECT_TRUE(d.openFile(held));
        ASSERT_TRUE(test::waitUntil([&] { return !warnings().isEmpty(); }, 30000)) << journal().join(" / ").toStdString();
        ASSERT_EQ(warnings().size(), 1) << journal().join(" / ").toStdString();
        EXPECT_TRUE(warnings().first().startsWith("warning Can't open file:")) << warnings().first().toStdString();
        EXPECT_TRUE(warnings().first().contains("Another program holds the logbook.")) << warnings().first().toStdString();
        EXPECT_EQ(inUse(), good);
        ASSERT_TRUE(holder.exec(QStringLiteral("COMMIT")));
    }
    EXPECT_TRUE(d.openFile(held));
    EXPECT_TRUE(test::waitUntil([&] { return inUse() == held; }));
}

TEST_F(DocumentsFixture, NewLogbookNeverReplacesAFile)
{
    AppDelegate &d = launch();
    const QString before = inUse();
    const QString path = dir.filePath("taken.tavl");
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("precious");
    existing.close();
    EXPECT_FALSE(d.createNewLogbook(path));
    ASSERT_FALSE(told().isEmpty());
    EXPECT_TRUE(told().last().startsWith("warning Can't create new logfile:"));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("precious"));
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(inUse(), before);
}

TEST_F(DocumentsFixture, RecentListHoldsFiveDistinctExistingFiles)
{
    auto &d = UserDefaults::standard();
    QStringList files;
    for (int i = 0; i < 7; ++i)
        files << logbook(QStringLiteral("r%1.tavl").arg(i));
    for (const QString &f : files)
        app::updatedRecentFiles(d, f);
    EXPECT_EQ(d.stringArrayForKey(app::kRecentFilesKey), (QStringList{files[6], files[5], files[4], files[3], files[2]}));
    app::updatedRecentFiles(d, dir.path() + "/./r4.tavl");  // the same file again moves to the front
    EXPECT_EQ(d.stringArrayForKey(app::kRecentFilesKey).size(), 5);
    EXPECT_EQ(d.stringArrayForKey(app::kRecentFilesKey).first(), dir.path() + "/./r4.tavl");
    QFile::remove(files[5]);
    const QStringList shown = app::recentFilesForMenu(d);
    EXPECT_EQ(shown.size(), 4);
    EXPECT_EQ(d.stringArrayForKey(app::kRecentFilesKey), shown);
    // Leaving the synced logbook adds nothing.
    d.setBool(app::kUseSyncedKey, true);
    d.setString(app::kLogFileKey, files[0]);
    app::switchToLogbookFile(d, files[1]);
    EXPECT_FALSE(d.stringArrayForKey(app::kRecentFilesKey).contains(files[0]));
}

TEST_F(DocumentsFixture, RecentItemsOpenByTheirIndexAndGoneFilesAreTold)
{
    auto &d = UserDefaults::standard();
    const QString a = logbook("a.tavl"), b = logbook("b.tavl"), c = logbook("c.tavl");
    AppDelegate &app = launch();
    ASSERT_TRUE(app.openFile(a));
    ASSERT_TRUE(test::waitUntil([&] { return inUse() == a; }));
    d.setObject(app::kRecentFilesKey, QStringList{b, c});
    app::MainWindow *mw = app.mainWindow();
    ASSERT_NE(mw, nullptr);

    // Out of range: nothing happens.
    journal().clear();
    mw->menuLogOpenRecentFile(7);
    EXPECT_EQ(inUse(), a);
    EXPECT_TRUE(told().isEmpty());

    // A file gone since the submenu was built: told, and the logbook in use stays.
    QFile::remove(c);
    mw->menuLogOpenRecentFile(1);
    ASSERT_FALSE(told().isEmpty());
    EXPECT_TRUE(told().first().startsWith("warning Can't open file:"));
    EXPECT_EQ(inUse(), a);

    // A file that is no logbook (any more): refused once the check in the
    // background has read it, and the logbook in use stays.
    const QString notALogbook = dir.filePath("text.tavl");
    {
        QFile f(notALogbook);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    d.setObject(app::kRecentFilesKey, QStringList{b, notALogbook});
    journal().clear();
    mw->menuLogOpenRecentFile(1);
    ASSERT_TRUE(test::waitUntil([&] { return !told().isEmpty(); }));
    EXPECT_TRUE(told().first().startsWith("warning Not a Tavrik file!")) << qPrintable(told().first());
    EXPECT_EQ(inUse(), a);

    // Index 0 opens b; the logbook left goes to the front of the list.
    mw->menuLogOpenRecentFile(0);
    EXPECT_TRUE(test::waitUntil([&] { return inUse() == b; }));
    EXPECT_EQ(d.stringArrayForKey(app::kRecentFilesKey).first(), a);
}

TEST(SingleInstance, ASecondStartHandsItsDocumentsOver)
{
    QTemporaryDir dir;
    app::SingleInstance first(dir.filePath("sock"));
    ASSERT_TRUE(first.listen());
    QStringList received;
    QObject::connect(&first, &app::SingleInstance::documentsReceived, [&](const QStringList &d) { received = d; });
    app::SingleInstance second(dir.filePath("sock"));
    EXPECT_FALSE(second.listen());  // the first one owns the socket
    std::atomic<app::SingleInstance::HandOver> handed{app::SingleInstance::HandOver::NoInstance};
    // The receiver answers from the event loop, so the sender runs on a worker.
    std::thread sender([&] { handed = second.handOver({"/x/a.tavl", "tavrikon://netatmo/firstauth?code=1"}); });
    EXPECT_TRUE(test::waitUntil([&] { return !received.isEmpty(); }));
    sender.join();
    EXPECT_EQ(handed, app::SingleInstance::HandOver::Opened);
    EXPECT_EQ(received, (QStringList{"/x/a.tavl", "tavrikon://netatmo/firstauth?code=1"}));

    // A socket left by a crashed instance is taken over.
    app::SingleInstance stale(dir.filePath("stale"));
    QFile leftover(dir.filePath("stale"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    EXPECT_EQ(stale.handOver({"/x"}, 200), app::SingleInstance::HandOver::NoInstance);
    EXPECT_TRUE(stale.listen());
}

// The real program's settings, data, cache and runtime folders in a home of
// a test's own, with no display.
namespace {
QProcessEnvironment programEnvironment(const QTemporaryDir &home)
{
    QDir(home.path()).mkpath("runtime");
    QFile::setPermissions(home.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CACHE_HOME", home.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}
} // namespace

// The program's start readies the media player's back-end (its plugin
// registry, scanned on a first start) on a job of its own: the QSO media
// browser does not scan it on the main thread when first opened.
TEST(ProgramStart, TheMediaPlayersBackEndIsReadyBeforeTheMediaBrowserOpens)
{
    QTemporaryDir home;
    QProcessEnvironment env = programEnvironment(home);
    env.insert("HOME", home.path());
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    for (const char *own : {"GST_REGISTRY", "GST_REGISTRY_1_0", "GST_REGISTRY_UPDATE", "GST_REGISTRY_FORK"})
        env.remove(own);
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(TAVRIKON_APP_BINARY, {});
    ASSERT_TRUE(program.waitForStarted());
    const QDir registry(home.filePath("cache/gstreamer-1.0"));
    const bool ready = test::waitUntil(
        [&] { return !registry.entryList({"registry.*.bin"}, QDir::Files).isEmpty(); }, test::kPeerDeadlineMs);
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(15000));
    EXPECT_TRUE(ready) << program.readAllStandardError().toStdString();
}

// The program itself: a logbook given on the command line of a second start
// reaches the running instance, which makes it the logbook in use.
TEST(ProgramHandOver, SecondStartOpensItsLogbookInTheRunningProgram)
{
    QTemporaryDir home;
    QProcessEnvironment env = programEnvironment(home);
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    // The main thread of neither instance stalls for more than 2 s.
    env.insert("TAVRIKON_MAIN_WATCHDOG", home.filePath("stalls"));
    const QString log = home.filePath("handed.tavl");
    ASSERT_TRUE(logbook::LogbookFile::createNewLogbook(log));

    QProcess running;
    running.setProcessEnvironment(env);
    running.start(TAVRIKON_APP_BINARY, {});
    ASSERT_TRUE(running.waitForStarted());
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(home.filePath("runtime/tavrikon-instance")); }));

    QProcess second;
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(home.path());
    second.start(TAVRIKON_APP_BINARY, {"handed.tavl"});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    const QString conf = home.filePath("config/Tavrikon/Tavrikon.conf");
    const bool switched = test::waitUntil(
        [&] { return QSettings(conf, QSettings::IniFormat).value("LogFileUrlStringSecured").toString() == log; }, 15000);
    running.terminate();
    EXPECT_TRUE(running.waitForFinished(5000));  // SIGTERM ends it within 5 s
    EXPECT_TRUE(switched) << running.readAllStandardError().toStdString();
    QFile stalls(home.filePath("stalls"));
    EXPECT_FALSE(stalls.exists() && stalls.size() > 0)
        << (stalls.open(QIODevice::ReadOnly) ? stalls.readAll().toStdString() : std::string());
}

// A second start ends only once the running program has switched to the
// logbook given, however busy that program is when it comes (here stopped
// for 2.5 s): what a script does next, a D-Bus saveAdif, reaches that logbook.
TEST(ProgramHandOver, WhenTheSecondStartEndsItsLogbookIsInUseAlsoForDBus)
{
    test::PrivateSessionBus bus({QStringLiteral("handover-test")});
    if (bus.address.isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    QTemporaryDir home;
    QProcessEnvironment env = programEnvironment(home);
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus.address);
    const QString other = home.filePath("Other.tavl"), main = home.filePath("Main.tavl");
    ASSERT_TRUE(logbook::LogbookFile::createNewLogbook(other));
    ASSERT_TRUE(logbook::LogbookFile::createNewLogbook(main));

    QProcess running;
    running.setProcessEnvironment(env);
    running.start(TAVRIKON_APP_BINARY, {other});
    ASSERT_TRUE(running.waitForStarted());
    QDBusConnection connection = QDBusConnection::connectToBus(bus.address, QStringLiteral("handover-test"));
    ASSERT_TRUE(connection.isConnected());
    const auto call = [&](const QString &method, const QVariantList &args) {
        QDBusMessage m = QDBusMessage::createMethodCall("org.tavrikon.Tavrikon", "/MainWindow",
                                                        "org.tavrikon.Tavrikon.MainWindow", method);
        m.setArguments(args);
        return connection.call(m, QDBus::Block, 30000);
    };
    ASSERT_TRUE(test::waitUntil(
        [&] { return connection.interface()->isServiceRegistered("org.tavrikon.Tavrikon").value(); }, 60000));

    // The running program busy while the second start comes.
    ASSERT_EQ(::kill(pid_t(running.processId()), SIGSTOP), 0);
    std::thread wake([pid = running.processId()] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        ::kill(pid_t(pid), SIGCONT);
    });
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(TAVRIKON_APP_BINARY, {main});
    const bool ended = second.waitForFinished(60000);
    wake.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    // The settings reach their file from a writer of their own, a moment later.
    const QString conf = home.filePath("config/Tavrikon/Tavrikon.conf");
    EXPECT_TRUE(test::waitUntil(
        [&] { return QSettings(conf, QSettings::IniFormat).value("LogFileUrlStringSecured").toString() == main; },
        15000));

    const QDBusMessage reply = call("saveAdif", {QStringLiteral("<call:5>K1ABC <qso_date:8>20240101 <time_on:4>1200 "
                                                                "<band:3>20m <mode:2>CW <eor>")});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(logbook::LogbookFile::numberOfQsInLogbook(main), 1);
    EXPECT_EQ(logbook::LogbookFile::numberOfQsInLogbook(other), 0);
    running.terminate();
    EXPECT_TRUE(running.waitForFinished(10000));
}
