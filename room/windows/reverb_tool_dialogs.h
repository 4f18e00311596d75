#pragma once
// CReverbToolDialogs: the view's reverberation settings commands on what its impulse-response
// evaluation reads: the engine's decay evaluation (start, stop and target level, regression points) and
// the reverberation record's time window, frequency range and DIN 18041 display. The view's other
// tool dialogs belong to other subsystems and stay unavailable here.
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

    // The two dialogs over any parent; true on OK with the values stored.
    static bool RunRangeDialog(CWnd* parent, CWizardReverb_settings& reverb);
    static bool RunSlopeDialog(CWnd* parent, CSoundIn& engine, CWizardReverb_settings& reverb);

private:
    CWizardReverb_settings* m_pReverb;
};
