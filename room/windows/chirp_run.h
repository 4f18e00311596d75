#pragma once
// CChirpRun: the steps of a chirp reverberation run on the view's assistant thread, shared by the chirp
// run of the view's chirp commands and the automatic room report (mode 2): the header, the noise, sine
// and headroom steps, the impulse response, the broadband estimate, the data analysis, the summary, the
// failed summary and the end. The run drives the view only through its remote commands; every wait ends
// the run when the view asks it to stop.
#include <array>
#include <functional>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "room/chirp_run_values.h"
#include "room/wizard_reverb_settings.h"

class CAssistantRun;
class CBackgroundLevelLink;
class CHtmlWriter;
class CSndView;
class CSoundIn;

class CChirpRun {
public:
    enum class Outcome { kDone, kFailed, kStopped };

    CChirpRun(CAssistantRun& run, CSndView& view, CSoundIn& engine, CWizardReverb_settings& live);
    ~CChirpRun();
    CChirpRun(const CChirpRun&) = delete;
    CChirpRun& operator=(const CChirpRun&) = delete;

    // The chirp run (modes 0, 1, 3, 4, 5) and the automatic room report (mode 2) from their start values
    // to the summary.
    Outcome Steps();
    Outcome RoomReportSteps();
    void FailedSummary();
    // Restores the view and the engine, zips the folder and posts the end message with endWParam; a
    // closing view is left alone.
    void End(bool closing, unsigned endWParam);

    int LevelFFTSize() const { return m_v.m_nLevelFFTSize; }
    bool WritesReports() const { return m_v.m_bWritesReports; }

private:
    // The interruptible wait: false when the view asked the run to stop (state 1 or below 0).
    bool Wait(double ms);
    void Line(const CString& text, bool log);
    void Trace(const char* what);
    double TimeWindowMs() const { return m_live.m_dTimeWindow; }
    void Mute(bool mute);
    // The engine's chirp measurement of length samples ("MLS mode" on), under the FFT-size lock.
    void SetEngineChirp(int length);
    void Screenshot(CHtmlWriter& page, const CString& file);
    // The progress window's bar over 0 .. upper.
    void Progress(double upper);
    bool Ask(const CString& message);
    bool Header();
    // Plot switches, colour mode, DC block, channel 1's filter and the interface's measuring range.
    void Prepare();
    Outcome NoiseStep(bool& noiseStep);
    // The noise step both runs share: the view set up for the noise; unless the run is quiet, the request
    // to keep quiet (only when the step is wanted); then the noise of the muted generator over tNoise
    // with the background logging, its level line, the run's own sections (report, given the line, the
    // logging stopped), the kept noise and "silence.png". noiseStep tells whether it was measured.
    Outcome MeasureNoise(double tNoise, bool wanted, bool& noiseStep, CBackgroundLevelLink* background,
                         const std::function<void(const CString&)>& report);
    // "noise.wav" from channel 1's most recent N samples and the noise floor from the view's spectrum.
    void KeepNoise();
    Outcome SineStep();
    bool HeadroomStep();
    bool ImpulseResponse();
    void BroadbandEstimate();
    bool DataAnalysis();
    // Mode 1: the spectrogram and the 3-D waterfall pictures.
    bool ModalPictures();
    // Until the plot's drawing workers are idle (then reset) or have each finished a frame.
    bool WaitForWorkers(bool finished);
    // Up to 5 s for the 3-D view's screenshot file to exist, then 200 ms.
    bool WaitForScreenshot(const CString& shot);
    // A wait in real time for what the view does on its own thread (the run's pauses may be shortened);
    // false when the view asked the run to stop.
    bool RealTimeWait(int ms);
    bool Summary();
    // The automatic room report's own steps.
    Outcome RoomNoiseStep(bool& noiseStep);
    Outcome RoomSignalStep();
    bool RoomChirp(int length, bool unmute);
    bool RoomTimeWindow();
    void WriteLevelPage(const CString& folder, const CString& file, const CString& title, const CString& line,
                        const CString& linkText);
    // The engine's response into the view (the chirp measurement's take), on the view's thread.
    void TakeResponse();
    // Channel 1 of the plug-in's response: its measured frames, within what the buffer holds.
    const float* Response(int& count) const;

    CAssistantRun& m_run;
    CSndView& m_view;
    CSoundIn& m_engine;
    CWizardReverb_settings& m_live;
    CWizardReverb_settings m_copy;
    CChirpRunValues m_v;
    double m_dNoiseLevel = -200.0;
    double m_dSignalLevel = -200.0;
    std::vector<float> m_noiseFloor;
    double m_dRT = 0.0, m_dRTError = 0.0;
    bool m_bSuspect = false;
    bool m_bBackgroundLogging = false;
    bool m_bTooLong = false;
    bool m_bNoiseStepRan = false;
    CString m_estimate;
    CString m_thirdOctaves, m_bandTable, m_octaves;
    int m_nSavedColorMode = 0;
    std::array<int, 3> m_savedSwitches{};
    bool m_bSwitchesSaved = false;
    HANDLE m_hReport = nullptr; // the PDF program the summary started
};
