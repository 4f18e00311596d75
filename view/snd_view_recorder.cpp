// CSndView: the recorder operations of the room-acoustics wizard and the recorder's state items.
#include "engine/engine_instance.h"
#include "engine/engine_param_view.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/system/clock.h"
#include "view/snd_view.h"

int CSndView::StartRecording(const CString& path) {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return 0;
    // The recorder says "No channel is active." itself and then records nothing.
    if (engine->StartRecorder(path) == 0)
        engine->m_bRecorderRunning = 1;
    return 0;
}

void CSndView::StopRecording() {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !engine->m_bRecorderRunning)
        return;
    engine->m_bRecorderRunning = 0;
    // The last blocks reach the file before it is closed.
    Sleep(300);
    engine->StopRecorder();
    if (engine->m_pParamView && engine->m_pParamView->HasWindow())
        engine->m_pParamView->Hide();
}

int CSndView::StartWaveRecording(const CString& path) {
    return StartRecording(path);
}

void CSndView::StopWaveRecording() {
    StopRecording();
}

void CSndView::OnStateOnly() {}

void CSndView::OnUpdateStateOnly(CCmdUI* pCmdUI) {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    if (pCmdUI->m_nID == 32802)
        pCmdUI->SetCheck(engine->m_bFFT64 ? 1 : 0);
    else
        pCmdUI->SetCheck(engine->m_bRecorderRunning ? 1 : 0);
}
