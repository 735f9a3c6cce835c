// The Club Log country file comes from the network: import arbitrary bytes
// and, when the import takes them, resolve a few calls on the result.
// An input beginning with 'X' is XML that the target compresses itself, so
// the fuzzer reaches the XML reader without having to build gzip streams.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <zlib.h>

#include <cstddef>
#include <cstdint>

#include "platform/CredentialStore.h"
#include "reference/ClublogDxStuff.h"
#include "reference/DXCCModel.h"

using namespace tvk::reference;

namespace {

QByteArray gzip(const QByteArray &data)
{
    z_stream zs{};
    deflateInit2(&zs, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(data.size())) + 64), '\0');
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef *>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(static_cast<qsizetype>(zs.total_out));
    deflateEnd(&zs);
    return out;
}

void setUp()
{
    static QTemporaryDir *home = nullptr;
    if (home)
        return;
    home = new QTemporaryDir;
    qputenv("XDG_DATA_HOME", (home->path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home->path() + QStringLiteral("/config")).toUtf8());
    static int argc = 1;
    static char name[] = "clublog_xml_fuzz";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    tvk::platform::CredentialStore::setShared(std::make_unique<tvk::platform::InMemoryCredentialStore>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setUp();
    QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (input.startsWith('X'))
        input = gzip(input.mid(1));
    ClublogDxStuff importer;
    const auto result = importer.importCountryFile(input);
    if (result.ok) {
        DXCCModel m;
        for (const char *call : {"DL1ABC", "W1AW/4", "KG4ABC", "VK9DLX", "DL/W1ABC", "N2NL/MM", "SV1ABC/9"})
            m.getDXCC(QString::fromLatin1(call), QDateTime::currentDateTimeUtc());
        m.getAllDXCCs();
        m.getItuCountryArray();
    }
    return 0;
}
