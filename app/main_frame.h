#pragma once
// The main window of Vexmora: the multi-document frame with the tool bars and the status bar, the
// one-shot follow-up timers and the slave's refusal to close.
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "common/controls/combo_tool_bar.h"
#include "common/controls/status_bar_combo.h"
#include "common/window_layout.h"
#include "platform/framework/mdi_frame_wnd.h"
#include "platform/framework/menu.h"
#include "platform/framework/statusbar.h"
#include "platform/framework/toolbar.h"

class CFrontPanelDlg;
class CImpactSoundTestDlg;
class CHarvelDSPControlDlg;

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    void ArrangeBars();
    // The combo boxes over the status-bar panes; the FFT-size box only in the full interface.
    void CreateStatusCombo();
    // Refills the measuring-range box from the range settings in use, at the engine's sample rate.
    void FillRangeCombo();
    void ArrangeSimpleBars();
    void GetMessageString(UINT nID, CString& rMessage) const override;
    // The tool tip of a command: the second "\n" part of its text, at most 80 bytes cut at a whole
    // UTF-8 character; FALSE when the command has no text (the class library answers then).
    static BOOL GetToolTipText(UINT nID, CString& rText);
    static CString ToolTipOfText(const CString& resourceText);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // The buttons of a tool-bar resource (0 separators); empty for an unknown id.
    static std::vector<UINT> ToolBarButtons(UINT nIDResource);
    // The status-bar panes of the interface mode.
    static std::vector<UINT> StatusPanes(int guiMode);

    CMenu m_menu;
    CToolBar m_barMain, m_barImpulse, m_barOverlay, m_barChannel, m_barStipa, m_barLevel;
    // The options bar; its first box is the smoothing box, whose choices go to the first view as 1036.
    CComboToolBar m_barOptions;
    static constexpr UINT kSmoothingBoxId = 33006;
    static constexpr UINT kSmoothingBoxMessage = 1036;
    CToolBar* Options() { return &m_barOptions; }
    CToolBar* m_barTable[6] = {};
    CString m_barNames[25];
    int m_barCount = 0;
    CRect m_rectImpulseBar;
    CRect m_rectLevelBar;
    CStatusBar m_statusBar;
    CStatusBarCombo m_comboWeighting, m_comboFFTSize, m_comboSpare, m_comboSpeed, m_comboRange;
    // The front panel, made with the frame (null when it could not be made) and destroyed with it.
    CWnd* m_pFrontPanel = nullptr;
    std::unique_ptr<CFrontPanelDlg> m_frontPanel;
    // Set by the application before the frame is loaded: the saved layout of the front panel and
    // whether the input is a measurement device with its own calibration.
    const CListLayout* m_pFrontPanelLayout = nullptr;
    int m_bCalibratedDevice = 0;
    // The two-device station's window, made in the front panel's place where the station is in use
    // (its registry key exists); its control block owns the engine's channel evaluators.
    std::unique_ptr<CHarvelDSPControlDlg> m_harvelStation;
    static bool HarvelStationInUse();

    // Set by the application before the frame is loaded.
    int m_guiMode = 0;                                  // 1: the simple interface
    int m_isSlave = 0;                                  // started with SLAVE
    const std::atomic<int>* m_pSlaveReleased = nullptr; // the application's release flag of a slave
    const int* m_pNerixChannels = nullptr;              // the application's count of chained interfaces
    std::function<void(int)> m_selectRange;             // the application's measuring-range selection
    // The impact-sound test of material samples: one held with the frame (making it prepares the sample
    // folder) and the window, made modeless on the first ShowImpactSoundTest and destroyed with the frame.
    std::unique_ptr<CImpactSoundTestDlg> m_impactSoundTest;
    std::unique_ptr<CImpactSoundTestDlg> m_impactSoundTestWindow;
    // Shows the impact-sound test window, making it first; FALSE when it cannot be made.
    BOOL ShowImpactSoundTest();
    // The building-acoustics menu's command that shows it.
    static constexpr UINT kImpactSoundTestCommand = 33298;

    // The help context of the prompt shown now (message 0x376 asks for its address); 0: none.
    static constexpr UINT kHelpPromptAddress = 0x376;
    DWORD m_dwPromptContext = 0;

    // The longest file a drop takes, in seconds.
    static constexpr double kLongestDroppedFile = 120.0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWeightingSelected();
    afx_msg void OnFFTSizeSelected();
    afx_msg void OnSpeedSelected();
    afx_msg void OnRangeSelected();
    afx_msg void OnImpactSoundTest();
    void SelectFFTSize(int size);
    afx_msg LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHelpPromptAddr(WPARAM wParam, LPARAM lParam);
    // The exit command of a master: the engine closes here, on the frame's thread.
    afx_msg LRESULT OnLANExitClose(WPARAM wParam, LPARAM lParam);
    // The hide command of a master, posted here from the receiver's thread.
    afx_msg LRESULT OnLANHide(WPARAM wParam, LPARAM lParam);
    void HideFullInterfaceBars();
    void CreateFrontPanel();
    // The station window instead of the front panel; false when the station is not in use.
    bool CreateHarvelStation();
    DECLARE_MESSAGE_MAP()
};
