/*
 * Replaces the contents of a combo box with numbers to two decimals, so 1250 appears as 1250.00.
 */
#include "dialogs/bandwidth_list.h"

#include "platform/base/cstring.h"
#include "platform/framework/combo_box.h"

void FillBandwidthList(CComboBox* list, const double* bandwidths, int count, int selected) {
    if (!list)
        return;
    list->ResetContent();
    for (int i = 0; bandwidths && i < count; ++i) {
        CString s;
        s.Format("%.2f", bandwidths[i]);
        list->AddString(s);
    }
    // Comes last, since an index can be selected once its entry exists; -1 selects nothing.
    list->SetCurSel(selected);
}
