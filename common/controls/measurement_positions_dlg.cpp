#include "common/controls/measurement_positions_dlg.h"

#include <cstdlib>

#include "common/controls/application_gui_mode.h"
#include "common/controls/ask_text.h"
#include "common/controls/entry_dialog_templates.h"
#include "common/controls/room_description_dlg.h"
#include "common/controls/room_manager_dialog_templates.h"
#include "common/controls/room_manager_record.h"
#include "common/controls/room_report_neighbour.h"
#include "common/file_helpers.h"
#include "common/shell_functions.h"
#include "platform/framework/ddx.h"
#include "platform/framework/list_box.h"
#include "platform/framework/time.h"
#include "platform/system/error_text.h"
#include "platform/system/last_error.h"
#include "platform/system/message_box.h"
#include "platform/system/read_only_file.h"
#include "texts/lang_string.h"

namespace {

void Hide(CWnd& dlg, int id) {
    if (CWnd* w = dlg.GetDlgItem(id))
        w->ShowWindow(SW_HIDE);
}

void Enable(CWnd& dlg, int id, bool on) {
    if (CWnd* w = dlg.GetDlgItem(id))
        w->EnableWindow(on ? TRUE : FALSE);
}

void SetText(CWnd& dlg, int id, const CString& text) {
    if (CWnd* w = dlg.GetDlgItem(id))
        w->SetWindowText(text);
}

void Message(const CString& text) {
    AfxMessageBox(text, MB_OK);
}

int IndexOfExact(const CStringArray& names, const CString& name) {
    for (int i = 0; i < names.GetSize(); i++) {
        if (names[i] == name)
            return i;
    }
    return -1;
}

bool ContainsNoCase(const CStringArray& names, const CString& name) {
    for (int i = 0; i < names.GetSize(); i++) {
        if (names[i].CompareNoCase(name) == 0)
            return true;
    }
    return false;
}

// The list filled with the names; the entry equal to the current one selected, else the first.
void FillList(CListBox* list, const CStringArray& names, const CString& current) {
    if (!list)
        return;
    list->ResetContent();
    int selected = 0;
    for (int i = 0; i < names.GetSize(); i++) {
        list->AddString(names[i]);
        if (names[i] == current)
            selected = i;
    }
    if (names.GetSize() > 0)
        list->SetCurSel(selected);
}

void FillNumbers(CListBox* list, int count, int current) {
    if (!list)
        return;
    list->ResetContent();
    for (int i = 1; i <= count; i++) {
        CString s;
        s.Format("%i", i);
        list->AddString(s);
    }
    list->SetCurSel(current);
}

// The last write of the file as "day.month.year hh:mm" (local time); false when it cannot be read.
bool FileWriteTimeText(const CString& path, CString& text) {
    if (!FileExistsLong(path))
        return false;
    QvxFileTimes times;
    if (!QvxGetFileTimes(path.str(), &times))
        return false;
    const CTime t(static_cast<time_t>(times.writtenSeconds));
    text.Format("%i.%i.%i %.2i:%.2i", t.GetDay(), t.GetMonth(), t.GetYear(), t.GetHour(), t.GetMinute());
    return true;
}

const char* const kRenameHint =
    "Vermutlich haben Sie mit einem anderen Programm (Browser, Editor etc) eine Datei "
    "in diesem Verzeichnis offen\n"
    "Bitte schliessen Sie alle anderen Programme und versuchen Sie es erneut";

// The rename failure with the system's text of the error that made the move fail.
void ReportRenameFailure(const CString& what, DWORD error) {
    CString text;
    text.Format("%s\n\nDetaillierter Fehler: %s", what.GetString(), QvxSystemErrorText(error).c_str());
    Message(text);
}

// "Copy" of the room description: this dialog in its copy mode.
bool ChooseForCopy(CRoomManagerRecord& record) {
    CMeasurementPositionsDlg chooser;
    chooser.m_pRoomManager = &record;
    chooser.m_nMode = 3;
    return chooser.DoModal() == IDOK;
}

} // namespace

