// Runs a fuzz target over every file of its seed folders (and over a few
// mutations of each), for builds without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {
void runOne(const std::vector<uint8_t> &bytes)
{
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    // Truncations and single-byte flips reach the error paths.
    for (size_t cut : {bytes.size() / 2, bytes.size() / 3, size_t(1)})
        if (cut < bytes.size())
            LLVMFuzzerTestOneInput(bytes.data(), cut);
    std::vector<uint8_t> flipped = bytes;
    for (size_t i = 0; i < flipped.size(); i += 1 + flipped.size() / 64) {
        flipped[i] ^= 0xFF;
        LLVMFuzzerTestOneInput(flipped.data(), flipped.size());
        flipped[i] ^= 0xFF;
    }
}
} // namespace

int main(int argc, char **argv)
{
    size_t count = 0;
    LLVMFuzzerTestOneInput(nullptr, 0);
    for (int i = 1; i < argc; ++i) {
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
