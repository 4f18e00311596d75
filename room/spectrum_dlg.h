#pragma once
// CSpectrumDlg (dialog 1502): one row per band with a frequency and a value that the user edits, or takes
// from a table on the clipboard. The caller owns both float arrays; OK writes the edited values back.
#include <memory>

#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"

class CEdit;
class CStatic;

constexpr UINT IDD_SPECTRUM = 1502;
constexpr int IDC_SPECTRUM_FREQUENCY_HEADER = 683;
constexpr int IDC_SPECTRUM_LEVEL_HEADER = 737;
constexpr int IDC_SPECTRUM_PASTE = 1624;
constexpr int IDC_SPECTRUM_FREQUENCY_ROW = 5300;
constexpr int IDC_SPECTRUM_LEVEL_ROW = 5400;

// Format code 0 "%.0f", 1 "%.1f", 2 "%.2f", 3 "%.3f"; any other code gives an empty text.
CString FormatBandValue(double value, int format);

class CSpectrumDlg : public CDialog {
public:
    static constexpr int kRowSlots = 256;

    explicit CSpectrumDlg(CWnd* pParent = nullptr);
    ~CSpectrumDlg() override;

    CString m_Title;
    float* m_Frequency = nullptr;
    float* m_Level = nullptr;
    int m_BandCount = 0;
    int m_LevelFormat = 1;
    int m_FrequencyFormat = 1;
    CString m_FrequencyHeader;
    CString m_LevelHeader = "LEQ [dB]";
    int m_EnergyAverage = 0;
    int m_Changed = 0;
    int m_FrequencyEditable = 0;
    int m_MaxRows = kRowSlots;

    // The rows shown: m_BandCount limited to 0 ... 256 (and 0 without both arrays).
    int GetRowCount() const;
    // The row controls of a row (null outside the rows or before the dialog opens).
    CEdit* GetLevelEdit(int row) const;
    CEdit* GetFrequencyEdit(int row) const;
    CStatic* GetFrequencyStatic(int row) const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDestroy();
    afx_msg void OnPasteFromClipboard();
    DECLARE_MESSAGE_MAP()

private:
    void DeleteRowControls();
    std::unique_ptr<CStatic> m_FrequencyStatics[kRowSlots];
    std::unique_ptr<CEdit> m_LevelEdits[kRowSlots];
    std::unique_ptr<CEdit> m_FrequencyEdits[kRowSlots];
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterSpectrumDlgTemplate();
