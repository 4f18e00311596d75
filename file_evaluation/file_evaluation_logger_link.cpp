/*
 * Hands the logger's virtual call on to the free function.
 */
#include "file_evaluation/file_evaluation_logger_link.h"

#include "file_evaluation/evaluate_wave_file_levels.h"

int CFileEvaluationLoggerLink::EvaluateWaveFileLevels(const CString& path, CLevelSummary* summary) {
    // Without the leading :: the method would call itself.
    return ::EvaluateWaveFileLevels(path, summary);
}
