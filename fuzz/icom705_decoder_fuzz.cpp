// IC-705 replies of any length and content, through its cutter and decoder.
#include "icom_engine_fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return tvk::fuzzing::runIcomEngineFuzz("IC-705", data, size);
}
