#pragma once
// CSynth: turns one generator settings record into blocks of interleaved output samples. An output
// back-end pulls blocks (FillOutputBlock) on its own thread while the user interface changes the record
// and calls ApplySettings: every public operation holds the synthesizer's lock, so a change never
// lands inside a block. Code that edits m_settings directly does so under Lock() and calls
// ApplySettings after releasing it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/vst_host.h"
#include "audio/wavread.h"
#include "dsp/chirp_generator.h"
#include "dsp/iir_filter.h"
#include "dsp/mls_sequence.h"
#include "dsp/riaa_filter.h"
#include "dsp/sweep_generator.h"
#include "dsp/synth_filters.h"
#include "generator/sig_gen_settings.h"

class CSynth {
public:
    static constexpr int kBlockFrames = 16384; // frames per generated piece
    static constexpr int kDelayLength = 16384; // entries of channel 2's delay line
    static constexpr int kDelayMask = kDelayLength - 1;
    static constexpr int kSweepSegments = 4096;
    static constexpr int kPulseTable = 1024;
    static constexpr int kMaxPulseHarmonics = 1021;
    static constexpr int kMaxGenerator16 = 65536;
    // The two chirp tables of one size (the flat chirp with its phase, the sweep table: 16 bytes a
    // sample) may take at most this much memory; a longer chirp is refused.
    static constexpr long long kChirpMemoryLimit = 1LL << 30;
    static constexpr int kMaxChirpSize = static_cast<int>(kChirpMemoryLimit / 16);
    static constexpr double kFullScale32 = 2147269631.0;

    // A chirp size whose tables may be built: positive and within the memory limit.
    static bool IsChirpSizeBuildable(int32_t n) { return n > 0 && n <= kMaxChirpSize; }

