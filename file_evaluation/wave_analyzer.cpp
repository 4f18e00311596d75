#include "file_evaluation/wave_analyzer.h"

CWaveAnalyzer::CWaveAnalyzer() {
    m_threadProc = &CAudioFileAnalyzer::writeReport;
    m_threadParam = this;
    m_notifyMessage = kDoneMessage;
}

CWaveAnalyzer::~CWaveAnalyzer() {
    closeThread();
    waitForWorkerEnd();
}
