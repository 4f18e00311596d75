/*
 * Reads the limit files one after another and stops at the first with unusable frequencies, naming
 * it in a message box. A file that cannot be opened is passed over.
 */
#include "production/limit_file_check.h"

#include "dsp/float_array_stats.h"
#include "platform/system/message_box.h"
#include "production/limit_table.h"

int CheckProductionLimitFiles(const CProductionTest_settings& settings) {
    static const int kChecked[] = {6, 7, 4, 5, 1, 2, 12, 13};
    bool found = false;
    for (int type : kChecked) {
        CString path = settings.GetLimitFilePath(type);
        CLimitTable table;
        int n = table.Read(path);
        if (n < 0)
            continue;
        found = true;
        // An empty or single-point file counts as found, but its values are not checked.
        if (n < 2)
            continue;
        CString text;
        if (!IsMonotonicFloatArray(table.m_x.data(), n, 0)) {
            text.Format("Limit file is not monotonic: %s", path.GetString());
            AfxMessageBox(text);
            return 0;
        }
        // CLimitTable::At interpolates over ln(f), which needs frequencies above 0; a first point
        // at 0 Hz is enough to reject the file.
        for (int i = 0; i < n; ++i)
            if (!(table.m_x[static_cast<size_t>(i)] > 0.0f)) {
                text.Format("Limit file contains zero or negative values: %s", path.GetString());
                AfxMessageBox(text);
                return 0;
            }
    }
    if (!found)
        AfxMessageBox("No limit file were found");
    return 1;
}
