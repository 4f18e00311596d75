/*
 * Checks entered axis limits without stopping at the first failure, so the user sees all problems
 * at once.
 */
#include "dialogs/entry/zoom_range_check.h"

#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {

void ShowLargerThan(const char* a, const char* b) {
    CString s;
    s.Format(GetLangString(1000384), a, b);
    AfxMessageBox(s);
}

} // namespace

bool CheckZoomRanges(const CZoomSettings& z, bool refuseZeroOnLogX) {
    bool ok = true;
    // Written as a negated "greater than" so that equal limits fail, and so does a NaN, which
    // compares false with everything.
    if (!(z.m_dYMax > z.m_dYMin)) {
        ShowLargerThan("y max", "y min");
        ok = false;
    }
    if (!(z.m_dXMax > z.m_dXMin)) {
        ShowLargerThan("x max", "x min");
        ok = false;
    }
    if (z.m_dXMin < 0) {
        CString s;
        s.Format(GetLangString(1000385), "x min");
        AfxMessageBox(s);
        if (z.m_bXLog)
            AfxMessageBox(GetLangString(1000386));
        ok = false;
    }
    if (refuseZeroOnLogX && z.m_dXMin == 0 && z.m_bXLog) {
        ShowLargerThan("x min", "0");
        ok = false;
    }
    return ok;
}
