/*
 * Lists the evaluation markers of a marker list with their levels and lets the user copy the
 * table, delete a marker or open its spectrum as a page in the temporary folder. RefreshRows
 * builds m_rowMap, which turns a list row into a marker index; drawing, copying and the
 * selected-row commands go through it. The list fetches its texts by way of GetCellText and
 * CellText, so no cell text is stored. Any change to which markers are shown needs another
 * RefreshRows, or rows and markers no longer match.
 */
#include "file_evaluation/marker_levels_dlg.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "common/clipboard_text.h"
#include "common/folder_tree.h"
#include "common/html_escape.h"
#include "common/html_tables.h"
#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "common/text_format.h"
#include "noise_reports/records/time_marker_list.h"
#include "platform/framework/control_classes.h"
#include "platform/framework/dialog_template.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {

constexpr int kDeleteQuestion = 1000830;

void RegisterMarkerLevelsTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace dlg;
        DialogTemplate t = ModalFrame(IDD_MARKER_LEVELS, "Marker", 525, 186);
        t.items = {
            DefPushButton("OK", IDOK, 3, 171, 50, 14),
            PushButton("Cancel", IDCANCEL, 65, 171, 50, 14),
            PushButton("copy to Clipboard", IDC_ML_COPY, 130, 165, 65, 20, BS_MULTILINE),
            PushButton("Delete", IDC_ML_DELETE, 199, 165, 65, 20, BS_MULTILINE),
            PushButton("Spektrum", IDC_ML_SPECTRUM, 269, 164, 65, 20, BS_MULTILINE),
            Hidden(GroupBox("", IDC_ML_FRAME, 1, 6, 522, 153)),
        };
        RegisterDialogTemplate(t);
    });
}

// The case numbers are the column numbers and have to agree with those in Cell; a new column needs
// a case in both, and kColumns raised.
CString Title(int column) {
    switch (column) {
    case 0:
        return GetLangString(1000338);
    case 1:
        return GetLangString(1000262);
    case 2: {
        CString t;
        t.Format("%s [dB]", GetLangString(1000728).GetString());
        return t;
    }
    case 3:
        return GetLangString(1000248);
    case 4:
        return "LAEQ [dB]";
    case 5:
        return "LCEQ [dB]";
    case 6:
        return "LAFMAX [dB]";
    case 7:
        return "LAFTEQ [dB]";
    case 8:
        return GetLangString(1000634);
    case 9:
        return GetLangString(1000160);
    case 10:
        return GetLangString(1000680);
    case 11:
        return GetLangString(1000031);
    default:
        return "--";
    }
}

// The stored levels are linear: 1.0 gives 0 dB and 10.0 gives 20 dB. Zero is treated like an unset
// value.
CString SummaryLevel(double linear) {
    // A value not set (-1) has no logarithm and prints as "--".
    return FormatLevel(linear > 0.0 ? 20.0 * std::log10(linear) : -1e30);
}

CString Cell(const CTimeMarker& m, int column) {
    switch (column) {
    case 0:
        return m.m_name;
    case 1:
        return m.getTypeName();
    case 2:
        return m.m_type == TIME_MARKER_GAIN ? FormatLevel(m.m_gain) : CString("--");
    case 3:
        return GetLangString(m.m_enable ? 1000729 : 1000730);
    case 4:
        return SummaryLevel(m.m_summary.LAEQ);
    case 5:
        return SummaryLevel(m.m_summary.LCEQ);
    case 6:
        return SummaryLevel(m.m_summary.LAFMAX);
    case 7:
        return SummaryLevel(m.m_summary.LAFTEQ);
    case 8:
        return FormatDuration(m.m_start);
    case 9:
        return FormatDuration(m.m_duration);
    case 10:
        return m.m_startTime.Format("%x");
    case 11:
        return m.m_startTime.Format("%H:%M:%S");
    default:
        return "--";
    }
}

} // namespace

