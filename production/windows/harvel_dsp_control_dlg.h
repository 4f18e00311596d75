#pragma once
// CHarvelDSPControlDlg (template 31678): the modeless window that runs the two-device station. The
// operator enters the production order and starts; the window starts the measurement, shows the state,
// the value, the line lamps and the counts, keeps the order's "config.ini" and CSV log, and drives the
// output lines. The sequencer reads its control block and reports by posted commands.
#include "common/controls/color_button.h"
#include "platform/framework/dialog.h"
#include "production/harvel_dsp_control.h"

class CHarvelDSPControlDlg : public CHarvelDSPcontrol, public CDialog {
public:
    static constexpr const char* kRegistryKey = "SOFTWARE\\Quorvex\\Harvel";
    static constexpr UINT kTimer = 1;
    static constexpr UINT kStartMeasurement = 33029;

    CHarvelDSPControlDlg();
    ~CHarvelDSPControlDlg() override;

    // Modeless, without a parent.
    BOOL CreateStation();
    static const char* GetStateName(int state);

    // The window's own options and fields.
    CString m_strOrder;
    int m_bOhneCSV = 0;
    int m_bKeinAusgang = 0;
    int m_bAusgangDirekt = 1;
    CColorButton m_lampMessung;
    CColorButton m_lampResultat;
    CColorButton m_lampStart;

    // The buttons' and commands' actions (public for the start-up and the tests).
    void OnStart();
    void OnStopp();
    void OnAn();
    void OnAus();
    void OnApply();
    void OnPfad();
    void OnDebug();
    void OnReset();
    void OnDisplay();
    void UpdateCounters();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    // The controls into the control block; false when the data check refused a field.
    bool TakeFields();
    // Unless "ohne NI Karte": the I/O program must exist at the template's path.
    bool CheckProgram();
    void SetupLines();
    void WriteRegistry();
    void ShowOnOff(bool on);
    void AppendCsvLine();

    // Plain copies of the settings for the data exchange.
    double m_dDlgLevelThreshold = -40.0;
    double m_dDlgPercThreshold = 0.2;
    int m_nDlgSetup = 100, m_nDlgHold = 200, m_nDlgMeas1 = 1600, m_nDlgPause = 1000, m_nDlgMeas2 = 1600;
    int m_bDlgGut = 0, m_bDlgSchlecht = 0, m_bDlgInvert = 1, m_bDlgOhneNI = 1;
    int m_nPortSel[3] = {2, 2, 0};
    int m_nLineSel[3] = {0, 4, 0};
};
