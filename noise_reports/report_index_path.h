#pragma once
// The index page of the report folder of a statistics file.
#include "platform/base/cstring.h"

// folder + "/Report_" + title + "/index.html", the folder being the text before the path's last
// separator ("" when there is none) and the title the file name without extension: "/data/day1.spl"
// gives "/data/Report_day1/index.html", a bare "day1.spl" "/Report_day1/index.html".
CString getReportIndexPath(CString statisticsPath);
