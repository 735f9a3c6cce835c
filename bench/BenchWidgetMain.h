#pragma once
// What a benchmark of windows sets up: settings, data and credentials away
// from the user's own, the offscreen platform unless another is asked for,
// an application object with widgets, times in UTC, the shipped defaults.
#include <QApplication>
#include <QTemporaryDir>

#include <memory>

#include "platform/CredentialStore.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"

namespace tvk::bench {

class WidgetBenchEnvironment {
public:
    WidgetBenchEnvironment(int &argc, char **argv) : m_env(setFolders(m_home)), m_app(argc, argv)
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Tavrikon"));
        QCoreApplication::setApplicationName(QStringLiteral("Tavrikon"));
        platform::applyProcessTimeZone(false);
        platform::CredentialStore::setShared(std::make_unique<platform::InMemoryCredentialStore>());
        platform::UserDefaults::standard().registerShippedDefaults();
    }

private:
    static bool setFolders(const QTemporaryDir &home)
    {
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
        qputenv("HOME", home.path().toUtf8());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
    QTemporaryDir m_home;
    bool m_env;
    QApplication m_app;
};

} // namespace tvk::bench