BEGIN_MESSAGE_MAP(CMeasurementPositionsDlg, CDialog)
ON_LBN_SELCHANGE(IDC_POS_ROOMS, OnSelectRoom)
ON_LBN_SELCHANGE(IDC_POS_SECTIONS, OnSelectSection)
ON_LBN_SELCHANGE(IDC_POS_LOUDSPEAKERS, OnSelectLoudspeaker)
ON_LBN_SELCHANGE(IDC_POS_MICROPHONES, OnSelectMicrophone)
ON_BN_CLICKED(IDC_POS_NEW_ROOM, OnNewRoom)
ON_BN_CLICKED(IDC_POS_NEW_SECTION, OnNewSection)
ON_BN_CLICKED(IDC_POS_NEW_LOUDSPEAKER, OnNewLoudspeaker)
ON_BN_CLICKED(IDC_POS_NEW_MICROPHONE, OnNewMicrophone)
ON_BN_CLICKED(IDC_POS_RENAME_ROOM, OnRenameRoom)
ON_BN_CLICKED(IDC_POS_RENAME_SECTION, OnRenameSection)
ON_BN_CLICKED(IDC_POS_DELETE_ROOM, OnDeleteRoom)
ON_BN_CLICKED(IDC_POS_DELETE_SECTION, OnDeleteSection)
ON_BN_CLICKED(IDC_POS_DELETE_LOUDSPEAKER, OnDeleteLoudspeaker)
ON_BN_CLICKED(IDC_POS_DELETE_MICROPHONE, OnDeleteMicrophone)
ON_BN_CLICKED(IDC_POS_DELETE_MEASUREMENT, OnDeleteMeasurement)
ON_BN_CLICKED(IDC_POS_SET_DISTANCE, OnSetDistance)
ON_BN_CLICKED(IDC_POS_DESCRIPTION, OnDescription)
ON_BN_CLICKED(IDC_POS_SHOW, OnShow)
ON_BN_CLICKED(IDC_POS_PDF, OnPdf)
ON_BN_CLICKED(IDC_POS_RESET, OnReset)
ON_BN_CLICKED(IDC_POS_REBUILD, OnRebuild)
END_MESSAGE_MAP()

CMeasurementPositionsDlg::CMeasurementPositionsDlg(CWnd* pParent)
    : CDialog(IDD_MEASUREMENT_POSITIONS, pParent) {
    RegisterRoomManagerDialogTemplates();
    InstallDescriptionCopyChooser();
}

void CMeasurementPositionsDlg::InstallDescriptionCopyChooser() {
    CRoomDescriptionDlg::SetPlaceChooser(ChooseForCopy);
}

void CMeasurementPositionsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_SET_PARAMETERS, m_bSetParameters);
    DDX_Check(pDX, IDC_LEVEL_MEASUREMENT, m_bLevelMeasurement);
    DDX_Check(pDX, IDC_USE_MANAGER, m_bUseManager);
}

CListBox* CMeasurementPositionsDlg::List(int id) const {
    return static_cast<CListBox*>(GetDlgItem(id));
}

