#pragma once
// CSigGenDlg: the modeless control panel of one synthesizer. Every control writes straight into the
// synthesizer's settings record (or a live value of it); slider tool windows, a statistics window and a
// frequency-preset window stand beside it, and the menu opens the setting dialogs.
//
// Vexmora's panel is built from template 444 (German 790) with menu 73 (German 95); Tonvale's variant
// from 1100 (1252) with control numbers of its own and no menu.
#include <functional>

#include "app/controls/dialog_font_scaler.h"
#include "common/controls/bar_graph.h"
#include "generator/generator_window_link.h"
#include "generator/windows/sig_gen_controls.h"
#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"
#include "platform/framework/menu.h"

class CFrequencyPresetsDlg;
class CLargeSliderDlg;
class CPianoDlg;
class CScrollBar;
class CSignalStatisticsDlg;
class CSigGen_settings;
class CSynth;

class CSigGenDlg : public CDialog, public CGeneratorWindowLink {
public:
    enum Variant { PANEL = 0, PROGRAM_PANEL = 1 };
    static constexpr UINT_PTR kTimerIdle1 = 1, kTimerMeter = 100, kTimerIdle2 = 2;

    explicit CSigGenDlg(CWnd* pParent = nullptr, Variant variant = PANEL);
    ~CSigGenDlg() override;

    // Creates the window from the variant's template (German by the user-interface language).
    BOOL CreatePanel(CWnd* pParent = nullptr);
    UINT GetPanelTemplate() const;
    const CSigGenControls& Controls() const { return m_ids; }
    CMenu& GetPanelMenu() { return m_menu; }

    void UpdateControls(int mode);
    void UpdateFrequencyControls() override;
    void SetFrequencyRange(int fine);
    void SetWaveform(int mode);
    void ApplyMlsLength();
    double ReadVolumeSlider();
    void SetVolumeSlider(double v);
    void ShowLevel(double v);
    CString DelayText();
    void WriteSettings(const CString& file, const CString& section);
    void ReadSettings(const CString& file, const CString& section);
    // Check marks and disabled items of the menu.
    void UpdateMenu();
    // Lays the panel out again from its template at that resolution (dots per inch).
    void LayoutForDpi(double dpi);

    // Slider position (0..100) of a frequency, and the balance mapping.
    int FrequencyPosition(double f);
    static double BalanceOfPosition(int p);
    static int PositionOfBalance(double b);

    CSynth* m_pSynth = nullptr;
    CSignalStatisticsDlg* m_pStatistics = nullptr;
    int m_fixedStep = 0;
    double m_stepSize = 10.0;
    int m_meterOn = 1;
    CFrequencyPresetsDlg* m_pPresets = nullptr;
    CPianoDlg* m_pPiano = nullptr;
    CLargeSliderDlg* m_pFrequencySlider = nullptr;
    CLargeSliderDlg* m_pVolumeSlider = nullptr;
    CLargeSliderDlg* m_pBalanceSlider = nullptr;
    CBarGraph m_levelMeter;
    double m_frequencyCeiling = 20000.0;
    double m_frequencyEditValue = 0.0;
    CString m_mlsLengthText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg void OnClose();
    afx_msg LRESULT OnDistortion(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPlayFrequency(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIgnored(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetVolumeDB(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetBalanceDB(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRefresh(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Changes the record under the synthesizer's lock; with apply, ApplySettings afterwards.
    void edit(const std::function<void(CSigGen_settings&)>& change, bool apply = false);
    CSigGen_settings settings();
    void frequencySliderMoved(UINT code);
    void showFrequencySlider();
    void showVolumeSlider();
    void showBalanceSlider();
    void showStatistics();
    void showPresets();
    void showPiano();
    void createPresetsHidden();
    void onCommand(int id);
    void onAttenuator(int index);
    void onMute();
    void onInvertPhase();
    void onBalanceCentre();
    void localise();
    void setFrequencyText(double f);
    CRect meterRect();

    Variant m_variant;
    CSigGenControls m_ids;
    CMenu m_menu;
    CDialogFontScaler m_fontScaler; // lays the panel out for the screen's resolution
};
