/*
 * Collects building acoustics sets in a list and draws their result curves in one chart. AddSet
 * puts each set into the next slot of m_Sets and its path into m_SetFiles at the same index;
 * m_ListToSet translates a list row into that slot. Deleting empties the slot's path and drops the
 * row, but the slots keep their numbers and m_SetCount does not fall. Saving and plotting
 * therefore go by slot and take an empty path as the mark of a deleted set.
 */
#include "building/multiplot_dlg.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "common/controls/file_choosers.h"
#include "common/file_helpers.h"
#include "common/float_matrix.h"
#include "common/folder_tree.h"
#include "common/html_writer.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "noise_reports/audio_file_report.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {

const char* const kListDescription = "Bauakustik Multiplot";
const char* const kListExtension = "M140";
const char* const kFilesKey = "Files";

// Reached from every constructor call and from RegisterMultiplotDlgTemplate; the once flag makes
// repeated calls harmless.
void RegisterMultiplotTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t;
        t.id = IDD_MULTIPLOT;
        t.caption = "Multiplot";
        t.cx = 260;
        t.cy = 160;
        t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        // The list box has no LBS_SORT, so AddString appends. Row numbers then agree with
        // m_ListToSet, which also grows at its end; a sorted list would make OnDelete hit the
        // wrong set.
        t.items = {
            ListBox(IDC_MULTIPLOT_LIST, 7, 7, 180, 146, LBS_NOTIFY | WS_VSCROLL | WS_BORDER),
            PushButton("Hinzufügen", IDC_MULTIPLOT_ADD, 195, 7, 58, 14),
            PushButton("Löschen", IDC_MULTIPLOT_DELETE, 195, 25, 58, 14),
            PushButton("Plot", IDC_MULTIPLOT_PLOT, 195, 49, 58, 14),
            PushButton("Laden", IDC_MULTIPLOT_LOAD, 195, 73, 58, 14),
            PushButton("Speichern", IDC_MULTIPLOT_SAVE, 195, 91, 58, 14),
            DefPushButton("OK", IDOK, 195, 121, 58, 14),
            PushButton("Cancel", IDCANCEL, 195, 139, 58, 14),
        };
        RegisterDialogTemplate(t);
    });
}

// The description without the set file's extension.
CString CurveName(CString text) {
    // Replace works anywhere in the text and is done for two spellings: "Wand 3.D140" becomes
    // "Wand 3", while a mixed form other than these stays.
    text.Replace(".D140", "");
    text.Replace(".d140", "");
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CMultiplotDlg, CDialog)
ON_BN_CLICKED(IDC_MULTIPLOT_ADD, OnAdd)
ON_BN_CLICKED(IDC_MULTIPLOT_PLOT, OnPlot)
ON_BN_CLICKED(IDC_MULTIPLOT_LOAD, OnLoadList)
ON_BN_CLICKED(IDC_MULTIPLOT_SAVE, OnSaveList)
ON_BN_CLICKED(IDC_MULTIPLOT_DELETE, OnDelete)
END_MESSAGE_MAP()

CMultiplotDlg::CMultiplotDlg(CWnd* pParent)
    : CDialog(IDD_MULTIPLOT, pParent), m_Sets(new CBuildingAcousticsRecord[kMaxSets]) {
    // The base constructor has only taken the template's number, so registering here is early
    // enough, as long as it happens before the dialog is opened.
    RegisterMultiplotTemplate();
    m_Folder = GetAppFolderTree().GetPath(FOLDER_BUILDING_ACOUSTICS);
}

CMultiplotDlg::~CMultiplotDlg() {
    // Done here, while the members and this class's overrides still exist, rather than left to the
    // base destructor.
    if (GetSafeHwnd())
        DestroyWindow();
}

void CMultiplotDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MULTIPLOT_LIST, m_List);
}

// Returns false, with nothing changed, for an empty path (a cancelled file choice) or when all
// slots are taken. Otherwise the set is loaded, rated and entered in the three parallel places.
bool CMultiplotDlg::AddSet(CString path) {
    if (path.IsEmpty())
        return false;
    if (m_SetCount >= kMaxSets) {
        CString text;
        text.Format("Es können höchstens %i Messungen hinzugefügt werden.", kMaxSets);
        AfxMessageBox(text);
        return false;
    }
    // The first set decides the mode for all that follow, so that the curves in one chart are of
    // one kind. A negative mode leaves the previous one in force.
    if (m_SetCount == 0) {
        const int mode = CBuildingAcousticsRecord::ReadMode(path);
        if (mode >= 0)
            m_SetMode = mode;
    }
    CBuildingAcousticsRecord& record = m_Sets[m_SetCount];
    // The mode is set before Reset, Load and Calculate run. Reset is needed because a slot can
    // still hold a set from a list loaded earlier.
    record.m_Mode = m_SetMode;
    record.Reset();
    record.Load(path);
    record.Calculate();
    // A set without a comment goes by its file name, which is why CurveName cuts the extension off
    // again.
    if (record.m_Comment.IsEmpty())
        record.m_Comment = StripPath(path);
    CString entry;
    entry.Format("%s %.0fdB", (const char*)CurveName(record.m_Comment), record.m_Rating);
    // The list box may not exist yet; the arrays below are filled either way.
    if (m_List.GetSafeHwnd())
        m_List.AddString(entry);
    m_SetFiles.Add(path);
    m_ListToSet.Add(static_cast<UINT>(m_SetCount));
    m_SetCount++;
    return true;
}

