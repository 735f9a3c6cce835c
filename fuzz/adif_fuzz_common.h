#pragma once
// Shared set-up for the ADIF and ADX fuzz targets: one Qt application with its
// folders in a temp dir and a reader with a fixed user-field mapping.
#include <QCoreApplication>
#include <QTemporaryDir>

#include "adif/Adif.h"
#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"

namespace adif_fuzz {

// programName must outlive the process (a string literal).
inline tvk::adif::Adif &setUp(const char *programName)
{
    static tvk::adif::Adif *adif = nullptr;
    if (adif)
        return *adif;
    auto *home = new QTemporaryDir;
    qputenv("XDG_DATA_HOME", (home->path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home->path() + QStringLiteral("/config")).toUtf8());
    static int argc = 1;
    static char *argv[] = {const_cast<char *>(programName), nullptr};
    new QCoreApplication(argc, argv);
    tvk::platform::CredentialStore::setShared(std::make_unique<tvk::platform::InMemoryCredentialStore>());
    tvk::platform::UserDefaults::standard().registerShippedDefaults();
    adif = new tvk::adif::Adif({QStringLiteral("time_on"), QStringLiteral("sota_ref"), QStringLiteral("prop_mode"),
                                QStringLiteral("app_tavrik_userfield_4")},
                               QString());
    return *adif;
}

} // namespace adif_fuzz
