#include "app/view_tool_dialogs_link.h"

#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "view/snd_view.h"

CViewToolDialogsLink::CViewToolDialogsLink(CViewToolDialogsNeighbour& room, CGeneratorMatrix& matrix)
    : m_room(room), m_generator(matrix) {}

void CViewToolDialogsLink::CloseLevelWindow() {
    m_generator.DestroyLevelWindow();
    CSoundIn* engine = GetSoundIn();
    if (engine && engine->m_pGeneratorLevelDlg == &m_levelDialog)
        engine->m_pGeneratorLevelDlg = nullptr;
}

bool CViewToolDialogsLink::RunGeneratorVolumeDialog(CSndView* owner, double minimum_dB, double maximum_dB,
                                                    double ratio) {
    return m_generator.RunLinkVolume(owner, minimum_dB, maximum_dB, ratio);
}

bool CViewToolDialogsLink::RunGeneratorMatrixDialog(CSndView* owner) {
    return m_generator.RunMatrix(owner);
}

void CViewToolDialogsLink::ShowGeneratorLevelWindow() {
    if (!m_generator.ShowLevelWindow())
        return;
    if (CSoundIn* engine = GetSoundIn())
        engine->m_pGeneratorLevelDlg = &m_levelDialog;
}
