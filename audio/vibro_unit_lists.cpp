/*
 * Holds the unit texts and loads them into a drop list, where an entry's index serves as the unit
 * code.
 */
#include "audio/vibro_unit_lists.h"

#include "platform/framework/wnd.h"

const std::initializer_list<const char*> kAccelerationUnits = {"m/s\xC2\xB2", "g", "cm/s\xC2\xB2",
                                                               "mm/s\xC2\xB2"};
const std::initializer_list<const char*> kVoltageUnits = {"mV", "V"};
const std::initializer_list<const char*> kVelocityUnits = {"m/s", "cm/s", "mm/s"};
const std::initializer_list<const char*> kDisplacementUnits = {"m", "cm", "mm"};

void FillUnitList(CWnd& dialog, int id, std::initializer_list<const char*> units) {
    // Emptying first keeps a second call from adding the same units twice, which would shift the
    // indexes.
    dialog.SendDlgItemMessage(id, CB_RESETCONTENT, 0, 0);
    for (const char* unit : units)
        dialog.SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(unit));
}
