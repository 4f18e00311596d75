#pragma once
// CViewWindowsNeighbour: the owned windows of a measurement view that other subsystems make (the
// Measurements windows, the room-acoustics, piano, STIPA, splash, signal-statistics windows ...) and
// the long-term logger and report worker that the view's destroy handler must stop. Installed at
// start-up; without it every window stays null and no logger or worker exists.
#include <atomic>

#include "platform/base/cstring.h"

class CEngineChannelAnalyser;
class CGeneratorMatrix;
class CSndView;
class CWnd;

enum ViewOwnedWindow {
    VIEW_WND_MEASUREMENTS1,
    VIEW_WND_MEASUREMENTS2,
    VIEW_WND_WOW_FLUTTER,
    VIEW_WND_STIPA,
    VIEW_WND_WAVEFILE,
    VIEW_WND_SPLASH,
    VIEW_WND_ROOM,
    VIEW_WND_SIGNAL_STATISTICS,
    VIEW_WND_PIANO,
    VIEW_WND_PROGRESS,
    VIEW_WND_PITCH_PARAM,
    VIEW_WND_CANCEL,
    VIEW_WND_COUNTDOWN,
    VIEW_WND_PERFORMANCE,
    VIEW_WND_SERVER_STRESS,
    VIEW_WND_COUNT
};

class CViewWindowsNeighbour {
public:
    virtual ~CViewWindowsNeighbour() = default;

    // A new modeless window of the kind for the view (the view owns it from now on), or null. By default
    // the windows the view's own layers build (CreateStandardOwnedWindow); the others stay null.
    virtual CWnd* CreateOwnedWindow(ViewOwnedWindow kind, CSndView* view);
    // The first channel's long-term analyser and its logger.
    virtual bool IsFirstAnalyserRunning() { return false; }
    virtual void StopFirstAnalyser() {}
    virtual bool LoggerHasUnsavedData() { return false; }
    virtual void ClearLoggerUnsavedData() {}
    // The report worker's state word (0 run, -1 stop requested, 2 ended), null when there is none, and
    // the wait for the worker's end.
    virtual std::atomic<int>* ReportWorkerState() { return nullptr; }
    virtual void JoinReportWorker() {}
    // The piano window's octave shift and its first and last note.
    virtual void SetPianoDisplay(CWnd* piano, int octaveShift, int firstNote, int lastNote) {
        (void)piano, (void)octaveShift, (void)firstNote, (void)lastNote;
    }
    // The piano window marks the key nearest to the frequency (Hz).
    virtual void ShowPianoFrequency(CWnd* piano, double frequency) { (void)piano, (void)frequency; }
    // The large red message window.
    virtual void ShowBigMessageRed(const CString& text) { (void)text; }
    // The large green message window.
    virtual void ShowBigMessageGreen(const CString& text) { (void)text; }
    // The built-in generator matrix: brings the coupled generators' frequencies in line, and the run
    // state of the generator (2: running); 0 without a generator.
    virtual void SyncCoupledFrequencies() {}
    virtual int GetGeneratorRunState() { return 0; }
    // The program's generator matrix (null without the generator) and the refresh of the generator
    // window's controls after its outputs changed.
    virtual CGeneratorMatrix* GetGeneratorMatrix() { return nullptr; }
    virtual void RefreshGeneratorWindow() {}
    // --- the noise-monitoring station: the server settings dialog (command 33128; nothing without the
    // station) and the statistics reset of the signal-statistics window (command 33045).
    virtual void OpenStationServerSettings(CSndView* view) { (void)view; }
    virtual void ResetSignalStatistics(CWnd* window) { (void)window; }
    // The view's hand-over to its signal-statistics window at each refresh: the analyser of one channel
    // (null: the channel has none) and the channel the window shows.
    virtual void SetSignalStatisticsAnalyser(CWnd* window, int channel, CEngineChannelAnalyser* analyser) {
        (void)window, (void)channel, (void)analyser;
    }
    virtual void SetSignalStatisticsChannel(CWnd* window, int channel) { (void)window, (void)channel; }
    // The intermodulation settings dialog; false when it is not there.
    virtual bool HasIntermodulationDialog() { return false; }
    virtual bool RunIntermodulationDialog(double* f1, double* f2, int* negative, int* options) {
        (void)f1, (void)f2, (void)negative, (void)options;
        return false;
    }
};

// The windows of the view whose classes lie below it (splash, the two Measurements windows, progress,
// cancel, countdown, pitch deviation, room acoustics, STIPA, wow and flutter, Wavefile, Performance Monitor),
// created hidden; null for the other kinds or when the window cannot be created.
CWnd* CreateStandardOwnedWindow(ViewOwnedWindow kind, CSndView* view);

CViewWindowsNeighbour* GetViewWindowsNeighbour();
void SetViewWindowsNeighbour(CViewWindowsNeighbour* windows);
