#pragma once
// CViewFileEvaluation: the measurement view's file-analysis commands. Each analysis asks for a file,
// shows the file dialog (not for the import), then starts the view's CWaveAnalyzer on its thread; the
// completion message shows where the results are and opens the report.
#include "file_evaluation/wave_analyzer.h"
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

    // Starts an analysis for command 33112, 33113 or 33297.
    static void StartAnalysis(CSndView& view, CWaveAnalyzer& analyzer, int command);
};