    CSynth();
    virtual ~CSynth();
    CSynth(const CSynth&) = delete;
    CSynth& operator=(const CSynth&) = delete;

    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(m_lock); }

    // Default record and start values; the owner calls ApplySettings next.
    void Init();
    void SetSettings(const CSigGen_settings& s);
    void GetSettings(CSigGen_settings& s);
    void ApplySettings();
    double GetLevel();
    // Whether the generator plays (not muted); read under the lock that a settings change holds.
    bool IsSounding();
    void SetLevel(double volume);
    void ApplyBalance();
    void RampLevel(double volume, double seconds);
    // seconds >= 0 fades in, < 0 fades out (and mutes at the end).
    void Fade(double seconds);
    // 1 or 2 (any other value counts as 2).
    void SetChannels(int channels);

    int Generator32(int32_t* samples, int count);
    int Generator16(int16_t* samples, int count);
    void ProcessBlock(float* samples, int count);
    // Fills byteCount bytes of interleaved frames (a trailing part frame stays untouched); returns
    // byteCount.
    virtual int FillOutputBlock(void* buffer, int byteCount);
    void ResetStatistics();
    void UpdateStatistics(const float* samples, int count);
    // The soft-clipper drive that gives the target crest factor; -1 for a target <= 1, minus the signal's
    // own crest factor when the target lies above it.
    double AdjustCrestFactor(double target);
    // Takes over what the record's command code names; writes the "SigGenSetting" dump first.
    void ApplyCommand(const CSigGen_settings& record);

    CSigGen_settings m_settings;
    double m_gain1 = 1.0;
    double m_gain2 = 1.0;
    const double m_headroom = 0.99999; // square, pulse and MLS waves
    const double m_pinkScale = 0.171;
    double m_fullScale = kFullScale32;

    // Output format, set by the owner or taken from the record by SetSettings.
    int m_nChannels = 2;
    int m_b32bit = 0;
    int m_nValidBits = 16;
    int m_sliderZoom = 0;
    // Set by the object that pulls the output blocks (the engine for a plug-in or ASIO output); the
    // synthesizer keeps them for that owner and does not use them itself.
    int m_bExtraOutput = 0;
    void* m_pOwner = nullptr;

    // Sine oscillator (r, s) and its step.
    double m_r = 0.0, m_s = 1.0;
    double m_stepCos = 1.0, m_stepSin = 0.0;
    double m_pulseThreshold = 0.0;

    // Band-limited pulse wave.
    double m_pulseFrequency = 1000.0;
    double m_pulseSampleRate = 44100.0;
    double m_pulseDuty = 0.5;
    int m_pulseK = 1;
    double m_pulseCoeffs[kPulseTable] = {};
    int64_t m_pulseCounter = 0;

    // Triangle.
    double m_triValue = 0.0;
    double m_triIncrement = 1.0;
    double m_triSlope = 0.0;

    // Burst.
    int64_t m_burstRemaining = 0;
    int64_t m_burstOnSamples = 0;
    int64_t m_burstOffSamples = 0;
    int m_burstPhase = 1;
    double m_burstLastOn = -1.0;
    double m_burstLastOff = -1.0;

    // Maximum-length sequence; m_ready is 0 while it is rebuilt.
    std::unique_ptr<CMLSSequence> m_mls;
    int m_mlsIndex = 0;
    int m_mlsLength = 0;
    std::atomic<int> m_ready{0};

    CChirpGenerator m_chirp;
    CSweepGenerator m_sweepTable;
    int m_chirpIndex = 0;
    int32_t m_refusedChirpSize = 0; // refused (logged once); the generation does not try it again

    // Sine sweep: current, start and per-sample rotation of the step; logarithmic segment tables.
    double m_sweepCos = 1.0, m_sweepSin = 0.0;
    double m_sweepStartCos = 1.0, m_sweepStartSin = 0.0;
    double m_sweepRotCos = 1.0, m_sweepRotSin = 0.0;
    int64_t m_sweepCounter = 0;
    int64_t m_sweepN = 0;
    int64_t m_segmentM = 0;
    int m_segments = 0; // 0: no logarithmic tables
    std::vector<double> m_segRotCos, m_segRotSin, m_segStepCos, m_segStepSin;
    int m_segment = 0;
    int64_t m_segmentCount = 0;

    float m_pink[7] = {};
    double m_phaseAM = 0.0;
    double m_phaseFM = 0.0;

    int64_t m_fadeCounter = 0;
    double m_fadeFactor = 1.0;
    double m_fadeGain = 1.0;
    int64_t m_rampCounter = 0;
    double m_rampFactor = 1.0;
    double m_rampGain = 1.0;
    double m_rampTarget = 1.0;

    std::vector<int32_t> m_delayLine;
    int m_delayPos = 0;

    Cwavread m_wave;
    CIIRfilter m_filter;
    CRIAAfilter m_riaa;
    int m_RIAAenable = 0;
    CSynthFilter3 m_noiseFilter;
    int m_noiseFilterOn = 0;
    CVSTHost m_vst;
    double m_vstRate = -1.0;

    // Statistics: window results divided by the full scale, block results not.
    int m_statWindow = 8192;
    int m_statCountdown = 8192;
    double m_statPeak = 0.0, m_statSum = 0.0, m_statMin = 1e99, m_statMax = -1e99;
    double m_peakResult = 0.0, m_minResult = 1e-15, m_maxResult = 0.0, m_rmsResult = 0.0, m_crestResult = 0.0;
    double m_blockPeak = 0.0, m_blockRms = 0.0, m_blockCrest = 0.0;

private:
    void initLocked();
    void setSettingsLocked(const CSigGen_settings& s);
    // With a lock given, releases it for the wait before an MLS rebuild. Returns the text of a message
    // to show once the lock is released (empty for none).
    CString applySettingsLocked(std::unique_lock<std::mutex>* lock);
    double levelLocked() const;
    void setLevelLocked(double volume);
    void applyBalanceLocked();
    void generate32Locked(int32_t* samples, int count);
    void generate16Locked(int16_t* samples, int count);
    void processLocked(float* samples, int count);
    void updateStatisticsLocked(const float* samples, int count);
    void resetStatisticsLocked();
    void fillPieceLocked(unsigned char* out, int frames, int bytesPerSample);
    // Channel 1 of the wave file, looped.
    void readWave(float* x, int n);
    void waveform(int32_t* out, int n, double g, double o);
    void sweep(int32_t* out, int n, double g);
    // The chirp tables of "Chirp size". A refused size is logged once; a table it could not have stays
    // as it was.
    void buildChirpTables(double fs);
    void buildSweepTables(double fs);
    void fadeAndRamp(int32_t* out, int n);

    std::mutex m_lock;
    std::vector<int32_t> m_block;   // generated piece
    std::vector<int32_t> m_work32;  // Generator16's 32-bit samples
    std::vector<int16_t> m_block16; // 16-bit piece
    std::vector<float> m_work;      // float work buffer
    std::vector<int32_t> m_copy;    // unprocessed piece for "DSP CH1 only"
};
