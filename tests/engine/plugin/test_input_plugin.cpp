// An input plug-in for the engine's tests: one channel of a 1 kHz sine at 48 kHz from a thread of its
// own. QVX_TEST_PLUGIN_BLOCK sets the block length it reports, QVX_TEST_PLUGIN_CONTINUOUS its
// continuous-sampling flag.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

typedef int32_t (*BlockCallback)(float* samples, int32_t frames);

unsigned char* g_config = nullptr;
std::atomic<bool> g_running{false};
std::thread g_thread;

int32_t Get(int offset) {
    int32_t v;
    std::memcpy(&v, g_config + offset, 4);
    return v;
}

void Put(int offset, int32_t v) {
    std::memcpy(g_config + offset, &v, 4);
}

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

void Run() {
    BlockCallback callback;
    std::memcpy(&callback, g_config + 1172, sizeof(callback));
    const int block = Get(1204);
    std::vector<float> x(static_cast<size_t>(block));
    long long n = 0;
    while (g_running) {
        for (int j = 0; j < block; ++j, ++n)
            x[j] = static_cast<float>(0.5 * std::sin(2 * 3.14159265358979 * 1000.0 * n / 48000.0));
        if (callback)
            callback(x.data(), block);
        std::this_thread::sleep_for(std::chrono::microseconds(block * 1000000LL / 48000 / 4));
    }
}

} // namespace

extern "C" {
void DLL_input_init() {}
void DLL_input_setConfig(void* block) {
    g_config = static_cast<unsigned char*>(block);
}
void DLL_input_getConfig(void* block) {
    g_config = static_cast<unsigned char*>(block);
    Put(1156, 1);
    float rate = 48000.0f;
    std::memcpy(g_config + 1164, &rate, 4);
    Put(1204, EnvInt("QVX_TEST_PLUGIN_BLOCK", 1024));
    Put(1208, EnvInt("QVX_TEST_PLUGIN_CONTINUOUS", 1));
    Put(1212, 0);
}
int DLL_input_open() {
    return 1;
}
void DLL_input_start() {
    if (g_running.exchange(true))
        return;
    g_thread = std::thread(Run);
}
void DLL_input_stop() {
    g_running = false;
    if (g_thread.joinable())
        g_thread.join();
}
void DLL_input_close() {
    DLL_input_stop();
}
}