bool CMeasurementPositionsDlg::Ask(const CString& text) {
    return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

BOOL CMeasurementPositionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText("");
    SetText(*this, IDCANCEL, GetLangString(1000112));
    for (int id : {IDC_POS_NEW_ROOM, IDC_POS_NEW_SECTION, IDC_POS_NEW_LOUDSPEAKER, IDC_POS_NEW_MICROPHONE})
        SetText(*this, id, GetLangString(1000400));
    SetText(*this, IDC_POS_ROOM_GROUP, GetLangString(1000701));
    SetText(*this, IDC_POS_SECTION_GROUP, GetLangString(1000702));
    SetText(*this, IDC_POS_POSITION_GROUP, GetLangString(1000703));
    SetText(*this, IDC_POS_SHOW, GetLangString(1000307));
    SetText(*this, IDC_POS_LOUDSPEAKER_LABEL, GetLangString(1000706));
    SetText(*this, IDC_POS_MICROPHONE_LABEL, GetLangString(1000707));
    SetText(*this, IDC_POS_DIN_GROUP, "DIN3382-3");
    SetText(*this, IDC_POS_SET_DISTANCE, GetLangString(1000710));
    SetText(*this, IDC_SET_PARAMETERS, GetLangString(1000718));
    SetText(*this, IDC_LEVEL_MEASUREMENT, GetLangString(1000719));
    SetText(*this, IDC_USE_MANAGER, GetLangString(1000720));

    if (GetApplicationGuiMode() == 1) {
        Hide(*this, IDC_USE_MANAGER);
        m_bUseManager = 1;
    }
    if (m_nMeasurementMethod == 0)
        SetText(*this, IDC_LEVEL_MEASUREMENT, GetLangString(1000782));
    else if (m_nMeasurementMethod == 2)
        SetText(*this, IDC_LEVEL_MEASUREMENT, GetLangString(1000783));

    if (m_nMode >= 1 && m_nMode <= 3) {
        for (int id : {IDC_POS_NEW_ROOM, IDC_POS_NEW_SECTION, IDC_POS_NEW_LOUDSPEAKER, IDC_SET_PARAMETERS,
                       IDC_POS_NEW_MICROPHONE, IDC_LEVEL_MEASUREMENT})
            Hide(*this, id);
    }
    if (m_nMode == 2 || m_nMode == 3)
        Hide(*this, IDC_USE_MANAGER);
    if (m_nMode != 2) {
        Hide(*this, IDC_POS_RESET);
        Hide(*this, IDC_POS_REBUILD);
    }
    if (m_nMode == 3) {
        m_bKeepSelection = 1;
        for (int id : {IDC_POS_DELETE_MEASUREMENT, IDC_POS_DELETE_MICROPHONE, IDC_POS_DELETE_LOUDSPEAKER,
                       IDC_POS_DELETE_SECTION, IDC_POS_DELETE_ROOM, IDC_POS_RENAME_ROOM,
                       IDC_POS_RENAME_SECTION, IDC_POS_DESCRIPTION, IDC_POS_SET_DISTANCE})
            Hide(*this, id);
    }
    if (m_pRoomManager && (m_pRoomManager->m_nWizardKind == 10 || m_pRoomManager->m_nWizardKind == 11)) {
        for (int id : {IDC_SET_PARAMETERS, IDC_LEVEL_MEASUREMENT, IDC_USE_MANAGER, IDC_POS_PDF})
            Hide(*this, id);
    }
    if (m_pRoomManager && m_pRoomManager->m_nMeasurementSubtype == 2) {
        Hide(*this, IDC_LEVEL_MEASUREMENT);
        m_bLevelMeasurement = 0;
    }

    m_strPositionFolder.Empty();
    if (m_pRoomManager) {
        m_pRoomManager->LoadProject();
        const int check = m_pRoomManager->CheckProject(1);
        if (check != 1) {
            CString text;
            text.Format("Die Projektdatenbank ist beschädigt: Fehlercode(%i)", check);
            Message(text);
        }
        m_pRoomManager->LoadProject();
        FullRefresh();
    }

    m_nToolTipDelay = 200;
    m_toolTips = {{IDC_POS_RENAME_ROOM, GetLangString(1000792)},
                  {IDC_POS_DELETE_ROOM, GetLangString(1000793)},
                  {IDC_POS_RENAME_SECTION, GetLangString(1000794)},
                  {IDC_POS_DELETE_SECTION, GetLangString(1000795)},
                  {IDC_POS_DELETE_MICROPHONE, GetLangString(1000796)},
                  {IDC_POS_DELETE_LOUDSPEAKER, GetLangString(1000797)},
                  {IDC_POS_NAME, GetLangString(1000798)},
                  {IDC_POS_DELETE_MEASUREMENT, GetLangString(1000799)},
                  {IDC_POS_DESCRIPTION, GetLangString(1000765)}};
    UpdateData(FALSE);
    return TRUE;
}

