// Vexmora reading from the capture server (capture mode 13) measures what Captorel captures from the
// sound server, Captorel started after Vexmora. Vexmora's start ends the user's processes named
// captorel, so the journey runs in PID and network namespaces of its own (unshare, as root): the only
// captorel it can see is the test's, and the capture server's fixed port is the namespace's loopback.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/net/winsock.h"
#include "platform/system/handle.h"
#include "platform/system/process.h"
#include "platform/system/sync.h"
#include "remote/audio_pipe.h"
#include "remote/lan_client.h"
#include "remote/remote_instance_table.h"
#include "tests/app/vexmora_program.h"
#include "tests/app/vexmora_slave.h"
#include "tests/support/audio_server.h"
#include "tests/support/build_paths.h"
#include "tests/support/end_signal_stand_in.h"
#include "tests/support/temp_dir.h"
#include "view/view_logger_neighbour.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFast = 2; // the meter quantities that the level request names by their "speed"
constexpr int kLeq = 5;
constexpr int kClearMeasurement = 33045;
constexpr int kMeterZ = CViewLoggerNeighbour::kMeterZ;
constexpr int kMeterA = CViewLoggerNeighbour::kMeterA;

bool CaptureServerListens() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    a.sin_port = htons(kCaptureServerPort);
    const bool up = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    closesocket(s);
    return up;
}

bool Shell(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

} // namespace

