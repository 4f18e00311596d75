#pragma once
// CViewImpulseNeighbour: the room-acoustics features every measurement view carries — the
// impulse-response plug-in (its commands, plots, files and the evaluation per channel) and the
// measurement assistants that run on the view's assistant thread and end with message 0x406. Room
// acoustics implements it and installs it at start-up. Without it the plug-in's menu items are
// disabled, its commands and the assistants' start commands do nothing, the loaders read nothing
// (-1) and the end message only answers 0.
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CCmdUI;
class CDC;
class CSndView;

class CViewImpulseNeighbour {
public:
    virtual ~CViewImpulseNeighbour() = default;

    // The commands of the "Impulse response" popup, the narrow-band and signal-type choices and the
    // eight plot switches, by their command id; false for an id that is not one of them.
    virtual bool OnImpulseCommand(CSndView& view, UINT id) = 0;
    // The check marks of the plot switches and of "Auto update".
    virtual void OnUpdateImpulseCommand(CSndView& view, CCmdUI* pCmdUI) = 0;

    virtual void TakeCurrentImpulseResponse(CSndView& view, int decayMethod) = 0;
    // Frames read from firstFrame on (clamped to the file), or -1.
    virtual int LoadImpulseResponseWave(CSndView& view, const CString& path, int quiet, int maxFrames,
                                        int firstFrame) = 0;
    // Values read; 0 or less on failure.
    virtual int LoadImpulseResponseText(CSndView& view, const CString& path) = 0;
    virtual void LoadImpulseResponseFile(CSndView& view) = 0;
    // 0, or -1 when the file cannot be written.
    virtual int SaveImpulseRespWav(CSndView& view, const CString& path) = 0;
    // Before every draw: re-evaluates the response when anything it depends on changed.
    virtual void ProcessImpulseResponse(CSndView& view) = 0;
    // The fit-line elements of the decay plot (hidden in the other modes).
    virtual void UpdateDecayFitLines(CSndView& view) = 0;
    // Every refresh tick: "Auto update" takes a newly finished measurement over.
    virtual void OnViewTimerTick(CSndView& view) = 0;

    // The loudness assistant's start command.
    virtual void OnWizardSone(CSndView& view) = 0;
    // Message 0x406: an assistant or report thread of the view has ended.
    virtual LRESULT OnAssistantFinished(CSndView& view, WPARAM wParam, LPARAM lParam) = 0;
    // Message 0x41C: a chirp run has ended and the view is set back. Without room acoustics: 0.
    virtual LRESULT OnChirpFinished(CSndView& view) {
        (void)view;
        return 0;
    }
};

CViewImpulseNeighbour* GetViewImpulseNeighbour();
void SetViewImpulseNeighbour(CViewImpulseNeighbour* neighbour);
