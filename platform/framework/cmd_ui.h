#pragma once
// CCmdUI: the update query for one command id. The owner of the item (a menu, a tool bar, a dialog
// control) fills in what it shows, asks the targets through OnCmdMsg(CN_UPDATE_COMMAND_UI) and gets
// the handler's answer through Enable/SetCheck/SetRadio/SetText. Menus and bars use subclasses that
// apply the answer to their items; this base applies it to m_pOther, a window, when one is set.
#include "platform/framework/cmd_target.h"

class CMenu;
class CWnd;

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    CMenu* m_pParentMenu = nullptr;
    CWnd* m_pOther = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1); // 0 off, 1 on, 2 indeterminate
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget; without any handler the item is disabled when bDisableIfNoHndler is set.
    // Returns TRUE when a handler answered.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};
