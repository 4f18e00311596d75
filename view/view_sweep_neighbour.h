#pragma once
// CViewSweepNeighbour: the view's frequency, level and two-dimensional sweeps, its data logger, their
// result files, the measurement archive and the sweep plots. Installed by the sweep features at
// start-up; without it the commands are disabled, a sweep start ends at once (a remote caller waiting on
// the view's sweep flag goes on) and nothing is written or plotted.
#include <cstdio>

#include "platform/base/cstring.h"

class CSndView;
class CTHDmeterHistory;

class CViewSweepNeighbour {
public:
    virtual ~CViewSweepNeighbour() = default;
    // The commands of the sweep menu and the results commands.
    virtual void OnFrequencySweep(CSndView* view) = 0;
    virtual void OnLevelSweep(CSndView* view) = 0;
    virtual void OnSweep2D(CSndView* view) = 0;
    virtual void OnDatalogger(CSndView* view) = 0;
    virtual void OnPlotSweepResults(CSndView* view) = 0;
    virtual void OnPlotHarmonics(CSndView* view) = 0;
    virtual void OnCopySweepResults(CSndView* view) = 0;
    virtual void OnSaveSweepResults(CSndView* view) = 0;
    virtual void OnLoadSweepResults(CSndView* view) = 0;
    // The runs started with the engine's settings.
    virtual void StartFrequencySweep(CSndView* view) = 0;
    virtual void StartLevelSweep(CSndView* view) = 0;
    // The completions the workers post.
    virtual void OnFrequencySweepDone(CSndView* view) = 0;
    virtual void OnLevelSweepDone(CSndView* view) = 0;
    virtual void OnSweep2DDone(CSndView* view) = 0;
    virtual void OnDataloggerDone(CSndView* view) = 0;
    // Result files, archive and plot.
    virtual void SaveSweepResults(CSndView* view, int type) = 0;
    virtual void WriteSweepTable(CSndView* view, FILE* file) = 0;
    virtual int SaveMeasurementArchive(CSndView* view, const CString& path) = 0;
    virtual int LoadMeasurementArchive(CSndView* view, const CString& path) = 0;
    virtual void FillSweepPlot(CSndView* view, int kind) = 0;
    virtual void PrepareSweepPlot(CSndView* view) = 0;
    virtual void LoadSweepResults(CSndView* view, const CTHDmeterHistory& other) = 0;
    virtual CSndView* SelectTargetWindow(CSndView* view, const CString& title) = 0;
    // The production test's front screen (33047) and one test run (33048).
    virtual void OnProductionTestFront(CSndView* view) = 0;
    virtual void OnProductionTestRun(CSndView* view) = 0;
};

CViewSweepNeighbour* GetViewSweepNeighbour();
void SetViewSweepNeighbour(CViewSweepNeighbour* sweeps);
