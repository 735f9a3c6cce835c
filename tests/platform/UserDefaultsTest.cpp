/*
 * Checks the settings store: typed values, registered defaults beneath stored ones, suites in
 * files of their own, and a file that is written behind the caller's back. A change is visible to
 * readers of the store at once while the file follows later, so tests that inspect the file itself
 * first call waitUntilWritten or poll it. Most tests use a store at a path in a temporary folder;
 * the rest use the shared standard store or named suites. The crash test starts this same program
 * again and lets the child kill itself.
 */
#include "platform/AppFolder.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QThread>

#include <csignal>
#include <thread>
#include <gtest/gtest.h>

using tvk::platform::UserDefaults;

TEST(UserDefaults, ValuesReadBackWithTheirTypesAfterReopen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.conf");
    const QVariantList list{QByteArray("\x00\x01", 2), QStringLiteral("text"), 5};
    {
        auto d = UserDefaults::atPath(path);
        d->setInteger("TrxIcomAddress", 148);
        d->setBool("MenuTrxXvtr_1", true);
        d->setDouble("XvtrOffset", 116000.5);
        // An unquoted comma separates list items in an INI file, so this name would come back as a
        // list if it were not protected; the last letter tests text beyond ASCII.
        d->setString("TrxName", QStringLiteral("IC-7610, Zoë"));
        // The length is given because the bytes begin with a zero, where a plain C string would
        // end.
        d->setData("Blob", QByteArray("\x00\xff", 2));
        d->setObject("List", list);
        d->setObject("Empty", QVariantList{});
        // Number signs and exclamation marks in keys must come through the file unchanged.
        d->setString("TRX#1_MemName_3", "contest");
        d->setString("!MenuTrxRc28", "x");
        ASSERT_TRUE(d->synchronize());
    }
    auto d = UserDefaults::atPath(path);
    EXPECT_EQ(d->integerForKey("TrxIcomAddress"), 148);
    EXPECT_TRUE(d->boolForKey("MenuTrxXvtr_1"));
    EXPECT_DOUBLE_EQ(d->doubleForKey("XvtrOffset"), 116000.5);
    EXPECT_EQ(d->stringForKey("TrxName"), QStringLiteral("IC-7610, Zoë"));
    EXPECT_EQ(d->dataForKey("Blob"), QByteArray("\x00\xff", 2));
    EXPECT_EQ(d->arrayForKey("List"), list);
    // An empty list and an absent key both read as an empty array; only this call tells them
    // apart.
    EXPECT_TRUE(d->hasStoredValue("Empty"));
    EXPECT_TRUE(d->arrayForKey("Empty").isEmpty());
    EXPECT_EQ(d->stringForKey("TRX#1_MemName_3"), "contest");
    EXPECT_EQ(d->stringForKey("!MenuTrxRc28"), "x");
}

TEST(UserDefaults, RegisteredDefaultsAnswerUntilAValueIsStored)
{
    QTemporaryDir dir;
    auto d = UserDefaults::atPath(dir.filePath("t.conf"));
    d->registerDefaults({{"TrxSerialBaudRate", "9600"}, {"ClusterPort", 7300}, {"UseLocalTimeZone", false}});
    EXPECT_EQ(d->stringForKey("TrxSerialBaudRate"), "9600");
    EXPECT_EQ(d->integerForKey("ClusterPort"), 7300);
    // Registered defaults answer reads but do not count as stored.
    EXPECT_FALSE(d->hasStoredValue("ClusterPort"));
    d->setInteger("ClusterPort", 8000);
    EXPECT_EQ(d->objectForKey("ClusterPort").toInt(), 8000);
    // Removal uncovers the registered 7300 again; without a registered default the answer would be
    // 0.
    d->removeObject("ClusterPort");
    EXPECT_EQ(d->integerForKey("ClusterPort"), 7300);
    // Absent keys answer the neutral values.
    EXPECT_TRUE(d->stringForKey("Nothing").isNull());
    EXPECT_EQ(d->integerForKey("Nothing"), 0);
    EXPECT_FALSE(d->boolForKey("Nothing"));
    EXPECT_TRUE(d->arrayForKey("Nothing").isEmpty());
}

