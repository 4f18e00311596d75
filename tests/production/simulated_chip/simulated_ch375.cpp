// A stand-in for the chip maker's library: the five entry points, recording every call.
#include "simulated_ch375.h"

namespace {
// Keeps one log for the whole process, to which the five exported entry points append in call
// order through Record. The tests reach the same vector through SimulatedCH375Log, so they see
// later calls too and can clear it between cases.
std::vector<SimulatedCH375Call> g_calls;

void Record(const char* entry, unsigned index, const void* buffer = nullptr, const unsigned* count = nullptr) {
    SimulatedCH375Call call;
    call.entry = entry;
    call.index = index;
    if (count)
        call.count = *count;
    // Copies 256 bytes whatever the count says, so a writer's buffer must be at least that long.
    if (buffer)
        call.bytes.assign(static_cast<const char*>(buffer), 256);
    g_calls.push_back(call);
}
} // namespace

extern "C" {
__attribute__((visibility("default"))) void* CH375OpenDevice(unsigned index) {
    Record("open", index);
    // Any non-null value will do as a handle here; it must not be dereferenced.
    return reinterpret_cast<void*>(1);
}
__attribute__((visibility("default"))) void CH375CloseDevice(unsigned index) {
    Record("close", index);
}
__attribute__((visibility("default"))) int CH375ResetDevice(unsigned index) {
    Record("reset", index);
    return 1;
}
__attribute__((visibility("default"))) int CH375WriteData(unsigned index, void* buffer, unsigned* count) {
    Record("write", index, buffer, count);
    return 1;
}
__attribute__((visibility("default"))) int CH375ReadData(unsigned index, void*, unsigned*) {
    Record("read", index);
    return 0;
}
__attribute__((visibility("default"))) std::vector<SimulatedCH375Call>* SimulatedCH375Log() {
    return &g_calls;
}
}
