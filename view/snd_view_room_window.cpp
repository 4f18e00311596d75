// CSndView: the room-acoustics window's values from the first channel's reverberation results.
#include "dialogs/room_acoustic_dlg.h"
#include "room/reverb_results.h"
#include "view/snd_view.h"

// Copies the first channel's reverberation results into the view's own value record, which the
// room window reads through a pointer, and redraws only on a change.
void CSndView::UpdateRoomAcousticWindow() {
    auto* wnd = dynamic_cast<CRoomAcousticDlg*>(m_pOwned[VIEW_WND_ROOM]);
    if (!wnd)
        return;
    CRoomAcousticValues v;
    if (m_pReverbResults) {
        const CReverb_results& r = m_pReverbResults[0];
        v.RT60 = r.RT60;
        v.T20 = r.T20;
        v.T30 = r.T30;
        v.EDT = r.EDT;
        v.C50 = r.C50;
        v.C80 = r.C80;
        v.D50 = r.D50;
        v.D80 = r.D80;
        v.C30 = r.C30;
        v.TS = r.centreTime;
    }
    // Compared before the record is overwritten; a window not yet pointing to it counts as
    // changed.
    const bool changed = wnd->m_pValues != &m_roomAcousticValues || v != m_roomAcousticValues;
    m_roomAcousticValues = v;
    wnd->m_pValues = &m_roomAcousticValues;
    if (changed)
        wnd->update();
}
