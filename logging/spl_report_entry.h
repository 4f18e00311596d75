#pragma once
// The entry of the scheduled reports that the worker starts on a thread of its own after each completed
// auto-save file (the logger and the file's name without folder). The reports install it; without it no
// report is started.
#include "platform/base/cstring.h"

class CSPL_Statistics;

using SplReportEntry = void (*)(CSPL_Statistics& logger, const CString& name);

SplReportEntry GetSplReportEntry();
void SetSplReportEntry(SplReportEntry entry);