void CMeasurementPositionsDlg::FullRefresh() {
    CRoomManagerRecord& rec = *m_pRoomManager;
    if (rec.m_location.m_strRoomName.IsEmpty() && rec.m_roomNames.GetSize() > 0)
        rec.m_location.m_strRoomName = rec.m_roomNames[0];
    RefreshRooms();
    rec.LoadRoom();
    RefreshSections();
    rec.LoadSection();
    RefreshPositions();
}

void CMeasurementPositionsDlg::RefreshRooms() {
    FillList(List(IDC_POS_ROOMS), m_pRoomManager->m_roomNames, m_pRoomManager->m_location.m_strRoomName);
}

void CMeasurementPositionsDlg::RefreshSections() {
    CRoomManagerRecord& rec = *m_pRoomManager;
    CListBox* list = List(IDC_POS_SECTIONS);
    if (list)
        list->ResetContent();
    if (rec.m_location.m_strRoomName.IsEmpty())
        return;
    if (IndexOfExact(rec.m_sectionNames, rec.m_location.m_strSectionName) < 0 &&
        rec.m_sectionNames.GetSize() > 0)
        rec.m_location.m_strSectionName = rec.m_sectionNames[0];
    FillList(list, rec.m_sectionNames, rec.m_location.m_strSectionName);
    RefreshPositions();
}

void CMeasurementPositionsDlg::RefreshPositions() {
    CRoomManagerRecord& rec = *m_pRoomManager;
    const CRoomPlace& place = rec.m_location;
    CString s;
    s.Format("%i/%i", place.m_nLoudspeakerPosition + 1, rec.m_nLoudspeakerPositions);
    SetText(*this, IDC_POS_LOUDSPEAKER_COUNT, s);
    s.Format("%i/%i", place.m_nMicrophonePosition + 1, rec.m_nMicrophonePositions);
    SetText(*this, IDC_POS_MICROPHONE_COUNT, s);
    FillNumbers(List(IDC_POS_LOUDSPEAKERS), rec.m_nLoudspeakerPositions, place.m_nLoudspeakerPosition);
    FillNumbers(List(IDC_POS_MICROPHONES), rec.m_nMicrophonePositions, place.m_nMicrophonePosition);

    CMeasurementInfo info;
    rec.ReadMeasurementInfo(info);
    s.Format("%.2f", info.m_dMicrophoneDistance);
    SetText(*this, IDC_POS_DISTANCE, s);

    rec.m_strMeasurementName = rec.GetMeasurementName();
    const bool exists = rec.CurrentMeasurementExists();
    CString state;
    state.Format("(%s)", GetLangString(exists ? 1000716 : 1000717).GetString());
    s.Format("Name%s: %s", state.GetString(), rec.m_strMeasurementName.GetString());
    SetText(*this, IDC_POS_NAME, s);

    const CString folder = rec.GetCurrentPositionFolder();
    CString date;
    if (exists) {
        const CString data = rec.m_strMeasurementList.IsEmpty() ? folder + "/reverb.png"
                                                                : folder + "/" + rec.m_strMeasurementList;
        CString when;
        if (FileWriteTimeText(data, when) || FileWriteTimeText(folder + "/" + rec.m_strReportPage, when))
            date.Format("%s: %s", GetLangString(1000680).GetString(), when.GetString());
    }
    SetText(*this, IDC_POS_DATE, date);

    const bool report = FileExistsLong(folder + "/" + rec.m_strReportPage) != FALSE;
    Enable(*this, IDC_POS_SHOW, report);
    // The PDF is made from the first channel's result, by the room projects' report.
    const bool pdf = report && FileExistsLong(folder + "/reverb_CH1.rt60") && GetRoomReportNeighbour();
    Enable(*this, IDC_POS_PDF, pdf);
}

