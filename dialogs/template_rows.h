#pragma once
// Rows the set-up dialog templates share: OK and Cancel at the right edge, and a label with its edit
// field and unit text.
#include "platform/framework/dialog_template.h"

namespace dlg {
// OK and Cancel at the top of the right edge.
void AddOkCancel(DialogTemplate& t);
// A label (with its own id, or IDC_STATIC), an edit field at x = labelWidth + 10 and, when given, a unit.
void AddEditRow(DialogTemplate& t, const char* label, int labelId, int editId, int y,
                const char* unit = nullptr, int labelWidth = 100);
} // namespace dlg
