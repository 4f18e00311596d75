#pragma once
// CRoomReportRun: what the impulse and interrupted-noise room report runs share on their worker thread —
// the preparation of the view and the engine, the settings block, the background-noise section, the
// trigger wait, the decay sections, the summary page, the failure note and the end of the run. Every
// wait watches the view's state word; once the view closes (-1) nothing of the view or the engine is
// touched any more and the run only ends.
#include <array>
#include <vector>

#include "platform/base/cstring.h"
#include "room/wizard_reverb_settings.h"
#include "room_projects/runs/room_report_run_values.h"

class CAssistantRun;
class CHtmlWriter;
class CReverb_results;
class CSndView;
class CSoundIn;

class CRoomReportRun {
public:
    enum class Kind { kImpulse, kNoise };
    // What the capture loop saw: the capture completed, the operator gave up, or the run was stopped.
    enum class Capture { kComplete, kGaveUp, kStopped };

    CRoomReportRun(CAssistantRun& run, CSndView& view, CSoundIn& engine, CWizardReverb_settings& live,
                   Kind kind);
    virtual ~CRoomReportRun();
    CRoomReportRun(const CRoomReportRun&) = delete;
    CRoomReportRun& operator=(const CRoomReportRun&) = delete;

    // The preparation up to the run's own steps; false when the run was stopped meanwhile.
    bool Prepare();
    // The background-noise step from its start (the logging prepared before the question): the
    // measurement, the section and "noise.wav", "silence.png". False when stopped.
    bool BackgroundStep(const char* title, const char* afterTitle, double afterWaitMs);
    // Waits for the trigger (limit 20 s, then 2 x N / fs after a trigger) until the capture is complete;
    // question asks whether to try again (No: give up), retry prepares the next try. The question comes
    // also after kMaxIncompleteCaptures tries in a row that triggered without completing.
    static constexpr int kMaxIncompleteCaptures = 3;
    Capture CaptureLoop(const CString& question, void (*retry)(CRoomReportRun& run));
    // The energy decay and (impulse run) frequency response sections, the band plot and the tables.
    bool DecaySections(double schroederWaitMs);
    // The summary page of a successful run, with the run's blocks; false when stopped.
    bool Summary();
    void FailureNote();
    // The end of the run (state 2 is the frame's End()).
    void End();

    bool Automatic() const { return m_bAutomatic; }
    bool Wait(double ms);
    // Formatted once: to the log, then to the detailed page with a line break.
    void Line(const CString& text);
    void Picture(CHtmlWriter& page, const CString& file);
    // The summary's run blocks: after the first reverberation line, after the EDT line, after the tables.
    virtual void LowCutBlock(CHtmlWriter&, const CReverb_results&) {}
    virtual void ClarityBlock(CHtmlWriter&, const CReverb_results&) {}
    virtual bool SpeechBlock(CHtmlWriter&, CReverb_results&) { return true; }

    CAssistantRun& m_run;
    CSndView& m_view;
    CSoundIn& m_engine;
    CWizardReverb_settings& m_live;
    CWizardReverb_settings m_copy;
    Kind m_kind;
    bool m_bAutomatic;
    CRoomReportRunValues m_v;
    double m_dBackgroundLevel = -200.0;
    double m_dTriggerWaitS = 20.0;
    CString m_thirdOctaves, m_bandTable, m_octaves;
    HANDLE m_hReport = nullptr; // the PDF program the summary started

private:
    void SettingsBlock();
    void WriteNoiseWave();
    // The plot's logo, cursor read-out and note, which would land in the pictures: off while the run
    // measures, as they were afterwards.
    void SavePlotReadouts();
    void RestorePlotReadouts();
    std::array<int, 3> m_savedReadouts{};
    bool m_bReadoutsSaved = false;
    int m_nSavedBandTruncation = 0;
    int m_nSavedColorMode = 0;
};

// Text 1000046 or 1000047 etc. of the current language.
CString RoomReportText(int id);
