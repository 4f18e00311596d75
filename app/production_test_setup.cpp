// The application's production-test settings command: the dialog on the engine's settings, saved on OK.
#include "app/snd_app.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/message_box.h"
#include "production/windows/production_test_dlg.h"

void CSndApp::OnProductionTestSetup() {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    CProductionTestDlg dlg(nullptr);
    dlg.m_pSettings = &engine->m_ProductionTest_settings;
    if (dlg.DoModal() == IDOK)
        engine->m_ProductionTest_settings.SaveToRegistry();
}
