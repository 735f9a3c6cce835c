// ADX from other programs: parse arbitrary bytes as XML and read every
// record with the logbook and the contest reader.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

#include "adif/Adif.h"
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
    static char name[] = "adx_fuzz";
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
    pugi::xml_document doc;
    if (!doc.load_buffer(data, size))
        return 0;
    QsoList back;
    for (pugi::xml_node rec : doc.child("ADX").child("RECORDS").children("RECORD")) {
        const QsoClass q = adif.makeQsoFromAdxNode(rec);
        if (q.rowid != -1)
            back.append(q);
        (void)adif.makeContestQsoFromAdxNode(rec);
    }
    (void)Adif::makeAdxDocument(back, WriteSettings{adif.mapArray(), 0});
    return 0;
}
