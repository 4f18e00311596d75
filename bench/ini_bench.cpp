// Settings and result files: writing and reading a band array through the INI classes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/double_array.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"

namespace {

std::string TempFile() {
    const char* base = std::getenv("TMPDIR");
    std::string path =
        std::string(base && *base ? base : "/tmp") + "/qvx_bench_ini_" + std::to_string(getpid()) + ".ini";
    std::remove(path.c_str());
    return path;
}

void BM_WriteDoubleArray(benchmark::State& state) {
    std::string path = TempFile();
    std::vector<double> values(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 0.1 * static_cast<double>(i);
    CIniWriter w{CString(path)};
    for (auto _ : state) {
        for (double& v : values)
            v += 1.0; // every key changes, so the file is really rewritten
        w.WriteDoubles("Results", "Levels", values.data(), static_cast<int>(values.size()));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::remove(path.c_str());
}
BENCHMARK(BM_WriteDoubleArray)->Arg(31)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ReadDoubleArray(benchmark::State& state) {
    std::string path = TempFile();
    std::vector<double> values(static_cast<size_t>(state.range(0)), 1.5);
    CIniWriter{CString(path)}.WriteDoubles("Results", "Levels", values.data(),
                                           static_cast<int>(values.size()));
    CIniReader r{CString(path)};
    CDoubleArray a;
    for (auto _ : state) {
        r.ReadDoubleArray("Results", "Levels", a);
        benchmark::DoNotOptimize(a.GetData());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadDoubleArray)->Arg(31)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
