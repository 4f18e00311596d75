#pragma once
// The layer's audio devices, in the order of the wave device numbers: ALSA's "default", "pulse" when
// the configuration defines it, every hardware device of the direction, then the built-in "Loopback"
// (what is played to it is captured from it), then any device a test added.
#include <functional>
#include <string>
#include <vector>

struct QvxAudioDevice {
    std::string name;          // as the capability record holds it (at most 31 characters)
    std::string module;        // the ALSA PCM name; the device's own name for loopback devices
    std::string interfacePath; // "USB\VID_xxxx&PID_xxxx\serial" for a USB card, a sysfs path or empty
    bool loopback = false;     // served by the layer's loop instead of ALSA
};

// The devices of one direction. The list is built on the first call and again when refresh is set
// (the device counts of the wave interface refresh it, as the system re-reads its drivers there).
std::vector<QvxAudioDevice> QvxAudioDevices(bool capture, bool refresh = false);
// The device of a number, false when there is none.
bool QvxAudioDeviceAt(bool capture, unsigned index, QvxAudioDevice* device);

// Test hook: a device of both directions that behaves as "Loopback" (its own loop), with the given
// interface path. Never present unless a test adds it.
void QvxAddTestAudioDevice(const std::string& name, const std::string& interfacePath);
// Test hook: what is played to a test device passes the filter before it is captured from it (gain,
// inversion, swapped channels, distortion of a simulated device under test): interleaved frames of the
// played channel count, changed in place. An empty function removes it; so does removing the devices.
void QvxSetTestAudioDeviceFilter(const std::string& name,
                                 std::function<void(float* samples, long frames, int channels)> filter);
// Removes them (test room devices too, see test_audio_room.h), their filters and any failure set below.
void QvxRemoveTestAudioDevices();
// Test hook: the streams of a test device fail from now on, as those of an unplugged card do.
void QvxFailTestAudioDevice(const std::string& name);
