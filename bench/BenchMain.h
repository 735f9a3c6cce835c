#pragma once
// What every benchmark program sets up before it runs: settings, data and
// credentials away from the user's own, times in UTC, the shipped defaults.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <type_traits>

#include "platform/CredentialStore.h"
#include "platform/Process.h"
#include "platform/UserDefaults.h"

namespace tvk::bench {

// Settings, data and credentials away from the user's own, times in UTC, the
// shipped defaults; window benchmarks (App = QApplication) also get their own
// home and the offscreen platform unless another is asked for.
template <typename App>
class BasicBenchEnvironment {
public:
    BasicBenchEnvironment(int &argc, char **argv) : m_env(setFolders(m_home)), m_app(argc, argv)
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
        if constexpr (!std::is_same_v<App, QCoreApplication>) {
            qputenv("HOME", home.path().toUtf8());
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        return true;
    }
    QTemporaryDir m_home;
    bool m_env;
    App m_app;
};

using BenchEnvironment = BasicBenchEnvironment<QCoreApplication>;

// The files a benchmark made stay where the reference runs of
// bench/compare_whole_reads.sh can read them: when TAVRIKON_BENCH_KEEP_FILES
// is set, the folder is kept and its path printed.
inline void keepFilesWhenAsked(QTemporaryDir &dir)
{
    if (qEnvironmentVariableIsEmpty("TAVRIKON_BENCH_KEEP_FILES"))
        return;
    dir.setAutoRemove(false);
    fprintf(stderr, "bench files: %s\n", qPrintable(dir.path()));
}

inline int runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace tvk::bench
