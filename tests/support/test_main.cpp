// Test entry: one application object for the whole run, settings and data in
// throw-away folders, and the in-memory credential store so no test touches
// the user's keyring.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/CredentialStore.h"
#include "platform/LockOrder.h"
#include "platform/Queues.h"
#include "support/TestSupport.h"

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    // The documents folder follows the home folder; a test must never reach
    // the logbook of the user running it.
    qputenv("HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The same zone, language and fonts on every machine: results never
    // depend on where the tests run or on which fonts happen to be installed.
    qputenv("TZ", "UTC");
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LANGUAGE");
    // A test may hand its child another font set (TVK_TEST_FONTCONFIG) to see
    // how the program copes with a desktop's own choices.
    QString fonts = qEnvironmentVariable("TVK_TEST_FONTCONFIG");
    if (fonts.isEmpty())
        fonts = tvk::test::sourceDir() + QStringLiteral("/tests/support/fonts.conf");
    if (QFile::exists(fonts) && QDir(QStringLiteral("/usr/share/fonts/truetype/dejavu")).exists())
        qputenv("FONTCONFIG_FILE", fonts.toUtf8());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tavrikon"));
    QCoreApplication::setApplicationName(QStringLiteral("Tavrikon"));
    tvk::platform::CredentialStore::setShared(std::make_unique<tvk::platform::InMemoryCredentialStore>());
    // Locks taken out of their order fail the test that took them.
    tvk::platform::lockorder::setViolationHandler([](const char *held, const char *taken) {
        ADD_FAILURE() << "Lock order: " << taken << " taken while " << held << " is held";
    });
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    // Jobs still queued (a closed window's among them) finish before the program's data goes.
    tvk::platform::drainQueues(std::chrono::minutes(2));
    return rc;
}
