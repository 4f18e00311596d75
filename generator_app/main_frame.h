#pragma once
// CMainFrame: Tonvale's main window titled "Tonvale", with tool bar 128, a status bar whose second
// pane shows the output rate, and the generator view as its only child. Its size follows the
// display's resolution from the base of 245 x 460 pixels at 96 dots per inch.
#include "platform/framework/frame_wnd.h"
#include "platform/framework/statusbar.h"
#include "platform/framework/toolbar.h"

class CGeneratorView;

class CMainFrame : public CFrameWnd {
    DECLARE_DYNAMIC(CMainFrame)
public:
    static constexpr int kBaseWidth = 245, kBaseHeight = 460, kLeft = 100, kTop = 100;

    CMainFrame();
    ~CMainFrame() override;

    // The resolution step of a display of d dots per inch: 96, 126, 144 or d itself.
    static int DpiStep(int dpi);
    static SIZE FrameSize(int dpi);
    // Loads the frame with its menu (by language), bars and view, placed and sized for the display.
    BOOL Create(int language);

    CGeneratorView* GetView() const;
    // The rate pane's text ("%.0f" of the output rate).
    void UpdateRatePane();

    CToolBar m_toolBar;
    CStatusBar m_statusBar;

protected:
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    afx_msg void OnClose();
    afx_msg LRESULT OnSizing(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
