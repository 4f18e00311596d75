// The input plug-in loader against the test plug-ins (tests/audio/plugins/test_input_plugin.cpp).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "audio/input_dll.h"
#include "platform/system/dynamic_library.h"
#include "tests/audio/plugin_files.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

struct Received {
    std::mutex mutex;
    std::vector<float> samples;
    std::vector<int> frames;
    std::thread::id thread;
} g_received;

int32_t Capture(float* samples, int32_t frames) {
    std::lock_guard<std::mutex> lock(g_received.mutex);
    g_received.samples.insert(g_received.samples.end(), samples, samples + 2 * frames);
    g_received.frames.push_back(frames);
    g_received.thread = std::this_thread::get_id();
    return 0;
}

std::string PluginLog(const CInputDLL& dll) {
    auto log =
        reinterpret_cast<const char* (*)()>(GetProcAddress(dll.m_hinstLib_DLL_input, "TestPlugin_log"));
    return log ? log() : "";
}

void ConfigureRanges(const CInputDLL& dll, int channels, int ranges, double minVpp, double maxVpp,
                     double sensitivity, int scaleMode) {
    auto configure = reinterpret_cast<void (*)(int, int, double, double, double, int)>(
        GetProcAddress(dll.m_hinstLib_DLL_input, "TestPlugin_configure"));
    ASSERT_NE(configure, nullptr);
    configure(channels, ranges, minVpp, maxVpp, sensitivity, scaleMode);
}

} // namespace

TEST(InputDLL, DllNamesLoadTheirSharedObject) {
    TempDir dir("inputdll");
    CopyPlugin("qvx_input_full", dir.path(), "dll_input.so");
    for (const char* name : {"dll_input.dll", "dll_input.DLL", "dll_input.so"}) {
        CInputDLL dll;
        dll.m_strDLLname = name;
        EXPECT_EQ(dll.load(dir.path().c_str()), 0) << name;
        EXPECT_EQ(dll.getTriedPath(), CString((dir.path() + "/dll_input.so").c_str()));
        EXPECT_EQ(dll.m_strLoadedName, CString(name));
        EXPECT_NE(dll.DLL_input_open, nullptr);
    }
}

TEST(InputDLL, NamesThatLeaveTheFolderAreRefused) {
    TempDir dir("inputdll");
    CopyPlugin("qvx_input_full", dir.path(), "dll_input.so");
    for (const char* name : {"../dll_input.dll", "sub/dll_input.dll", ""}) {
        CInputDLL dll;
        dll.m_strDLLname = name;
        EXPECT_EQ(dll.load(dir.path().c_str()), -1) << name;
        EXPECT_EQ(dll.m_hinstLib_DLL_input, nullptr);
    }
}

TEST(InputDLL, OpenSequenceBlockFieldsAndDelivery) {
    TempDir dir("inputdll");
    CopyPlugin("qvx_input_full", dir.path(), "dll_input.so");
    CInputDLL dll;
    dll.setInt(input_dll::kChannels, 2);
    dll.setInt(input_dll::kBlockSize, 1024);
    dll.setFloat(input_dll::kSampleRate, 48000.0f);
    dll.setPointer(input_dll::kInputCallback, reinterpret_cast<void*>(&Capture));
    dll.setInt(input_dll::kEnable, 1);
    dll.setInt(input_dll::kProcessingBlock, 8192);
    int marker = 0;
    dll.setPointer(input_dll::kOutputCallback, &marker);

    ASSERT_EQ(dll.open(dir.path().c_str()), 1);
    void* module = dll.m_hinstLib_DLL_input;
    ASSERT_EQ(dll.open(dir.path().c_str()), 1);
    EXPECT_EQ(dll.m_hinstLib_DLL_input, module); // loaded once

    char expected[256];
    std::snprintf(expected, sizeof(expected),
                  "setConfig channels=2 block=1024 rate=48000 enable=1 fft=8192 input=%p output=%p",
                  reinterpret_cast<void*>(&Capture), static_cast<void*>(&marker));
    const std::string sequence = std::string("init\n") + expected + "\nopen\n";
    EXPECT_EQ(PluginLog(dll), sequence + sequence);

    // What the plug-in reports comes back through the block (the engine's steps 2 and 3).
    ASSERT_NE(dll.DLL_input_getConfig, nullptr);
    dll.DLL_input_getConfig(dll.m_config);
    EXPECT_EQ(dll.getInt(input_dll::kDeviceBlock), 4096);
    EXPECT_EQ(dll.getInt(input_dll::kContinuous), 1);
    EXPECT_EQ(dll.getInt(input_dll::kOutputChannels), 3);
    // The addresses sit in slots of their own: writing the context leaves the callbacks whole.
    dll.setPointer(input_dll::kOutputContext, &dll);
    EXPECT_EQ(dll.getPointer(input_dll::kInputCallback), reinterpret_cast<void*>(&Capture));
    EXPECT_EQ(dll.getPointer(input_dll::kOutputCallback), static_cast<void*>(&marker));
    EXPECT_EQ(dll.getInt(input_dll::kEnable), 1);

    {
        std::lock_guard<std::mutex> lock(g_received.mutex);
        g_received.samples.clear();
        g_received.frames.clear();
    }
    EXPECT_EQ(dll.start(), 0);
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard<std::mutex> lock(g_received.mutex);
            if (g_received.frames.size() >= 3)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(dll.stop(), 0);
    EXPECT_EQ(dll.close(), 0);
    {
        std::lock_guard<std::mutex> lock(g_received.mutex);
        ASSERT_GE(g_received.frames.size(), 3u);
        EXPECT_NE(g_received.thread, std::this_thread::get_id());
        EXPECT_EQ(g_received.frames[0], 256);
        // Interleaved: frame j carries n + j / 1000 and its negative.
        for (int j = 0; j < 256; ++j) {
            EXPECT_FLOAT_EQ(g_received.samples[2 * j], static_cast<float>(j / 1000.0));
            EXPECT_FLOAT_EQ(g_received.samples[2 * j + 1], -static_cast<float>(j / 1000.0));
        }
        EXPECT_FLOAT_EQ(g_received.samples[2 * 256], 1.0f);
    }
    const std::string log = PluginLog(dll);
    EXPECT_EQ(log.substr(log.size() - std::string("start\nstop\nclose\n").size()), "start\nstop\nclose\n");
    EXPECT_NE(dll.m_hinstLib_DLL_input, nullptr); // close keeps the library
}

