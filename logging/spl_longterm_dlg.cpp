/*
 * Lets the user pick a long-term measurement from a folder and, within it, the whole chain or one
 * of its files. scan() rebuilds m_database for m_path and fills the measurement list in the order
 * of m_index; the selected row gives m_measurement_file, from which loadChain() supplies the chain
 * list. Row positions are the link between the controls and the database arrays, so a change to
 * one must be matched in the other. OnOK() leaves the two selections in public members. The folder
 * is written to the registry only by OnSave().
 */
#include "logging/spl_longterm_dlg.h"

#include "common/controls/measurement_folders.h"
#include "common/controls/progress_dlg.h"
#include "common/registry_values.h"
#include "common/text_format.h"
#include "logging/spl_statistics_data.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/dialog_template.h"
#include "platform/system/message_box.h"
#include "platform/system/registry.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

// Returns early once the template is registered, so the constructor and
// RegisterSPL_LongtermDlgTemplate() can both call it, in either order.
void EnsureLongtermTemplate() {
    if (FindDialogTemplate(IDD_SPL_LONGTERM))
        return;
    using namespace dlg;
    DialogTemplate t = ModalFrame(IDD_SPL_LONGTERM, "Dialog", 375, 222);
    // The two lists are given no CBS_SORT, because their row numbers serve as indexes into the
    // database arrays.
    t.items = {
        LText("Wählen Sie die Langzeit-Messung aus", IDC_STATIC, 7, 7, 200, 8),
        ComboBox(IDC_LT_MEASUREMENTS, 7, 18, 300, 120, CBS_DROPDOWN | WS_VSCROLL),
        LText("Enthaltene Messungen", IDC_LT_CHAIN_LABEL, 7, 38, 200, 8),
        ComboBox(IDC_LT_CHAIN, 7, 49, 300, 120, CBS_DROPDOWNLIST | WS_VSCROLL),
        LText("Dauer", IDC_LT_DURATION_LABEL, 7, 72, 60, 8),
        EditText(IDC_LT_DURATION, 70, 70, 120, 12, ES_AUTOHSCROLL | ES_READONLY),
        LText("Messintervall", IDC_LT_INTERVAL_LABEL, 7, 88, 60, 8),
        EditText(IDC_LT_INTERVAL, 70, 86, 120, 12, ES_AUTOHSCROLL | ES_READONLY),
        GroupBox("Path", IDC_LT_PATH_GROUP, 7, 108, 361, 60),
        LText("", IDC_LT_PATH, 14, 122, 346, 20),
        PushButton("anderes Verzeichnis", IDC_LT_OTHER_FOLDER, 14, 146, 90, 14),
        PushButton("Save", IDC_LT_SAVE, 110, 146, 50, 14),
        PushButton("Reset", IDC_LT_RESET, 166, 146, 50, 14),
    };
    AddOkCancelBottom(t);
    RegisterDialogTemplate(t);
}

} // namespace

CSPL_LongtermDlg::CSPL_LongtermDlg(CWnd* pParent) : CDialog(IDD_SPL_LONGTERM, pParent) {
    EnsureLongtermTemplate();
}

// RegCreateKeyEx also creates an absent key, so a first run has one to read. If the key cannot be
// opened, the result is an empty string, not defaultPath.
CString CSPL_LongtermDlg::getRegistryPath(const CString& defaultPath) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, m_reg_key.GetString(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return CString();
    CString text;
    RegReadCString(key, m_reg_value.GetString(), &text, defaultPath);
    RegCloseKey(key);
    return text;
}

void CSPL_LongtermDlg::setRegistryPath(const CString& folder) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, m_reg_key.GetString(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegWriteString(key, m_reg_value.GetString(), folder.GetString());
    RegCloseKey(key);
}

BOOL CSPL_LongtermDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The value m_path had before the dialog opened serves as the default of the registry read.
    m_path = getRegistryPath(m_path);
    SetDlgItemText(IDC_LT_SAVE, GetLangString(1000151));
    SetDlgItemText(IDC_LT_PATH, m_path);
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    scan();
    // Hiding changes only what is seen: the chain list is still filled and OnOK() still reads its
    // selection, so a loaded chain with row 0 selected gives m_overview = 1.
    if (!m_show_chain) {
        if (CWnd* chain = GetDlgItem(IDC_LT_CHAIN))
            chain->ShowWindow(SW_HIDE);
        if (CWnd* label = GetDlgItem(IDC_LT_CHAIN_LABEL))
            label->ShowWindow(SW_HIDE);
    }
    return TRUE;
}

