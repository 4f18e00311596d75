#pragma once
// CWaveAnalyzerFile: the wave-file normaliser on a worker thread of its own; it posts no message.
#include "common/controls/qvx_thread.h"
#include "file_evaluation/audio_file_analyzer_file.h"

class CWaveAnalyzerFile : public CQVXthread, public CAudioFileAnalyzerFile {
public:
    CWaveAnalyzerFile();
    // Stops the thread (stop request, bounded wait) before the normaliser goes.
    ~CWaveAnalyzerFile() override;
};