TEST(InputDLL, WrappersPassArgumentsAndResults) {
    TempDir dir("inputdll");
    CopyPlugin("qvx_input_full", dir.path(), "dll_input.so");
    CInputDLL dll;
    ASSERT_EQ(dll.load(dir.path().c_str()), 0);
    ConfigureRanges(dll, 1, 3, 0.1, 1.0, 50.0, 1);
    EXPECT_EQ(dll.getNInputRangeChannels(), 1);
    EXPECT_EQ(dll.getNInputRanges(0), 3);
    EXPECT_DOUBLE_EQ(dll.getInputRangeMinVpp(0, 1), 0.2);
    EXPECT_DOUBLE_EQ(dll.getInputRangeMaxVpp(0, 2), 3.0);
    EXPECT_EQ(dll.setInputRange(1, 2), 102);
    EXPECT_EQ(dll.getInputRange(0), 5);
    EXPECT_DOUBLE_EQ(dll.getInputSensitivity(0), 50.0);
    EXPECT_EQ(dll.getInputScaleMode(0), 1);
    int parent = 0;
    EXPECT_EQ(dll.configDLG(&parent), 7);
    const std::string log = PluginLog(dll);
    EXPECT_NE(log.find("get_input_range_MAX_VPP 0 2\n"), std::string::npos);
    EXPECT_NE(log.find("set_input_range 1 2\n"), std::string::npos);
    EXPECT_NE(log.find("configDLG parent module\n"), std::string::npos);
}

TEST(InputDLL, WithoutGetConfigTheCallersBlockSizeStays) {
    TempDir dir("inputdll");
    CopyPlugin("qvx_input_no_get_config", dir.path(), "dll_input.so");
    CInputDLL dll;
    ASSERT_EQ(dll.load(dir.path().c_str()), 0);
    EXPECT_EQ(dll.DLL_input_getConfig, nullptr);
    EXPECT_NE(dll.DLL_input_setConfig, nullptr);
    // The engine's open, steps 2 and 3: block size and continuous flag come from the plug-in only when
    // it has both entries.
    int blockSize = 2048, continuous = 1;
    dll.setInt(input_dll::kDeviceBlock, 77);
    dll.setInt(input_dll::kContinuous, 0);
    if (dll.DLL_input_setConfig)
        dll.DLL_input_setConfig(dll.m_config);
    if (dll.DLL_input_setConfig && dll.DLL_input_getConfig) {
        dll.DLL_input_getConfig(dll.m_config);
        blockSize = dll.getInt(input_dll::kDeviceBlock);
        continuous = dll.getInt(input_dll::kContinuous);
    }
    EXPECT_EQ(blockSize, 2048);
    EXPECT_EQ(continuous, 1);
}