void CMultiplotDlg::OnAdd() {
    AddSet(AskOpenFileName("Bauakustik", "D140", m_Folder));
    UpdateData(FALSE);
}

void CMultiplotDlg::OnDelete() {
    if (!m_List.GetSafeHwnd() || m_SetCount == 0)
        return;
    const int index = m_List.GetCurSel();
    // GetCurSel gives -1 when no row is selected. The row is checked against m_ListToSet as well,
    // since that array is indexed with it.
    if (index < 0 || index >= m_SetCount || index >= m_ListToSet.GetSize())
        return;
    m_List.DeleteString(static_cast<UINT>(index));
    // With slots 0, 1, 2 listed, deleting row 1 empties path 1 and leaves m_ListToSet as 0, 2, so
    // row 1 now stands for slot 2. The next set added goes into slot 3.
    const int slot = static_cast<int>(m_ListToSet[index]);
    if (slot >= 0 && slot < m_SetFiles.GetSize())
        m_SetFiles[slot].Empty();
    m_ListToSet.RemoveAt(index);
}

// Replaces the present sets rather than adding to them. Setting m_SetCount back to 0 also lets the
// first file of the new list decide the mode again.
void CMultiplotDlg::LoadList(CString path) {
    m_SetFiles.RemoveAll();
    if (m_List.GetSafeHwnd())
        m_List.ResetContent();
    m_ListToSet.RemoveAll();
    m_SetCount = 0;
    CStringArray files;
    CIniReader(path).ReadStringArray("", kFilesKey, files);
    for (int i = 0; i < files.GetSize(); i++) {
        // Files that have since been moved or removed are passed over without a message.
        if (files[i].IsEmpty() || !FileExistsLong(files[i]))
            continue;
        if (m_SetCount >= kMaxSets) {
            AddSet(files[i]); // tells the user once
            break;
        }
        AddSet(files[i]);
    }
}

void CMultiplotDlg::OnLoadList() {
    const CString path = AskOpenFileName(kListDescription, kListExtension, m_Folder);
    if (path.IsEmpty())
        return;
    LoadList(path);
    UpdateData(FALSE);
    Invalidate();
}

void CMultiplotDlg::OnSaveList() {
    const CString path = AskSaveFileName(kListDescription, kListExtension, m_Folder);
    if (path.IsEmpty())
        return;
    // Only the paths are stored, so loading the list reads and calculates the sets afresh. Deleted
    // slots are left out: slots 0 and 2 come back as 0 and 1.
    CStringArray files;
    for (int i = 0; i < m_SetFiles.GetSize(); i++)
        if (!m_SetFiles[i].IsEmpty())
            files.Add(m_SetFiles[i]);
    CIniWriter(path).WriteStringArray("", kFilesKey, files);
}

// Gives one matrix per slot, so a curve's index equals its slot. A deleted set contributes an
// empty matrix instead of shifting those after it.
void CMultiplotDlg::GetPlotCurves(std::vector<std::unique_ptr<CFloatMatrix>>& curves) const {
    curves.clear();
    for (int slot = 0; slot < m_SetCount; slot++) {
        auto curve = std::make_unique<CFloatMatrix>();
        if (slot < m_SetFiles.GetSize() && !m_SetFiles[slot].IsEmpty()) {
            const CBuildingAcousticsRecord& r = m_Sets[slot];
            // The count comes from a loaded record, so it is held to 0 ... kBands before that many
            // values are copied.
            const int bands = std::max(0, std::min(r.m_BandCount, CBuildingAcousticsRecord::kBands));
            curve->SetFromDoubles(r.m_Frequency, r.m_Result, bands);
            curve->m_title = CurveName(r.m_Comment);
        }
        curves.push_back(std::move(curve));
    }
}

void CMultiplotDlg::OnPlot() {
    CHtmlWriter page;
    page.m_path = JoinPath(GetAppFolderTree().GetPath(FOLDER_TEMP), "multiplot.htm");
    CString title;
    title.Format("%s D'n dB", (const char*)GetLangString(1000772));
    page.m_title = title;
    if (!page.Open())
        return;
    page.H2(title);
    page.Image("Multiplot.png");

    // Owns the matrices; the pointer array below only borrows them, so this vector must live until
    // createBandChart has returned.
    std::vector<std::unique_ptr<CFloatMatrix>> curves;
    GetPlotCurves(curves);
    CFloatMatrixPtrArray pointers;
    for (auto& curve : curves)
        pointers.Add(curve.get());
    // Has to match the file name given to page.Image above, since the page finds the picture
    // beside itself.
    const CString picture = JoinPath(page.GetFolder(), "Multiplot.png");
    CAudioFileReport chart;
    chart.m_showLogo = 0;
    chart.m_whiteBackground = 1;
    chart.m_reportFolder.Empty();
    chart.m_htmlPage = nullptr;
    chart.createBandChart(nullptr, picture, pointers, title);
    page.Close();
    ShellOpen(picture);
}

void RegisterMultiplotDlgTemplate() {
    RegisterMultiplotTemplate();
}
