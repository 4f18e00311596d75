#pragma once
// CStatusBar: a headless status bar with panes (indicators) by id, each with a text, a style and a
// width; the first stretching pane takes what the others leave of the bar's width.
#include <vector>

#include "platform/framework/toolbar.h"

constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;

constexpr const char* kStatusBarClass = "msctls_statusbar32";

class CStatusBar : public CWnd {
public:
    CStatusBar();
    ~CStatusBar() override;

    // A pane's edges take PANE_BORDER of its width (3 pixels at each side of its text).
    enum { BAR_HEIGHT = 20, PANE_GAP = 2, PANE_BORDER = 6, DEFAULT_PANE_WIDTH = 100 };

    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                        UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id; the first gets SBPS_STRETCH (with ID_SEPARATOR as its usual id). A pane whose id
    // has a string resource starts with that text and is as wide as it in the bar's font.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    // The pane's rectangle in the bar's client coordinates; empty while the bar has no size.
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    BOOL SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate = TRUE);
    CString GetPaneText(int nIndex) const;
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    // Commands of controls over the panes are the owner's commands, as on a tool bar.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    struct Pane {
        UINT id;
        UINT style;
        int width;
        CString text;
    };
    std::vector<Pane> m_panes;
};