// Limits the text by bytes without splitting a UTF-8 character. In "für" the ü takes bytes 1 and
// 2: a limit of 2 finds a continuation byte at s[2], steps back to 1 and returns "f", while a
// limit of 3 returns "fü". A negative limit gives an empty text.
CString CutCellText(const CString& text, int maxBytes) {
    if (text.GetLength() <= maxBytes)
        return text;
    int n = maxBytes < 0 ? 0 : maxBytes;
    const char* s = text.GetString();
    // Back off continuation bytes so that the sequence they belong to goes whole.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return text.Left(n);
}

BEGIN_MESSAGE_MAP(CMarkerLevelsDlg, CDialog)
ON_BN_CLICKED(IDC_ML_COPY, OnCopyToClipboard)
ON_BN_CLICKED(IDC_ML_DELETE, OnDelete)
ON_BN_CLICKED(IDC_ML_SPECTRUM, OnSpectrum)
END_MESSAGE_MAP()

CMarkerLevelsDlg::CMarkerLevelsDlg(CWnd* pParent) : CDialog(IDD_MARKER_LEVELS, pParent) {
    // Done in the constructor so that the template exists by the time the dialog is opened.
    RegisterMarkerLevelsTemplate();
}

CMarkerLevelsDlg::~CMarkerLevelsDlg() = default;

// Static because the list source takes a plain function pointer. The owner must be the
// CMarkerLevelsDlg pointer that OnInitDialog stores, as the cast is unchecked.
CString CMarkerLevelsDlg::GetCellText(void* owner, int column, int row) {
    const auto* dlg = static_cast<const CMarkerLevelsDlg*>(owner);
    return dlg ? dlg->CellText(column, row) : DefaultCellText(owner, column, row);
}

// Row -1 gives the title; other rows go through the map, so with a map of 0, 3 row 1 shows marker
// 3. Rows outside the map give "--", and so does an index the marker list does not have.
CString CMarkerLevelsDlg::CellText(int column, int row) const {
    if (!m_pMarkerList)
        return DefaultCellText(nullptr, column, row);
    if (row < -1)
        return "--";
    if (row == -1)
        return Title(column);
    if (m_rowMap.GetSize() == 0 || row >= m_rowMap.GetSize())
        return "--";
    const int index = static_cast<int>(m_rowMap[row]);
    if (index < 0 || index >= m_pMarkerList->getCount())
        return "--";
    return Cell((*m_pMarkerList)[index], column);
}

// Rebuilds the map from the start: of markers 0 to 4, with 1 deleted and 2 not an evaluation type,
// it keeps 0, 3, 4 and the list gets three rows. It may run before the window exists; then it just
// creates the list object and sets the row count, which SetupColumns applies later.
void CMarkerLevelsDlg::RefreshRows() {
    m_rowMap.RemoveAll();
    if (m_pMarkerList) {
        for (int i = 0; i < m_pMarkerList->getCount(); ++i) {
            const CTimeMarker& m = (*m_pMarkerList)[i];
            if (m.isEvaluationType() && !m.m_deleted)
                m_rowMap.Add(static_cast<UINT>(i));
        }
    }
    if (!m_pList)
        m_pList = std::make_unique<CCallbackListCtrl>();
    m_pList->m_nRows = static_cast<int>(m_rowMap.GetSize());
    if (m_bInitialised && m_pList->GetSafeHwnd()) {
        m_pList->SetItemCount(m_pList->m_nRows);
        m_pList->Invalidate();
    }
}

BOOL CMarkerLevelsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_ML_COPY, GetLangString(1000109));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_ML_DELETE, GetLangString(1000610));
    SetDlgItemText(IDC_ML_SPECTRUM, GetLangString(1000658));
    RefreshRows();
    // Titles, column count and callback have to be set before SetupColumns, which reads them to
    // insert the columns and connect the source.
    m_pList->m_titles.RemoveAll();
    for (int c = 0; c < kColumns; ++c)
        m_pList->m_titles.Add(Title(c));
    m_pList->m_source.m_nColumns = kColumns;
    m_pList->m_source.m_pCallback = &CMarkerLevelsDlg::GetCellText;
    m_pList->m_source.m_pOwner = this;
    CRect rect(0, 0, 0, 0);
    // The hidden group box marks the place of the list; its screen rectangle is converted to the
    // dialog's coordinates, as a child window needs.
    if (CWnd* frame = GetDlgItem(IDC_ML_FRAME)) {
        frame->GetWindowRect(&rect);
        ScreenToClient(&rect);
    }
    m_pList->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT, rect, this, IDC_ML_LIST);
    m_pList->SetupColumns();
    m_bInitialised = 1;
    return TRUE;
}

