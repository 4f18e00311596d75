#include "texts/menu_translation.h"

#include "platform/framework/menu.h"
#include "texts/lang_string.h"

CString StripMenuText(CString text) {
    text.Remove('&');
    int ctrl = text.Find("Ctrl+");
    if (ctrl >= 0)
        text.Delete(ctrl, 6);
    text.TrimRight("\t ");
    return text;
}

int TranslateMenu(CMenu* pMenu, int language) {
    if (!pMenu)
        return 0;
    int misses = 0;
    for (int pos = 0; pos < pMenu->GetMenuItemCount(); ++pos) {
        UINT id = pMenu->GetMenuItemID(pos);
        char caption[1024];
        pMenu->GetMenuString(static_cast<UINT>(pos), caption, sizeof caption, MF_BYPOSITION);
        CMenu* sub = id == kMenuPopupId ? pMenu->GetSubMenu(pos) : nullptr;
        if (caption[0] != '\0') {
            int textId = FindLangStringId(StripMenuText(caption), -1, 0, LANG_CODE_ENGLISH);
            if (textId < 0) {
                ++misses;
            } else {
                CString translated = GetLangStringEx(textId, language);
                UINT state = pMenu->GetMenuState(static_cast<UINT>(pos), MF_BYPOSITION) & 0xFF & ~MF_POPUP;
                if (sub)
                    pMenu->ModifyMenu(static_cast<UINT>(pos), MF_BYPOSITION | MF_POPUP | state,
                                      reinterpret_cast<UINT_PTR>(sub->GetSafeHmenu()), translated);
                else
                    pMenu->ModifyMenu(static_cast<UINT>(pos), MF_BYPOSITION | MF_STRING | state, id,
                                      translated);
            }
        }
        if (sub)
            misses += TranslateMenu(sub, language);
    }
    return misses;
}
