#pragma once
// What one capture stream of a test room device makes of the frames played to the device (see
// test_audio_room.h); each stream keeps its own convolution, noise and pop state.
#include <memory>
#include <random>
#include <vector>

#include "platform/audio/room_convolver.h"
#include "platform/audio/test_audio_room.h"

class QvxTestRoomCapture {
public:
    // rate: the stream's frames per second (the signal source's tone needs it).
    explicit QvxTestRoomCapture(std::shared_ptr<const QvxTestAudioRoom> room, double rate = 48000.0);

    // frames interleaved frames of channels channels, as played (channel 0 is the room's source);
    // replaced by what the room's microphones capture.
    void process(float* frames, long count, int channels);

private:
    double gain(int channel) const;
    // The source's next sample.
    double signal(const QvxTestSignal& s);

    std::shared_ptr<const QvxTestAudioRoom> m_room;
    std::unique_ptr<QvxRoomConvolver> m_convolver; // null for the direct path
    std::mt19937 m_noise;
    std::normal_distribution<double> m_normal;
    double m_noiseRms = 0.0;
    std::mt19937 m_source; // the room's own source, independent of the floor
    double m_sourceRms = 0.0;
    bool m_popArmed = false;    // the condition's last poll
    std::vector<size_t> m_pops; // positions in the response of the pops still sounding
    double m_rate;
    double m_phase = 0.0; // of the source's tone, in cycles
    std::mt19937 m_sourceNoise{7};
};
