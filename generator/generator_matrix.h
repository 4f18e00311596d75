#pragma once
// CGeneratorMatrix: ties the engine's generators together. It links their frequencies to a master
// generator, mixes them into up to 64 scaled and calibrated output channels, sets calibrated channels to
// an output voltage and meters every output channel.
//
// Threads: the output thread calls MixBlock per block while the user interface edits the channel
// settings. Both hold the matrix lock (Lock()) while they touch m_settings, so a channel record is
// always read whole; the user-interface side keeps the lock only for a copy or a small change.
#include <cstdint>
#include <mutex>
#include <vector>

#include "dsp/interval_level_meter.h"
#include "generator/generator_matrix_settings.h"
#include "platform/framework/object.h"

class CArchive;
class CSynth;
class CGeneratorWindowLink;

class CGeneratorMatrix {
public:
    static constexpr int kMaxGenerators = 256;
    static constexpr int kMaxChannels = CGeneratorMatrix_settings::kMaxChannels;
    // RMS of a full-scale sine at volume 0.5.
    static constexpr double kHalfSineRms = 0.35355339;

    CGeneratorMatrix();
    virtual ~CGeneratorMatrix();
    CGeneratorMatrix(const CGeneratorMatrix&) = delete;
    CGeneratorMatrix& operator=(const CGeneratorMatrix&) = delete;

    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(m_lock); }

    void SetMaster(int index);
    void TrackMaster();
    void SetOutputVoltage(double volts);
    void SetMeterRate(double sampleRate);
    double GetChannelLevel(int channel);
    double GetChannelRawLevel(int channel);
    void Serialize(CArchive& ar);

    // Copies taken and replaced under the lock.
    CGeneratorMatrix_settings GetSettings();
    void SetSettings(const CGeneratorMatrix_settings& settings);
    CGenerator_channel_settings GetChannel(int channel);
    void SetChannel(int channel, const CGenerator_channel_settings& settings);

    // The output callback's mixing of one block of frames. generatorFrames[g] holds the interleaved
    // stereo 32-bit frames of generator g (null: silent), testFrames those of the test generator (its
    // channel 1 is used; null: silent); out receives outChannels interleaved channels. Inactive channels
    // and channels beyond the settings' count are silent; sums saturate at the 32-bit range. Every active
    // channel's meter measures the block.
    void MixBlock(int frames, const int32_t* const* generatorFrames, int generatorCount,
                  const int32_t* testFrames, int32_t* out, int outChannels);
    // The channel's meter measures samples the channel played (an output mixed elsewhere).
    void FeedMeter(int channel, const int32_t* samples, int count);

    double m_masterVolume = 0.0;
    double m_masterFrequency = 0.0;
    int32_t m_linkMode = 0; // 0 off, 1 frequency by factor, 2 by difference
    int32_t m_reserved = 0;
    int32_t m_masterIndex = 0;
    int32_t m_generatorCount = 0;
    CGeneratorMatrix_settings m_settings; // under Lock()
    double m_masterGainDB = 0.0;
    double m_referenceFrequency[kMaxGenerators] = {};
    CSynth* m_generators[kMaxGenerators] = {};
    CIntervalLevelMeter m_meters[kMaxChannels];
    CGeneratorWindowLink* m_windows[kMaxGenerators] = {};

private:
    int generatorsInTable() const;
    std::mutex m_lock;
    std::mutex m_meterLock;
    std::vector<int32_t> m_channelBlock;
};
