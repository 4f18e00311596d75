#pragma once
// CAudioFileLevelAnalyzer: runs a recorded wave file through one third-octave level analyser per
// channel, whose loggers then hold the level history of the file.
#include <atomic>
#include <memory>
#include <vector>

#include "dsp/parametric_eq.h"
#include "file_evaluation/audio_file_processor.h"
#include "logging/terzanalyzer.h"

class CAudioFileLevelAnalyzer : public CAudioFileProcessor {
public:
    CAudioFileLevelAnalyzer() = default;
    ~CAudioFileLevelAnalyzer() override;

    // Opens the file and builds the per-channel objects; 0, or -1 when a level analyser cannot be
    // opened (nothing stays open then).
    int open();
    // The pass over the section; 0, or -1 when aborted (or when nothing is open).
    int process(const std::atomic<int>* abort, std::atomic<double>* progress);
    // Deletes the per-channel objects and releases the buffer and the file; 0.
    int close();

    int m_mode = 0; // the output mode of every level analyser
    double m_logInterval = 1.0; // s
    double m_bandLow = 20.0;    // Hz
    double m_bandHigh = 20000.0;
    std::vector<std::unique_ptr<CTerzanalyzer>> m_levelAnalyzers;
    std::vector<std::unique_ptr<CParametricEQ>> m_equalizers;
};
