// ADI text from other programs: scan and map arbitrary bytes the way an
// import does, and pick single fields out of them as the service parsers do.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "adif/Adif.h"
#include "adif/AdifImport.h"
#include "platform/CredentialStore.h"
#include "platform/UserDefaults.h"

using namespace tvk::adif;

namespace {
Adif &setUp()
{
    static Adif *adif = nullptr;
    if (adif)
        return *adif;
    auto *home = new QTemporaryDir;
    qputenv("XDG_DATA_HOME", (home->path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home->path() + QStringLiteral("/config")).toUtf8());
    static int argc = 1;
    static char name[] = "adif_fuzz";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    tvk::platform::CredentialStore::setShared(std::make_unique<tvk::platform::InMemoryCredentialStore>());
    tvk::platform::UserDefaults::standard().registerShippedDefaults();
    adif = new Adif({QStringLiteral("time_on"), QStringLiteral("sota_ref"), QStringLiteral("prop_mode"),
                     QStringLiteral("app_tavrik_userfield_4")},
                    QString());
    return *adif;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Adif &adif = setUp();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const AdifFileRead r = readAdifFile(input, adif);
    // Whatever was read must write out again.
    (void)Adif::makeAdifFromQsosUtf8(r.qsos, WriteSettings{adif.mapArray(), 0});
    const QString text = QString::fromUtf8(input);
    (void)adif.makeContestQsoFromOneAdifRecord(text);
    (void)Adif::getTag(QStringLiteral("<call:"), text);
    (void)Adif::makeQsosFromLotwFile(text);
    (void)Adif::makeQsosFromCreditsFile(text);
    (void)Adif::makeQsosFromOqrs(text);
    (void)Adif::makeQsosFromEqslFile(text);
    (void)Adif::getNumberOfLotwRecords(text);
    return 0;
}
