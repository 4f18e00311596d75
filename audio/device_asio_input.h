#pragma once
// CDeviceASIOInput: the ASIO input plug-in played by a device of the audio layer. Like a driver that
// plays and records at once, it records the device's capture side and hands the frames to the input
// callback of the configuration block in blocks of the block size, and plays what the output-fill
// callback gives (the program's own generators) into the device's playback side, each direction on a
// thread of its own paced by the device.
//
// The program loads the plug-in from its file; a test names a device instead (SetASIOInputTestDevice),
// and from then on CInputDLL::loadASIO takes these entries in place of the file's.
#include <cstdint>
#include <string>

// Test hook: the ASIO plug-in is from now on the named device with these channel counts (at most 64);
// an empty name gives the plug-in file back. Engines that loaded the device keep it.
void SetASIOInputTestDevice(const std::string& name, int inputs = 2, int outputs = 2);
// The named device, empty when none is set.
std::string GetASIOInputTestDevice();

class CDeviceASIOInput {
public:
    // The plug-in's entry points as the device plays them, with a module handle of its own (never a
    // library); the device named now is the one they run.
    struct Entries {
        void* module;
        int (*open)();
        void (*start)();
        void (*stop)();
        void (*init)();
        void (*setConfig)(void* block);
        void (*getConfig)(void* block);
        void (*versionMajor)(int32_t* version);
        void (*versionMinor)(int32_t* version);
    };
    static Entries Attach();
    // True for the handle Attach gives.
    static bool IsDeviceModule(const void* module);
};
