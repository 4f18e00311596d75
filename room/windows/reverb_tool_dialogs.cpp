/*
 * Runs the settings dialogs for the reverberation evaluation and for the DIN 18041 room. Values
 * are copied into a dialog or a local room and written back only after OK, so a cancelled dialog
 * leaves its values as they were. The basic and the advanced dialog share the time window and
 * frequency range of one record; the advanced one also edits the engine's regression settings.
 * After OK in either of these two, the command raises the response's change number.
 */
#include "room/windows/reverb_tool_dialogs.h"

#include <algorithm>

#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/message_box.h"
#include "room/din18041_limits.h"
#include "room/din18041_persons_dlg.h"
#include "room/din18041_room_group_dlg.h"
#include "room/din18041_room_type_dlg.h"
#include "room/reverb_range_dlg.h"
#include "room/reverb_slope_dlg.h"
#include "room/wizard_reverb_settings.h"
#include "view/snd_view.h"

namespace {

// A negative stored window means automatic, as 0 does; the dialogs accept 0 to 10000 ms.
double ShownTimeWindow(double ms) {
    return std::min(10000.0, std::max(0.0, ms));
}

} // namespace

bool CReverbToolDialogs::RunRangeDialog(CWnd* parent, CWizardReverb_settings& reverb) {
    CReverbRangeDlg dlg(parent);
    dlg.m_dTimeWindow = ShownTimeWindow(reverb.m_dTimeWindow);
    dlg.m_dLowestFrequency = reverb.m_dMinFrequency;
    dlg.m_dHighestFrequency = reverb.m_dMaxFrequency;
    dlg.m_bShowDIN18041 = reverb.m_din18041.m_show;
    if (dlg.DoModal() != IDOK)
        return false;
    // The window was clamped on the way in: a stored -1 is shown as 0, and OK then stores 0 if the
    // field is left alone.
    reverb.m_dTimeWindow = dlg.m_dTimeWindow;
    reverb.m_dMinFrequency = dlg.m_dLowestFrequency;
    reverb.m_dMaxFrequency = dlg.m_dHighestFrequency;
    reverb.m_din18041.m_show = dlg.m_bShowDIN18041;
    return true;
}

bool CReverbToolDialogs::RunSlopeDialog(CWnd* parent, CSoundIn& engine, CWizardReverb_settings& reverb) {
    CReverbSlopeDlg dlg(parent);
    dlg.m_dStartLevel = engine.m_dEvalUpper_dB;
    dlg.m_dStopLevel = engine.m_dEvalLower_dB;
    dlg.m_nRegressionPoints = engine.m_nEvalWord;
    dlg.m_dTargetLevel = engine.m_dExtrapolation_dB;
    dlg.m_dTimeWindow = ShownTimeWindow(reverb.m_dTimeWindow);
    dlg.m_dLowestFrequency = reverb.m_dMinFrequency;
    dlg.m_dHighestFrequency = reverb.m_dMaxFrequency;
    if (dlg.DoModal() != IDOK)
        return false;
    engine.m_dEvalUpper_dB = dlg.m_dStartLevel;
    engine.m_dEvalLower_dB = dlg.m_dStopLevel;
    engine.m_nEvalWord = dlg.m_nRegressionPoints;
    engine.m_dExtrapolation_dB = dlg.m_dTargetLevel;
    reverb.m_dTimeWindow = dlg.m_dTimeWindow;
    reverb.m_dMinFrequency = dlg.m_dLowestFrequency;
    reverb.m_dMaxFrequency = dlg.m_dHighestFrequency;
    return true;
}

bool CReverbToolDialogs::RunReverbPropertiesDialog(CSndView* owner, bool advanced) {
    CSoundIn* engine = GetSoundIn();
    // Only the advanced dialog needs the engine, so the basic one still opens without it; the
    // engine pointer is dereferenced only on the advanced branch.
    if (!m_pReverb || !owner || (advanced && !engine))
        return false;
    const bool ok = advanced ? RunSlopeDialog(owner, *engine, *m_pReverb) : RunRangeDialog(owner, *m_pReverb);
    if (ok)
        ++owner->m_IRBuffer.m_word1; // the response's change number: evaluated again with the new values
    return ok;
}

bool CReverbToolDialogs::RunDIN18041Settings(CSndView* owner) {
    if (!m_pReverb || !owner)
        return false;
    // Jobs numbered from the impulse-response report upwards block the dialog, so the room cannot
    // be changed here while they run; lower-numbered jobs do not.
    if (owner->IsControlThreadRunning() && owner->m_nControlJob >= CSndView::CONTROL_JOB_IR_REPORT)
        return false;
    CDIN18041_limits& din = m_pReverb->m_din18041;
    if (din.m_version == 0)
        din.m_show = 0;
    if (!din.m_show)
        return false;
    if (din.m_version == CDIN18041_limits::kVersion2004) {
        CDIN18041 room = din.m_din2004;
        CDIN18041RoomTypeDlg dlg(room, owner);
        if (dlg.DoModal() != IDOK)
            return false;
        din.m_din2004 = room;
        return true;
    }
    // Only 2004 and 2016 have a room to edit; any other edition number ends here.
    if (din.m_version != CDIN18041_limits::kVersion2016)
        return false;
    CDIN18041_2016 room = din.m_din2016;
    CDIN18041RoomGroupDlg group(room, owner);
    if (group.DoModal() != IDOK)
        return false;
    // Stored before the persons dialog opens, so cancelling that second dialog keeps the chosen
    // group and still returns true.
    din.m_din2016 = room;
    if (room.m_persons > 0) {
        CDIN18041PersonsDlg persons(room, owner);
        if (persons.DoModal() == IDOK)
            din.m_din2016 = room;
    }
    return true;
}
