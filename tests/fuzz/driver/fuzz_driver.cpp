// A stand-in for libFuzzer's driver when the compiler has none: feeds the target the files of its
// seed folder, then random mutations of them for a bounded time. Deterministic for a given seed.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static std::vector<std::vector<uint8_t>> LoadSeeds(const char* folder) {
    std::vector<std::vector<uint8_t>> seeds;
    if (DIR* d = opendir(folder)) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream f(std::string(folder) + "/" + e->d_name, std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        }
        closedir(d);
    }
    return seeds;
}

// libFuzzer never hands a target a null pointer, not even for an empty input; neither does this.
static void Feed(const std::vector<uint8_t>& input) {
    static const uint8_t none = 0;
    LLVMFuzzerTestOneInput(input.empty() ? &none : input.data(), input.size());
}

int main(int argc, char** argv) {
    double seconds = 10;
    unsigned seed = 1;
    std::vector<std::vector<uint8_t>> seeds;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-max_total_time=", 16) == 0)
            seconds = std::atof(argv[i] + 16);
        else if (std::strncmp(argv[i], "-seed=", 6) == 0)
            seed = static_cast<unsigned>(std::atoi(argv[i] + 6));
        else if (argv[i][0] != '-') {
            auto more = LoadSeeds(argv[i]);
            seeds.insert(seeds.end(), more.begin(), more.end());
        }
    }
    for (auto& s : seeds)
        Feed(s);
    if (seeds.empty())
        seeds.emplace_back();
    std::mt19937 rng(seed);
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0;
    std::vector<uint8_t> buf;
    while (std::chrono::steady_clock::now() < until) {
        buf = seeds[rng() % seeds.size()];
        int edits = 1 + static_cast<int>(rng() % 8);
        for (int k = 0; k < edits; ++k) {
            switch (rng() % 4) {
            case 0: // flip a byte
                if (!buf.empty())
                    buf[rng() % buf.size()] = static_cast<uint8_t>(rng());
                break;
            case 1: // cut
                if (!buf.empty())
                    buf.resize(rng() % buf.size());
                break;
            case 2: // append random bytes
                for (int n = static_cast<int>(rng() % 64); n > 0; --n)
                    buf.push_back(static_cast<uint8_t>(rng()));
                break;
            default: // put an extreme 32-bit value somewhere
                if (buf.size() >= 4) {
                    static const uint32_t extremes[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF};
                    uint32_t v = extremes[rng() % 6];
                    std::memcpy(&buf[rng() % (buf.size() - 3)], &v, 4);
                }
            }
        }
        Feed(buf);
        ++runs;
    }
    std::printf("fuzz driver: %ld runs in %.0f s, no faults\n", runs, seconds);
    return 0;
}
