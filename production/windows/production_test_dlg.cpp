/*
 * Builds one row of controls per configured test while the dialog opens and lets the operator
 * change the settings object through them. The edit and plot buttons turn their control ID back
 * into a row number, look up the test type of that row and work on its limit file. The row count
 * is fixed in OnInitDialog and bounds the handlers that touch a row. The settings belong to the
 * caller and have to outlive the dialog.
 */
#include "production/windows/production_test_dlg.h"

#include <algorithm>
#include <cstdio>

#include "common/controls/color_button_auto.h"
#include "common/controls/measurement_folders.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/shell_functions.h"
#include "dsp/float_array_stats.h"
#include "platform/framework/button.h"
#include "platform/framework/edit.h"
#include "platform/system/message_box.h"
#include "plot/windows/plot_preview_dlg.h"
#include "production/limit_table.h"
#include "production/production_test_settings.h"
#include "production/windows/production_test_templates.h"
#include "production/windows/sweep_text.h"
#include "texts/lang_string.h"

namespace {

constexpr int kLimitFolderPath = 1013;

} // namespace

// Both ranges span 25 IDs, the same number as kMaxRows: the edit buttons take 5300 to 5324,
// directly followed by the plot buttons from 5325.
BEGIN_MESSAGE_MAP(CProductionTestDlg, CDialog)
ON_WM_DESTROY()
ON_BN_CLICKED_RANGE(IDC_PTS_EDIT_FIRST, IDC_PTS_EDIT_FIRST + 24, OnEditLimitFile)
ON_BN_CLICKED_RANGE(IDC_PTS_PLOT_FIRST, IDC_PTS_PLOT_FIRST + 24, OnPlotLimitFile)
ON_BN_CLICKED(IDC_PTS_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_PTS_RESET, OnReset)
ON_BN_CLICKED(IDC_PTS_ALL_OFF, OnAllOff)
ON_BN_CLICKED(IDC_PTS_SETUP, OnSetup)
END_MESSAGE_MAP()

CProductionTestDlg::CProductionTestDlg(CWnd* parent) : CDialog(IDD_PRODUCTION_TEST_SETTINGS, parent) {
    RegisterProductionTestTemplates();
}

// Defined here because the unique_ptr members need the complete control classes to delete them,
// and the header only declares their names.
CProductionTestDlg::~CProductionTestDlg() = default;

CColorButtonAuto* CProductionTestDlg::RowCheck(int row) const {
    return row >= 0 && row < m_nRows ? m_check[row].get() : nullptr;
}

BOOL CProductionTestDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    // Without settings there are no rows, and a longer test list is cut to the size of the control
    // arrays.
    m_nRows = m_pSettings ? std::clamp(m_pSettings->m_nCount, 0, kMaxRows) : 0;
    for (int i = 0; i < m_nRows; ++i) {
        const int type = m_pSettings->m_nTestTypes[i];
        // Rows are 23 pixels apart and 18 high, so row index 2 runs from 141 to 159.
        const int top = 95 + 23 * i, bottom = top + 18;
        m_check[i] = std::make_unique<CColorButtonAuto>();
        m_check[i]->m_color = FileExistsLong(m_pSettings->GetLimitFilePath(type)) ? 0x00FF00 : 0x0000FF;
        m_check[i]->Create(SweepFmt("%i", i + 1), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, top, 50, bottom),
                           this, static_cast<UINT>(IDC_PTS_CHECK_FIRST + i));
        m_check[i]->SetCheck(m_pSettings->m_nActive[i] ? BST_CHECKED : BST_UNCHECKED);
        m_label[i] = std::make_unique<CEdit>();
        m_label[i]->Create(WS_CHILD | WS_VISIBLE, CRect(50, top, 200, bottom), this, IDC_PTS_LABEL);
        m_label[i]->SetWindowText(CProductionTest_settings::GetLabel(type));
        m_edit[i] = std::make_unique<CButton>();
        m_edit[i]->Create("E", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(220, top, 240, bottom), this,
                          static_cast<UINT>(IDC_PTS_EDIT_FIRST + i));
        m_plot[i] = std::make_unique<CButton>();
        m_plot[i]->Create("P", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(268, top, 288, bottom), this,
                          static_cast<UINT>(IDC_PTS_PLOT_FIRST + i));
    }
    ShowFolder();
    return TRUE;
}

void CProductionTestDlg::ShowFolder() {
    if (m_pSettings)
        SetDlgItemText(IDC_PTS_PATH, m_pSettings->m_strLimitFolder);
}

void CProductionTestDlg::OnOK() {
    // The boxes alone hold the new flags until this point, which is why Cancel leaves m_nActive as
    // it was.
    for (int i = 0; i < m_nRows; ++i)
        m_pSettings->m_nActive[i] = m_check[i]->GetCheck() == BST_CHECKED ? 1 : 0;
    CDialog::OnOK();
}

