// The fuzz targets the replay program knows, by name.
#pragma once

#include <cstddef>
#include <cstdint>

struct FuzzReplayTarget {
    const char *name;
    int (*run)(const uint8_t *data, size_t size);
};

extern const FuzzReplayTarget kFuzzReplayTargets[];
extern const size_t kFuzzReplayTargetCount;
