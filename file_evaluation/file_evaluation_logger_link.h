#pragma once
// CFileEvaluationLoggerLink: the recorded-file evaluation as the long-term logger reaches it.
#include "logging/logger_file_evaluation_link.h"

class CFileEvaluationLoggerLink : public CLoggerFileEvaluationLink {
public:
    int EvaluateWaveFileLevels(const CString& path, CLevelSummary* summary) override;
};