void CMeasurementPositionsDlg::OnSelectRoom() {
    CListBox* list = List(IDC_POS_ROOMS);
    if (!m_pRoomManager || !list || list->GetCurSel() < 0)
        return;
    CRoomManagerRecord& rec = *m_pRoomManager;
    CString name;
    list->GetText(list->GetCurSel(), name);
    if (IndexOfExact(rec.m_roomNames, name) < 0)
        return;
    rec.m_location.m_strRoomName = name;
    rec.LoadRoom();
    rec.m_location.m_strRoomName = name;
    if (!m_bKeepSelection)
        rec.SaveProject();
    rec.LoadSection();
    RefreshSections();
}

void CMeasurementPositionsDlg::OnSelectSection() {
    CListBox* list = List(IDC_POS_SECTIONS);
    if (!m_pRoomManager || !list || list->GetCurSel() < 0)
        return;
    CRoomManagerRecord& rec = *m_pRoomManager;
    CString name;
    list->GetText(list->GetCurSel(), name);
    if (IndexOfExact(rec.m_sectionNames, name) < 0)
        return;
    rec.m_location.m_strSectionName = name;
    rec.LoadSection();
    if (!m_bKeepSelection)
        rec.SaveRoom();
    RefreshPositions();
}

void CMeasurementPositionsDlg::OnSelectLoudspeaker() {
    CListBox* list = List(IDC_POS_LOUDSPEAKERS);
    if (!m_pRoomManager || !list || list->GetCurSel() < 0)
        return;
    m_pRoomManager->m_location.m_nLoudspeakerPosition = list->GetCurSel();
    RefreshPositions();
    if (!m_bKeepSelection)
        m_pRoomManager->SaveSection();
}

void CMeasurementPositionsDlg::OnSelectMicrophone() {
    CListBox* list = List(IDC_POS_MICROPHONES);
    if (!m_pRoomManager || !list || list->GetCurSel() < 0)
        return;
    m_pRoomManager->m_location.m_nMicrophonePosition = list->GetCurSel();
    RefreshPositions();
    if (!m_bKeepSelection)
        m_pRoomManager->SaveSection();
}

CString CMeasurementPositionsDlg::AskNewName(const CString& initial, int prompt, const CStringArray& existing,
                                             bool rename) {
    const CString name = AskName(initial, GetLangString(prompt), "");
    if (name.IsEmpty() || (rename && name == initial))
        return CString();
    if (ContainsNoCase(existing, name)) {
        CString text;
        text.Format(GetLangString(1000835), name.GetString());
        Message(text);
        return CString();
    }
    return name;
}

void CMeasurementPositionsDlg::OnNewRoom() {
    if (!m_pRoomManager)
        return;
    CRoomManagerRecord& rec = *m_pRoomManager;
    const CString name = AskNewName(rec.m_location.m_strRoomName, 1000721, rec.m_roomNames, false);
    if (name.IsEmpty())
        return;
    rec.AddRoom(name);
    RefreshRooms();
    RefreshSections();
}

void CMeasurementPositionsDlg::OnNewSection() {
    if (!m_pRoomManager || m_pRoomManager->m_location.m_strRoomName.IsEmpty())
        return;
    CRoomManagerRecord& rec = *m_pRoomManager;
    const CString name = AskNewName(rec.m_location.m_strSectionName, 1000722, rec.m_sectionNames, false);
    if (name.IsEmpty())
        return;
    rec.AddSection(name);
    RefreshSections();
}

void CMeasurementPositionsDlg::OnNewLoudspeaker() {
    if (!m_pRoomManager)
        return;
    CRoomManagerRecord& rec = *m_pRoomManager;
    if (rec.m_nLoudspeakerPositions >= CRoomManagerRecord::kMaxPositions)
        return;
    rec.m_nLoudspeakerPositions++;
    rec.m_location.m_nLoudspeakerPosition = rec.m_nLoudspeakerPositions - 1;
    RefreshPositions();
    CreateDirectoryLong(rec.GetCurrentPositionFolder());
    rec.SaveSection();
}

