/*
 * Runs TqslRunner against a shell script posing as tqsl, which each fixture test copies into its
 * own temporary folder. FAKE_TQSL_* environment variables tell the script how to end and where to
 * record the arguments it was given, and the tests read that record back to see what was launched.
 * Results arrive through a callback, so tests start a run and then wait for the callback before
 * checking anything. Two tests need no script: one feeds text straight to reasonFromOutput, the
 * other tries the argument list on an installed tqsl with the network cut off.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <optional>

#include "platform/AtomicFile.h"
#include "services/TqslRunner.h"
#include "support/TestSupport.h"

using namespace tvk;
using namespace tvk::services;

class TqslRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = dir.filePath(QStringLiteral("tqsl"));
        ASSERT_TRUE(QFile::copy(test::fixturePath(QStringLiteral("services/fixtures/fake_tqsl.sh")), program));
        QFile f(program);
        // The script can only be started as a program with the execute bit set, whatever mode the
        // fixture file had.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        tqslDir = dir.filePath(QStringLiteral(".tqsl"));
        QDir().mkpath(tqslDir);
        record = dir.filePath(QStringLiteral("record.txt"));
        // Environment variables belong to the whole test process and are inherited by the script,
        // so TearDown has to clear them or they would leak into later tests.
        qputenv("FAKE_TQSL_RECORD", record.toLocal8Bit());
    }
    void TearDown() override
    {
        qunsetenv("FAKE_TQSL_RECORD");
        qunsetenv("FAKE_TQSL_EXIT");
        qunsetenv("FAKE_TQSL_STDERR");
    }
    // Performs one run and blocks until its result is there. The exit argument is text because it
    // can be a status number or the word "hang". If no result comes in time, the failure is noted
    // and a default TqslResult is returned, so the optional is never read while empty.
    TqslResult run(const QString &exit, const QString &location = QString(), bool cancel = false)
    {
        qputenv("FAKE_TQSL_EXIT", exit.toLocal8Bit());
        TqslRunner runner;
        std::optional<TqslResult> result;
        EXPECT_TRUE(runner.start(program, tqslDir, location, QStringLiteral("<call:5>QQ1AA <eor>\n"),
                                 [&](const TqslResult &r) { result = r; }));
        EXPECT_FALSE(runner.start(program, tqslDir, location, QString(), {}));  // one run at a time
        if (cancel) {
            EXPECT_TRUE(test::waitUntil([&] { return QFile::exists(record); }));
            runner.cancel();
        }
        EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }));
        return result.value_or(TqslResult{});
    }
    // One entry per recorded line; the empty piece after a final newline is dropped. A record that
    // cannot be opened yields an empty list, which callers catch by checking the size first.
    QStringList recorded()
    {
        QFile f(record);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QTemporaryDir dir;
    QString program, tqslDir, record;
};

TEST_F(TqslRunnerTest, ArgumentListsAndEnvironment)
{
    for (const QString &location : {QString(), QStringLiteral("Home QTH")}) {
        ASSERT_TRUE(run(QStringLiteral("0"), location).success);
        const QStringList args = recorded();
        // Without a location there are eight entries: the upload file, four flags, -t, the log
        // path and the TQSLDIR line. A location adds a ninth and shifts everything from -t on by
        // one, which is why the later index is derived from expected.size().
        ASSERT_GE(args.size(), 8);
        EXPECT_TRUE(args[0].endsWith(QLatin1String("/lotw.adi")));
        QStringList expected{QStringLiteral("-u"), QStringLiteral("-x"), QStringLiteral("-q"), QStringLiteral("-d")};
        if (!location.isEmpty())
            expected << QStringLiteral("-lHome QTH");
        expected << QStringLiteral("-t");
        EXPECT_EQ(args.mid(1, expected.size()), expected);
        EXPECT_TRUE(args[expected.size() + 1].endsWith(QLatin1String("/Tqsl_error_Log.txt")));
        // The record ends with the TQSLDIR value the script saw, so this checks the child's
        // environment rather than an argument.
        EXPECT_EQ(args.last(), QStringLiteral("TQSLDIR=") + tqslDir);
        for (const QString &a : args)
            EXPECT_FALSE(a.startsWith(QLatin1String("-p")));
        // The private upload folder is gone after the run.
        EXPECT_FALSE(QFile::exists(args[0]));
    }
}

TEST_F(TqslRunnerTest, ExitStatusesAndKill)
{
    // Indexed by exit status. Entry 0 is a filler, since success is checked through its own
    // message.
    const char *texts[] = {"",
                           "Cancelled by user",
                           "Rejected by LoTW",
                           "Unexpected response from TQSL server",
                           "TQSL error",
                           "TQSLlib error",
                           "Unable to open input file",
                           "Unable to open output file",
                           "All QSOs were duplicates or out of date range",
                           "Some QSOs were duplicates or out of date range",
                           "Command syntax error",
                           "LoTW Connection error (no network or LoTW is unreachable)"};
    // The table covers 0 to 11; 12 is the first status beyond it and must give the fallback text.
    for (int status = 0; status <= 12; ++status) {
        const TqslResult r = run(QString::number(status));
        EXPECT_EQ(r.success, status == 0) << status;
        if (status == 0) {
            EXPECT_EQ(r.message, QStringLiteral("Success!"));
        } else {
            EXPECT_EQ(r.message, QStringLiteral("tqsl Error"));
            // FAKE_TQSL_STDERR is unset here, so the status text stands alone with no reason after
            // it.
            EXPECT_EQ(r.informative, status <= 11 ? QString::fromLatin1(texts[status]) : QStringLiteral("Unknown status"));
        }
    }
    // A cancel by the runner's user is reported as a fatal error, unlike status 1, where tqsl
    // itself says it was cancelled.
    const TqslResult killed = run(QStringLiteral("hang"), QString(), true);
    EXPECT_FALSE(killed.success);
    EXPECT_EQ(killed.message, QStringLiteral("Fatal tqsl error!"));
}

// The upload file is synced on a job: a cancel before it is there keeps TQSL
// from starting, and a runner gone meanwhile starts nothing and hears nothing.
TEST_F(TqslRunnerTest, ACancelOrAnEndWhileTheFileIsWrittenStartsNoTqsl)
{
    qputenv("FAKE_TQSL_EXIT", "0");
    // Holds the file writing back long enough for the cancel and the destructor below to come
    // first.
    platform::delaySyncsForTests(std::chrono::milliseconds(300));
    std::optional<TqslResult> cancelled;
    {
        TqslRunner runner;
        ASSERT_TRUE(runner.start(program, tqslDir, QString(), QStringLiteral("<call:5>QQ1AA <eor>\n"),
                                 [&](const TqslResult &r) { cancelled = r; }));
        // The runner counts as running as soon as start returns, although no process exists yet.
        EXPECT_TRUE(runner.isRunning());
        runner.cancel();
        EXPECT_TRUE(test::waitUntil([&] { return cancelled.has_value(); }));
        EXPECT_FALSE(runner.isRunning());
    }
    bool heard = false;
    {
        // Goes out of scope right after start, while its file is still pending; heard lives
        // outside the block so that a late callback would be noticed.
        TqslRunner runner;
        ASSERT_TRUE(runner.start(program, tqslDir, QString(), QStringLiteral("<call:5>QQ1AA <eor>\n"),
                                 [&](const TqslResult &) { heard = true; }));
    }
    // Both writes are done once a later one on the same queue is.
    bool later = false;
    // Without this wait the checks on heard and the record could pass merely because nothing had
    // had time to happen.
    platform::writeFileOnJob(nullptr, dir.filePath(QStringLiteral("later")), "x", [&](bool, const QString &) { later = true; });
    const bool done = test::waitUntil([&] { return later; });
    // Reset before the asserts below, as a failing one leaves the function and would keep the
    // delay for later tests.
    platform::delaySyncsForTests(std::chrono::milliseconds(0));
    ASSERT_TRUE(done);
    ASSERT_TRUE(cancelled.has_value());
    EXPECT_FALSE(cancelled->started);
    EXPECT_FALSE(cancelled->success);
    EXPECT_EQ(cancelled->message, QStringLiteral("Fatal tqsl error!"));
    EXPECT_FALSE(heard);
    EXPECT_FALSE(QFile::exists(record));  // TQSL never ran
}

TEST_F(TqslRunnerTest, AFailedRunSaysWhyInTqslsOwnWords)
{
    // What tqsl writes when no certificate fits the station location's call.
    qputenv("FAKE_TQSL_STDERR", "TQSL Version 2.6.5 [unknown]\n"
                                "There are no valid callsign certificates for callsign QQ9TVK in entity -NONE-.\n"
                                "Signing aborted.\n\nNo records to upload\nFinal Status: No QSOs written(8)");
    const TqslResult r = run(QStringLiteral("8"));
    EXPECT_EQ(r.message, QStringLiteral("tqsl Error"));
    // The status text comes first, then a blank line, then the reason. The version line, the final
    // status and the empty line are left out of the reason.
    EXPECT_EQ(r.informative, QStringLiteral("All QSOs were duplicates or out of date range\n\n"
                                            "There are no valid callsign certificates for callsign QQ9TVK in entity "
                                            "-NONE-.\nSigning aborted.\nNo records to upload"));
    // Success needs no reason.
    EXPECT_TRUE(run(QStringLiteral("0")).success);
}

TEST(TqslReason, OnlyTheLastLinesOfALongOutputAreKept)
{
    // Lines are trimmed and empty ones dropped. In the numbered case the final status goes first,
    // then the last six of the eight remaining lines are kept, 3 to 8.
    const struct {
        const char *output;
        const char *reason;
    } cases[] = {
        {"", ""},
        {"TQSL Version 2.6.5\nFinal Status: Success(0)\n", ""},
        {"  one  \r\n\ntwo\n", "one\ntwo"},
        {"1\n2\n3\n4\n5\n6\n7\n8\nFinal Status: x", "3\n4\n5\n6\n7\n8"},
        // The GUI toolkit's diagnostics are no reason.
        {"(tqsl:7075): Gtk-WARNING **: 23:26:42.291: Negative content width -4\n"
         "(tqsl:7075): GLib-GObject-CRITICAL **: g_object_unref: assertion failed\nSigning aborted.\n",
         "Signing aborted."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TqslRunner::reasonFromOutput(QString::fromUtf8(c.output)), QString::fromUtf8(c.reason)) << c.output;
}

TEST_F(TqslRunnerTest, MissingProgramOrFolder)
{
    TqslRunner runner;
    std::optional<TqslResult> result;
    runner.start(dir.filePath(QStringLiteral("nope")), tqslDir, QString(), QString(), [&](const TqslResult &r) { result = r; });
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->message, QStringLiteral("tqsl not found!"));
    // Without the reset the next wait would be satisfied at once by the first result. The same
    // runner is used again, so a failed start must leave it ready for another.
    result.reset();
    runner.start(program, dir.filePath(QStringLiteral("none/.tqsl")), QString(), QString(),
                 [&](const TqslResult &r) { result = r; });
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->started);
    // The script does exist this time, so a missing record shows that the absent folder alone kept
    // it from being launched.
    EXPECT_FALSE(QFile::exists(record));
}

// Debian's trustedqsl as a peer: our argument list is no syntax error.
TEST(TqslPeer, RealTqslAcceptsOurArguments)
{
    const QString tqsl = QStandardPaths::findExecutable(QStringLiteral("tqsl"));
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (tqsl.isEmpty())
        GTEST_SKIP() << "skipped: tqsl is not installed";
    // Probes with a harmless command whether a separate network namespace may be created; any
    // nonzero result, including a failure to start, skips the test.
    if (unshare.isEmpty() || QProcess::execute(unshare, {QStringLiteral("-rn"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "skipped: network access cannot be cut here";
    QProcess version;
    version.start(unshare, {QStringLiteral("-rn"), tqsl, QStringLiteral("-v")});
    ASSERT_TRUE(version.waitForFinished(20000));
    EXPECT_FALSE((version.readAllStandardOutput() + version.readAllStandardError()).isEmpty());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lotw.adi"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<call:5>QQ1AA <qso_date:8>20240305 <time_on:6>100000 <band:3>20m <mode:3>SSB <eor>\n");
    f.close();
    QDir().mkpath(dir.filePath(QStringLiteral(".tqsl")));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An empty folder keeps the user's own tqsl settings and certificates out of the run.
    env.insert(QStringLiteral("TQSLDIR"), dir.filePath(QStringLiteral(".tqsl")));
    p.setProcessEnvironment(env);
    p.start(unshare, QStringList{QStringLiteral("-rn"), tqsl} +
                         TqslRunner::arguments(file, QString(), dir.filePath(QStringLiteral("log.txt"))));
    // A program waiting for input says nothing about the arguments, so it is ended and the test
    // skipped instead of failed.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        GTEST_SKIP() << "skipped: tqsl waits for input here";
    }
    // Status 10 is the command syntax error in the table above. Other failures are accepted, since
    // there is neither a network nor a certificate here.
    EXPECT_NE(p.exitCode(), 10);
}