TEST(InputDLL, WithoutAPluginEveryWrapperGivesZero) {
    TempDir dir("inputdll");
    CapturedMessageBoxes boxes;
    CInputDLL dll;
    EXPECT_EQ(dll.open(dir.path().c_str()), 0);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Failed to load driver DLL\n"});
    EXPECT_EQ(dll.getTriedPath(), CString((dir.path() + "/dll_input.so").c_str()));
    EXPECT_EQ(dll.init(), 0);
    EXPECT_EQ(dll.start(), 0);
    EXPECT_EQ(dll.stop(), 0);
    EXPECT_EQ(dll.close(), 0);
    EXPECT_EQ(dll.configDLG(nullptr), 0);
    EXPECT_EQ(dll.getNInputRangeChannels(), 0);
    EXPECT_EQ(dll.getNInputRanges(0), 0);
    EXPECT_EQ(dll.getInputRangeMinVpp(0, 0), 0.0);
    EXPECT_EQ(dll.getInputRangeMaxVpp(0, 0), 0.0);
    EXPECT_EQ(dll.setInputRange(0, 0), 0);
    EXPECT_EQ(dll.getInputRange(0), 0);
    EXPECT_EQ(dll.getInputSensitivity(0), 0.0);
    EXPECT_EQ(dll.getInputScaleMode(0), 0);
    EXPECT_EQ(dll.isLoaded(), 0);
}

struct VersionCase {
    const char* name;
    const char* plugin;
    const char* version; // null: not set
    int result;
    const char* shown; // the version in the message, when refused
};

void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.name;
}

class ASIOVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ASIOVersion, AtLeast128IsAccepted) {
    const VersionCase& c = GetParam();
    GetLangString(1000020);
    TempDir dir("asio");
    const std::string path = CopyPlugin(c.plugin, dir.path(), "ASIO_in_DLL.so");
    ScopedEnv version("QVX_TEST_PLUGIN_VERSION", c.version);
    CapturedMessageBoxes boxes;
    CInputDLL asio;
    EXPECT_EQ(asio.loadASIO(dir.path().c_str()), c.result);
    if (c.result == 0) {
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_EQ(asio.isASIOLoaded(), 1);
        // Loading again keeps the library and checks again.
        void* module = asio.m_hinstLib_DLL_input;
        EXPECT_EQ(asio.loadASIO(dir.path().c_str()), 0);
        EXPECT_EQ(asio.m_hinstLib_DLL_input, module);
    } else {
        const std::string text = "file: '" + path + "'  V" + c.shown + "\noutdated min. V1.28";
        EXPECT_EQ(boxes.texts, std::vector<std::string>{text});
        EXPECT_EQ(asio.isASIOLoaded(), 0);
        EXPECT_EQ(asio.m_hinstLib_DLL_input, nullptr);
        EXPECT_EQ(asio.DLL_input_start, nullptr);
        EXPECT_EQ(asio.start(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, ASIOVersion,
                         ::testing::Values(VersionCase{"V1_27", "qvx_input_full", "1.27", -1, "1.27"},
                                           VersionCase{"V1_28", "qvx_input_full", "1.28", 0, ""},
                                           VersionCase{"V2_0", "qvx_input_full", "2.0", 0, ""},
                                           VersionCase{"V0_99", "qvx_input_full", "0.99", -1, "0.99"},
                                           VersionCase{"NoVersion", "qvx_input_no_version", "2.0", -1,
                                                       "0.0"}),
                         [](const ::testing::TestParamInfo<VersionCase>& info) { return info.param.name; });

TEST(ASIOInput, AMissingFileIsReportedWithThePathTried) {
    TempDir dir("asio");
    CapturedMessageBoxes boxes;
    CInputDLL asio;
    EXPECT_EQ(asio.loadASIO(dir.path().c_str()), -1);
    const std::string text =
        "Failed to load ASIO dll '" + dir.path() + "/ASIO_in_DLL.so'\n\nFile does not exist.";
    EXPECT_EQ(boxes.texts, std::vector<std::string>{text});
    EXPECT_EQ(asio.isASIOLoaded(), 0);
}

TEST(ASIOInput, AFileThatIsNoLibraryIsReported) {
    TempDir dir("asio");
    {
        FILE* f = std::fopen(dir.file("ASIO_in_DLL.so").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("not a library", f);
        std::fclose(f);
    }
    CapturedMessageBoxes boxes;
    CInputDLL asio;
    EXPECT_EQ(asio.loadASIO(dir.path().c_str()), -1);
    EXPECT_EQ(boxes.texts,
              std::vector<std::string>{"Failed to load ASIO dll '" + dir.file("ASIO_in_DLL.so") + "'"});
}
