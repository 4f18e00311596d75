#include "common/controls/room_description_dlg.h"

#include <atomic>

#include "common/controls/ask_text.h"
#include "common/controls/room_location.h"
#include "common/controls/room_manager_dialog_templates.h"
#include "common/controls/room_manager_record.h"
#include "common/text_format.h"
#include "platform/framework/ddx.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {

// The edit field of each text of the description, in the description's order.
const int kEditIds[CRoomDescription::kTexts] = {IDC_DESC_DATE,      IDC_DESC_GENERAL,      IDC_DESC_SIGNAL,
                                                IDC_DESC_POSITIONS, IDC_DESC_EQUIPMENT,    IDC_DESC_MOVABLE,
                                                IDC_DESC_PERSONS,   IDC_DESC_ORGANIZATION, IDC_DESC_VOLUME,
                                                IDC_DESC_CLIMATE,   IDC_DESC_WALL};

// The label buttons and the text whose label each shows.
struct LabelButton {
    int id;
    int text;
};
const LabelButton kLabelButtons[] = {
    {IDC_DESC_PERSONS_LABEL, 6}, {IDC_DESC_ORGANIZATION_LABEL, 7}, {IDC_DESC_POSITIONS_LABEL, 3},
    {IDC_DESC_MOVABLE_LABEL, 5}, {IDC_DESC_SIGNAL_LABEL, 2},       {IDC_DESC_EQUIPMENT_LABEL, 4},
    {IDC_DESC_WALL_LABEL, 10},   {IDC_DESC_GENERAL_LABEL, 1},      {IDC_DESC_CLIMATE_LABEL, 9}};

std::atomic<CRoomDescriptionDlg::PlaceChooser> g_chooser{nullptr};

void Hide(CWnd& dlg, int id) {
    if (CWnd* w = dlg.GetDlgItem(id))
        w->ShowWindow(SW_HIDE);
}

void SetText(CWnd& dlg, int id, const CString& text) {
    if (CWnd* w = dlg.GetDlgItem(id))
        w->SetWindowText(text);
}

} // namespace

BEGIN_MESSAGE_MAP(CRoomDescriptionDlg, CDialog)
ON_BN_CLICKED(IDC_DESC_GENERAL_LABEL, OnGeneralLabel)
ON_BN_CLICKED(IDC_DESC_WALL_LABEL, OnWallLabel)
ON_BN_CLICKED(IDC_DESC_PERSONS_LABEL, OnPersonsLabel)
ON_BN_CLICKED(IDC_DESC_MOVABLE_LABEL, OnMovableLabel)
ON_BN_CLICKED(IDC_DESC_CLIMATE_LABEL, OnClimateLabel)
ON_BN_CLICKED(IDC_DESC_EQUIPMENT_LABEL, OnEquipmentLabel)
ON_BN_CLICKED(IDC_DESC_SIGNAL_LABEL, OnSignalLabel)
ON_BN_CLICKED(IDC_DESC_POSITIONS_LABEL, OnPositionsLabel)
ON_BN_CLICKED(IDC_DESC_ORGANIZATION_LABEL, OnOrganizationLabel)
ON_BN_CLICKED(IDC_DESC_EXAMPLE, OnExample)
ON_BN_CLICKED(IDC_DESC_COPY, OnCopy)
END_MESSAGE_MAP()

CRoomDescriptionDlg::CRoomDescriptionDlg(CWnd* pParent) : CDialog(IDD_ROOM_DESCRIPTION, pParent) {
    RegisterRoomManagerDialogTemplates();
    for (int k = 0; k < kTexts; k++)
        Text(k).Empty();
}

void CRoomDescriptionDlg::SetPlaceChooser(PlaceChooser chooser) {
    g_chooser.store(chooser);
}

CString CRoomDescriptionDlg::StoredToEdited(const CString& text) {
    CString s = text;
    s.Replace("\\n", "\r\n");
    return s;
}

CString CRoomDescriptionDlg::EditedToStored(const CString& text) {
    CString s = text;
    s.Replace("\r\n", "\\n");
    return s;
}

void CRoomDescriptionDlg::ConvertTexts(bool toEdited) {
    // The date is a one-line field and never converted.
    for (int k = 1; k < kTexts; k++)
        Text(k) = toEdited ? StoredToEdited(Text(k)) : EditedToStored(Text(k));
}

void CRoomDescriptionDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (int k = 0; k < kTexts; k++)
        DDX_Text(pDX, kEditIds[k], Text(k));
}

BOOL CRoomDescriptionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetText(*this, IDCANCEL, GetLangString(1000112));
    SetText(*this, IDC_DESC_EXAMPLE, GetLangString(1000827));
    SetText(*this, IDC_DESC_COPY, GetLangString(1000416));
    if (!m_pRoomManager || !g_chooser.load())
        Hide(*this, IDC_DESC_COPY);
    if (m_nMode == 1) {
        Hide(*this, IDC_DESC_VOLUME);
        Hide(*this, IDC_DESC_VOLUME_LABEL);
    }
    if (m_nMode == 1 || m_nMode == 4) {
        Hide(*this, IDC_DESC_PERSONS);
        Hide(*this, IDC_DESC_PERSONS_LABEL);
    }
    RefreshLabelButtons();
    ConvertTexts(true);
    UpdateData(FALSE);
    return TRUE;
}

void CRoomDescriptionDlg::RefreshLabelButtons() {
    for (const LabelButton& b : kLabelButtons)
        SetText(*this, b.id, Label(b.text));
    // The date's label shown is always the text table's; the stored one goes only into reports.
    SetText(*this, IDC_DESC_DATE_LABEL, GetLangString(1000680));
}

void CRoomDescriptionDlg::EditLabel(int k) {
    Label(k) = AskTextKeep(Label(k), GetLangString(1000713), "");
    RefreshLabelButtons();
}

void CRoomDescriptionDlg::OnExample() {
    UpdateData(TRUE);
    const bool german = GetDefaultLanguageCode() == 1;
    m_Date = GetDateTimeTextNow();
    m_ExcitationSignal = german ? "Sinus-Sweep (Chirp 80Hz-12kHz)" : "Sine-Sweep (Chirp 80Hz-12kHz)";
    m_MeasurementPositions =
        german ? "3 Messpunkte siehe beigefügter Lageplan" : "3 measurement points. See attached layout map";
    m_MovableFurnishings = german ? "Vorhänge waren offen" : "Curtains were open";
    m_NumberOfPersons = german ? "Raum war leer." : "Room was empty";
    m_RoomVolume = "30m³";
    m_TemperatureHumidity = "21°C 55%";
    m_WallAndCeiling = german ? "Wände tapeziert mit Rauhfaser. Decke 30cm abgehangen mit Gipskarton"
                              : "Wallpapered with woodchip wallpaper";
    m_GeneralDescription = german ? "Seminarraum 1.12 im ersten Obergeschoss des Hauptgebäudes"
                                  : "Seminar room 1.12 on the first floor of the main building";
    m_MeasurementEquipment =
        german
            ? "Messmikrofon Klasse 1 mit Vorverstärker, Audio-Interface, Dodekaeder-Lautsprecher"
            : "Class 1 measurement microphone with preamplifier, audio interface, dodecahedron loudspeaker";
    m_Organization = german ? "Ingenieurbüro für Akustik, Musterstraße 1, 12345 Musterstadt"
                            : "Acoustic consultants, 1 Sample Street, Sample Town";
    UpdateData(FALSE);
}

void CRoomDescriptionDlg::OnCopy() {
    const PlaceChooser chooser = g_chooser.load();
    if (!m_pRoomManager || !chooser)
        return;
    UpdateData(TRUE);
    const CRoomPlace saved = m_pRoomManager->m_location;
    if (chooser(*m_pRoomManager)) {
        Load(m_pRoomManager->GetSectionFolder() + "/description.cfg", "");
        ConvertTexts(true);
        UpdateData(FALSE);
        RefreshLabelButtons();
    }
    // The chooser must not move the project manager's selection. It loaded the lists and counts of the
    // places it passed: those of the saved place are read again.
    m_pRoomManager->m_location = saved;
    m_pRoomManager->LoadRoom();
    m_pRoomManager->m_location = saved;
    m_pRoomManager->LoadSection();
    m_pRoomManager->m_location = saved;
}

void CRoomDescriptionDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    ConvertTexts(false);
    EndDialog(IDOK);
}
