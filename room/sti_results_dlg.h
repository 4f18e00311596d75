#pragma once
// CSTIResultsDlg (dialog 57): the modulation transfer table of an impulse-response STI analysis with
// RASTI, STI and the male and female STI, and the rating of STI and RASTI.
#include <memory>

#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"
#include "room/sti_indices.h"

class CSTIAnalyzer;
class CSpeechResultsListCtrl;

constexpr UINT IDD_STI_RESULTS = 57;
constexpr int IDC_STI_RESULTS_LIST = 1001;
constexpr int IDC_STI_RESULTS_RASTI = 337;
constexpr int IDC_STI_RESULTS_STI = 455;
constexpr int IDC_STI_RESULTS_MALE = 457;
constexpr int IDC_STI_RESULTS_FEMALE = 458;
constexpr int IDC_STI_RESULTS_RATING = 636;
constexpr int IDC_STI_RESULTS_RASTI_RATING = 638;

class CSTIResultsDlg : public CDialog {
public:
    static constexpr int kColumns = kSTIBands + 1;

    explicit CSTIResultsDlg(CWnd* pParent = nullptr);
    ~CSTIResultsDlg() override;

    CSTIAnalyzer* m_pAnalyzer = nullptr;
    // Column 0 the modulation frequency, columns 1 ... 7 the bands.
    CString m_cells[kColumns][kSTIModulations];
    CString m_columnTitles[kColumns];
    CString m_strRASTI, m_strSTI, m_strSTIMale, m_strSTIFemale;
    CString m_strRating, m_strRastiRating;

    CSpeechResultsListCtrl* GetList() const { return m_list.get(); }

protected:
    BOOL OnInitDialog() override;

private:
    std::unique_ptr<CSpeechResultsListCtrl> m_list;
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterSTIResultsDlgTemplate();
