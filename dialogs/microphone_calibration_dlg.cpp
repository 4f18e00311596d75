/*
 * Edits the calibration curve slots of m_pSoundIn, one at a time, chosen by m_nCalibrationNumber.
 * OnUpdate shows the chosen slot, OnBrowse loads a file into it, and ApplyToCurve writes the
 * channel and flags to its curve. Numbers shown to the user start at 1, those stored at 0. A
 * loaded file goes straight into the slot, so Cancel does not take it back.
 */
#include "dialogs/microphone_calibration_dlg.h"

#include "dialogs/settings_dialog_templates.h"
#include "engine/sound_in.h"
#include "platform/framework/ddx.h"
#include "platform/framework/file_dialog.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

BEGIN_MESSAGE_MAP(CMicrophoneCalibrationDlg, CDialog)
ON_BN_CLICKED(IDC_MIC_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_MIC_UPDATE, OnUpdate)
END_MESSAGE_MAP()

CMicrophoneCalibrationDlg::CMicrophoneCalibrationDlg(CWnd* pParent)
    : CDialog(IDD_MICROPHONE_CALIBRATION, pParent) {
    RegisterSettingsDialogTemplates();
}

void CMicrophoneCalibrationDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_MIC_DISPLAY, m_bDisplay);
    DDX_Text(pDX, IDC_MIC_CHANNEL, m_nChannel);
    DDV_MinMaxInt(pDX, m_nChannel, 1, 64);
    DDX_Check(pDX, IDC_MIC_ALL_CHANNELS, m_bAllChannels);
    DDX_Text(pDX, IDC_MIC_NUMBER, m_nCalibrationNumber);
    DDV_MinMaxInt(pDX, m_nCalibrationNumber, 1, 64);
    DDX_Check(pDX, IDC_MIC_ENABLE, m_bEnable);
}

// Null stands for three cases alike: no sound input, a number out of range, or an empty slot.
// Number 1 is entry 0.
CRefCurve* CMicrophoneCalibrationDlg::Slot() const {
    if (!m_pSoundIn || m_nCalibrationNumber < 1 || m_nCalibrationNumber > CSoundIn::kChannels)
        return nullptr;
    return m_pSoundIn->m_pRefCurve[m_nCalibrationNumber - 1];
}

void CMicrophoneCalibrationDlg::ApplyToCurve(CRefCurve& curve) const {
    curve.channel() = m_nChannel - 1;
    curve.display() = m_bDisplay;
    curve.enabled() = m_bEnable;
    curve.allChannels() = m_bAllChannels;
}

// The base call comes first: it puts m_nCalibrationNumber into its control, from where OnUpdate
// reads it back.
BOOL CMicrophoneCalibrationDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    OnUpdate();
    SetWindowText(GetLangString(1000140));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    SetDlgItemText(IDC_MIC_NUMBER_LABEL, GetLangString(1000061) + " #");
    SetDlgItemText(IDC_MIC_CHANNEL_LABEL, GetLangString(1000141) + " #");
    const struct {
        int control, text;
    } texts[] = {{IDC_MIC_UPDATE, 1000142},
                 {IDC_MIC_ENABLE, 1000143},
                 {IDC_MIC_DISPLAY, 1000144},
                 {IDC_MIC_ALL_CHANNELS, 1000145},
                 {IDC_MIC_BROWSE, 1000146}};
    for (const auto& t : texts)
        SetDlgItemText(t.control, GetLangString(t.text));
    return TRUE;
}

void CMicrophoneCalibrationDlg::OnBrowse() {
    CFileDialog fd(TRUE, ".micCal", nullptr, OFN_EXPLORER | OFN_NONETWORKBUTTON | OFN_HIDEREADONLY,
                   "Mic calibration files (*.cal) | *.cal||", this);
    if (fd.DoModal() != IDOK)
        return;
    m_strFileName = fd.GetPathName();
    if (m_strFileName.IsEmpty())
        return;
    // Must precede the slot access, since it takes in the number typed by the user and checks its
    // range.
    if (!UpdateData(TRUE) || !m_pSoundIn)
        return;
    // A reference to the array entry, so that a new curve is stored in m_pSoundIn itself; the
    // dialog does not delete it.
    CRefCurve*& slot = m_pSoundIn->m_pRefCurve[m_nCalibrationNumber - 1];
    if (!slot)
        slot = new CRefCurve;
    // A file that cannot be opened counts as not recognised; the slot keeps its curve object.
    if (slot->loadText(m_strFileName) <= 0) {
        AfxMessageBox(
            "Der Dateityp wurde nicht erkannt. Bitte beachten Sie das spezielle Format im Handbuch\n");
        return;
    }
    // Has to run before OnUpdate, which reloads channel and flags from the curve and would
    // otherwise discard the user's entries.
    ApplyToCurve(*slot);
    OnUpdate();
}

// Takes in the controls for the sake of the calibration number, then overwrites the other members
// from that slot. Channel and flag edits not yet applied to a curve are therefore lost when
// another number is shown. An empty slot shows channel 1 with the flags cleared.
void CMicrophoneCalibrationDlg::OnUpdate() {
    UpdateData(TRUE);
    CString status;
    if (CRefCurve* curve = Slot()) {
        m_nChannel = curve->channel() + 1;
        m_bDisplay = curve->display();
        m_bEnable = curve->enabled();
        m_bAllChannels = curve->allChannels();
        m_strFileName = curve->name;
        // In point mode 1 the status gives the number of points alone; otherwise the rate follows,
        // as in "512 @48000Hz.".
        if (curve->pointMode() == 1)
            status.Format("%s %s %s: %i", m_strFileName.GetString(), GetLangString(1000118).GetString(),
                          GetLangString(1000148).GetString(), curve->count);
        else
            status.Format("%s %s %s: %i @%iHz.", m_strFileName.GetString(),
                          GetLangString(1000118).GetString(), GetLangString(1000148).GetString(),
                          curve->count, static_cast<int>(curve->rate));
    } else {
        m_nChannel = 1;
        m_bDisplay = m_bEnable = m_bAllChannels = 0;
        status = GetLangString(1000147);
    }
    SetDlgItemText(IDC_MIC_STATUS, status);
    UpdateData(FALSE);
}

// Writes only to the slot whose number is now entered. If that slot is empty, the dialog closes
// without storing anything.
void CMicrophoneCalibrationDlg::OnOK() {
    if (!UpdateData(TRUE))
        return;
    if (CRefCurve* curve = Slot())
        ApplyToCurve(*curve);
    EndDialog(IDOK);
}