void CMeasurementPositionsDlg::OnNewMicrophone() {
    if (!m_pRoomManager)
        return;
    CRoomManagerRecord& rec = *m_pRoomManager;
    if (rec.m_nMicrophonePositions >= CRoomManagerRecord::kMaxPositions)
        return;
    rec.m_nMicrophonePositions++;
    rec.m_location.m_nMicrophonePosition = rec.m_nMicrophonePositions - 1;
    RefreshPositions();
    CreateDirectoryLong(rec.GetCurrentPositionFolder());
    rec.SaveSection();
}

void CMeasurementPositionsDlg::OnRenameRoom() {
    if (!m_pRoomManager || m_pRoomManager->m_roomNames.GetSize() == 0)
        return;
    CRoomManagerRecord& rec = *m_pRoomManager;
    const CString old = rec.m_location.m_strRoomName;
    const CString name = AskNewName(old, 1000723, rec.m_roomNames, true);
    if (name.IsEmpty())
        return;
    const CString target = rec.m_strManagedRoot + "/" + name;
    if (PathExistsLong(target)) {
        // A folder of no listed room, but it may hold a whole room of measurements: ask first.
        CString text;
        text.Format("Das Verzeichnis '%s' existiert bereits und wird gelöscht. Fortfahren?",
                    target.GetString());
        if (!Ask(text))
            return;
        ShellDeletePath(target);
    }
    if (!MoveFileLong(rec.GetRoomFolder(), target)) {
        const DWORD error = GetLastError();
        CString what;
        what.Format((CString("Raum: '%s' konnte nicht umbenannt werden.\n") + kRenameHint).GetString(),
                    old.GetString());
        ReportRenameFailure(what, error);
        return;
    }
    const int i = IndexOfExact(rec.m_roomNames, old);
    if (i >= 0)
        rec.m_roomNames[i] = name;
    rec.m_location.m_strRoomName = name;
    rec.SaveProject();
    RefreshRooms();
}

void CMeasurementPositionsDlg::OnRenameSection() {
    if (!m_pRoomManager || m_pRoomManager->m_sectionNames.GetSize() == 0)
        return;
    CRoomManagerRecord& rec = *m_pRoomManager;
    const CString old = rec.m_location.m_strSectionName;
    const CString name = AskNewName(old, 1000723, rec.m_sectionNames, true);
    if (name.IsEmpty())
        return;
    const CString target = rec.GetRoomFolder() + "/" + name;
    if (PathExistsLong(target)) {
        CString text;
        text.Format("Das Verzeichnis '%s' existiert bereits und wird gelöscht. Fortfahren?",
                    target.GetString());
        if (!Ask(text))
            return;
        ShellDeletePath(target);
    }
    if (!MoveFileLong(rec.GetSectionFolder(), target)) {
        const DWORD error = GetLastError();
        CString what;
        what.Format((CString("Raum: '%s'\nDer Bereich\n->%s\nkonnte nicht umbenannt werden.\n") + kRenameHint)
                        .GetString(),
                    rec.m_location.m_strRoomName.GetString(), old.GetString());
        ReportRenameFailure(what, error);
        return;
    }
    const int i = IndexOfExact(rec.m_sectionNames, old);
    if (i >= 0)
        rec.m_sectionNames[i] = name;
    rec.m_location.m_strSectionName = name;
    rec.SaveRoom();
    RefreshSections();
}

void CMeasurementPositionsDlg::OnDeleteRoom() {
    if (!m_pRoomManager || m_pRoomManager->m_roomNames.GetSize() == 0)
        return;
    CRoomManagerRecord& rec = *m_pRoomManager;
    CString name = rec.m_location.m_strRoomName;
    CListBox* list = List(IDC_POS_ROOMS);
    if (list && list->GetCurSel() >= 0)
        list->GetText(list->GetCurSel(), name);
    CString text;
    text.Format(GetLangString(1000849), name.GetString());
    if (!Ask(text))
        return;
    // The folder stays on disk.
    rec.RemoveRoom(name);
    RefreshRooms();
    RefreshSections();
}

