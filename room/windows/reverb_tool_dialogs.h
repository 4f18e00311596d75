#pragma once
// CReverbToolDialogs: the view's reverberation settings commands on what its impulse-response
// evaluation reads: the engine's decay evaluation (start, stop and target level, regression points) and
// the reverberation record's time window, frequency range and DIN 18041 display, and the DIN 18041 room
// that rates the measured times. The generator's tool dialogs belong to the generator.
#include "view/view_tool_dialogs_neighbour.h"

class CSoundIn;
class CWizardReverb_settings;
class CWnd;

class CReverbToolDialogs : public CViewToolDialogsNeighbour {
public:
    explicit CReverbToolDialogs(CWizardReverb_settings* reverb) : m_pReverb(reverb) {}

    bool HasReverbDialogs() override { return m_pReverb != nullptr; }
    // Dialog 1489 (basic) or 79 (advanced); on OK the values are stored and the view's response is
    // evaluated anew.
    bool RunReverbPropertiesDialog(CSndView* owner, bool advanced) override;
    // Nothing while a room report of the view runs. Edition 0 switches the limit display off; with the
    // display on, edition 2004 edits a copy of its room in dialog 1484, edition 2016 a copy of its room in
    // dialog 1527 and, when that room counts persons (persons mode above 0), its persons in dialog 1530.
    // OK stores the copy, which the evaluation then rates by; true when something was stored.
    bool HasDIN18041Dialogs() override { return m_pReverb != nullptr; }
    bool RunDIN18041Settings(CSndView* owner) override;

    // The two dialogs over any parent; true on OK with the values stored.
    static bool RunRangeDialog(CWnd* parent, CWizardReverb_settings& reverb);
    static bool RunSlopeDialog(CWnd* parent, CSoundIn& engine, CWizardReverb_settings& reverb);

private:
    CWizardReverb_settings* m_pReverb;
};
