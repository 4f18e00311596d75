#pragma once
// CToneAnalyzer: the voice range profile. For every spectrum block it measures the level in the voice
// band and, when the block is voiced, the pitch by autocorrelation, and keeps a ring of (pitch, level,
// time) points; a segmentation turns the points into held notes. The profile is saved and loaded as a
// binary file.
//
// The work thread analyses; the view's commands run on the user-interface thread and take the busy flag
// (points) or the segment lock (segments) with the value 2 before they edit.
#include <atomic>
#include <cstddef>
#include <vector>

#include "dsp/iir_filter.h"
#include "platform/base/cstring.h"

// One point or segment: pitch in Hz (negative: deleted), level (power), two reserved values, time in s
// (a segment's start) and a last value (-1 for a point, a segment's duration).
struct CToneRecord {
    float pitch = 0.0f;
    float level = 0.0f;
    float reserved[2] = {0.0f, 0.0f};
    float time = 0.0f;
    float last = -1.0f;
};

class CToneAnalyzer {
public:
    static constexpr int kPoints = 32768;
    static constexpr int kSegments = 8193;
    static constexpr int kHeaderLength = 1024;
    static constexpr int kRecordValues = 6;
    static constexpr int kMaxRecordValues = 100;

    CToneAnalyzer();
    virtual ~CToneAnalyzer() = default;
    CToneAnalyzer(const CToneAnalyzer&) = delete;
    CToneAnalyzer& operator=(const CToneAnalyzer&) = delete;

    // One block: the power spectrum of D points at the sample rate and the time signal it came from.
    // Skipped while a view command edits the points.
    void Analyse(const float* spectrum, int D, double sampleRate, const float* time, int length);
    void AnalyseBlock(const float* spectrum, int D, double sampleRate, const float* time, int length);
    // Back to calibration with an empty profile.
    void Reset();
    // Keeps the two noise-floor reference points and empties the rest (view command).
    void Clear();
    // Builds the segment list from the points; the segment count.
    int Segment();
    // Marks the points of the last segment deleted and drops it (view command).
    void DeleteLastSegment();
    // 0, or -1 when the file cannot be opened or written.
    int Save(const CString& path);
    // 0, or -1 when the file cannot be opened or is refused; a refused file changes nothing.
    int Load(const CString& path);
    // The file's bytes and their reading, as Save and Load use them.
    std::vector<unsigned char> SaveToBytes() const;
    int LoadFromBytes(const unsigned char* data, size_t size);

    int m_bOn = 0;
    // How the view shows the points: 0 the tone cloud, 1 single tones (the points merged into notes).
    int m_nDisplayMode = 0;
    int m_nReserved = 0;
    int m_nCalibrationState = -1; // -1 measuring the noise floor, 0 analysing
    double m_dMinPitch = 60.0;
    double m_dMaxPitch = 600.0;
    double m_dUpperFilterFrequency = 8000.0;
    double m_dSegmentLength = 1.0;
    double m_dFifthSetting = 0.5;
    double m_dGapTolerance = 0.2;
    double m_dLevelMargin_dB = 5.0;
    double m_dVoicingThreshold = 0.55;
    double m_dCalibrationTime = 4.0;
    double m_dSampleRate = 0.0;
    int m_nSpectrumPoints = 0;
    int m_nPointCount = 0;
    double m_dBlockDuration = 0.0;
    std::vector<CToneRecord> m_Points;
    int m_nSegmentCount = 0;
    std::vector<CToneRecord> m_Segments;
    std::atomic<int> m_nSegmentLock{0};
    double m_dElapsed = 0.0;
    int m_nWriteIndex = 0;
    std::atomic<int> m_nBusy{0};
    double m_dNoiseSum = 0.0; // after the calibration: the noise floor in dB
    int m_nNoiseBlocks = 0;
    // Second-order Butterworth band-pass from the minimum pitch to the upper filter frequency.
    CIIRfilter m_PreFilter;

private:
    void AddPoint(float pitch, float level, float time);
    // Waits in 5 ms steps until the word is 0 and sets it to 2.
    static void Take(std::atomic<int>& word);

    std::vector<float> m_Filtered;
    std::vector<float> m_Correlation;
};
