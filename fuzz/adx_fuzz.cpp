// ADX from other programs: parse arbitrary bytes as XML and read every
// record with the logbook and the contest reader.
#include <cstddef>
#include <cstdint>

#include "adif/Adif.h"
#include "adif_fuzz_common.h"

using namespace tvk::adif;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Adif &adif = adif_fuzz::setUp("adx_fuzz");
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
