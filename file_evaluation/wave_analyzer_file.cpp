#include "file_evaluation/wave_analyzer_file.h"

CWaveAnalyzerFile::CWaveAnalyzerFile() {
    m_threadProc = &CAudioFileAnalyzerFile::CWaveAnalyzerFileThreadProc;
    m_threadParam = this;
    m_notifyMessage = 0;
}

CWaveAnalyzerFile::~CWaveAnalyzerFile() {
    closeThread();
    waitForWorkerEnd();
}

UINT CAudioFileAnalyzerFile::CWaveAnalyzerFileThreadProc(LPVOID param) {
    CWaveAnalyzerFile& job = *static_cast<CWaveAnalyzerFile*>(param);
    job.setRunning();
    job.run(job);
    // Finishing the wrapper tells the owner that the copy is complete.
    job.finish();
    return 0;
}
