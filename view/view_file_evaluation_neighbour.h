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
};

CViewFileEvaluationNeighbour* GetViewFileEvaluationNeighbour();
void SetViewFileEvaluationNeighbour(CViewFileEvaluationNeighbour* neighbour);
