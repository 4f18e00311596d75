// A stand-in for libFuzzer's driver when the compiler has none: feeds the target the files of its
// seed folders, then random mutations of them (with the tokens of a -dict= file mixed in) for a
// bounded time or number of runs. Deterministic for a given seed. Understands the few options of
// libFuzzer that scripts/run-fuzz and CTest pass: -max_total_time=, -runs= (0: replay the seeds
// only), -seed=, -dict=, -artifact_prefix= (where a failing input is written); others are ignored.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Present in the sanitizer runtimes; without a sanitizer nothing reports a fault, so none is needed.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

struct Input {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A folder's files, or the one file named.
void LoadSeeds(const std::string& path, std::vector<Input>& seeds) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        std::fprintf(stderr, "fuzz driver: no such file or folder: %s\n", path.c_str());
        std::exit(1);
    }
    if (!S_ISDIR(st.st_mode)) {
        seeds.push_back({path, ReadAll(path)});
        return;
    }
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                seeds.push_back({path + "/" + e->d_name, ReadAll(path + "/" + e->d_name)});
        closedir(d);
    }
}

int Hex(char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

// The tokens of a dictionary in libFuzzer's format: one quoted string a line, optionally named
// (name="..."), with \\, \" and \xNN escapes; '#' starts a comment line.
std::vector<std::string> LoadDictionary(const char* path) {
    std::vector<std::string> tokens;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line)) {
        const size_t first = line.find_first_not_of(" \t");
        const size_t open = line.find('"'), close = line.rfind('"');
        if (first == std::string::npos || line[first] == '#' || open == std::string::npos || close <= open)
            continue;
        std::string token;
        for (size_t i = open + 1; i < close; ++i) {
            if (line[i] == '\\' && i + 1 < close) {
                if (line[i + 1] == 'x' && i + 3 < close && Hex(line[i + 2]) >= 0 && Hex(line[i + 3]) >= 0) {
                    token += static_cast<char>(Hex(line[i + 2]) * 16 + Hex(line[i + 3]));
                    i += 3;
                } else {
                    token += line[++i];
                }
            } else {
                token += line[i];
            }
        }
        if (!token.empty())
            tokens.push_back(token);
    }
    return tokens;
}

// What the target was given when a sanitizer stopped the run, so that the fault can be replayed.
const Input* g_current = nullptr;
std::string g_artifactPrefix;

void ReportInput() {
    if (!g_current)
        return;
    const std::string name = g_artifactPrefix + "crash-input";
    if (g_current->name.empty()) {
        if (FILE* f = std::fopen(name.c_str(), "wb")) {
            std::fwrite(g_current->bytes.data(), 1, g_current->bytes.size(), f);
            std::fclose(f);
        }
        std::fprintf(stderr, "fuzz driver: the failing input (%zu bytes) is written to %s\n",
                     g_current->bytes.size(), name.c_str());
    } else {
        std::fprintf(stderr, "fuzz driver: the failing input is %s\n", g_current->name.c_str());
    }
}

// A target's own check fails with abort(), which no sanitizer reports: its input is kept the same way
// (libFuzzer does this too), then the signal ends the run as before.
void OnAbort(int signal) {
    ReportInput();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// libFuzzer never hands a target a null pointer, not even for an empty input; neither does this.
void Feed(const Input& input) {
    static const uint8_t none = 0;
    g_current = &input;
    LLVMFuzzerTestOneInput(input.bytes.empty() ? &none : input.bytes.data(), input.bytes.size());
    g_current = nullptr;
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    long maxRuns = -1;
    unsigned seed = 1;
    std::vector<Input> seeds;
    std::vector<std::string> dictionary;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-max_total_time=", 16) == 0)
            seconds = std::atof(argv[i] + 16);
        else if (std::strncmp(argv[i], "-runs=", 6) == 0)
            maxRuns = std::atol(argv[i] + 6);
        else if (std::strncmp(argv[i], "-seed=", 6) == 0)
            seed = static_cast<unsigned>(std::atoi(argv[i] + 6));
        else if (std::strncmp(argv[i], "-dict=", 6) == 0)
            dictionary = LoadDictionary(argv[i] + 6);
        else if (std::strncmp(argv[i], "-artifact_prefix=", 17) == 0)
            g_artifactPrefix = argv[i] + 17;
        else if (argv[i][0] != '-')
            LoadSeeds(argv[i], seeds);
    }
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(ReportInput);
    std::signal(SIGABRT, OnAbort);
    for (const Input& s : seeds)
        Feed(s);
    const size_t replayed = seeds.size();
    if (seeds.empty())
        seeds.push_back({});
    std::mt19937 rng(seed);
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0;
    Input buf;
    while ((maxRuns < 0 || runs < maxRuns) && std::chrono::steady_clock::now() < until) {
        buf.bytes = seeds[rng() % seeds.size()].bytes;
        std::vector<uint8_t>& b = buf.bytes;
        int edits = 1 + static_cast<int>(rng() % 8);
        for (int k = 0; k < edits; ++k) {
            switch (rng() % (dictionary.empty() ? 4 : 5)) {
            case 0: // flip a byte
                if (!b.empty())
                    b[rng() % b.size()] = static_cast<uint8_t>(rng());
                break;
            case 1: // cut
                if (!b.empty())
                    b.resize(rng() % b.size());
                break;
            case 2: // append random bytes
                for (int n = static_cast<int>(rng() % 64); n > 0; --n)
                    b.push_back(static_cast<uint8_t>(rng()));
                break;
            case 3: // put an extreme 32-bit value somewhere
                if (b.size() >= 4) {
                    static const uint32_t extremes[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF};
                    uint32_t v = extremes[rng() % 6];
                    std::memcpy(&b[rng() % (b.size() - 3)], &v, 4);
                }
                break;
            default: { // insert a keyword of the format
                const std::string& t = dictionary[rng() % dictionary.size()];
                b.insert(b.begin() + static_cast<long>(b.empty() ? 0 : rng() % (b.size() + 1)), t.begin(),
                         t.end());
            }
            }
        }
        Feed(buf);
        ++runs;
    }
    std::printf("fuzz driver: %zu inputs replayed, %ld runs, no faults\n", replayed, runs);
    return 0;
}
