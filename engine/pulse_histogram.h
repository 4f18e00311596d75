#pragma once
// CPulseHistogram: pulses of one channel's differentiated signal between an upper and a lower threshold,
// counted in a length histogram (rising crossing to the fall below the lower threshold) and a distance
// histogram (rising crossing to the next one).
#include <cstdint>
#include <vector>

class CArchive;

class CPulseHistogram {
public:
    static constexpr int kWorkBlock = 65536;
    static constexpr int kMaxBins = 65536;

    CPulseHistogram() = default;
    virtual ~CPulseHistogram() = default;
    CPulseHistogram(const CPulseHistogram&) = delete;
    CPulseHistogram& operator=(const CPulseHistogram&) = delete;

    void process(const float* samples, int count);
    void reset();
    void addLength(double seconds);
    void addDiff(double seconds);
    // Settings, four range limits, the bin counts, 512 zero words. Bin counts outside 1..65,536 are
    // refused with the archive exception and leave the record as it was.
    void Serialize(CArchive& ar);

    int m_bEnabled = 0;
    int m_nDisplayKind = 2; // 1 distance, 2 length, 3 differentiated signal
    int m_bAutoThreshold = 1;
    double m_dThresholdFactor = 0.7;
    double m_dFourth = 0.01;
    double m_dMinSwing = 0.05;
    double m_dMinSwing2 = 0.3;
    double m_dTimeLimit = 0.0;
    double m_dLengthMin = 0.0;
    double m_dLengthMax = 1.0;
    double m_dDistanceMin = 0.0;
    double m_dDistanceMax = 1.0;
    int m_nLengthBins = kMaxBins;
    int m_nDistanceBins = kMaxBins;
    float m_fBlockMin = 0.0f;
    float m_fBlockMax = 0.0f;
    int m_nStatus = 0; // 0 analysed, 1 and 2 swing too small, 3 time limit reached
    float m_fInputGain = 1.0f;
    std::vector<int> m_LengthHistogram;
    std::vector<int> m_DistanceHistogram;
    std::vector<float> m_Work; // the differentiated signal of the last block
    int m_nWorkCount = 0;
    int m_nDistanceCount = 0;
    int m_nLengthCount = 0;
    double m_dSampleRate = 44100.0;
    int m_nState = 0; // 0 waiting for the first pulse, 1 between pulses, 2 inside a pulse
    float m_fUpper = 0.05f;
    float m_fLower = -0.05f;
    float m_fPrevious = 0.0f;
    float m_fDiffMin = 1e38f;
    float m_fDiffMax = -1e38f;
    int m_bFirstBlock = 1;
    float m_fDetectionGain = 1.0f;
    double m_dAnalysedTime = 0.0;
    double m_dLengthSum = 0.0;
    int64_t m_nLengthCounter = 0;
    int64_t m_nDistanceCounter = 0;

private:
    void processPiece(const float* samples, int count);
    static int Bin(double seconds, double minimum, double maximum, int bins);
};
