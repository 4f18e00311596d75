// An input plug-in for the loader's tests. It exports every "DLL_input_" entry point (without
// "DLL_input_getConfig" when built with QVX_NO_GET_CONFIG, without the version entries with
// QVX_NO_VERSION), logs each call with its arguments, delivers blocks of interleaved floats from a
// thread of its own once started, and reports the version in QVX_TEST_PLUGIN_VERSION ("1.28") and the
// input ranges a test sets through TestPlugin_configure.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/devices/input_plugin_block.h"

namespace {

std::mutex g_mutex;
std::string g_log;
unsigned char* g_block = nullptr;
std::atomic<bool> g_running{false};
std::thread g_thread;

struct Ranges {
    int channels = 0;
    int ranges = 0;
    double minVpp = 0.0;
    double maxVpp = 0.0;
    double sensitivity = 0.0;
    int scaleMode = 0;
} g_ranges;

void Log(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_log += line + "\n";
}

std::string Format(const char* format, double a, double b = 0.0) {
    char s[128];
    std::snprintf(s, sizeof(s), format, a, b);
    return s;
}

// Two channels of a ramp: frame j of block n carries n + j / 1000 in channel 0 and its negative in 1.
void Deliver() {
    const int frames = 256;
    const int channels = 2;
    std::vector<float> x(frames * channels);
    auto callback = InputBlockGet<InputBlockCallbackFn>(g_block, input_block::kInputCallback);
    for (int n = 0; g_running; ++n) {
        for (int j = 0; j < frames; ++j) {
            x[j * channels] = static_cast<float>(n + j / 1000.0);
            x[j * channels + 1] = -x[j * channels];
        }
        if (callback)
            callback(x.data(), frames);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

extern "C" {

// Test access: the log of calls, and the ranges the plug-in reports.
const char* TestPlugin_log() {
    static std::string copy;
    std::lock_guard<std::mutex> lock(g_mutex);
    copy = g_log;
    return copy.c_str();
}
void TestPlugin_configure(int channels, int ranges, double minVpp, double maxVpp, double sensitivity,
                          int scaleMode) {
    g_ranges = {channels, ranges, minVpp, maxVpp, sensitivity, scaleMode};
}

int DLL_input_open() {
    Log("open");
    return 1;
}
void DLL_input_start() {
    Log("start");
    if (g_block && !g_running.exchange(true))
        g_thread = std::thread(Deliver);
}
void DLL_input_stop() {
    Log("stop");
    g_running = false;
    if (g_thread.joinable())
        g_thread.join();
}
void DLL_input_close() {
    Log("close");
}
void DLL_input_init() {
    Log("init");
}
void DLL_input_shutdown() {
    Log("shutdown");
}
void DLL_input_setConfig(void* block) {
    g_block = static_cast<unsigned char*>(block);
    // What the program wrote, as the plug-in reads it.
    char s[256];
    std::snprintf(s, sizeof(s),
                  "setConfig channels=%d block=%d rate=%.0f enable=%d fft=%d input=%p output=%p",
                  InputBlockGet<int32_t>(g_block, input_block::kChannels),
                  InputBlockGet<int32_t>(g_block, input_block::kBlockSize),
                  InputBlockGet<float>(g_block, input_block::kSampleRate),
                  InputBlockGet<int32_t>(g_block, input_block::kEnable),
                  InputBlockGet<int32_t>(g_block, input_block::kProcessingBlock),
                  InputBlockGet<void*>(g_block, input_block::kInputCallback),
                  InputBlockGet<void*>(g_block, input_block::kOutputCallback));
    Log(s);
}
#ifndef QVX_NO_GET_CONFIG
void DLL_input_getConfig(void* block) {
    Log("getConfig");
    unsigned char* b = static_cast<unsigned char*>(block);
    InputBlockPut<int32_t>(b, input_block::kDeviceBlock, 4096);
    InputBlockPut<int32_t>(b, input_block::kContinuous, 1);
    InputBlockPut<int32_t>(b, input_block::kOutputChannels, 3);
}
#endif
int DLL_input_configDLG(void* parent, void* module) {
    Log(std::string("configDLG ") + (parent ? "parent" : "none") + (module ? " module" : " none"));
    return 7;
}
#ifndef QVX_NO_VERSION
static void Version(int32_t* major, int32_t* minor) {
    const char* v = std::getenv("QVX_TEST_PLUGIN_VERSION");
    int a = 0, b = 0;
    if (v && std::sscanf(v, "%d.%d", &a, &b) == 2) {
        if (major)
            *major = a;
        if (minor)
            *minor = b;
    }
}
void DLL_input_getVersion_Maj(int32_t* major) {
    Log("getVersion_Maj");
    Version(major, nullptr);
}
void DLL_input_getVersion_Min(int32_t* minor) {
    Log("getVersion_Min");
    Version(nullptr, minor);
}
#endif
int DLL_input_get_N_input_range_channels() {
    Log("get_N_input_range_channels");
    return g_ranges.channels;
}
int DLL_input_get_N_input_ranges(int32_t channel) {
    Log(Format("get_N_input_ranges %.0f", channel));
    return g_ranges.ranges;
}
double DLL_input_get_input_range_MIN_VPP(int32_t channel, int32_t range) {
    Log(Format("get_input_range_MIN_VPP %.0f %.0f", channel, range));
    return g_ranges.minVpp * (range + 1);
}
double DLL_input_get_input_range_MAX_VPP(int32_t channel, int32_t range) {
    Log(Format("get_input_range_MAX_VPP %.0f %.0f", channel, range));
    return g_ranges.maxVpp * (range + 1);
}
int DLL_input_set_input_range(int32_t channel, int32_t range) {
    Log(Format("set_input_range %.0f %.0f", channel, range));
    return range + 100;
}
int DLL_input_get_input_range(int32_t channel) {
    Log(Format("get_input_range %.0f", channel));
    return 5;
}
double DLL_input_get_input_sensitivity(int32_t channel) {
    Log(Format("get_input_sensitivity %.0f", channel));
    return g_ranges.sensitivity;
}
int DLL_input_get_input_scale_mode(int32_t channel) {
    Log(Format("get_input_scale_mode %.0f", channel));
    return g_ranges.scaleMode;
}
void DLL_input_load_CFG(const char* path, int32_t length) {
    Log(std::string("load_CFG ") + std::string(path, static_cast<size_t>(length)));
}
void DLL_input_save_CFG(const char* path, int32_t length) {
    Log(std::string("save_CFG ") + std::string(path, static_cast<size_t>(length)));
}
}