void CProductionTestDlg::OnDestroy() {
    // Covers the whole arrays, since slots past m_nRows are null and skipped. The child windows
    // are destroyed while their C++ objects still exist, and only then are the objects released.
    for (int i = 0; i < kMaxRows; ++i) {
        for (CWnd* w : {static_cast<CWnd*>(m_check[i].get()), static_cast<CWnd*>(m_label[i].get()),
                        static_cast<CWnd*>(m_edit[i].get()), static_cast<CWnd*>(m_plot[i].get())})
            if (w && w->GetSafeHwnd())
                w->DestroyWindow();
        m_check[i].reset();
        m_label[i].reset();
        m_edit[i].reset();
        m_plot[i].reset();
    }
    CDialog::OnDestroy();
}

void CProductionTestDlg::OpenInEditor(const CString& path) {
    // Append mode creates the missing file and would not truncate one that turned up since the
    // check.
    if (!FileExistsLong(path))
        if (FILE* f = std::fopen(path.GetString(), "a"))
            std::fclose(f);
    ShellOpen(path);
}

void CProductionTestDlg::OnEditLimitFile(UINT id) {
    const int row = static_cast<int>(id) - IDC_PTS_EDIT_FIRST;
    if (row >= 0 && row < m_nRows)
        OpenInEditor(m_pSettings->GetLimitFilePath(m_pSettings->m_nTestTypes[row]));
}

void CProductionTestDlg::OnPlotLimitFile(UINT id) {
    const int row = static_cast<int>(id) - IDC_PTS_PLOT_FIRST;
    if (row < 0 || row >= m_nRows)
        return;
    const int type = m_pSettings->m_nTestTypes[row];
    CLimitTable table;
    const int n = table.Read(m_pSettings->GetLimitFilePath(type));
    // A curve needs two points to span an x range, so a file with a single limit point opens no
    // plot.
    if (n < 2)
        return;
    float rms = 0.0f, lo = 0.0f, hi = 0.0f;
    FloatArrayRmsMinMax(table.m_y.data(), n, &rms, &lo, &hi);
    // A tenth of the span is added at both ends: limits from -3 to 7 are drawn from -4 to 8.
    double yMin = lo - 0.1 * (hi - lo), yMax = hi + 0.1 * (hi - lo);
    // THD and THD+N limits get a factor instead, which keeps the lower edge above zero for
    // positive limits: 0.55 to 2 is drawn from 0.5 to 2.2.
    if (type == 1 || type == 2) {
        yMin = lo / 1.1;
        yMax = hi * 1.1;
    }
    const CString unit = CProductionTest_settings::GetUnit(type);
    const CString yLabel = unit.IsEmpty() ? CString() : SweepFmt("[%s]", unit.GetString());
    CPlotWindowDlg dlg(this);
    CPlotEngine& p = dlg.m_plot;
    p.m_channelCount = 1;
    // The plot borrows the table's arrays by pointer, so the table has to live until the modal
    // call below returns.
    p.m_yData = table.m_y.data();
    p.m_xArray = table.m_x.data();
    for (CPlotXYMapping* m : {&p.m_data, &p.m_view}) {
        m->m_pointCount = n;
        // The x range is taken from the first and the last point, so the table has to be in rising
        // order.
        m->m_xMin = table.m_x.front();
        m->m_xMax = table.m_x.back();
        m->m_xLog = CProductionTest_settings::HasFrequencyAxis(type);
        m->m_yMin = yMin;
        m->m_yMax = yMax;
    }
    p.m_xTitle = CProductionTest_settings::GetXAxisLabel(type);
    p.m_yTitle = yLabel;
    p.m_legendCaption =
        SweepFmt("%s %s", CProductionTest_settings::GetLabel(type).GetString(), yLabel.GetString());
    dlg.DoModal();
}

void CProductionTestDlg::OnBrowse() {
    const CString folder = BrowseForFolder("Folder with limit files (*.lim)", m_pSettings->m_strLimitFolder, 0);
    // An empty path means that nothing was chosen, and the present folder stays.
    if (folder.IsEmpty())
        return;
    m_pSettings->m_strLimitFolder = folder;
    ShowFolder();
}

void CProductionTestDlg::OnReset() {
    // Goes back to the folder tree's own path, not to the folder that was set when the dialog
    // opened.
    m_pSettings->m_strLimitFolder = GetAppFolderTree().GetPath(kLimitFolderPath);
    ShowFolder();
}

void CProductionTestDlg::OnAllOff() {
    // Only the boxes change here; the settings follow on OK, so Cancel still undoes this.
    for (int i = 0; i < m_nRows; ++i)
        m_check[i]->SetCheck(BST_UNCHECKED);
}

void CProductionTestDlg::OnSetup() {
    OpenInEditor(m_pSettings->GetIniPath());
}