void CMeasurementPositionsDlg::OnDeleteSection() {
    if (!m_pRoomManager || m_pRoomManager->m_sectionNames.GetSize() == 0)
        return;
    CRoomManagerRecord& rec = *m_pRoomManager;
    CString name = rec.m_location.m_strSectionName;
    CListBox* list = List(IDC_POS_SECTIONS);
    if (list && list->GetCurSel() >= 0)
        list->GetText(list->GetCurSel(), name);
    CString text;
    text.Format(GetLangString(1000850), name.GetString());
    if (!Ask(text))
        return;
    rec.RemoveSection(name);
    if (rec.m_location.m_strSectionName.IsEmpty()) {
        rec.m_nMicrophonePositions = rec.m_nLoudspeakerPositions = 0;
        rec.m_location.m_nMicrophonePosition = rec.m_location.m_nLoudspeakerPosition = 0;
    }
    RefreshSections();
    RefreshPositions();
}

void CMeasurementPositionsDlg::OnDeleteLoudspeaker() {
    if (!m_pRoomManager)
        return;
    CRoomManagerRecord& rec = *m_pRoomManager;
    const int l = rec.m_location.m_nLoudspeakerPosition;
    CString text;
    text.Format("Sind Sie sicher, dass Sie alle Messungen mit der Schallquellen-Position %i löschen möchten?",
                l + 1);
    if (!Ask(text))
        return;
    for (int m = 0; m < rec.m_nMicrophonePositions; m++)
        ShellDeletePath(rec.GetPositionFolder(m, l));
    if (l == rec.m_nLoudspeakerPositions - 1)
        rec.m_nLoudspeakerPositions--;
    rec.m_location.m_nMicrophonePosition = rec.m_location.m_nLoudspeakerPosition = 0;
    rec.SaveSection();
    RefreshPositions();
}

void CMeasurementPositionsDlg::OnDeleteMicrophone() {
    if (!m_pRoomManager)
        return;
    CRoomManagerRecord& rec = *m_pRoomManager;
    const int m = rec.m_location.m_nMicrophonePosition;
    CString text;
    text.Format("Sind Sie sicher, dass Sie alle Messungen mit der Mikrofon-Position %i löschen möchten?",
                m + 1);
    if (!Ask(text))
        return;
    for (int l = 0; l < rec.m_nLoudspeakerPositions; l++)
        ShellDeletePath(rec.GetPositionFolder(m, l));
    if (m == rec.m_nMicrophonePositions - 1)
        rec.m_nMicrophonePositions--;
    rec.m_location.m_nMicrophonePosition = rec.m_location.m_nLoudspeakerPosition = 0;
    rec.SaveSection();
    RefreshPositions();
}

void CMeasurementPositionsDlg::OnDeleteMeasurement() {
    if (!m_pRoomManager)
        return;
    CRoomManagerRecord& rec = *m_pRoomManager;
    if (!rec.CurrentMeasurementExists()) {
        Message("Diese Messung existiert noch nicht, daher können Sie diese auch nicht löschen");
        return;
    }
    CString text;
    text.Format("Sind Sie sicher, dass Sie die Messung\nMikrofon %i Schallquelle %i\nlöschen möchten?",
                rec.m_location.m_nMicrophonePosition + 1, rec.m_location.m_nLoudspeakerPosition + 1);
    if (!Ask(text))
        return;
    ShellDeletePath(rec.GetCurrentPositionFolder());
    if (rec.m_nLoudspeakerPositions == 1 &&
        rec.m_location.m_nMicrophonePosition == rec.m_nMicrophonePositions - 1)
        rec.m_nMicrophonePositions--;
    rec.m_location.m_nMicrophonePosition = rec.m_location.m_nLoudspeakerPosition = 0;
    rec.SaveSection();
    RefreshPositions();
}

