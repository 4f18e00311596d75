// CSndView: the stored start-up set-up "default.ini" of the program's folder, loaded on request of the
// view's timer.
#include "common/file_helpers.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "settings/view_settings.h"
#include "view/snd_view.h"

CString CSndView::DefaultIniPath() {
    CSoundIn* engine = GetSoundIn();
    return engine ? engine->m_strProgramFolder + "/default.ini" : CString();
}

LRESULT CSndView::OnLoadDefaultIni(WPARAM, LPARAM) {
    CSoundIn* engine = GetSoundIn();
    const CString path = DefaultIniPath();
    if (!engine || path.IsEmpty() || !FileExistsLong(path))
        return 0;
    OnStop();
    engine->Close();
    ReadConfigIni(path);
    if (m_pSettings) {
        CurrentAxis().yMin = engine->m_dDisplayLevelMin_dB;
        CurrentAxis().yMax = engine->m_dDisplayLevelMax_dB;
    }
    SndViewUpdate(); // the input stays closed
    return 0;
}