// The part inside the namespaces: runs only when the test below starts it there.
TEST(VexmoraWithCaptorelInNamespace, MeasuresWhatCaptorelCapturesAndSaysWhenItIsNotThere) {
    if (!std::getenv("QVX_CAPTOREL_JOURNEY"))
        GTEST_SKIP() << "the inner part of VexmoraWithCaptorel.MeasuresWhatCaptorelCaptures";
    ASSERT_EQ(getpid(), 1) << "not in a PID namespace of its own";
    ASSERT_TRUE(Shell("ip link set lo up"));
    AudioServer audio;
    ASSERT_TRUE(audio.running()) << audio.error();
    // A null sink at 48 kHz, the program's rate: no resampling between the tone and the capture.
    ASSERT_TRUE(Shell("pactl load-module module-null-sink sink_name=cap48 rate=48000 channels=2 >/dev/null"));
    setenv("PULSE_SINK", "cap48", 1);
    setenv("PULSE_SOURCE", "cap48.monitor", 1);

    TempDir dir("captorel-");
    Program p(dir);
    const std::string config = p.Docs() + "/Measurements/Config";
    fs::create_directories(config);
    // A calibration of 0 dB: levels in dB of full scale. An uncalibrated slave's start-up live monitor
    // would ask for the quick calibration, which a headless program answers with OK, calibrating
    // whatever the input then carries to 94 dB.
    std::ofstream(config + "/default.cal")
        << "[Settings]\nCapture Mode=13\nCalibration=1\nCalibration offset=0\n";
    CRemoteInstanceTable table;
    CRemoteInstance& slave = table.m_remote[1];
    ASSERT_TRUE(StartSlave(p, slave)) << p.Stderr();
    // Start answers once the capture link is open or has failed.
    slave.m_nAnswerTimeoutMs = 20000;

    // No capture server yet: Start says so in the program's message box (headless, on its stderr).
    EXPECT_EQ(cmdLAN_Start(1), 1);
    EXPECT_TRUE(p.WaitFor(
        [&] { return p.Stderr().find("Can't open Audio Service error code: #HX2779") != std::string::npos; },
        30))
        << p.Stderr();
    EXPECT_EQ(cmdLAN_Stop(1), 1);

    // 1 kHz at -20 dBFS RMS: a peak of 10^(-20/20) * sqrt(2) of full scale, on both channels.
    const double peak = std::pow(10.0, -20.0 / 20.0) * std::sqrt(2.0);
    const std::string tone = dir.file("tone.wav");
    char synth[512];
    std::snprintf(synth, sizeof synth,
                  "sox -n -r 48000 -c 2 -e floating-point -b 32 '%s' synth 30 sine 1000 vol %.6f",
                  tone.c_str(), peak);
    ASSERT_TRUE(Shell(synth));
    QvxProcessStart play;
    play.argv = {"paplay", tone};
    play.hidden = true;
    HANDLE player = QvxStartProcess(play);
    ASSERT_NE(player, nullptr);

    QvxProcessStart server;
    server.argv = {kCaptorelProgram, "-endpoint", "pulse"};
    server.outputFile = dir.file("captorel.out");
    HANDLE captorel = QvxStartProcess(server);
    ASSERT_NE(captorel, nullptr);
    ASSERT_TRUE(p.WaitFor(CaptureServerListens, 30)) << ReadStandInLog(dir.file("captorel.out"));

    EXPECT_EQ(cmdLAN_Start(1), 1);
    EXPECT_TRUE(p.WaitFor([&] { return (getLAN_runState(1) & 2) != 0; }, 30)) << p.Stderr();
    // The link opened: no second message. The samples reach the engine at full scale +-1 and nothing
    // changes the 0-dB calibration (Captorel serves no measuring ranges without a known interface), so
    // the tone reads its -20 dB; A-weighting is 0 dB at 1 kHz. Leq integrates from Start, over the silence
    // before the tone arrived, so the measurement is cleared once Fast reads the tone and then integrates 2
    // s.
    auto level = [](int speed, int weighting) {
        float v = 0.0f;
        return getLAN_RMS(1, &v, 0, speed, weighting) == 1 && v > 0.0f ? 20.0 * std::log10(v) : -999.0;
    };
    EXPECT_TRUE(p.WaitFor([&] { return std::fabs(level(kFast, kMeterZ) + 20.0) < 0.5; }, 15))
        << "LZF " << level(kFast, kMeterZ) << "\n"
        << p.Stderr() << ReadStandInLog(dir.file("captorel.out"));
    EXPECT_EQ(cmdLAN_command(1, kClearMeasurement), 1);
    // The clear empties the Leq, which reads nothing until the next captured samples reach the meter; on a
    // busy machine the capture may pause for seconds. Integrate 2 s from the first samples after the clear.
    EXPECT_TRUE(p.WaitFor([&] { return level(kLeq, kMeterZ) > -999.0; }, 60)) << p.Stderr();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_NEAR(level(kLeq, kMeterZ), -20.0, 0.1) << p.Stderr();
    EXPECT_NEAR(level(kLeq, kMeterA), -20.0, 0.1);
    const std::string messages = p.Stderr();
    const std::string message = "Can't open Audio Service error code: #HX2779";
    EXPECT_EQ(messages.find(message, messages.find(message) + 1), std::string::npos) << messages;

    EXPECT_EQ(cmdLAN_exit(1), 0);
    EXPECT_EQ(p.Wait(60), 0) << p.Stderr();
    slave.close();
    for (HANDLE h : {captorel, player}) {
        QvxAskProcessToEnd(GetProcessId(h));
        EXPECT_EQ(WaitForSingleObject(h, 20000), WAIT_OBJECT_0);
        CloseHandle(h);
    }
}

TEST(VexmoraWithCaptorel, MeasuresWhatCaptorelCaptures) {
    if (std::getenv("QVX_CAPTOREL_JOURNEY"))
        GTEST_SKIP() << "already inside";
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root for PID and network namespaces";
    const std::string unshare = QvxFindProgram("unshare");
    if (unshare.empty() || QvxFindProgram("ip").empty() || QvxFindProgram("sox").empty() ||
        QvxFindProgram("paplay").empty())
        GTEST_SKIP() << "unshare, ip, sox or paplay is not installed (scripts/install-deps)";
    TempDir dir("captorel-journey-");
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string cmd =
        "QVX_CAPTOREL_JOURNEY=1 timeout -s KILL 240 '" + unshare + "' --pid --net --fork --mount-proc '" +
        self + "' --gtest_filter=VexmoraWithCaptorelInNamespace.* > '" + dir.file("inner.txt") + "' 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string inner = ReadStandInLog(dir.file("inner.txt"));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << inner;
    EXPECT_NE(inner.find("[  PASSED  ] 1 test"), std::string::npos) << inner;
}
