/*
 * Ties the analyser to its thread: the constructor sets writeReport as the procedure with this
 * object as its parameter, and the destructor ends the worker while the data it uses still exist.
 */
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

bool CWaveAnalyzer::tickBar(int& lower, int& upper, int& position) {
    if (!m_reportBusy.load())
        return false;
    lower = 0;
    upper = 1000;
    position = 0;
    return true;
}
