#pragma once
// CViewFileEvaluationNeighbour: the view's file-evaluation commands, made by the recorded-file
// evaluation above the view and installed at start-up. Without it the view has no analyser, the
// commands' menu items are disabled and the completion message does nothing.
#include "platform/base/win_types.h"

class CDC;
class CSndView;

// What the view keeps of the file evaluation for its whole life (its audio file analyser). Deleting it
// stops the analyser's thread before the analysis data go.
class CViewFileEvaluationState {
public:
    virtual ~CViewFileEvaluationState() = default;
};

class CViewFileEvaluationNeighbour {
public:
    virtual ~CViewFileEvaluationNeighbour() = default;

    // The view's analyser, made when the view is built.
    virtual CViewFileEvaluationState* CreateWaveAnalyzer() = 0;
    // 33112: one file with the file dialog; 33113: every wave file of a folder with the file dialog;
    // 33297: one file imported as a level measurement, without the dialog.
    virtual void OnAnalyzeWaveFile(CSndView& view, CViewFileEvaluationState& state) = 0;
    virtual void OnAnalyzeWaveFolder(CSndView& view, CViewFileEvaluationState& state) = 0;
    virtual void OnImportWaveFile(CSndView& view, CViewFileEvaluationState& state) = 0;
    // 33114: the settings dialog on the application's record.
    virtual void OnAudioFileReportSettings(CSndView& view) = 0;
    // 0x412: the analysis has finished (wParam: the analyser).
    virtual LRESULT OnWaveAnalyzerDone(CSndView& view, CViewFileEvaluationState& state, WPARAM wParam,
                                       LPARAM lParam) = 0;
    // Layers drawn over the view's curves: the time markers and evaluations of a recorded file, and the
    // cursor of the level over time. Without them nothing is drawn.
    virtual void UpdateRecordedFileMarkers(CSndView& view, CDC* dc, const RECT& plot) {
        (void)view, (void)dc, (void)plot;
    }
    virtual void UpdateLevelTimeCursor(CSndView& view, CDC* dc, const RECT& plot) {
        (void)view, (void)dc, (void)plot;
    }

    // --- the time range of the level-time view: the recorded audio behind its curves, played or
    // rendered into a temporary file and evaluated. Without them the commands are disabled.
    virtual bool HasRangeEvaluation() { return false; }
    // Plays or renders start .. end s of the channel (all channels for code 10) with the gain.
    virtual void RenderRange(CSndView& view, double start, double end, double gain, int code, int channel) {
        (void)view, (void)start, (void)end, (void)gain, (void)code, (void)channel;
    }
    // 33303, 33135, 33127, 33125.
    virtual void OnSetRangeToPeak(CSndView& view) { (void)view; }
    virtual void OnShowTime(CSndView& view) { (void)view; }
    virtual void OnPlayRangeNormalized(CSndView& view) { (void)view; }
    virtual void OnPlayMarker(CSndView& view) { (void)view; }
    // 0x419: the file output has closed (wParam: the output, lParam: the range evaluation code).
    virtual LRESULT OnNotifyAudioOut_close(CSndView& view, CViewFileEvaluationState& state, WPARAM wParam,
                                           LPARAM lParam) {
        (void)view, (void)state, (void)wParam, (void)lParam;
        return 0;
    }
    // 33275, 33329, 33210, 33213: the FFT and spectrogram settings, the chart ranges and the stationary
    // loudness of channel 0's band levels.
    virtual void OnFFTSetup(CSndView& view) { (void)view; }
    virtual void OnSpectrogramSetup(CSndView& view) { (void)view; }
    virtual void OnRangeZoom(CSndView& view) { (void)view; }
    virtual void OnStationaryLoudness(CSndView& view) { (void)view; }
};

CViewFileEvaluationNeighbour* GetViewFileEvaluationNeighbour();
void SetViewFileEvaluationNeighbour(CViewFileEvaluationNeighbour* neighbour);