void CSPL_LongtermDlg::scan() {
    BeginWaitCursor();
    CProgressDlg* progress = m_view ? m_view->GetProgressDlg() : nullptr;
    if (progress) {
        progress->SetBarPos(0);
        progress->SetWindowText("Scan");
        progress->ShowWindow(SW_SHOW);
        progress->RedrawWindow();
    }
    m_database.m_folder = m_path;
    // Lent for the rebuild and taken back right after it, so the database keeps no pointer to a
    // window it does not own.
    m_database.m_progress = progress;
    m_database.rebuild();
    m_database.m_progress = nullptr;
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_LT_MEASUREMENTS));
    if (list)
        list->ResetContent();
    if (m_database.m_files.GetSize() == 0) {
        AfxMessageBox("This path contains no measurements", MB_OK);
        if (progress)
            progress->ShowWindow(SW_HIDE);
        EndWaitCursor();
        return;
    }
    // Row i stands for m_index[i], itself a position among the headers and in m_files. A null
    // header leaves the time blank but keeps its row, since dropping it would shift all later rows
    // against m_index.
    for (int i = 0; i < m_database.m_index.GetSize(); ++i) {
        const CSPL_Statistics_data* h = m_database.header(static_cast<int>(m_database.m_index[i]));
        CString text;
        text.Format("%i: %s", i + 1, h ? FormatDateTimeText(h->m_startTime).GetString() : "");
        if (list)
            list->AddString(text);
    }
    if (progress)
        progress->ShowWindow(SW_HIDE);
    if (list)
        list->SetCurSel(0);
    // SetCurSel() sends no CBN_SELCHANGE, so the handler is called directly to load the first
    // measurement's chain.
    OnSelchangeMeasurement();
    EndWaitCursor();
}

void CSPL_LongtermDlg::getSelectedMeasurement() {
    // Emptied first, so that a missing selection (-1) or an index outside the lists does not leave
    // the file of an earlier choice.
    m_measurement_file.Empty();
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_LT_MEASUREMENTS));
    const int s = list ? list->GetCurSel() : -1;
    if (s < 0 || s >= m_database.m_index.GetSize())
        return;
    const int file = static_cast<int>(m_database.m_index[s]);
    if (file < m_database.m_files.GetSize())
        m_measurement_file = m_database.m_files[file];
}

void CSPL_LongtermDlg::OnSelchangeMeasurement() {
    getSelectedMeasurement();
    loadChain(m_measurement_file);
    auto* chain = static_cast<CComboBox*>(GetDlgItem(IDC_LT_CHAIN));
    if (!chain)
        return;
    chain->ResetContent();
    if (m_database.m_chain_files.GetSize() == 0) {
        chain->AddString("Es sind keine Daten vorhanden");
        chain->SetCurSel(0);
        return;
    }
    // The overview takes row 0, which moves chain file j to row j + 1: three files give four rows,
    // and row 2 is m_chain_files[1]. OnOK() undoes this shift.
    chain->AddString("Gesamtübersicht");
    for (int j = 0; j < m_database.m_chain_indexes.GetSize(); ++j) {
        const CSPL_Statistics_data* h = m_database.header(static_cast<int>(m_database.m_chain_indexes[j]));
        CString text;
        text.Format("%i: %s", j + 1, h ? FormatDateTimeText(h->m_startTimeBlock).GetString() : "");
        chain->AddString(text);
    }
    chain->SetCurSel(0);
    SetDlgItemText(IDC_LT_DURATION, FormatDuration(getChainDuration()));
    // The first file's interval is shown for the whole chain. m_chain_indexes must hold an entry
    // whenever m_chain_files does, as only the latter was tested above.
    const CSPL_Statistics_data* first = m_database.header(static_cast<int>(m_database.m_chain_indexes[0]));
    SetDlgItemText(IDC_LT_INTERVAL, FormatDuration(first ? first->m_dIntervalFast : 0.0));
}

void CSPL_LongtermDlg::OnOtherFolder() {
    const CString folder =
        BrowseForFolderSimple("Wählen Sie ein Verzeichnis mit Ihren Messungen aus", m_path);
    // An empty result keeps the current folder and its lists.
    if (folder.IsEmpty())
        return;
    m_path = folder;
    SetDlgItemText(IDC_LT_PATH, m_path);
    scan();
}

void CSPL_LongtermDlg::OnReset() {
    m_database.deleteLists();
    // Closing with IDCANCEL bypasses OnOK(), so m_chain_sel, m_chain_file and m_overview keep
    // their values.
    EndDialog(IDCANCEL);
}

void CSPL_LongtermDlg::OnSave() {
    setRegistryPath(m_path);
}

void CSPL_LongtermDlg::OnOK() {
    getSelectedMeasurement();
    loadChain(m_measurement_file);
    if (m_database.m_files.GetSize() == 0)
        m_measurement_file.Empty();
    auto* chain = static_cast<CComboBox*>(GetDlgItem(IDC_LT_CHAIN));
    const int s = chain ? chain->GetCurSel() : -1;
    // -1 means no selection, 0 the overview, and a higher value is one more than the file's index:
    // 3 picks m_chain_files[2].
    m_chain_sel = s;
    if (s == 0)
        m_overview = 1;
    else if (s > 0 && s - 1 < m_database.m_chain_files.GetSize())
        m_chain_file = m_database.m_chain_files[s - 1];
    // Comes last because it closes the dialog whose controls were read above.
    CDialog::OnOK();
}

BOOL CSPL_LongtermDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_LT_OTHER_FOLDER:
            OnOtherFolder();
            return TRUE;
        case IDC_LT_RESET:
            OnReset();
            return TRUE;
        case IDC_LT_SAVE:
            OnSave();
            return TRUE;
        default:
            break;
        }
    }
    if (code == CBN_SELCHANGE && id == IDC_LT_MEASUREMENTS) {
        OnSelchangeMeasurement();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void RegisterSPL_LongtermDlgTemplate() {
    EnsureLongtermTemplate();
}