void CMeasurementPositionsDlg::OnSetDistance() {
    if (!m_pRoomManager)
        return;
    CString text;
    GetDlgItemText(IDC_POS_DISTANCE, text);
    // Text that is no number gives 0.
    const double distance = std::strtod(text.GetString(), nullptr);
    CMeasurementInfo info;
    m_pRoomManager->ReadMeasurementInfo(info);
    info.m_dMicrophoneDistance = distance;
    m_pRoomManager->WriteMeasurementInfo(info);
}

void CMeasurementPositionsDlg::OnDescription() {
    if (!m_pRoomManager)
        return;
    const CString path = m_pRoomManager->GetDescriptionFileName();
    CRoomDescriptionDlg dlg(this);
    dlg.m_pRoomManager = m_pRoomManager;
    dlg.m_nMode = 0;
    dlg.Load(path, "");
    if (dlg.DoModal() == IDOK)
        dlg.Save(path, "");
}

void CMeasurementPositionsDlg::OnShow() {
    if (m_pRoomManager)
        ShellOpen(m_pRoomManager->GetCurrentPositionFolder() + "/" + m_pRoomManager->m_strReportPage);
}

void CMeasurementPositionsDlg::OnPdf() {
    CRoomReportNeighbour* report = GetRoomReportNeighbour();
    if (!m_pRoomManager || !report)
        return;
    report->CreateReportForCurrentPosition();
    ShellOpen(m_pRoomManager->GetCurrentPositionFolder() + "/" + m_pRoomManager->m_strPdfReport);
}

void CMeasurementPositionsDlg::OnReset() {
    if (!m_pRoomManager || !Ask("Sind Sie sicher, das Sie die Datenbank löschen wollen?"))
        return;
    m_pRoomManager->Reset();
    m_pRoomManager->SaveProject();
    FullRefresh();
}

void CMeasurementPositionsDlg::OnRebuild() {
    if (!m_pRoomManager ||
        !Ask("Sind Sie sicher, das Sie die Datenbank aus den einzelnen Dateien neu erzeugen "
             "wollen?\nDiese Funktion ist nur für fortgeschrittene Benutzer vorgesehen"))
        return;
    m_pRoomManager->RebuildFromFolders();
    m_pRoomManager->SaveProject();
    FullRefresh();
}

void CMeasurementPositionsDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    if (!m_bUseManager || !m_pRoomManager) {
        EndDialog(IDOK);
        return;
    }
    CRoomManagerRecord& rec = *m_pRoomManager;
    if (rec.m_roomNames.GetSize() == 0 || rec.m_location.m_strRoomName.IsEmpty()) {
        Message(GetLangString(1000845));
        return;
    }
    if (rec.m_sectionNames.GetSize() == 0 || rec.m_location.m_strSectionName.IsEmpty()) {
        Message(GetLangString(1000846));
        return;
    }
    if (rec.m_nMicrophonePositions < 1) {
        Message(GetLangString(1000847));
        return;
    }
    if (rec.m_nLoudspeakerPositions < 1) {
        Message(GetLangString(1000848));
        return;
    }
    if (m_nMode == 0) {
        m_strPositionFolder = rec.GetCurrentPositionFolder();
        if (rec.CurrentMeasurementExists()) {
            if (AfxMessageBox(GetLangString(1000699), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
                return;
            if (!ShellDeletePath(m_strPositionFolder)) {
                CString text;
                text.Format(GetLangString(1000832), m_strPositionFolder.GetString());
                Message(text);
                return;
            }
        }
        CreateDirectoryLong(m_strPositionFolder);
        if (!IsDirectoryLong(m_strPositionFolder)) {
            CString text;
            text.Format(GetLangString(1000834), m_strPositionFolder.GetString());
            Message(text);
            return;
        }
    }
    EndDialog(IDOK);
}
