#pragma once
// CEngineSTIPAAnalyser: the STIPA analysis of the room acoustics, fed with channel 0 while it runs.
class CEngineSTIPAAnalyser {
public:
    virtual ~CEngineSTIPAAnalyser() = default;
    virtual void Process(float* channel0, int count) = 0;

    int m_bRun = 0;
    double m_dSampleRate = 44100.0;
};
