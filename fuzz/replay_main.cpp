// Runs the fuzz target named first over every file of the folders and files
// named after it (and over a few mutations of each), for builds without
// libFuzzer.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "replay_targets.h"

namespace {
// Finds the named target, calls it once on empty input, then on each seed file and its altered
// copies. The pointer is shared state: main must set it before runOne calls through it. Return
// values are ignored, so a target reports failure by ending the process, and the final count
// appears only if every call came back.
int (*gReplayTarget)(const uint8_t *data, size_t size) = nullptr;

void runOne(const std::vector<uint8_t> &bytes)
{
    gReplayTarget(bytes.data(), bytes.size());
    // Truncations and single-byte flips reach the error paths.
    for (size_t cut : {bytes.size() / 2, bytes.size() / 3, size_t(1)})
        if (cut < bytes.size())
            gReplayTarget(bytes.data(), cut);
    std::vector<uint8_t> flipped = bytes;
    // The growing step caps the flips at 64 per file: below 64 bytes every byte is flipped, while
    // 640 bytes give a step of 11 and 59 flips.
    for (size_t i = 0; i < flipped.size(); i += 1 + flipped.size() / 64) {
        flipped[i] ^= 0xFF;
        gReplayTarget(flipped.data(), flipped.size());
        // A second XOR restores the byte, so each call differs from the seed in one place.
        flipped[i] ^= 0xFF;
    }
}
} // namespace

int main(int argc, char **argv)
{
    for (size_t t = 0; argc > 1 && t < kFuzzReplayTargetCount; ++t)
        if (std::strcmp(argv[1], kFuzzReplayTargets[t].name) == 0)
            gReplayTarget = kFuzzReplayTargets[t].run;
    if (!gReplayTarget) {
        std::fprintf(stderr, "usage: %s <target> <seed folder or file>...\ntargets:", argv[0]);
        for (size_t t = 0; t < kFuzzReplayTargetCount; ++t)
            std::fprintf(stderr, " %s", kFuzzReplayTargets[t].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    size_t count = 0;
    // Runs even without seeds and is not counted.
    gReplayTarget(nullptr, 0);
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path p(argv[i]);
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(p)) {
            for (const auto &e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file())
                    files.push_back(e.path());
        } else if (std::filesystem::exists(p)) {
            files.push_back(p);
        }
        for (const auto &f : files) {
            std::ifstream in(f, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            runOne(bytes);
            ++count;
        }
    }
    std::printf("replayed %zu inputs\n", count);
    return 0;
}
