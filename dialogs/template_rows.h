#pragma once
// Rows the set-up dialog templates share: OK and Cancel at the right edge, a label with its edit field
// and unit text, and hidden or group-starting items.
#include "platform/framework/dialog_template.h"

namespace dlg {
// OK and Cancel at the top of the right edge.
void AddOkCancel(DialogTemplate& t);
// OK and Cancel side by side at the bottom right.
void AddOkCancelBottom(DialogTemplate& t);
// The item without WS_VISIBLE; the item starting a group (WS_GROUP: the first button of a radio group).
DialogItemTemplate Hidden(DialogItemTemplate item);
DialogItemTemplate Group(DialogItemTemplate item);
// A label (with its own id, or IDC_STATIC), an edit field at x = labelWidth + 10 and, when given, a unit.
void AddEditRow(DialogTemplate& t, const char* label, int labelId, int editId, int y,
                const char* unit = nullptr, int labelWidth = 100);
} // namespace dlg
