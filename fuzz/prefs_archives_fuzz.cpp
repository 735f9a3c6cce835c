// The archives the preferences window reads: the satellite list and the
// cluster node list from the settings, the exception export from a file the
// operator chooses. Arbitrary bytes give a list or a refusal.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/Satellites.h"
#include "cluster/ClusterAddress.h"
#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"
#include "prefs/PrefsFiles.h"

namespace {
struct FuzzPrefsHome {
    FuzzPrefsHome()
    {
        tvk::platform::CredentialStore::setShared(std::make_unique<tvk::platform::InMemoryCredentialStore>());
        defaults = tvk::platform::UserDefaults::atPath(dir.filePath(QStringLiteral("fuzz.conf")));
    }
    QTemporaryDir dir;
    std::unique_ptr<tvk::platform::UserDefaults> defaults;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzPrefsHome home;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    tvk::app::decodeSatellites(bytes, &error);
    tvk::prefs::exceptionsFromArchive(bytes, &error);
    home.defaults->setData(QStringLiteral("ClusterAdressesNew"), bytes);
    tvk::cluster::loadClusterAddresses(*home.defaults);
    return 0;
}
