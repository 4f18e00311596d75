#pragma once
// CWaveAnalyzer: the audio file analyser on a worker thread of its own. The thread runs
// CAudioFileAnalyzer::writeReport (the block pass and the report) and posts 0x412 with the analyser's
// address to the notification window when it is done. The stop request is the pass's abort flag and
// the progress value receives the fraction done.
#include "common/controls/qvx_thread.h"
#include "file_evaluation/audio_file_analyzer.h"

class CWaveAnalyzer : public CQVXthread, public CAudioFileAnalyzer {
public:
    static constexpr UINT kDoneMessage = 0x412;

    CWaveAnalyzer();
    // Stops the thread (stop request, bounded wait) before the analysis data go.
    ~CWaveAnalyzer() override;
};
