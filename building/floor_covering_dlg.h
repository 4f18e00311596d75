#pragma once
// CFloorCoveringDlg (dialog 1515): the impact-sound reduction of a floor covering. The sound insulation
// dialog with the receiving-room level under the tapping machine on the bare floor and, added here, on
// the covered floor; the record in its floor-covering mode gives the reduction per band and its rating.
// The record's sub mode chooses the standard: 0 ISO 140-8, 4 ISO 16251-1, 5 ASTM E 2179-03.
#include "building/sound_insulation_dlg.h"
#include "common/controls/color_button.h"

constexpr UINT IDD_FLOOR_COVERING = 1515;
constexpr int IDC_FLOOR_COVERED_LEVEL = 1632;
constexpr int IDC_FLOOR_EDIT_COVERED = 1634;

class CFloorCoveringDlg : public CSoundInsulationDlg {
public:
    explicit CFloorCoveringDlg(CWnd* pParent = nullptr);
    ~CFloorCoveringDlg() override = default;

    void CreateReport(CString path) override;
    void Reset() override;
    // The "Demo" data: the reference floor bare, and a covering that lowers it by up to 30 dB.
    void LoadDemoData() override;

    void UpdateButtons();
    afx_msg void OnCoveredLevel();
    afx_msg void OnEditCoveredSpectrum();

    CLevelResultArray m_RXLevelCoveredArray;
    CStringArray m_CoveredFolders;
    int m_CoveredLoaded = 0;
    CColorButton m_CoveredButton;

    // The page title of the record's sub mode.
    static CString GetReportTitle(int subMode);
    // The result line of the page: the rating, with the extended term for range choice 1, or the IIC
    // difference for sub mode 5.
    static CString FormatResultText(const CBuildingAcousticsRecord& record);

protected:
    BOOL OnInitDialog() override;

    DECLARE_MESSAGE_MAP()
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterFloorCoveringDlgTemplate();
