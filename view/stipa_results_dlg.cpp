// CSTIPAResultsDlg: the STIPA results window: its template, buttons, result table, large read-outs,
// the clipboard text, the band-level files and the result page.
#include "view/stipa_results_dlg.h"

#include "common/clipboard_text.h"
#include "common/controls/file_choosers.h"
#include "common/controls/measurement_folders.h"
#include "common/controls/speech_results_list_ctrl.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/html_writer.h"
#include "platform/framework/ddx.h"
#include "platform/framework/dialog_template.h"
#include "room/report_location_lines.h"
#include "room/sti_snr.h"
#include "room/stipa_install.h"
#include "room/wizard_stipa_settings.h"
#include "texts/lang_string.h"
#include "view/param_view.h"

namespace {

// Child, visible, border, report view, editable labels, owner-drawn rows, texts from the owner.
constexpr DWORD kListStyle = 0x50801601;

// ShowExpertControls walks this list. A new expert control has to be added here or it stays
// visible in the plain view. The Expert box itself is left out, so that it can still be reached
// when the others are hidden.
const int kExpertControls[] = {
    CSTIPAResultsDlg::IDC_MASKING_GROUP, CSTIPAResultsDlg::IDC_STIPA_2003,  CSTIPAResultsDlg::IDC_NTI_STIPA,
    CSTIPAResultsDlg::IDC_RASTI,         CSTIPAResultsDlg::IDC_MASKING,     CSTIPAResultsDlg::IDC_EDITION_3,
    CSTIPAResultsDlg::IDC_EDITION_4,     CSTIPAResultsDlg::IDC_MALE,        CSTIPAResultsDlg::IDC_FEMALE,
    CSTIPAResultsDlg::IDC_GENDER_GROUP,  CSTIPAResultsDlg::IDC_SAVE_SIGNAL, CSTIPAResultsDlg::IDC_SAVE_NOISE,
    CSTIPAResultsDlg::IDC_SNR,           CSTIPAResultsDlg::IDC_WAV};

// Column 0 of the result table, by row. The four entries go with the list's item count and with
// the row check in OnDispInfo; change all three together.
const char* const kRowLabels[4] = {"RMS", "MTI", "M1", "M2"};

} // namespace

void RegisterSTIPAResultsTemplate() {
    {
        using namespace dlg;
        using W = CSTIPAResultsDlg;
        DialogTemplate t = ModalFrame(W::IDD, "STIpa results", 360, 260);
        // Replaces the style that ModalFrame set instead of adding to it. WS_VISIBLE is not
        // included, so the window stays hidden until it is shown explicitly.
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        // The order of the radio buttons matters: WS_GROUP on "Male" and on "ED3.0 2003" starts
        // each group, and DDX_Radio counts from that first button. The result list and the two
        // read-outs are not items here; OnInitDialog creates them.
        t.items = {
            PushButton("Reset", W::IDC_RESET, 7, 7, 45, 14),
            PushButton("pause", W::IDC_PAUSE, 57, 7, 45, 14),
            PushButton("Copy to clipboard", W::IDC_COPY, 107, 7, 70, 14),
            PushButton("Save", W::IDC_SAVE, 182, 7, 45, 14),
            CheckBox("Expert", W::IDC_EXPERT, 240, 9, 50, 10),
            LText("", W::IDC_METHOD_NAME, 295, 9, 60, 10),
            LText("1.0   Excellent", W::IDC_STI_LINE, 7, 110, 340, 10),
            LText("Elapsed Time 999s", W::IDC_TIME_LINE, 7, 122, 340, 10),
            CheckBox("RASTI", W::IDC_RASTI, 7, 140, 70, 10),
            CheckBox("NTI-STIPA", W::IDC_NTI_STIPA, 7, 152, 70, 10),
            CheckBox("STIPA ED3.0 2003", W::IDC_STIPA_2003, 7, 164, 80, 10),
            GroupBox("Gender", W::IDC_GENDER_GROUP, 95, 136, 70, 40),
            RadioButton("Male", W::IDC_MALE, 100, 146, 60, 10, WS_GROUP),
            RadioButton("Female", W::IDC_FEMALE, 100, 158, 60, 10),
            GroupBox("Auditory Masking", W::IDC_MASKING_GROUP, 170, 136, 90, 52),
            CheckBox("Enable", W::IDC_MASKING, 175, 146, 60, 10),
            RadioButton("ED3.0 2003", W::IDC_EDITION_3, 175, 158, 70, 10, WS_GROUP),
            RadioButton("ED4.0 2011", W::IDC_EDITION_4, 175, 170, 70, 10),
            PushButton("SNR", W::IDC_SNR, 265, 140, 40, 14),
            PushButton(".wav", W::IDC_WAV, 310, 140, 40, 14),
            PushButton("Save RMS as Signal", W::IDC_SAVE_SIGNAL, 265, 158, 85, 14),
            PushButton("Save RMS as Noise", W::IDC_SAVE_NOISE, 265, 176, 85, 14),
        };
        RegisterDialogTemplate(t);
    }
}

BEGIN_MESSAGE_MAP(CSTIPAResultsDlg, CDialog)
ON_BN_CLICKED(IDC_RESET, OnReset)
ON_BN_CLICKED(IDC_PAUSE, OnPauseButton)
ON_BN_CLICKED(IDC_COPY, OnCopy)
ON_BN_CLICKED(IDC_SAVE, OnSave)
ON_BN_CLICKED(IDC_RASTI, OnRasti)
ON_BN_CLICKED(IDC_NTI_STIPA, OnNtiStipa)
ON_BN_CLICKED(IDC_STIPA_2003, OnStipa2003)
ON_BN_CLICKED(IDC_SNR, OnSNR)
ON_BN_CLICKED(IDC_WAV, OnWav)
ON_BN_CLICKED(IDC_SAVE_SIGNAL, OnSaveSignal)
ON_BN_CLICKED(IDC_SAVE_NOISE, OnSaveNoise)
ON_BN_CLICKED(IDC_EXPERT, OnExpert)
END_MESSAGE_MAP()

CSTIPAResultsDlg::CSTIPAResultsDlg(CWnd* pParent) : CDialog(IDD, pParent) {
    RegisterSTIPAResultsTemplate();
}

// Defined here because the header only forward-declares the list and read-out classes, and
// unique_ptr needs the complete types to delete them.
CSTIPAResultsDlg::~CSTIPAResultsDlg() = default;

// UpdateData(FALSE) carries the members to the controls and UpdateData(TRUE) carries them back.
// The gender, edition and masking controls have no click handler, so their members follow a click
// only through this exchange.
void CSTIPAResultsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_RASTI, m_bRasti);
    DDX_Check(pDX, IDC_NTI_STIPA, m_bNtiStipa);
    DDX_Check(pDX, IDC_STIPA_2003, m_bStipa2003);
    DDX_Check(pDX, IDC_MASKING, m_bMasking);
    // The value is the index within the group: with "ED4.0 2011" checked, m_nEdition becomes 1;
    // with "Female" checked, m_nGender becomes 1.
    DDX_Radio(pDX, IDC_EDITION_3, m_nEdition);
    DDX_Radio(pDX, IDC_MALE, m_nGender);
    DDX_Text(pDX, IDC_STI_LINE, m_strSTILine);
    DDX_Text(pDX, IDC_TIME_LINE, m_strTimeLine);
    if (GetDlgItem(IDC_EXPERT))
        DDX_Check(pDX, IDC_EXPERT, m_bExpert);
}

BOOL CSTIPAResultsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText("STI-PA");
    CRect client;
    GetClientRect(&client);
    // Children of this window, placed in its client area: they show only while it shows.
    for (int i = 0; i < 2; ++i) {
        // A read-out that cannot be created is deleted at the end of its loop pass and its slot
        // stays null, which RepaintReadouts and the two getters allow for.
        auto view = std::make_unique<CParamView>(IDD_PARAM_VIEW_CHILD, this);
        if (view->CreateChild(this)) {
            view->m_text = "1.23";
            view->m_statEnable = 0;
            // The first read-out sits 90 above the client bottom and the second 45. In a client
            // area 400 high they start at 310 and 355; being 30 high, they leave a gap of 15.
            view->SetWindowPos(nullptr, client.Width() / 2 - 20, client.bottom - (i == 0 ? 90 : 45), 120, 30,
                               SWP_NOZORDER);
            view->ShowWindow(SW_SHOW);
            m_readouts[i] = std::move(view);
        }
    }
    // The label column has a blank title, so the band titles are shifted by one: title k + 1
    // belongs to cell k of a table row.
    m_columnTitles[0] = "  ";
    const char* const bands[kColumns] = {"125Hz", "250Hz", "500Hz", "1000Hz", "2000Hz", "4000Hz", "8000Hz"};
    for (int k = 0; k < kColumns; ++k)
        m_columnTitles[k + 1] = bands[k];
    m_list = std::make_unique<CSpeechResultsListCtrl>();
    m_list->m_nColumnCount = kColumns + 1;
    m_list->m_nItemCount = 4;
    // The list is given a pointer to the member array, not to a local one. m_list is declared
    // after m_columnTitles and is therefore destroyed before it.
    m_list->m_pColumnTitles = m_columnTitles;
    if (m_list->Create(kListStyle, RECT{5, 40, 520, 160}, this, IDC_LIST)) {
        m_list->InitColumns();
        m_list->SetDataSource(this);
        // The widths add up to 45 + 7 * 65 = 500, which fits the list's 515 without scrolling
        // sideways.
        m_list->SetColumnWidth(0, 45);
        for (int c = 1; c <= kColumns; ++c)
            m_list->SetColumnWidth(c, 65);
        m_list->SetSelectionColors(TRUE, RGB(170, 202, 240));
    }
    // Replaces the template's English texts with those of the chosen language; controls not named
    // here keep the template's text.
    SetDlgItemText(IDC_RESET, GetLangString(1000152));
    SetDlgItemText(IDC_COPY, GetLangString(1000109));
    SetDlgItemText(IDC_SAVE, GetLangString(1000151));
    SetDlgItemText(IDC_MALE, GetLangString(1000173));
    SetDlgItemText(IDC_FEMALE, GetLangString(1000172));
    SetDlgItemText(IDC_GENDER_GROUP, GetLangString(1000174));
    SetDlgItemText(IDC_MASKING, GetLangString(1000204));
    SetDlgItemText(IDC_SAVE_SIGNAL, GetLangString(1000366));
    SetDlgItemText(IDC_SAVE_NOISE, GetLangString(1000367));
    // Cleared before UpdateData writes the box and before ShowExpertControls reads the flag, so
    // the window opens with the box off and the expert controls hidden.
    m_bExpert = 0;
    UpdateData(FALSE);
    ShowExpertControls();
    return TRUE;
}

// The list keeps no texts of its own and asks here for each cell. Column 0 gives the row label,
// columns 1 to 7 give cell nColumn - 1: row 2, column 3 is m_table[2][2], the "M1" value at 500Hz.
// Rows that m_table does not hold yet come out empty.
void CSTIPAResultsDlg::OnDispInfo(int nRow, int, int nColumn, unsigned nMask, int, unsigned, char* pszText,
                                  int nTextMax) {
    if (!(nMask & LVIF_TEXT) || nRow < 0 || nRow >= 4)
        return;
    if (nColumn == 0) {
        CopyCellText(kRowLabels[nRow], pszText, nTextMax);
    } else if (nColumn >= 1 && nColumn <= kColumns) {
        const size_t r = static_cast<size_t>(nRow);
        CopyCellText(r < m_table.size() ? m_table[r][static_cast<size_t>(nColumn - 1)].GetString() : "",
                     pszText, nTextMax);
    }
}

CWnd* CSTIPAResultsDlg::GetSTIValueWindow() const {
    return m_readouts[0].get();
}

CWnd* CSTIPAResultsDlg::GetCISValueWindow() const {
    return m_readouts[1].get();
}

// Copies text and colour into the child windows and invalidates them, so the drawing follows with
// their next paint. Index 0 is STI and 1 is CIS, the same order as in the getters.
void CSTIPAResultsDlg::RepaintReadouts() {
    const Readout* texts[2] = {&m_STIReadout, &m_CISReadout};
    for (int i = 0; i < 2; ++i) {
        CParamView* view = m_readouts[i].get();
        if (!view)
            continue;
        view->m_text = texts[i]->text;
        view->m_colorFont = texts[i]->color;
        if (view->GetSafeHwnd())
            view->Invalidate();
    }
}

void CSTIPAResultsDlg::ShowExpertControls() {
    for (int id : kExpertControls)
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(m_bExpert ? SW_SHOW : SW_HIDE);
}

void CSTIPAResultsDlg::OnExpert() {
    // Reads just this one box; a full UpdateData(TRUE) would also overwrite the other members from
    // their controls.
    m_bExpert = IsDlgButtonChecked(IDC_EXPERT) ? 1 : 0;
    ShowExpertControls();
}

// Only raises the request and ends a pause; the results themselves are not cleared here.
void CSTIPAResultsDlg::OnReset() {
    m_bResetRequest = 1;
    m_bPause = 0;
}

// Sets the flag and does not toggle it: a second click changes nothing, and within this class only
// OnReset clears it.
void CSTIPAResultsDlg::OnPauseButton() {
    m_bPause = 1;
}

// Keeps at most one of the three boxes on. With RASTI on, a click on NTI-STIPA gives 0, 1, 0; a
// second click on NTI-STIPA turns it off and leaves all three at 0, which is a valid state.
void CSTIPAResultsDlg::OnVersionBox(int id) {
    // The click has toggled the box itself; the other two go off.
    const int on = IsDlgButtonChecked(id) ? 1 : 0;
    m_bRasti = id == IDC_RASTI ? on : 0;
    m_bNtiStipa = id == IDC_NTI_STIPA ? on : 0;
    m_bStipa2003 = id == IDC_STIPA_2003 ? on : 0;
    CheckDlgButton(IDC_RASTI, m_bRasti);
    CheckDlgButton(IDC_NTI_STIPA, m_bNtiStipa);
    CheckDlgButton(IDC_STIPA_2003, m_bStipa2003);
}

CString CSTIPAResultsDlg::GetClipboardText() const {
    // Goes by the method stored with the results, not by the RASTI box, which may have been
    // clicked since.
    const bool rasti = m_nMethod == 1;
    CString text = m_strSTILine + "\r\n" + m_strMTI + "\r\n" + m_strM1 + "\r\n" + m_strM2;
    if (rasti)
        text += "\r\n" + m_strM3 + "\r\n" + m_strM4 + "\r\n" + m_strM5;
    text += "\r\n" + m_strRMS + "\r\n";
    if (!rasti)
        text += GetLangString(m_nGender == 0 ? 1000173 : 1000172);
    // The line break is added for RASTI too, so its missing gender word leaves an empty line
    // before the time.
    text += "\r\n" + m_strTimeLine;
    return text;
}

void CSTIPAResultsDlg::OnCopy() {
    SetClipboardText(GetClipboardText());
}

// Copies all eight slots, one more than the seven octaves the table shows. The kind tells signal
// from noise, as both are saved under the same file type.
void CSTIPAResultsDlg::SaveBandLevels(const CString& path, int kind) const {
    CSTI_SNR table(kBandLevels);
    for (int k = 0; k < kBandLevels; ++k)
        table.value[k] = m_dBandLevel[k];
    CSTI_SNR::SaveIni(path, table, kind);
}

void CSTIPAResultsDlg::OnSaveSignal() {
    const CString path = AskSaveFileName("STI SNR", "sti_snr", "");
    // An empty path means that no file was chosen, so nothing is written.
    if (!path.IsEmpty())
        SaveBandLevels(path, STI_SNR_KIND_SIGNAL);
}

void CSTIPAResultsDlg::OnSaveNoise() {
    const CString path = AskSaveFileName("STI SNR", "sti_snr", "");
    if (!path.IsEmpty())
        SaveBandLevels(path, STI_SNR_KIND_NOISE);
}

// Builds the path as folder, optional sub-folder and page name: "/a", "b" and "c.html" give
// "/a/b/c.html". The slash is added only where the folder lacks one. The record is shared, and its
// state is set even when the page cannot be opened.
void CSTIPAResultsDlg::WriteResultPage(const CString& folder) {
    CWizardSTIPA_settings& record = GetWizardSTIPASettings();
    record.m_nState = 257;
    CString path = folder;
    if (!path.IsEmpty() && path.Right(1) != "/")
        path += "/";
    if (record.m_bUseSubFolder && !record.m_strSubFolder.IsEmpty())
        path += record.m_strSubFolder + "/";
    path += record.m_strReportPage;
    // Removes a page of the same name first, so a new save replaces the earlier one.
    if (FileExistsLong(path))
        DeleteFileLong(path);
    CHtmlWriter page;
    page.m_path = path;
    page.m_title = "DIN60268-16 STIPA";
    if (!page.Open())
        return;
    WriteReportLocationLines(page, record);
    page.H2(m_strSTILine);
    page.BR();
    page.H2(m_strTimeLine);
    page.Close();
}

void CSTIPAResultsDlg::OnSave() {
    CWizardSTIPA_settings& record = GetWizardSTIPASettings();
    CRoomManagerRecord* chosen = &record;
    const CString folder =
        SelectMeasurementFolder(GetLangString(1000018), GetAppFolderTree().GetPath(FOLDER_STIPA),
                                record.m_strMeasurementName, chosen);
    // Without a chosen folder neither the page nor the record's state is touched.
    if (!folder.IsEmpty())
        WriteResultPage(folder);
}
