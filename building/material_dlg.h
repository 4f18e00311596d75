#pragma once
// CMaterialDlg (dialog 1479 "Material"): the reference data of a material sample: its name, its weighted
// improvement in whole dB and its improvement in the 16 third-octave bands 100 ... 3150 Hz, one row
// per band below the column headers. The caller fills the members, runs the dialog and on OK takes them
// back.
#include <memory>

#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"

class CEdit;
class CStatic;

constexpr UINT IDD_MATERIAL = 1479;
constexpr int IDC_MATERIAL_NAME = 335;
constexpr int IDC_MATERIAL_DELTA_LW = 1537;
constexpr int IDC_MATERIAL_FREQUENCY_HEADER = 683;
constexpr int IDC_MATERIAL_DELTA_L_HEADER = 1538;
constexpr int IDC_MATERIAL_FREQUENCY_ROW = 5300;
constexpr int IDC_MATERIAL_DELTA_L_ROW = 5400;

class CMaterialDlg : public CDialog {
public:
    static constexpr int kRows = 16;

    explicit CMaterialDlg(CWnd* pParent = nullptr);
    ~CMaterialDlg() override;

    UINT m_DeltaLw = 0;
    CString m_Name;
    double m_DeltaL[kRows] = {};
    int m_BandCount = kRows;

    // The row controls (null outside the rows, before the dialog opens and after it closed).
    CStatic* GetFrequencyStatic(int row) const;
    CEdit* GetDeltaLEdit(int row) const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    int GetRowCount() const;

    std::unique_ptr<CStatic> m_FrequencyStatics[kRows];
    std::unique_ptr<CEdit> m_DeltaLEdits[kRows];
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterMaterialDlgTemplate();
