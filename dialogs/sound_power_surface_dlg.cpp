/*
 * Asks for the measuring surface and for 3 or 6 microphones. The caller loads stored values with
 * SetFromStored, runs the dialog and reads m_dSurface and GetMicrophones back. In between, the
 * count lives as a radio index, 0 for 3 and 1 for 6.
 */
#include "dialogs/sound_power_surface_dlg.h"

#include <mutex>

#include "dialogs/template_rows.h"
#include "platform/framework/ddx.h"
#include "platform/framework/dialog_template.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

using namespace dlg;

namespace {

void RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t = ModalFrame(IDD_SOUND_POWER_SURFACE, "Schallleistung", 200, 80);
        // The label is cut into pieces because the "f" after \x9F and the "c" after \xA4 are hex
        // digits and would be read as part of the escapes.
        t.items = {
            LText("Me\xC3\x9F"
                  "fl\xC3\xA4"
                  "che S",
                  -1, 7, 9, 60, 8),
            EditText(IDC_SOUND_POWER_SURFACE, 70, 7, 60, 12),
            LText("m\xC2\xB2", -1, 134, 9, 20, 8),
            GroupBox("Anzahl der Mikrofone", -1, 7, 26, 120, 30),
            RadioButton("3", IDC_SOUND_POWER_MIC3, 14, 38, 40, 10, WS_GROUP),
            RadioButton("6", IDC_SOUND_POWER_MIC6, 64, 38, 40, 10),
        };
        AddOkCancel(t);
        RegisterDialogTemplate(t);
    });
}

} // namespace

CSoundPowerSurfaceDlg::CSoundPowerSurfaceDlg(CWnd* pParent)
    : CDialog(IDD_SOUND_POWER_SURFACE, pParent), m_dSurface(0.0), m_nMicrophones(-1) {
    RegisterTemplate();
}

void CSoundPowerSurfaceDlg::SetFromStored(double surface, int microphones) {
    m_dSurface = surface;
    // A stored count of 4 becomes index 0, so GetMicrophones then returns 3.
    m_nMicrophones = microphones == 6 ? 1 : 0;
}

void CSoundPowerSurfaceDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SOUND_POWER_SURFACE, m_dSurface);
    // The index counts from the "3" button, which opens the group with WS_GROUP; swapping the two
    // buttons would swap the counts.
    DDX_Radio(pDX, IDC_SOUND_POWER_MIC3, m_nMicrophones);
}

BOOL CSoundPowerSurfaceDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The Cancel caption set by the template is replaced with the text of the language table.
    SetDlgItemText(IDCANCEL, GetLangString(1000112));
    return TRUE;
}

void RegisterSoundPowerSurfaceDlgTemplate() {
    RegisterTemplate();
}
