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
#include <mutex>
#include <string>
#include <vector>

// A signal the room's microphones capture on top of what reaches them from the played channel: a tone
// (a calibrator) with a chosen distortion, or white noise (a sound source), or nothing. The test may
// switch it at any time, for instance between the message boxes of a run; streams follow at their next
// read.
struct QvxTestSignal {
    enum Kind { kNone, kTone, kNoise };
    int kind = kNone;
    double frequency = 1000.0; // Hz, of the tone
    double levelDb = -6.0;     // RMS in dB of full scale (a full-scale sine is -3 dB)
    // THD+N of the tone in dB: the RMS of its second harmonic relative to the tone's; -300 or below (or
    // not finite) is a pure tone.
    double distortionDb = -300.0;
};

class QvxTestSignalSource {
public:
    void Set(const QvxTestSignal& signal) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_signal = signal;
    }
    QvxTestSignal Get() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_signal;
    }

private:
    mutable std::mutex m_lock;
    QvxTestSignal m_signal;
};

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
    // When set, what it holds reaches the microphones directly (not through the room) and is added to
    // every captured channel (times the channel's gain), as a calibrator held to them.
    std::shared_ptr<QvxTestSignalSource> microphoneSignal;
};

// Adds a test device of both directions (as QvxAddTestAudioDevice) that captures through the room;
// QvxRemoveTestAudioDevices removes it with the others. Streams opened from then on use the room.
void QvxAddTestAudioRoom(const std::string& name, const QvxTestAudioRoom& room,
                         const std::string& interfacePath = "");
// The room of a device name, null for every device that is no room.
std::shared_ptr<const QvxTestAudioRoom> QvxTestAudioRoomOf(const std::string& name);
// Forgets every room (called when the test devices are removed).
void QvxClearTestAudioRooms();
