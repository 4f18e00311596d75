#pragma once
// The entry of the scheduled reports: the thread procedure that the worker starts on a thread of its own
// after each completed auto-save file, with a new CSPL_ReportThreadParam (the logger and the file's name
// without folder) that the procedure owns. The program installs ThreadFuncSPL_Report; without an entry
// no report is started.
#include "platform/base/win_types.h"

using SplReportEntry = DWORD (*)(LPVOID param);

SplReportEntry GetSplReportEntry();
void SetSplReportEntry(SplReportEntry entry);
