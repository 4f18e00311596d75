#pragma once
// CImpulseResponsePlugIn: the impulse-response plug-in of every measurement view — the response taken
// from the engine or loaded from a wave or text file, its eight plots, its evaluation per channel into
// the view's reverberation records, saving, copying and unloading — and the start and end of the
// view's measurement assistants. Installed as the view's impulse neighbour; it reads the reverberation
// evaluation settings (time window, frequency range, band truncation) from the record it was given, and
// a lone view's time selection sets that record's time window.
#include "platform/base/cstring.h"
#include "room/windows/no_impulse_response_message.h"
#include "view/view_impulse_neighbour.h"

class CWizardReverb_settings;

class CImpulseResponsePlugIn : public CViewImpulseNeighbour {
public:
    static constexpr int kMaxWaveFrames = 8388608;
    static constexpr int kMinPaddedSize = 65536;
    // The decay plot's three fit-line elements: the fit line, the start-level and stop-level marks.
    static constexpr int kFitLineTag = 470001;

    explicit CImpulseResponsePlugIn(CWizardReverb_settings* reverb) : m_pReverb(reverb) {}

    // The smallest power of two at or above the frames, at least 65536.
    static int PaddedSize(int frames);

    bool OnImpulseCommand(CSndView& view, UINT id) override;
    void OnUpdateImpulseCommand(CSndView& view, CCmdUI* pCmdUI) override;
    void TakeCurrentImpulseResponse(CSndView& view, int decayMethod) override;
    int LoadImpulseResponseWave(CSndView& view, const CString& path, int quiet, int maxFrames,
                                int firstFrame) override;
    int LoadImpulseResponseText(CSndView& view, const CString& path) override;
    void LoadImpulseResponseFile(CSndView& view) override;
    int SaveImpulseRespWav(CSndView& view, const CString& path) override;
    void ProcessImpulseResponse(CSndView& view) override;
    void UpdateDecayFitLines(CSndView& view) override;
    void OnViewTimerTick(CSndView& view) override;
    void OnWizardSone(CSndView& view) override;
    LRESULT OnAssistantFinished(CSndView& view, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnChirpFinished(CSndView& view) override;

    // The plot switch of the mode (256 .. 263).
    void TogglePlot(CSndView& view, int mode);
    // 32827 with the chosen path: 1 written, 0 no response, -1 the file cannot be opened, -2 a write failed.
    int SaveImpulseResponseText(CSndView& view, const CString& path);
    void CopyToNewView(CSndView& view);
    void Unload(CSndView& view);

private:
    // Every fill ends here: padded size, change number, STI marked not computed, display members.
    void FinishFill(CSndView& view, int frames, int channels, double fs);
    CWizardReverb_settings* m_pReverb;
};
