// The band analyser, time weighting and loudness commands of the view.
#include "dialogs/select_bands_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/cmd_ui.h"
#include "platform/system/message_box.h"
#include "settings/view_settings.h"
#include "view/snd_view.h"

namespace {

// Switches the view between octave, third-octave, n-th octave and loudness displays and sets the
// time weighting. The display commands write the view settings and the engine's analysis fields
// between OnStop and OnStart, then call SndViewUpdate; the time weighting needs no restart. The
// update handlers derive their check marks from those same settings and engine flags, so no button
// state is kept apart. The field bandFraction is shared: 1 and 3 are the fixed bar types, 0 is
// none, and loudness also runs on 3.
struct TimeWeightingCommand {
    UINT id;
    int code;
};
// The ids do not follow the order of the codes: 33067 gives 2 and 33066 gives 3. Code 5 has no
// command; BindBandDisplay uses it for stored logger data.
constexpr TimeWeightingCommand kTimeWeightings[] = {{33065, 1}, {33067, 2}, {33066, 3},
                                                    {33092, 4}, {33068, 6}, {33069, 7}};

int TimeWeightingCode(UINT id) {
    for (const TimeWeightingCommand& t : kTimeWeightings)
        if (t.id == id)
            return t.code;
    // OnTimeWeighting relies on this negative value to ignore an id outside the table.
    return -1;
}

// The analysis the band display and the loudness views use.
void SetBandAnalysis(CSoundIn* engine) {
    engine->fft_size = 8192;
    engine->m_bApplyWindow = 1;
    engine->m_nWindowType = 1;
}

void SetLoudnessAnalysis(CSoundIn* engine) {
    SetBandAnalysis(engine);
    // Set after the shared analysis; the bar toggles use weighting 1 instead.
    engine->m_nWeightType = 0;
    engine->m_dLoudnessValues[0] = 0.0;
    engine->m_dLoudnessValues[1] = 130.0;
}

} // namespace

// Octave (1) and third-octave (3) bars: on, or off when they are already shown.
static void ToggleBars(CSndView* view, int barType) {
    CViewSettings* s = view->m_pSettings;
    CSoundIn* engine = GetSoundIn();
    if (!s || !engine)
        return;
    view->OnStop();
    // Only the bar type already shown is switched off. With fraction 3 shown, the octave command
    // takes the other branch and goes straight to 1.
    if (s->barGraph && s->bandFraction == barType) {
        s->bandFraction = 0;
        engine->m_nBarType = 0;
        s->barGraph = 0;
        view->ResetViewMode();
    } else {
        s->barGraph = 1;
        s->bandFraction = barType;
    }
    // Gives 3 after switching on and 0 after switching off.
    if (barType == 3)
        engine->m_nBarType = s->bandFraction;
    SetBandAnalysis(engine);
    engine->m_nWeightType = 1;
    view->OnStart();
    view->SndViewUpdate();
    engine->m_strWizardRoom.Empty();
    engine->m_strWizardSection.Empty();
}

void CSndView::OnOctaveRTA() {
    ToggleBars(this, 1);
}

void CSndView::OnThirdOctaveRTA() {
    ToggleBars(this, 3);
}

void CSndView::OnNthOctaveRTA() {
    CSoundIn* engine = GetSoundIn();
    if (!m_pSettings || !engine)
        return;
    CSelectBandsDlg dlg(this);
    // Without bars the dialog proposes 6; otherwise it starts from the current fraction.
    dlg.m_nBarsPerOctave = m_pSettings->bandFraction < 1 ? 6 : m_pSettings->bandFraction;
    // Cancel leaves before OnStop, so a running measurement is not interrupted.
    if (dlg.DoModal() != IDOK)
        return;
    OnStop();
    // The reset comes before the new settings are written, so it cannot undo them.
    ResetViewMode();
    m_pSettings->barGraph = 1;
    m_pSettings->bandFraction = dlg.m_nBarsPerOctave;
    SetBandAnalysis(engine);
    OnStart();
    SndViewUpdate();
}

void CSndView::OnTimeWeighting(UINT id) {
    const int code = TimeWeightingCode(id);
    if (!m_pSettings || code < 0)
        return;
    // BindBandDisplay reads this code at the next drawing and passes it on as the meter quantity
    // to show.
    m_pSettings->timeWeighting = code;
    UpdateStatusBar();
}

void CSndView::OnLoudness() {
    CSoundIn* engine = GetSoundIn();
    if (!m_pSettings || !engine)
        return;
    // Read before OnStop and ResetViewMode, so that nothing they change can turn the toggle round.
    const int wasOn = engine->m_bLoudness;
    OnStop();
    ResetViewMode();
    if (wasOn) {
        m_pSettings->barGraph = 0;
        m_pSettings->bandFraction = 0;
        engine->m_bLoudness = 0;
    } else {
        m_pSettings->barGraph = 1;
        m_pSettings->bandFraction = 3;
        engine->m_bLoudness = 1;
        SetLoudnessAnalysis(engine);
        // The loudness is taken from the bands' levels in dB: the display shows them so.
        ModeAxis(MODE_BAR_DIN)->dbY = 1;
    }
    engine->m_nBarType = m_pSettings->bandFraction;
    OnStart();
    SndViewUpdate();
}

void CSndView::OnSpecificLoudness() {
    CSoundIn* engine = GetSoundIn();
    if (!m_pSettings || !engine)
        return;
    OnStop();
    ResetViewMode();
    // This command is no toggle: each call switches the display on. BindPlotData picks the curve
    // by the flag in the settings, so both flags are set.
    engine->m_bSpecificLoudness = 1;
    m_pSettings->specificLoudness = 1;
    SetLoudnessAnalysis(engine);
    OnStart();
    SndViewUpdate();
}

void CSndView::OnUpdateOctaveRTA(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_pSettings && m_pSettings->barGraph && m_pSettings->bandFraction == 1 ? 1 : 0);
}

void CSndView::OnUpdateThirdOctaveRTA(CCmdUI* pCmdUI) {
    const CSoundIn* engine = GetSoundIn();
    // Loudness also shows fraction 3, so its flag must be clear for this item to be checked.
    pCmdUI->SetCheck(m_pSettings && m_pSettings->barGraph && m_pSettings->bandFraction == 3 && engine &&
                             !engine->m_bLoudness
                         ? 1
                         : 0);
}

void CSndView::OnUpdateNthOctaveRTA(CCmdUI* pCmdUI) {
    // Fractions 1 and 3 have items of their own; choosing 3 in the dialog therefore checks the
    // third-octave item.
    pCmdUI->SetCheck(m_pSettings && m_pSettings->barGraph && m_pSettings->bandFraction > 1 &&
                             m_pSettings->bandFraction != 3
                         ? 1
                         : 0);
}

void CSndView::OnUpdateTimeWeighting(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_pSettings && m_pSettings->timeWeighting == TimeWeightingCode(pCmdUI->m_nID) ? 1 : 0);
}

void CSndView::OnUpdateLoudness(CCmdUI* pCmdUI) {
    const CSoundIn* engine = GetSoundIn();
    pCmdUI->SetCheck(engine && engine->m_bLoudness == 1 ? 1 : 0);
}
