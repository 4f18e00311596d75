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

    // --- the level-time view's commands on its channels' statistics: exports of the range, the
    // low-frequency reports and the time markers. Without them the commands are disabled, the marker
    // bars are not drawn and their notifications change nothing.
    virtual bool HasLevelTimeCommands() { return false; }
    // 33279, 33301, 33216.
    virtual void OnExportRangeFloat(CSndView& view) { (void)view; }
    virtual void OnExportRangeSpectraAllChannels(CSndView& view) { (void)view; }
    virtual void OnExportRangeMeasurement(CSndView& view) { (void)view; }
    // 33331, 33334.
    virtual void OnReportDIN45680_2020(CSndView& view) { (void)view; }
    virtual void OnReportDIN45680_1997(CSndView& view) { (void)view; }
    // 33123, 33142, 33122, 33126, 33141, 33143.
    virtual void OnAddExcludeMarker(CSndView& view) { (void)view; }
    virtual void OnAddIncludeMarker(CSndView& view) { (void)view; }
    virtual void OnAddGainMarker(CSndView& view) { (void)view; }
    virtual void OnRenameMarker(CSndView& view) { (void)view; }
    virtual void OnSetMarkerTime(CSndView& view) { (void)view; }
    virtual void OnMarkerOverview(CSndView& view) { (void)view; }
    // 0x413 (a marker bar was dragged), 0x414 (double click), 0x416 (delete asked); wParam: the element.
    virtual LRESULT OnNotifyGDIO_drag_end(CSndView& view, WPARAM wParam) {
        (void)view, (void)wParam;
        return 0;
    }
    virtual LRESULT OnNotifyGDIO_dbl_click(CSndView& view, WPARAM wParam) {
        (void)view, (void)wParam;
        return 0;
    }
    virtual LRESULT OnNotifyGDIO_dbl_click2(CSndView& view, WPARAM wParam) {
        (void)view, (void)wParam;
        return 0;
    }
    // The marker bars of channel 0's markers over the level-time plot.
    virtual void DrawTimeMarkers(CSndView& view) { (void)view; }
    // 33358: the range's level over time; 33356 and 33357 (cumulated 0 and 1): the distribution of those
    // levels. Each shows its curve in the data viewer.
    virtual void OnRangeLevelCurve(CSndView& view) { (void)view; }
    virtual void ShowRangeHistogram(CSndView& view, int cumulated) { (void)view, (void)cumulated; }
    // 33281, 33277, 33278: noise against the speed of a tacho channel, the frequency track of a wave
    // file and the sweep detector's settings.
    virtual void OnLoudnessVersusRPM(CSndView& view) { (void)view; }
    virtual void OnSweepOfWaveFile(CSndView& view) { (void)view; }
    virtual void OnSweepDetectorConfig(CSndView& view) { (void)view; }
};

CViewFileEvaluationNeighbour* GetViewFileEvaluationNeighbour();
void SetViewFileEvaluationNeighbour(CViewFileEvaluationNeighbour* neighbour);
