/*
 * Loads, saves and resets the reference spectrum held in the engine's m_Reference, and reports the
 * outcome in a status line. Loading replaces the engine's record at once, without waiting for OK,
 * while the two check boxes only reach members through DoDataExchange. m_strFileName links the
 * actions: OnLoad reads the file it names, OnReset clears it, and OnSave leaves it alone.
 */
#include "dialogs/reference_measurement_dlg.h"

#include <algorithm>

#include "dialogs/settings_dialog_templates.h"
#include "engine/sound_in.h"
#include "platform/framework/ddx.h"
#include "platform/framework/file_dialog.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {
constexpr const char* kFilter = "Reference files (*.ref) | *.ref||";
}

BEGIN_MESSAGE_MAP(CReferenceMeasurementDlg, CDialog)
ON_BN_CLICKED(IDC_REF_LOAD, OnLoad)
ON_BN_CLICKED(IDC_REF_SAVE, OnSave)
ON_BN_CLICKED(IDC_REF_RESET, OnReset)
END_MESSAGE_MAP()

CReferenceMeasurementDlg::CReferenceMeasurementDlg(CWnd* pParent)
    : CDialog(IDD_REFERENCE_MEASUREMENT, pParent) {
    RegisterSettingsDialogTemplates();
}

void CReferenceMeasurementDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_REF_COMPENSATION, m_bCompensation);
    DDX_Check(pDX, IDC_REF_DISPLAY, m_bDisplayReference);
}

BOOL CReferenceMeasurementDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(GetLangString(1000156));
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    const struct {
        int control, text;
    } texts[] = {{IDC_REF_LOAD, 1000150},
                 {IDC_REF_SAVE, 1000151},
                 {IDC_REF_RESET, 1000152},
                 {IDC_REF_DISPLAY, 1000153},
                 {IDC_REF_COMPENSATION, 1000154}};
    for (const auto& t : texts)
        SetDlgItemText(t.control, GetLangString(t.text));
    // This text stays unless the engine already holds at least one reference point; then the point
    // count and sample rate are shown instead.
    CString status = GetLangString(1000147);
    if (m_pSoundIn && m_pSoundIn->m_Reference.m_nPoints >= 1)
        status.Format("%s %s: %i @%iHz.", GetLangString(1000118).GetString(),
                      GetLangString(1000148).GetString(), m_pSoundIn->m_Reference.m_nPoints,
                      m_pSoundIn->m_Reference.m_nSampleRate);
    SetDlgItemText(IDC_REF_STATUS, status);
    // A name supplied by the caller is loaded straight away. OnLoad then skips its file picker
    // and, on success, replaces the status set just above.
    if (!m_strFileName.IsEmpty())
        OnLoad();
    return TRUE;
}

// Asks for a file only while no name is set, so another click reads the same file again until
// OnReset has cleared the name. A cancelled picker, a missing engine or a failed load leaves the
// status line as it was.
void CReferenceMeasurementDlg::OnLoad() {
    if (m_strFileName.IsEmpty()) {
        CFileDialog fd(TRUE, ".ref", nullptr, OFN_HIDEREADONLY, kFilter, this);
        if (fd.DoModal() == IDOK)
            m_strFileName = fd.GetPathName();
        if (m_strFileName.IsEmpty())
            return;
    }
    if (!m_pSoundIn)
        return;
    CReferenceRecord& ref = m_pSoundIn->m_Reference;
    if (!ref.Load(m_strFileName, CSoundIn::kMaxReferencePoints))
        return;
    CString status;
    status.Format("%s %s %s: %i @%iHz.", m_strFileName.GetString(), GetLangString(1000118).GetString(),
                  GetLangString(1000148).GetString(), ref.m_nPoints, ref.m_nSampleRate);
    SetDlgItemText(IDC_REF_STATUS, status);
}

void CReferenceMeasurementDlg::OnSave() {
    CFileDialog fd(FALSE, ".ref", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter, this);
    if (fd.DoModal() != IDOK || !m_pSoundIn)
        return;
    const CString path = fd.GetPathName();
    CSoundIn& e = *m_pSoundIn;
    // The count written is the number of values written: the spectrum length per channel, at most half
    // the FFT size, and never more than the display buffer holds.
    int count = std::min(e.m_nHalfFFT, e.fft_size / 2);
    // Without a display buffer there is nothing to read from, so the count drops to zero.
    if (!e.m_pDisplayBuffer[0])
        count = 0;
    // The lower bound keeps a negative size from reaching Save. For example, 2048 values limited
    // by a buffer of 1024 give 1024.
    count = std::max(0, std::min(count, e.m_nDisplayBufferSize));
    if (!CReferenceRecord::Save(path, e.m_pDisplayBuffer[0], count, static_cast<int>(e.m_nSampleRate)))
        return;
    CString status;
    status.Format("%s %s.", path.GetString(), GetLangString(1000155).GetString());
    SetDlgItemText(IDC_REF_STATUS, status);
}

void CReferenceMeasurementDlg::OnReset() {
    if (m_strFileName.IsEmpty())
        return;
    // With the name empty, the next OnLoad opens the picker again.
    m_strFileName = "";
    if (m_pSoundIn)
        m_pSoundIn->m_Reference.Reset();
    SetDlgItemText(IDC_REF_STATUS, GetLangString(1000147));
}
