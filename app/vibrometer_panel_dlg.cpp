/*
 * Turns clicks on the panel's buttons into commands posted to the main window or to a view, and
 * into direct changes of the engine's vibration settings. OnCommand routes the clicks: the
 * measurement set-ups go through PostSetup, while SetIntegrationMode and EditSettings write to the
 * engine's m_VibroProcessor.m_settings themselves. These two first ask RefuseWithStoredData and
 * change nothing while the logger holds data. The engine is looked up anew for each action, and
 * without one the settings stay as they are.
 */
#include "app/vibrometer_panel_dlg.h"

#include "app/front_panel_actions.h"
#include "app/front_panel_templates.h"
#include "audio/vibrometer_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "logging/terzanalyzer.h"
#include "platform/system/message_box.h"
#include "texts/lang_codes.h"
#include "texts/lang_string.h"

namespace {

bool German() {
    return GetDefaultLanguageCode() == LANG_CODE_GERMAN;
}

// Points into the engine's own settings, or is null without an engine; callers test it and use it
// at once instead of keeping it.
CVibroSettings* Vibro() {
    CSoundIn* engine = GetSoundIn();
    return engine ? &engine->m_VibroProcessor.m_settings : nullptr;
}

} // namespace

CVibrometerPanelDlg::CVibrometerPanelDlg() : CDialog(IDD_VIBROMETER_PANEL, nullptr) {
    RegisterFrontPanelTemplates();
}

BOOL CVibrometerPanelDlg::CreatePanel() {
    return Create(IDD_VIBROMETER_PANEL, nullptr);
}

BOOL CVibrometerPanelDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_FP_SPECTRUM_GROUP, GetLangString(1000658));
    SetDlgItemText(IDC_FP_THIRD_OCTAVE, GetLangString(1000711));
    SetDlgItemText(IDC_FP_OCTAVE, GetLangString(1000712));
    SetDlgItemText(IDC_VP_SCOPE, German() ? "Zeitverlauf" : "Scope");
    SetDlgItemText(IDC_FP_AUTO_HIDE, GetLangString(1000740));
    return TRUE;
}

// When FrontPanelMayStartSetup says no, neither the command is posted nor the scale updated.
void CVibrometerPanelDlg::PostSetup(UINT command) {
    if (!FrontPanelMayStartSetup())
        return;
    FrontPanelPostToFrame(*this, command, m_autoHide);
    if (CVibroSettings* vibro = Vibro())
        vibro->updateScale();
}

bool CVibrometerPanelDlg::RefuseWithStoredData(const char* german, const char* other) {
    CSoundIn* engine = GetSoundIn();
    // Only analyser slot 0 is looked at. The cast gives null for an empty slot as well as for
    // another analyser type, and both count as no stored data, so the change goes ahead without a
    // message.
    auto* analyser = engine ? dynamic_cast<CTerzanalyzer*>(engine->m_pAnalyser[0]) : nullptr;
    if (!analyser || !analyser->logger.hasStoredData())
        return false;
    AfxMessageBox(German() ? german : other);
    return true;
}

void CVibrometerPanelDlg::SetIntegrationMode(int mode) {
    if (RefuseWithStoredData("Der Intgrationsmode kann nur für eine neue Messung geändert werden",
                             "You can change the integration mode for a new measurement, only"))
        return;
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    engine->m_VibroProcessor.m_settings.m_nIntegrationMode = mode;
    engine->m_VibroProcessor.m_settings.updateScale();
    // The integrators hold sums gathered in the previous mode; they are emptied so that the new
    // quantity does not start from them.
    engine->m_VibroProcessor.clearIntegrators();
    engine->m_bSettingsChanged = 1;
}

void CVibrometerPanelDlg::EditSettings() {
    if (RefuseWithStoredData("Die Einstellungen können nur für eine neue Messung geändert werden",
                             "You can change the settings for a new measurement, only"))
        return;
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    CVibroSettings& s = engine->m_VibroProcessor.m_settings;
    CVibrometerDlg dlg(this);
    dlg.m_nQuantity = s.m_nIntegrationMode;
    dlg.m_dSensitivity = s.m_dSensitivityUser;
    dlg.m_nSensitivityUnitVolt = s.m_nSensitivityUnitVolt;
    dlg.m_nSensitivityUnitA = s.m_nSensitivityUnitA;
    dlg.m_nUnitA = s.m_nScaleModeA;
    dlg.m_nUnitV = s.m_nScaleModeV;
    dlg.m_nUnitS = s.m_nScaleModeS;
    if (dlg.DoModal() != IDOK)
        return;
    // The dialog worked on copies, so the settings change only after OK; cancelling leaves all
    // seven values and the changed flag alone.
    s.m_nIntegrationMode = dlg.m_nQuantity;
    s.m_dSensitivityUser = dlg.m_dSensitivity;
    s.m_nSensitivityUnitVolt = dlg.m_nSensitivityUnitVolt;
    s.m_nSensitivityUnitA = dlg.m_nSensitivityUnitA;
    s.m_nScaleModeA = dlg.m_nUnitA;
    s.m_nScaleModeV = dlg.m_nUnitV;
    s.m_nScaleModeS = dlg.m_nUnitS;
    s.updateScale();
    engine->m_bSettingsChanged = 1;
}

BOOL CVibrometerPanelDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_FP_THIRD_OCTAVE:
        PostSetup(33001);
        return TRUE;
    case IDC_FP_OCTAVE:
        PostSetup(33093);
        return TRUE;
    case IDC_FP_FFT:
        PostSetup(33071);
        return TRUE;
    case IDC_VP_SCOPE:
        PostSetup(33118);
        return TRUE;
    case IDC_VP_CALIBRATE:
        FrontPanelPostToView(*this, 0, 32925, m_autoHide);
        return TRUE;
    case IDC_VP_LINLOG:
        // Any non-zero mode becomes 0, and 0 becomes 1. Views 0 and 1 both get command 33083 even
        // without an engine, when there is no mode to switch.
        if (CVibroSettings* vibro = Vibro())
            vibro->m_nDisplayLogMode = vibro->m_nDisplayLogMode ? 0 : 1;
        FrontPanelPostToView(*this, 0, 33083, m_autoHide);
        FrontPanelPostToView(*this, 1, 33083, m_autoHide);
        return TRUE;
    case IDC_VP_ACCELERATION:
        SetIntegrationMode(0);
        return TRUE;
    case IDC_VP_VELOCITY:
        SetIntegrationMode(1);
        return TRUE;
    case IDC_VP_DISPLACEMENT:
        SetIntegrationMode(2);
        return TRUE;
    case IDC_VP_SETUP:
        EditSettings();
        return TRUE;
    case IDC_FP_AUTO_HIDE:
        return TRUE; // the check box has no action on this panel
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}
