#include "noise_reports/report_index_path.h"

#include "common/path_helpers.h"

CString getReportIndexPath(CString statisticsPath) {
    return GetFolderOfPath(statisticsPath) + "/Report_" + GetFileTitle(statisticsPath) + "/index.html";
}
