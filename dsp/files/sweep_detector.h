#pragma once
// CSweepDetector: follows the dominant frequency of one channel of a wave file block by block, and
// selects the part of the track that lies between a start and a stop frequency, from the first block
// that reaches the start frequency on (a sine sweep or a tacho signal within that band).
#include <vector>

#include "dsp/sweep_detector_settings.h"
#include "platform/base/cstring.h"

class CSweepDetector {
public:
    static constexpr int kBlockLength = 8192;

    // Start and stop frequency -1: the selection is the whole track.
    CSweepDetector();
    virtual ~CSweepDetector() = default;

    void setSettings(const CSweepDetector_settings& settings) { m_settings = settings; }
    // The frequency of every whole block of the file (the rest at the end is not analysed), then the
    // selection. Returns 0 in every case: a file without rate or channels gives no blocks.
    int analyze(const CString& fileName);
    // Selects from the track by the start and stop frequency (a negative start takes every block);
    // blocks whose value is not a number are never selected.
    void selectSweep();

    CSweepDetector_settings m_settings;
    int m_nBlocks = 0;
    std::vector<float> m_blockValues; // Hz
    std::vector<float> m_blockTimes;  // seconds from the start of the file
    int m_nSelected = 0;
    std::vector<float> m_selectedValues;
    std::vector<float> m_selectedTimes;
    int m_nBlockLength = kBlockLength;
};