CString CMarkerLevelsDlg::TableText() {
    // Grown as it goes: a cell may be long, but none is copied beyond its share.
    CString text;
    const int rows = static_cast<int>(m_rowMap.GetSize());
    // Starting at -1 puts the titles in the first line. A tab follows each cell, the last one
    // included.
    for (int row = -1; row < rows; ++row) {
        for (int c = 0; c < kColumns; ++c) {
            text += CutCellText(CellText(c, row), kMaxCopiedCell);
            text += "\t";
        }
        text += "\n";
    }
    return text;
}

void CMarkerLevelsDlg::OnCopyToClipboard() {
    const CString text = TableText();
    SetClipboardTextSz(text.GetString());
}

// Returns the marker index, not the row, or -1 when nothing usable is selected. With several rows
// selected the first one counts.
int CMarkerLevelsDlg::SelectedMarker() const {
    if (!m_pList || !m_pList->GetSafeHwnd() || !m_pMarkerList)
        return -1;
    const int row = m_pList->GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || row >= m_rowMap.GetSize())
        return -1;
    const int index = static_cast<int>(m_rowMap[row]);
    return index < m_pMarkerList->getCount() ? index : -1;
}

void CMarkerLevelsDlg::OnDelete() {
    const int index = SelectedMarker();
    if (index < 0)
        return;
    CTimeMarker& marker = (*m_pMarkerList)[index];
    CString question = GetLangString(kDeleteQuestion);
    // Inserted by replacement rather than Format, so the translated question is not read as a
    // format string.
    question.Replace("%s", marker.m_name.GetString());
    // No is the default button, so a hasty Enter does not delete.
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDNO)
        return;
    // The marker is just flagged and stays in the list, so the indices of the others remain valid;
    // RefreshRows then drops its row.
    marker.m_deleted = 1;
    RefreshRows();
}

void CMarkerLevelsDlg::OnSpectrum() {
    const int index = SelectedMarker();
    if (index < 0)
        return;
    const CTimeMarker& marker = (*m_pMarkerList)[index];
    CHtmlWriter page;
    page.m_path = JoinPath(GetTempFolder(), "RTAmarker.htm");
    page.m_title = "";
    if (!page.Open())
        return;
    // One line for the headings and one for each possible band.
    CStringArray lines[CTimeMarker::kBands + 1];
    int count = 0;
    lines[count].Add("Frequenz [Hz");
    lines[count].Add("Pegel [dB]");
    ++count;
    // Keeps the loop within the band arrays and lines: a negative count gives the heading line
    // alone, one above kBands is cut to kBands.
    const int bands =
        marker.m_bandCount < 0 ? 0 : std::min(marker.m_bandCount, static_cast<int>(CTimeMarker::kBands));
    for (int b = 0; b < bands; ++b, ++count) {
        CString centre;
        centre.Format("%.0f", marker.m_bandCentre[b]);
        lines[count].Add(centre);
        lines[count].Add(SummaryLevel(marker.m_bandValue[b]));
    }
    CString heading;
    // Escaped because the name becomes part of the page: a "<" in it would otherwise start a tag.
    heading.Format("Marker %s", HtmlEscape(marker.m_name).GetString());
    page.H1(heading);
    page.WriteText(HtmlTableList(lines, count).GetString());
    page.BR();
    page.Close();
    ShellOpen(page.m_path);
}

BOOL CMarkerLevelsDlg::DestroyWindow() {
    // With the map empty, cell requests that still arrive during destruction get "--" instead of
    // reaching into the marker list.
    m_rowMap.RemoveAll();
    return CDialog::DestroyWindow();
}

// Makes the file-local registration available to callers outside; the once flag lets it be
// combined with the constructor's call.
void RegisterMarkerLevelsDlgTemplate() {
    RegisterMarkerLevelsTemplate();
}
