// Captorel's main program in this process, on the loopback device.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "capture_server/captorel_main.h"
#include "platform/audio/loopback_bus.h"
#include "remote/audio_pipe_client.h"
#include "audio/spl_range_settings.h"
#include "remote/wire_words.h"
#include "tests/audio/usb_fake_sysfs.h"
#include "tests/capture_server/console_capture.h"
#include "tests/capture_server/test_endpoints.h"
#include "tests/remote/tcp_ports.h"
#include "tests/remote/wait_for.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

TEST(CaptorelMain, TheHelpOpensNothingAndEndsWithSuccess) {
    ConsoleCapture console;
    // The help switch wins over a valid port: the usage is printed and no port is announced.
    EXPECT_EQ(CaptorelMain({"captorel", "-?", "-port:1"}), 0);
    std::string out = console.text();
    EXPECT_NE(out.find("Usage: captorel [-/][Switch][:][Value]\n"), std::string::npos);
    EXPECT_EQ(out.find("Using TCP port"), std::string::npos);
}

TEST(CaptorelMain, FailuresEndWithAFailureCode) {
    // The messages are matched as parts of the output. The parser gives "unrecognized switch" and
    // the port value error without a line end, so the newline expected here is added by the main
    // program.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"captorel", "-multimedia", "-console"}, "Can only specify one of -Console, -Communications or -Multimedia\n"},
        {{"captorel", "-x"}, "unrecognized switch: -x\n"},
        {{"captorel", "-port"}, "Invalid command line argument parsing option port\n"},
        {{"captorel", "-port", "70000"}, "Command line switch port expected an integer value, received 70000\n"},
        {{"captorel", "-dev", "No Such Device Anywhere"}, "Unable to retrieve device -1: 80070490\n"},
    };
    for (const Case& c : cases) {
        ConsoleCapture console;
        // The second argument labels a failure, so a case needs at least one switch after the
        // program name.
        EXPECT_EQ(CaptorelMain(c.args), 1) << c.args[1];
        EXPECT_TRUE(console.contains(c.message)) << console.text();
    }
}

namespace {

// Captorel's main program on a thread of this test, on a loopback device of the test's own.
class RunningCaptorel {
public:
    // Members are built in the order of their declaration, not of this list: the folder before
    // TMPDIR points to it, and the port before the thread reads it. The thread starts in the body,
    // when the whole environment stands.
    explicit RunningCaptorel(const std::string& device)
        : m_tmp("captorelmain"), m_env("TMPDIR", m_tmp.path()), m_devices({TestEndpoint(device, device, "Loop")}),
          port(UnusedPort()) {
        // The device name is captured by value, because the thread may still use it after the
        // constructor's argument is gone.
        m_thread = std::thread([this, device] {
            result = CaptorelMain({"captorel", "-port", std::to_string(port), "-endpoint", device, "-m"});
        });
        // The "FIFO " line marks a program that is up. If it does not come within ten seconds,
        // running stays false and the tests stop there with the console text.
        running = WaitFor([&] { return console.contains("FIFO "); }, 10000);
    }
    ~RunningCaptorel() {
        // A result of -1 means the main program has not returned, so it is asked to end first. The
        // join must follow in either case, since destroying a joinable std::thread terminates the
        // process.
        if (result == -1)
            exit();
        m_thread.join();
    }
    RunningCaptorel(const RunningCaptorel&) = delete;
    RunningCaptorel& operator=(const RunningCaptorel&) = delete;

    // Client and program must agree on the port and on the folder, which the program gets through
    // TMPDIR.
    void prepare(CAudioPipe_client& client, int channels, int frames) {
        client.m_nPort = port;
        client.m_strLocalTempFolder = m_tmp.path().c_str();
        client.m_format.setSampleRate(48000);
        client.m_format.m_nChannels = channels;
        client.m_format.m_nBlockFrames = frames;
    }
    // Asks the program to end; whether it acknowledged.
    bool exit() {
        CAudioPipe_client stopper;
        prepare(stopper, 1, 480);
        stopper.open();
        bool acknowledged = stopper.exitServer() == 1;
        // The acknowledgement comes before the main program has returned, so its result is awaited
        // while the stopper is still connected.
        WaitFor([&] { return result != -1; }, 5000);
        stopper.close();
        return acknowledged;
    }

