#pragma once
// CDIN3382_3Dlg (dialog 1524): the measuring lines of an open-plan office, edited as tables of distance
// and speech level or STI, kept in a settings file and rated in an HTML report with two charts per line.
#include <memory>
#include <vector>

#include "common/double_array.h"
#include "platform/base/cstring.h"
#include "platform/framework/dialog.h"
#include "room/open_plan_line.h"

constexpr UINT IDD_DIN3382_3 = 1524;
constexpr int IDC_DIN3382_LEVEL_DATA = 1669;
constexpr int IDC_DIN3382_STI_DATA = 1670;
constexpr int IDC_DIN3382_NEW = 1671;
constexpr int IDC_DIN3382_DELETE = 639;
constexpr int IDC_DIN3382_LINE = 1674;
constexpr int IDC_DIN3382_DEMO = 1673;
constexpr int IDC_DIN3382_LOAD = 1448;
constexpr int IDC_DIN3382_SAVE = 1447;
constexpr int IDC_DIN3382_REPORT = 1530;

class CDIN3382_3Dlg : public CDialog {
public:
    explicit CDIN3382_3Dlg(CWnd* pParent = nullptr);
    ~CDIN3382_3Dlg() override;

    // "Number of lines" in section, line i in "Line %i" (section + "." before it when not empty).
    void SaveLines(CString path, CString section);
    // Replaces every line by the file's; line 0 becomes current (none when the file has no line).
    void LoadLines(CString path, CString section);
    void WriteReport(CString path);

    // The dialog's operations, also reached by its buttons.
    void AddLine();
    // Refused while fewer than two lines exist.
    void DeleteCurrentLine();
    void MakeExampleLines();
    // The band-value table of the current line's level (false) or STI points; false on Cancel.
    bool EditCurrentLine(bool sti);

    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    COpenPlanLine* GetLine(int i) const;
    int m_nCurrent = -1;
    CDoubleArray m_work[4];
    CString m_strFolder;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnLevelData() { EditCurrentLine(false); }
    afx_msg void OnSTIData() { EditCurrentLine(true); }
    afx_msg void OnNew() { AddLine(); }
    afx_msg void OnDelete() { DeleteCurrentLine(); }
    afx_msg void OnDemo() { MakeExampleLines(); }
    afx_msg void OnLineChanged();
    afx_msg void OnLoad();
    afx_msg void OnSave();
    afx_msg void OnReport();
    DECLARE_MESSAGE_MAP()

private:
    void FillLineBox();
    std::vector<std::unique_ptr<COpenPlanLine>> m_lines;
};

// Registers the dialog's template (its constructor does too), for those that show every template.
void RegisterDIN3382_3DlgTemplate();
