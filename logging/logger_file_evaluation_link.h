#pragma once
// CLoggerFileEvaluationLink: what the logger's trigger work thread asks of the recorded-file
// evaluation, which sits above the logging. The application installs the evaluation's
// implementation; without one no recorder file is evaluated and the caller's summary stays unset.
#include "platform/base/cstring.h"

class CLevelSummary;

class CLoggerFileEvaluationLink {
public:
    virtual ~CLoggerFileEvaluationLink() = default;
    // Reduces one finished recorder file to the seven-value level summary; 0.
    virtual int EvaluateWaveFileLevels(const CString& path, CLevelSummary* summary) = 0;
};

// The installed link, or null.
CLoggerFileEvaluationLink* GetLoggerFileEvaluationLink();
void SetLoggerFileEvaluationLink(CLoggerFileEvaluationLink* link);