    // These are destroyed only after the destructor has joined the thread, so the folder, the
    // environment and the endpoints outlast the program that uses them.
    ScopedConfigHome m_home;
    TempDir m_tmp;
    ScopedEnv m_env;
    ScopedTestEndpoints m_devices;
    ConsoleCapture console;
    const int port;
    // Written by the program's thread and read by the test's; -1 until CaptorelMain returns its
    // exit code.
    std::atomic<int> result{-1};
    bool running = false;

private:
    std::thread m_thread;
};

} // namespace

TEST(CaptorelMain, ServesTheChosenDeviceUntilAClientAsksItToExit) {
    RunningCaptorel program("Captorel Main Loop");
    ConsoleCapture& console = program.console;
    ASSERT_TRUE(program.running) << console.text();
    EXPECT_TRUE(console.contains("Using TCP port " + std::to_string(program.port) + "\n"));
    EXPECT_TRUE(console.contains("AudioClient->Initialize Fs:48000Hz CH:2\n"));
    // The program was started with -m, so it must not even try the registration.
    EXPECT_FALSE(console.contains("MMCSS"));

    CAudioPipe_client client;
    program.prepare(client, 1, 480);
    std::atomic<int> tones{0};
    client.m_callback = [&](float* s, int frames) {
        // Only full blocks that begin with the played level count, so silence from before the
        // first play does not.
        if (frames == 480 && s[0] == 0.25f)
            ++tones;
    };
    ASSERT_EQ(client.open(), 1);
    EXPECT_EQ(client.m_osVersion[4], 1); // Captorel
    client.start();
    auto bus = QvxLoopbackBus::ForDevice("Captorel Main Loop");
    std::vector<float> dc(480, 0.25f);
    EXPECT_TRUE(WaitFor([&] {
        // Played anew on each poll, since one block of 480 samples could not fill the three that
        // are awaited.
        bus->play(dc.data(), 480, 1);
        return tones >= 3;
    }));
    client.close();

    EXPECT_TRUE(program.exit());
    EXPECT_EQ(program.result, 0);
    std::string out = console.text();
    EXPECT_EQ(out.back(), '\n');
}

TEST(CaptorelMain, ADetectedInterfaceLimitsTheSourceAndGivesItsRanges) {
    // The fake device must exist before the program starts, because the source's format is settled
    // during startup.
    FakeUsbDevices usb;
    usb.add("1-1", "0869", "0308"); // an interface of one channel at a fixed 192 kHz
    RunningCaptorel program("Captorel Interface Loop");
    ASSERT_TRUE(program.running) << program.console.text();
    EXPECT_TRUE(program.console.contains("AudioClient->Initialize Fs:192000Hz CH:1\n")) << program.console.text();
    CAudioPipe_client client;
    program.prepare(client, 2, 960);
    CSPL_Range_settings ranges;
    ranges.setPresetUsbMic();
    // Index 2 would lie outside the single range that the server sends, so open() must replace the
    // preset and bring the index back to 0.
    ranges.m_nCurrentRange = 2;
    client.m_pRangeSettings = &ranges;
    std::atomic<int> blocks{0};
    client.m_callback = [&](float*, int) { ++blocks; };
    ASSERT_EQ(client.open(), 1);
    EXPECT_EQ(ranges.m_nRanges, 1);
    EXPECT_EQ(ranges.m_nCurrentRange, 0);
    EXPECT_EQ(ranges.m_nUSB_PID, 0x0308);
    client.start();
    // Nothing is played here: the blocks arrive all the same.
    EXPECT_TRUE(WaitFor([&] { return blocks >= 2; }));
    EXPECT_EQ(GetWireInt(client.m_lastStreamHead, 20), 1); // one channel, laid out in the client's two
    client.close();
    EXPECT_TRUE(program.exit());
    EXPECT_EQ(program.result, 0);
}
