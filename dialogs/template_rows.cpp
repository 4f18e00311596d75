/*
 * Appends shared controls to a dialog template, placed by its width or by a label width.
 */
#include "dialogs/template_rows.h"

#include "platform/system/message_box.h"

namespace dlg {

void AddOkCancel(DialogTemplate& t) {
    t.items.push_back(DefPushButton("OK", IDOK, t.cx - 57, 7, 50, 14));
    t.items.push_back(PushButton("Cancel", IDCANCEL, t.cx - 57, 24, 50, 14));
}

void AddEditRow(DialogTemplate& t, const char* label, int labelId, int editId, int y, const char* unit,
                int labelWidth) {
    // The 8-high label sits 2 lower to centre on the 12-high field. With width 100 the field
    // starts at 110 and the unit at 173.
    t.items.push_back(LText(label, labelId, 7, y + 2, labelWidth, 8));
    t.items.push_back(EditText(editId, labelWidth + 10, y, 60, 12));
    if (unit)
        t.items.push_back(LText(unit, IDC_STATIC, labelWidth + 73, y + 2, 60, 8));
}

} // namespace dlg
