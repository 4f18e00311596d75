#pragma once
// CSTINoiseDlg (dialog 788): the signal-to-noise ratios of the seven octave bands as texts in a one-row
// table, loaded from and saved to "*.sti_snr" files.
#include <memory>

#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"
#include "room/sti_indices.h"

class CSpeechResultsListCtrl;

constexpr UINT IDD_STI_NOISE = 788;
constexpr int IDC_STI_NOISE_LIST = 1001;
constexpr int IDC_STI_NOISE_LOAD = 1448;
constexpr int IDC_STI_NOISE_SAVE = 1447;

class CSTINoiseDlg : public CDialog {
public:
    static constexpr int kColumns = kSTIBands + 1;

    explicit CSTINoiseDlg(CWnd* pParent = nullptr);
    ~CSTINoiseDlg() override;

    // The ratios in dB, "--" for none.
    CString m_strSNR[kSTIBands];
    // Column 0 the row label, columns 1 ... 7 the bands (one row each).
    CString m_cells[kColumns];
    CString m_columnTitles[kColumns];

    // The file operations of the Load and Save buttons on a chosen path.
    void LoadFile(const CString& path);
    void SaveFile(const CString& path);
    CSpeechResultsListCtrl* GetList() const { return m_list.get(); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnLoad();
    afx_msg void OnSave();
    DECLARE_MESSAGE_MAP()

private:
    void CellsToTexts();
    void TextsToCells();
    std::unique_ptr<CSpeechResultsListCtrl> m_list;
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterSTINoiseDlgTemplate();
