#include "generator/windows/dialog_texts.h"

#include "platform/framework/dialog.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

void ApplyDialogTexts(CDialog& dlg, int titleId, std::initializer_list<std::pair<int, int>> controls) {
    if (titleId > 0)
        dlg.SetWindowText(GetLangString(titleId));
    for (const auto& c : controls)
        dlg.SetDlgItemText(c.first, GetLangString(c.second));
    dlg.SetDlgItemText(IDCANCEL, GetLangString(1000112));
}
