#pragma once
// Test hook: a test device that stands in a room. Everything its capture streams deliver comes from
// the first channel played to it, through the room: convolved with the room's response (captured one
// convolver block late, as a converter's latency), times the gain of the captured channel, plus a
// white-noise floor of its own in every channel. It can also deliver the room's response by itself,
// as a balloon popped in the room, each time a condition of the test becomes true (for instance that
// an engine's trigger is armed).
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct QvxTestAudioRoom {
    // The room's impulse response, in samples of the rate the streams run at; empty: the direct path
    // (what is played arrives at once and unchanged).
    std::vector<float> response;
    // The gain of each captured channel; channels beyond the list have gain 1.
    std::vector<double> channelGains;
    // The RMS of the noise floor in dB of full scale (independent Gaussian noise per channel); not
    // finite or below -300: no noise.
    double noiseFloorDb = -HUGE_VAL;
    unsigned noiseSeed = 1;
    // When set, polled at each read of a capture stream: each time it turns true (the first poll counts
    // as coming from false), the response times each channel's gain starts at the next captured frame.
    std::function<bool()> popWhen;
    // A noise source standing in the room besides the played one, as an operator's own loudspeaker:
    // white Gaussian noise of this RMS in dB of full scale, sounding through the room's response
    // while sourceOn (polled at each read of a capture stream) returns true.
    double sourceDb = -HUGE_VAL;
    std::function<bool()> sourceOn;
};

// Adds a test device of both directions (as QvxAddTestAudioDevice) that captures through the room;
// QvxRemoveTestAudioDevices removes it with the others. Streams opened from then on use the room.
void QvxAddTestAudioRoom(const std::string& name, const QvxTestAudioRoom& room,
                         const std::string& interfacePath = "");
// The room of a device name, null for every device that is no room.
std::shared_ptr<const QvxTestAudioRoom> QvxTestAudioRoomOf(const std::string& name);
// Forgets every room (called when the test devices are removed).
void QvxClearTestAudioRooms();
