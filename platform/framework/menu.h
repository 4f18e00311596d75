#pragma once
// CMenu: a menu as data: items with command ids, captions, separators and pop-up sub-menus.
// An HMENU names a menu node; a menu appended as a pop-up belongs to its parent from then on and
// is destroyed with it.
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

// The same declaration as the window functions use.
struct HMENU__;
typedef HMENU__* HMENU;

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
// Answer of GetMenuItemID for an item that opens a sub-menu, and of the state functions for a
// missing item.
constexpr UINT kMenuPopupId = 0xFFFFFFFFu;

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

class CWnd;

BOOL IsMenu(HMENU hMenu);
// The count of the last change (an item added, removed or changed) anywhere in the menu tree that holds
// the menu, its pop-ups' included; a copy of a menu on the screen is made anew only after a change. Never
// the same for two changes or two menus made, 0 for no menu.
unsigned MenuChangeCount(HMENU hMenu);

class CMenu {
public:
    CMenu() = default;
    // Destroys the menu it holds unless it has become another menu's pop-up.
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    // A wrapper that lives as long as the menu does; nullptr for a handle that names no menu.
    static CMenu* FromHandle(HMENU hMenu);

    // With MF_POPUP the id is the HMENU of the sub-menu.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
    // RemoveMenu hands a removed pop-up back as a free menu; DeleteMenu destroys it.
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);

    int GetMenuItemCount() const;
    // The command id at the position; kMenuPopupId (-1) for a pop-up, 0 for a separator or no item.
    UINT GetMenuItemID(int nPos) const;
    // The caption, cut to nMaxCount - 1 bytes; the result is its length (0 for none).
    int GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;
    // The item's flags (with the pop-up's item count in the high byte of the low word); kMenuPopupId
    // for a missing item.
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    // The previous state (MF_CHECKED or MF_UNCHECKED, MF_ENABLED/MF_GRAYED/MF_DISABLED); kMenuPopupId
    // for a missing item.
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    // Shows the menu as a pop-up at the point (screen coordinates) and lets the user pick an item (the
    // UI backend asks; headless without a responder nobody picks). A picked item that is in the menu and
    // enabled is sent to the owner as WM_COMMAND, or with TPM_RETURNCMD returned instead; otherwise the
    // result is 0 and nothing is sent.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

    HMENU m_hMenu = nullptr;

private:
    bool m_bWrapper = false; // made by FromHandle: never destroys
};
