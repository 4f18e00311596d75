#pragma once
// The level summary of one finished recorder file, for the long-term logger's trigger work thread.
#include "platform/base/cstring.h"

class CLevelSummary;

// Runs the file through a CAudioFileLevelAnalyzer and, when a summary is given, evaluates the whole
// logged range of the first channel into it. A file that cannot be read, has no channel or whose level
// analyser cannot be opened leaves the summary at its unset values (-1.0). Returns 0 in every case.
int EvaluateWaveFileLevels(const CString& path, CLevelSummary* summary);
