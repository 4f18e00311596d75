#pragma once
// CProductionTestFrontDlg (dialog 82): the station's screen between two production runs. "Run tests"
// starts the next run; "Analyzer" leaves the production loop once the analyzer passcode is typed.
// The passcode is a setting of the installation stored only as a salted one-way hash ("Analyzer code
// hash" in section "Service" of the installation's default.cal); while none is set up nothing unlocks.
#include "platform/framework/dialog.h"

class CProductionTestFrontDlg : public CDialog {
public:
    explicit CProductionTestFrontDlg(CWnd* parent = nullptr);

    // The file holding the passcode's hash: the installation's default.cal.
    static CString GetPasscodeFile();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnPaint();
    afx_msg void OnRunTests();
    DECLARE_MESSAGE_MAP()
};

constexpr const char* kAnalyzerCodeSection = "Service";
constexpr const char* kAnalyzerCodeValue = "Analyzer code hash";
