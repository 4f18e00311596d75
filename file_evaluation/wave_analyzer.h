#pragma once
// CWaveAnalyzer: the audio file analyser on a worker thread of its own. The thread runs
// CAudioFileAnalyzer::writeReport (the block pass and the report) and posts 0x412 with the analyser's
// address to the notification window when it is done. The stop request is the pass's abort flag and
// the progress value receives the fraction done.
#include <atomic>

#include "common/controls/qvx_thread.h"
#include "file_evaluation/audio_file_analyzer.h"

class CWaveAnalyzer : public CQVXthread, public CAudioFileAnalyzer {
public:
    static constexpr UINT kDoneMessage = 0x412;

    CWaveAnalyzer();
    // Stops the thread (stop request, bounded wait) before the analysis data go.
    ~CWaveAnalyzer() override;

    // While the report pages are written the progress window's bar stands at 0 of 0 .. 1000 (busy: the
    // pages have no fraction to show); during the block pass it shows the pass's fraction on 0 .. 100.
    bool tickBar(int& lower, int& upper, int& position) override;
    // Set by the worker when the report pages begin, cleared when a run begins.
    std::atomic<int> m_reportBusy{0};
};
