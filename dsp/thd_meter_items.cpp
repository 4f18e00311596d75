#include "dsp/thd_meter_items.h"

#include "dsp/thd_meter_history.h"

int CTHDmeterItems::getCount() {
    return GetTHDmeterItemCount();
}

int CTHDmeterItems::getKind(int index) {
    return GetTHDmeterItemType(index);
}

CString CTHDmeterItems::getName(int kind) {
    return GetTHDmeterItemName(kind);
}

int CTHDmeterItems::indexOfKind(int kind) {
    for (int i = 0; i < getCount(); ++i)
        if (getKind(i) == kind)
            return i;
    return -1;
}
