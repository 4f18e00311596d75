#pragma once
// CToolBar: a headless tool bar: a row of buttons and separators, each with a command id, laid out
// from the left; a button can give its place to a separator of a chosen width (room for a control).
// Commands of child controls go on to the bar's owner.
#include <map>
#include <string>
#include <vector>

#include "platform/framework/wnd.h"

// Control-bar styles
constexpr DWORD CBRS_ALIGN_TOP = 0x1000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
// Button styles
constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_CHECKBOX = 0x0002;
constexpr UINT TBBS_GROUP = 0x0004;
constexpr UINT TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX;
// Button states, set by the update-UI queries
constexpr UINT TBBS_CHECKED = 0x0100;
constexpr UINT TBBS_INDETERMINATE = 0x0200;
constexpr UINT TBBS_DISABLED = 0x0400;
constexpr UINT ID_SEPARATOR = 0;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;

constexpr const char* kToolBarClass = "ToolbarWindow32";

class CToolBar : public CWnd {
public:
    CToolBar();
    ~CToolBar() override;

    // Button size (image 16 x 15 plus the classic 7 x 7 border) and separator width.
    enum { BUTTON_WIDTH = 23, BUTTON_HEIGHT = 22, SEPARATOR_WIDTH = 8, BAR_HEIGHT = 28 };

    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                        UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                  const RECT& rcBorders = RECT{0, 0, 0, 0}, UINT nID = AFX_IDW_TOOLBAR);
    // Buttons by command id; ID_SEPARATOR gives a separator. Null ids: that many empty buttons.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    // Id, style and, for a separator, its width.
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);

    // The picture of a command's button: an icon of the desktop's icon theme by name, and a short text
    // drawn with it where one icon serves several commands ("1" ... "5"). False when the command has none.
    void SetCommandPicture(UINT nID, const char* iconName, const char* badge = "");
    BOOL GetCommandPicture(UINT nID, CString& iconName, CString& badge) const;
    // A program's pictures as one table for all its bars: each bar takes the rows of its own commands.
    struct Picture {
        UINT id;
        const char* icon;
        const char* badge;
    };
    void SetCommandPictures(const Picture* table, int count);
    template <int N> void SetCommandPictures(const Picture (&table)[N]) { SetCommandPictures(table, N); }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Asks the target for the state of every button (ON_UPDATE_COMMAND_UI) and shows it in the
    // button's TBBS_DISABLED, TBBS_CHECKED and TBBS_INDETERMINATE bits; a button whose command has no
    // handler at all is disabled when bDisableIfNoHndler is set.
    void OnUpdateCmdUI(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

protected:
    struct Button {
        UINT id;
        UINT style;
        int image; // image index, or the width of a separator
    };
    std::vector<Button> m_buttons;
    std::map<UINT, std::pair<std::string, std::string>> m_pictures;
};
