// The live monitor as a user runs it on a desktop: the real program on a virtual X server of its own
// with a window manager and a sound server (the desktop suite's session), a 1 kHz tone played into it,
// the standard live monitor chosen (the level over time above the third-octave band plot) and the four
// LEQ parameter windows of Plug-Ins > LEQ on screen. For 20 s at the views' default refresh, the
// program's processor time (all its threads) and the X server's are read from /proc: together they
// should stay at or below a tenth of one core ("total share"). The X server's part, the peer that
// draws what the program sends, is shown on its own ("X server share").
//
// The program ends other instances of itself when it starts, so the benchmark runs in a PID namespace
// of its own (it starts itself again under unshare, which needs root, as in CI).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_check.h"
#include "bench/process_seconds.h"
#include "tests/app/desktop_suite/band_plot_on_screen.h"
#include "tests/app/desktop_suite/desktop_session.h"
#include "tests/app/desktop_suite/played_signal.h"
#include "tests/app/desktop_suite/program_link.h"

namespace {

constexpr int kLiveMonitorStandard = 33001;
constexpr int kLeqWindows = 32958;
constexpr double kSeconds = 20.0;
constexpr double kMaxShare = 0.10;
// The four windows of Plug-Ins > LEQ for the first channel.
const char* const kLeqWindowTitles[] = {"^1:LEQ$", "^1:SPL$", "^1:C peak$", "^1:time$"};

void BM_LiveMonitorWithFourParameterWindowsOnTheDesktop(benchmark::State& state) {
    if (getpid() != 1) {
        state.SkipWithError("not in a PID namespace of its own (unshare needs root)");
        return;
    }
    DesktopSession s({1920, 1080});
    if (!s.Skip().empty()) {
        state.SkipWithError(s.Skip().c_str());
        return;
    }
    BenchCheck(s.Ready(), "the desktop session started");
    BenchCheck(s.SinkAt48k(), "a 48 kHz sink");
    const std::string tone = s.Folder() + "/tone.wav";
    BenchCheck(PlayedSignal::Make(tone, "30 sine 1000 vol 0.1414214"), "the tone file");
    // A calibrated input: the set-up asks nothing, and the tone's bar (94 dB) stands on the 0 .. 130 dB
    // axis.
    s.UserConfig("Calibration=1\nCalibration offset=114\n");
    ProgramLink link;
    BenchCheck(s.StartProgram(link.Arguments()) && link.Open(30), "the program started");
    BenchCheck(s.Play(tone, true), "the tone plays");
    link.Command(kLiveMonitorStandard);
    std::this_thread::sleep_for(std::chrono::seconds(5)); // the set-up completes
    // The level view (the upper one) made active by a click, then its LEQ windows.
    const std::string main = s.Window("^Tessavo: ", 5);
    const std::string g = s.Run("getwindowgeometry --shell " + main + " | tr '\\n' ' '");
    const int x = std::atoi(g.c_str() + g.find("X=") + 2), y = std::atoi(g.c_str() + g.find("Y=") + 2);
    const int w = std::atoi(g.c_str() + g.find("WIDTH=") + 6),
              h = std::atoi(g.c_str() + g.find("HEIGHT=") + 7);
    s.Run("mousemove " + std::to_string(x + w / 2) + " " + std::to_string(y + h / 4) + " click 1");
    link.Command(kLeqWindows);
    // On a loaded machine the windows take a while; the screenshot is kept also when they do not come.
    bool shown = true;
    for (const char* title : kLeqWindowTitles)
        shown = shown && !s.Window(title, 15).empty();
    std::this_thread::sleep_for(std::chrono::seconds(2)); // the windows' first values are drawn
    const ScreenPicture picture = s.Shot("bench-live-monitor");
    BenchCheck(shown, "the four LEQ windows on the screen (bench-live-monitor.png)");
    BandPlotOnScreen plot;
    int top = 0;
    BenchCheck(plot.FindInLowerHalf(s, picture, &top) && plot.bars.size() >= 20,
               "the band plot's bars on the screen (bench-live-monitor.png)");

    double program = 0.0, server = 0.0, elapsed = 0.0;
    for (auto _ : state) {
        const double p0 = ProcessSeconds(s.ProgramPid()), x0 = ProcessSeconds(s.ServerPid());
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(kSeconds * 1000)));
        const double p1 = ProcessSeconds(s.ProgramPid()), x1 = ProcessSeconds(s.ServerPid());
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        BenchCheck(p0 >= 0.0 && p1 >= p0 && x0 >= 0.0 && x1 >= x0, "processor times read");
        program = (p1 - p0) / elapsed;
        server = (x1 - x0) / elapsed;
        state.SetIterationTime(elapsed);
    }
    state.counters["program share"] = program;
    state.counters["X server share"] = server;
    state.counters["total share"] = program + server;
    for (const char* title : kLeqWindowTitles)
        BenchCheck(!s.Window(title, 1).empty(), title);
    s.StopPlaying();
    link.Exit();
    s.Ended(30);
    if (program + server > kMaxShare)
        std::fprintf(stderr, "program %.3f + X server %.3f of a core: above %.2f\n", program, server,
                     kMaxShare);
    BenchCheck(program + server <= kMaxShare, "at most a tenth of a core");
}
BENCHMARK(BM_LiveMonitorWithFourParameterWindowsOnTheDesktop)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    // Started again as the first process of a PID namespace of its own, where ending other instances of
    // the program reaches none of the user's.
    if (getpid() != 1 && geteuid() == 0 && !std::getenv("QVX_BENCH_NAMESPACE")) {
        setenv("QVX_BENCH_NAMESPACE", "1", 1);
        std::vector<char*> args = {const_cast<char*>("unshare"), const_cast<char*>("--pid"),
                                   const_cast<char*>("--fork"), const_cast<char*>("--mount-proc")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("unshare", args.data());
        std::perror("unshare");
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
