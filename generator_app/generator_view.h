#pragma once
// CGeneratorView: Tonvale's view. It owns the synthesizer, its settings copy, the output selector and
// the generator panel (made on the first paint), and carries out the program's commands: start and
// stop, the wave file, the "*.sgs" and "*.ini" files, the sound-card, speaker and language choices,
// the reset, and the generator records other programs send by WM_COPYDATA.
#include <functional>

#include "generator/sig_gen_settings.h"
#include "generator/synth.h"
#include "generator_app/gen_output.h"
#include "platform/base/cstring.h"
#include "platform/framework/view.h"

class CCmdUI;
class CSigGenDlg;

class CGeneratorView : public CView {
    DECLARE_DYNCREATE(CGeneratorView)
public:
    static constexpr const char* kSavedSettings = "saved.sgs";
    static constexpr UINT WM_TV_REPORT = 0x0401 + 60; // a sample-type report posted from the driver's thread

    CGeneratorView();
    ~CGeneratorView() override;

    // The commands; public for the frame and the tests.
    void StartOutput();
    void StopOutput();
    void WriteWaveFile();
    void SoundCardSettings();
    void SelectSpeakers();
    // The language dialog; OK stores the chosen code for the next start.
    void ChooseLanguage();
    void ResetSettings();
    void LoadIni();
    void SaveIni();
    // Without a dialog: "*.sgs" files by path (an empty path writes nothing). Load answers false when
    // the file cannot be opened or read.
    void SaveSettingsFile(const CString& path);
    bool LoadSettingsFile(const CString& path);
    // The panel, the window text and "saved.sgs", once.
    void EnsurePanel();
    // Rebuilds the output format from the synthesizer's settings.
    void SetOutputFormat();
    // The handler of a generator record; the result of the default handling.
    BOOL HandleCopyData(HWND sender, const COPYDATASTRUCT* data);
    // Lays the panel out for a frame of that width; answers the width of client area it then needs (its
    // right edge), 0 without a panel.
    int LayoutPanel(int frameWidth);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    WAVEFORMATEX m_format{};
    CGenOutput m_output;
    CSynth m_synth;
    CSigGen_settings m_settings;
    int m_dsDeviceIndex = 0;
    int m_asioDriverIndex = 0;
    int m_speakerLeft = 1, m_speakerCenter = 0, m_speakerRight = 1, m_speakerRearLeft = 0, m_speakerRearRight = 0;
    int m_filterChecked = 0, m_riaaChecked = 0;
    CSigGenDlg* m_pPanel = nullptr;
    // What ends the program when the output cannot be opened (the exit code); tests replace it.
    std::function<void(int)> m_endProgram;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnPaint();
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    afx_msg LRESULT OnReport(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void updateCommandUI(CCmdUI* ui);
    bool m_panelMade = false;
};
