#include "noise_reports/view_report_link.h"

#include "common/path_helpers.h"
#include "logging/spl_statistics.h"
#include "logging/terzanalyzer.h"
#include "noise_reports/average_level_report.h"
#include "noise_reports/level_report.h"

int CViewReportLink::GetAutoSaveMode() {
    CTerzanalyzer* a = GetEngineLevelAnalyser();
    return a ? a->logger.m_data.m_autosave_mode : 0;
}

bool CViewReportLink::IsDIN15905On() {
    CTerzanalyzer* a = GetEngineLevelAnalyser();
    return a && a->logger.m_data.m_nDIN15905on != 0;
}

int64_t CViewReportLink::GetStoredBlocks() {
    CTerzanalyzer* a = GetEngineLevelAnalyser();
    return a ? a->logger.m_data.m_nDataBlocksCnt.load() : 0;
}

CString CViewReportLink::exportDIN15905() {
    CTerzanalyzer* a = GetEngineLevelAnalyser();
    if (!a)
        return CString();
    CSPL_Statistics& logger = a->logger;
    // Until a save, a load or the first rating interval has named the logger's folder, the interval
    // files and their list lie in the block logging's own folder; without either folder the page would
    // land in the working folder, so nothing is written.
    if (logger.m_reportFolder.IsEmpty())
        logger.m_reportFolder = logger.m_data.m_DIN15905_block_info.m_folder;
    if (logger.m_reportFolder.IsEmpty())
        return CString();
    logger.exportDIN15905();
    return JoinPath(logger.m_reportFolder, "DIN15905.htm");
}

int CViewReportLink::exportAll(const CString& path) {
    CTerzanalyzer* a = GetEngineLevelAnalyser();
    return a ? a->logger.exportAll(path, "") : -1;
}

AFX_THREADPROC CViewReportLink::GetLevelReportThreadProc() {
    return &LevelReportThreadProc;
}

AFX_THREADPROC CViewReportLink::GetSoundPowerReportThreadProc() {
    return &SoundPowerReportThreadProc;
}

AFX_THREADPROC CViewReportLink::GetAverageLevelReportThreadFunc() {
    return &ThreadFuncAverageLevelReport;
}
