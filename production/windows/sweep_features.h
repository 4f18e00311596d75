#pragma once
// CSweepFeatures: the view's sweeps, data logger, result files, measurement archive and sweep plots, as
// the view's sweep neighbour. The application installs one at start-up (SetViewSweepNeighbour).
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/win_types.h"
#include "production/windows/sweep_progress.h"
#include "view/view_sweep_neighbour.h"

class CSigGen_settings;
class CSoundIn;

class CSweepFeatures : public CViewSweepNeighbour {
public:
    CSweepFeatures();
    ~CSweepFeatures() override;

    void OnFrequencySweep(CSndView* view) override;
    void OnLevelSweep(CSndView* view) override;
    void OnSweep2D(CSndView* view) override;
    void OnDatalogger(CSndView* view) override;
    void OnPlotSweepResults(CSndView* view) override;
    void OnPlotHarmonics(CSndView* view) override;
    void OnCopySweepResults(CSndView* view) override;
    void OnSaveSweepResults(CSndView* view) override;
    void OnLoadSweepResults(CSndView* view) override;
    void StartFrequencySweep(CSndView* view) override;
    void StartLevelSweep(CSndView* view) override;
    void OnFrequencySweepDone(CSndView* view) override;
    void OnLevelSweepDone(CSndView* view) override;
    void OnSweep2DDone(CSndView* view) override;
    void OnDataloggerDone(CSndView* view) override;
    void SaveSweepResults(CSndView* view, int type) override;
    void WriteSweepTable(CSndView* view, FILE* file) override;
    int SaveMeasurementArchive(CSndView* view, const CString& path) override;
    int LoadMeasurementArchive(CSndView* view, const CString& path) override;
    void FillSweepPlot(CSndView* view, int kind) override;
    void PrepareSweepPlot(CSndView* view) override;
    void LoadSweepResults(CSndView* view, const CTHDmeterHistory& other) override;
    CSndView* SelectTargetWindow(CSndView* view, const CString& title) override;
    void OnProductionTestFront(CSndView* view) override;
    void OnProductionTestRun(CSndView* view) override;

    // The progress shown by a view's progress window (made at the first use).
    CSweepProgress& Progress(const CSndView* view);
    // The features installed, for the workers; null when none.
    static CSweepFeatures* Installed();

    // The workers' waits: ms milliseconds, ended early when the stop value turns negative. Tests replace
    // it with one that records the waits.
    static void (*s_pfnWait)(DWORD ms, const std::atomic<double>& stopValue);

private:
    // The common start of the three sweep commands: the generator program is there and no sweep runs
    // (else the abort question); false when the command ends here.
    bool CheckSweepStart(CSndView* view, CSoundIn& engine);
    // The save dialog of the result file; false on Cancel.
    // The save dialog of a production run's log file; false on Cancel.
    static bool AskRunLogFile(CSndView* view, CString& path);
    static bool AskResultFile(CSndView* view, const char* extension, const char* filter, CString& path);
    // Resets, links and shows the view's progress window.
    void ShowProgress(CSndView* view, const CString& caption);
    static void HideProgress(CSndView* view);
    // Frees the store and prepares it for a run of the type and point count, with the harmonics display
    // switched on (and its earlier state kept).
    static void PrepareStore(CSndView* view, CSoundIn& engine, int runType, int points);
    static bool StartWorker(CSndView* view, DWORD (*proc)(LPVOID), std::atomic<HANDLE>& marker, HANDLE& join);
    // Writes one 2-D table file.
    void Write2DTable(CSndView* view, const char* name, int kind);

    std::mutex m_lock;
    std::map<const CSndView*, std::unique_ptr<CSweepProgress>> m_progress;
};

// The workers, each on the view; 0.
DWORD FrequencySweepThreadProc(LPVOID view);
DWORD LevelSweepThreadProc(LPVOID view);
DWORD Sweep2DThreadProc(LPVOID view);
DWORD DataloggerThreadProc(LPVOID view);

// The level step of a level sweep in its unit (0 dB, 1 V, 2 W): 0 for one step or less, where only the
// start level is used.
double LevelSweepStep(int unit, int steps, double startDb, double stopDb, double loadOhms);
// The generator amplitude (V) of step i of a level sweep.
double LevelSweepAmplitude(int unit, int i, double startDb, double step, double loadOhms);
// The frequencies of a frequency sweep of n steps from f0 to f1 (logarithmic when log and f0 > 0,
// otherwise linear); one step or fewer gives f0 alone.
void SweepFrequencies(double f0, double f1, int n, bool log, double* out);
// The whole step count of a 2-D axis as the loops run it: the fraction rounded up, 0 for none.
int Sweep2DCount(double steps);
// A wait time in ms from a setting: negative and non-finite values are 0.
DWORD SweepWaitMs(double ms);
