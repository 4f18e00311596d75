// Captorel's main program in this process, on the loopback device.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "capture_server/captorel_main.h"
#include "platform/audio/loopback_bus.h"
#include "remote/audio_pipe_client.h"
#include "tests/capture_server/console_capture.h"
#include "tests/capture_server/test_endpoints.h"
#include "tests/remote/tcp_ports.h"
#include "tests/remote/wait_for.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

TEST(CaptorelMain, TheHelpOpensNothingAndEndsWithSuccess) {
    ConsoleCapture console;
    EXPECT_EQ(CaptorelMain({"captorel", "-?", "-port:1"}), 0);
    std::string out = console.text();
    EXPECT_NE(out.find("Usage: captorel [-/][Switch][:][Value]\n"), std::string::npos);
    EXPECT_EQ(out.find("Using TCP port"), std::string::npos);
}

TEST(CaptorelMain, FailuresEndWithAFailureCode) {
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
        EXPECT_EQ(CaptorelMain(c.args), 1) << c.args[1];
        EXPECT_TRUE(console.contains(c.message)) << console.text();
    }
}

TEST(CaptorelMain, ServesTheChosenDeviceUntilAClientAsksItToExit) {
    ScopedConfigHome home;
    TempDir tmp("captorelmain");
    ScopedEnv env("TMPDIR", tmp.path());
    ScopedTestEndpoints devices({TestEndpoint("Captorel Main Loop", "Main Loop", "Loop")});
    ConsoleCapture console;
    const int port = UnusedPort();
    std::atomic<int> result{-1};
    std::thread program([&] {
        result = CaptorelMain({"captorel", "-port", std::to_string(port), "-endpoint", "Captorel Main Loop", "-m"});
    });
    ASSERT_TRUE(WaitFor([&] { return console.contains("FIFO "); }, 10000)) << console.text();
    EXPECT_TRUE(console.contains("Using TCP port " + std::to_string(port) + "\n"));
    EXPECT_TRUE(console.contains("AudioClient->Initialize Fs:48000Hz CH:2\n"));
    EXPECT_FALSE(console.contains("MMCSS"));

    CAudioPipe_client client;
    client.m_nPort = port;
    client.m_strLocalTempFolder = tmp.path().c_str();
    client.m_format.setSampleRate(48000);
    client.m_format.m_nChannels = 1;
    client.m_format.m_nBlockFrames = 480;
    std::atomic<int> tones{0};
    client.m_callback = [&](float* s, int frames) {
        if (frames == 480 && s[0] == 0.25f)
            ++tones;
    };
    ASSERT_EQ(client.open(), 1);
    EXPECT_EQ(client.m_osVersion[4], 1); // Captorel
    client.start();
    auto bus = QvxLoopbackBus::ForDevice("Captorel Main Loop");
    std::vector<float> dc(480, 0.25f);
    EXPECT_TRUE(WaitFor([&] {
        bus->play(dc.data(), 480, 1);
        return tones >= 3;
    }));
    client.close();

    CAudioPipe_client stopper;
    stopper.m_nPort = port;
    stopper.m_strLocalTempFolder = tmp.path().c_str();
    stopper.m_format = client.m_format;
    stopper.open();
    EXPECT_EQ(stopper.exitServer(), 1);
    EXPECT_TRUE(WaitFor([&] { return result != -1; }, 5000));
    stopper.close();
    program.join();
    EXPECT_EQ(result, 0);
    std::string out = console.text();
    EXPECT_EQ(out.back(), '\n');
}
