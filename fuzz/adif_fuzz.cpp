// ADI text from other programs: scan and map arbitrary bytes the way an
// import does, and pick single fields out of them as the service parsers do.
#include <cstddef>
#include <cstdint>

#include "adif/Adif.h"
#include "adif_fuzz_common.h"
#include "adif/AdifImport.h"

using namespace tvk::adif;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Adif &adif = adif_fuzz::setUp("adif_fuzz");
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const AdifFileRead r = readAdifFile(input, adif);
    // Whatever was read must write out again.
    (void)Adif::makeAdifFromQsosUtf8(r.qsos, WriteSettings{adif.mapArray(), 0});
    const QString text = QString::fromUtf8(input);
    (void)adif.makeContestQsoFromOneAdifRecord(text);
    (void)Adif::getTag(QStringLiteral("<call:"), text);
    (void)Adif::makeQsosFromLotwFile(text);
    (void)Adif::makeQsosFromOqrs(text);
    (void)Adif::makeQsosFromEqslFile(text);
    (void)Adif::getNumberOfLotwRecords(text);
    return 0;
}