TEST(UserDefaults, TypeMismatchesGiveNeutralValues)
{
    QTemporaryDir dir;
    auto d = UserDefaults::atPath(dir.filePath("t.conf"));
    d->setString("Text", "not a number");
    d->setInteger("Number", 3);
    EXPECT_EQ(d->integerForKey("Text"), 0);
    EXPECT_TRUE(d->arrayForKey("Number").isEmpty());
    EXPECT_TRUE(d->dataForKey("Number").isEmpty());
    // Conversion depends on the direction: the number 3 reads as the text "3", while text that is
    // no number reads as 0.
    EXPECT_EQ(d->stringForKey("Number"), "3");
}

TEST(UserDefaults, ShippedAndDamagedDefaultFiles)
{
    QTemporaryDir dir;
    auto d = UserDefaults::atPath(dir.filePath("t.conf"));
    QString error;
    EXPECT_TRUE(d->registerShippedDefaults(&error)) << error.toStdString();

    QFile bad(dir.filePath("bad.json"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The JSON stops after the colon, so the file opens but cannot be parsed.
    bad.write("{ \"a\": ");
    bad.close();
    EXPECT_FALSE(d->registerDefaultsFromJson(bad.fileName(), &error));
    EXPECT_FALSE(error.isEmpty());
    // The error text still holds the message from the damaged file, so only the return value says
    // anything here.
    EXPECT_FALSE(d->registerDefaultsFromJson(dir.filePath("missing.json"), &error));
}

TEST(UserDefaults, SuitesAreSeparateFilesInsideTheSettingsFolder)
{
    auto a = UserDefaults::suite("TRX#1_Setup_3");
    // A suite name made of parent steps must still end up as a file below the settings folder.
    auto b = UserDefaults::suite("../../escape");
    a->setInteger("TrxUseCat", 2);
    b->setInteger("TrxUseCat", 5);
    a->synchronize();
    b->synchronize();
    EXPECT_NE(a->filePath(), b->filePath());
    const QString folder = QFileInfo(tvk::platform::settingsFolder()).absoluteFilePath();
    EXPECT_TRUE(QFileInfo(b->filePath()).absoluteFilePath().startsWith(folder));
    EXPECT_FALSE(UserDefaults::standard().hasStoredValue("TrxUseCat"));
    // A new handle on the same suite name sees the 2 stored through the first, not the 5 of the
    // other suite.
    EXPECT_EQ(UserDefaults::suite("TRX#1_Setup_3")->integerForKey("TrxUseCat"), 2);
}

TEST(AppFolder, CreatedOnDemandAndRefusedWhenAFileIsInTheWay)
{
    const QString folder = tvk::platform::getApplicationDirectory();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(tvk::platform::getApplicationDirectory(), folder);

    // The real folder has to go first, so that a plain file can take its name and block its
    // creation.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(tvk::platform::getApplicationDirectory().isNull());
    // Once the blocking file is gone the next call succeeds, so an earlier failure must not be
    // remembered.
    QFile::remove(folder);
    EXPECT_FALSE(tvk::platform::getApplicationDirectory().isNull());
}

// Settings may name accounts and hold keys, the data folder holds the
// program's own files: neither is readable by other users.
TEST(UserDefaults, SettingsFileAndDataFolderAreTheUsersOnly)
{
    // All bits except the owner's; the checks below expect none of them to be set.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    auto &d = UserDefaults::standard();
    d.setString("PrivacyProbe", "x");
    ASSERT_TRUE(d.waitUntilWritten());
    // Written a second time because a save that replaces the file could give the new one wider
    // permissions than the first had.
    d.setString("PrivacyProbe", "rewritten");
    ASSERT_TRUE(d.waitUntilWritten());
    const QFileInfo file(d.filePath());
    ASSERT_TRUE(file.exists());
    EXPECT_EQ(file.permissions() & others, QFileDevice::Permissions()) << std::oct << int(file.permissions());
    EXPECT_EQ(QFileInfo(tvk::platform::settingsFolder()).permissions() & others, QFileDevice::Permissions());
    // The standard store is shared by the whole test program, so the probe must not stay behind.
    d.removeObject("PrivacyProbe");

    const QString folder = tvk::platform::getApplicationDirectory();
    // Removed so that the check sees the permissions the folder is created with, not those of one
    // already there.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_FALSE(tvk::platform::getApplicationDirectory().isEmpty());
    EXPECT_EQ(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());
}

// A change is read back at once, and the file follows on a writer of its own:
// whoever sets a value or asks for the file to be written never waits for
// the disk, even while the file is held (here: its lock taken by someone else).
TEST(UserDefaults, ChangesReachTheFileWithoutTheCallerWaiting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.conf");
    auto d = UserDefaults::atPath(path);
    // QSettings guards an INI file with a lock of this name, so a write through it has to wait
    // while the lock is held here.
    QLockFile held(path + ".lock");
    ASSERT_TRUE(held.lock());
    // The lock is freed from another thread after 1500 ms. A caller that waited for the disk would
    // need about that long and miss the 500 ms limit below.
    std::thread release([&] {
        QThread::msleep(1500);
        held.unlock();
    });
    QElapsedTimer t;
    t.start();
    d->setString("TrxName", "IC-705");
    d->setObject("List", QStringList{"a", "b"});
    d->removeObject("Missing");
    // True comes back while the lock is still held, so it does not mean that the file is written;
    // waitUntilWritten is the call for that.
    EXPECT_TRUE(d->synchronize());
    EXPECT_LT(t.elapsed(), 500);
    EXPECT_EQ(d->stringForKey("TrxName"), "IC-705");
    // Stored as a string list, read back as a list of variants.
    EXPECT_EQ(d->arrayForKey("List"), (QVariantList{"a", "b"}));
    release.join();
    // Removing a key takes its group with it, as in the file.
    d->setString("Group/one", "1");
    d->setString("Group/two", "2");
    d->removeObject("Group");
    EXPECT_FALSE(d->hasStoredValue("Group/one"));
    EXPECT_TRUE(d->waitUntilWritten());
    // A separate reader shows what is on disk, not what the store holds in memory.
    QSettings file(path, QSettings::IniFormat);
    EXPECT_EQ(file.value("TrxName").toString(), "IC-705");
    EXPECT_FALSE(file.contains("Group/one"));
    EXPECT_EQ(UserDefaults::atPath(path)->arrayForKey("List"), (QVariantList{"a", "b"}));
}

namespace {
// This environment variable carries the settings path from the parent test to the child process;
// in an ordinary run it is empty and the helper skips itself.
const char *kCrashChild = "TVK_SETTINGS_CRASH_CHILD";
}

// Runs only inside the child process below: a change that reaches the file
// on its own (nobody asks for it to be written), then another one and a
// crash at once. Exits normally only when the first never reached the file.
TEST(UserDefaultsCrashChild, ChangeThenCrash)
{
    const QString path = qEnvironmentVariable(kCrashChild);
    if (path.isEmpty())
        GTEST_SKIP() << "helper of UserDefaults.ACrashLosesAtMostTheLastMoment";
    auto d = UserDefaults::atPath(path);
    d->setString("LastUsedMode", "FT8");
    // Reads the raw file anew each time, because the store would answer from memory long before
    // the disk has the value.
    const auto inFile = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("LastUsedMode=FT8");
    };
    QElapsedTimer t;
    t.start();
    // Gives the writer up to 30 seconds, which stays below the 60 the parent waits for the child.
    while (!inFile() && t.elapsed() < 30000)
        QThread::msleep(10);
    ASSERT_TRUE(inFile());
    d->setString("LastUsedBand", "20m");
    // SIGKILL cannot be caught, so no destructor or exit handler gets to write the second change.
    // It may or may not be in the file, and the parent does not check it.
    std::raise(SIGKILL);
}

TEST(UserDefaults, ACrashLosesAtMostTheLastMoment)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.conf");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kCrashChild), path);
    child.setProcessEnvironment(env);
    // The filter limits the child to the helper test, so it does not start this test again.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=UserDefaultsCrashChild.*")});
    ASSERT_TRUE(child.waitForStarted(5000));
    ASSERT_TRUE(child.waitForFinished(60000));
    // A crash exit proves that the child got as far as killing itself. If the first change never
    // reached the file, its assertion fails and it exits normally, and its output is shown here.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();
    // A crash just after the next change leaves the file whole.
    QSettings file(path, QSettings::IniFormat);
    // No error means the file could still be parsed, so the kill did not leave it half written.
    EXPECT_EQ(file.status(), QSettings::NoError);
    EXPECT_EQ(file.value("LastUsedMode").toString(), "FT8");
}
