#pragma once
// CViewFileEvaluation: the measurement view's file-analysis commands. Each analysis asks for a file,
// shows the file dialog (not for the import), then starts the view's CWaveAnalyzer on its thread; the
// completion message shows where the results are and opens the report.
#include "dsp/analysis_block_settings.h"
#include "dsp/sweep_detector_settings.h"
#include "file_evaluation/wave_analyzer.h"
#include "settings/axis_range_presets.h"
#include "view/view_file_evaluation_neighbour.h"

// The view's analyser, kept for the view's whole life.
class CViewWaveAnalyzer : public CViewFileEvaluationState {
public:
    CWaveAnalyzer m_analyzer;
};

class CViewFileEvaluation : public CViewFileEvaluationNeighbour {
public:
    static constexpr int kAnalyzeFile = 33112;
    static constexpr int kAnalyzeFolder = 33113;
    static constexpr int kImportFile = 33297;

    CViewFileEvaluationState* CreateWaveAnalyzer() override;
    void OnAnalyzeWaveFile(CSndView& view, CViewFileEvaluationState& state) override;
    void OnAnalyzeWaveFolder(CSndView& view, CViewFileEvaluationState& state) override;
    void OnImportWaveFile(CSndView& view, CViewFileEvaluationState& state) override;
    void OnAudioFileReportSettings(CSndView& view) override;
    LRESULT OnWaveAnalyzerDone(CSndView& view, CViewFileEvaluationState& state, WPARAM wParam,
                               LPARAM lParam) override;

    // The time range of the level-time view (range_*.cpp).
    bool HasRangeEvaluation() override { return true; }
    void RenderRange(CSndView& view, double start, double end, double gain, int code, int channel) override;
    void OnSetRangeToPeak(CSndView& view) override;
    void OnShowTime(CSndView& view) override;
    void OnPlayRangeNormalized(CSndView& view) override;
    void OnPlayMarker(CSndView& view) override;
    LRESULT OnNotifyAudioOut_close(CSndView& view, CViewFileEvaluationState& state, WPARAM wParam,
                                   LPARAM lParam) override;
    void OnFFTSetup(CSndView& view) override;
    void OnSpectrogramSetup(CSndView& view) override;
    void OnRangeZoom(CSndView& view) override;
    void OnStationaryLoudness(CSndView& view) override;

    // Exports of the range, the low-frequency reports and the time markers (range_export_commands.cpp,
    // range_marker_commands.cpp).
    bool HasLevelTimeCommands() override { return true; }
    void OnExportRangeFloat(CSndView& view) override;
    void OnExportRangeSpectraAllChannels(CSndView& view) override;
    void OnExportRangeMeasurement(CSndView& view) override;
    void OnReportDIN45680_2020(CSndView& view) override;
    void OnReportDIN45680_1997(CSndView& view) override;
    void OnAddExcludeMarker(CSndView& view) override;
    void OnAddIncludeMarker(CSndView& view) override;
    void OnAddGainMarker(CSndView& view) override;
    void OnRenameMarker(CSndView& view) override;
    void OnSetMarkerTime(CSndView& view) override;
    void OnMarkerOverview(CSndView& view) override;
    LRESULT OnNotifyGDIO_drag_end(CSndView& view, WPARAM wParam) override;
    LRESULT OnNotifyGDIO_dbl_click(CSndView& view, WPARAM wParam) override;
    LRESULT OnNotifyGDIO_dbl_click2(CSndView& view, WPARAM wParam) override;
    void UpdateRecordedFileMarkers(CSndView& view, CDC* dc, const RECT& plot) override;
    void DrawTimeMarkers(CSndView& view) override;
    // The range's levels and their distribution in the data viewer (range_level_commands.cpp).
    void OnRangeLevelCurve(CSndView& view) override;
    void ShowRangeHistogram(CSndView& view, int cumulated) override;
    // A new marker of the type over the measure rectangle.
    static void AddMarkerFromRange(CSndView& view, int type);
    // Analysis versus speed (range_speed_analysis.cpp) with the sweep detector's settings of the program's
    // run.
    void OnLoudnessVersusRPM(CSndView& view) override;
    void OnSweepOfWaveFile(CSndView& view) override;
    void OnSweepDetectorConfig(CSndView& view) override;
    CSweepDetector_settings m_sweepSettings;

    // The application's FFT settings and axis-range presets, which the range commands edit beside the
    // engine's copy (null: only the engine's settings and the built-in chart ranges).
    CAnalysisBlock_settings* m_pAppFFTSettings = nullptr;
    CAxisRangePresets* m_pAppAxisPresets = nullptr;

    // Starts an analysis for command 33112, 33113 or 33297.
    static void StartAnalysis(CSndView& view, CWaveAnalyzer& analyzer, int command);
};
