/*
 * Runs one file through a local analyser from open to close and takes the summary in between,
 * because the logged values belong to the analyser.
 */
#include "file_evaluation/evaluate_wave_file_levels.h"

#include "file_evaluation/audio_file_level_analyzer.h"
#include "logging/spl_statistics.h"
#include "noise_reports/records/level_summary.h"

int EvaluateWaveFileLevels(const CString& path, CLevelSummary* summary) {
    // Cleared before opening, so a failure cannot leave an earlier file's levels.
    if (summary)
        summary->reset();
    CAudioFileLevelAnalyzer analyser;
    analyser.m_filePath = path;
    if (analyser.open() < 0 || analyser.m_levelAnalyzers.empty()) {
        analyser.close();
        return 0;
    }
    analyser.process(nullptr, nullptr);
    // The whole logged range of the first channel.
    if (summary)
        analyser.m_levelAnalyzers[0]->logger.evaluateRangeToSummary(-1, -1, *summary);
    analyser.close();
    return 0;
}
