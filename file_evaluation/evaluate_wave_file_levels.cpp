#include "file_evaluation/evaluate_wave_file_levels.h"

#include "file_evaluation/audio_file_level_analyzer.h"
#include "noise_reports/records/level_summary.h"

int EvaluateWaveFileLevels(const CString& path, CLevelSummary* summary) {
    if (summary)
        summary->reset();
    CAudioFileLevelAnalyzer analyser;
    analyser.m_filePath = path;
    if (analyser.open() < 0 || analyser.m_levelAnalyzers.empty()) {
        analyser.close();
        return 0;
    }
    analyser.process(nullptr, nullptr);
    // The evaluation of a logged range into a summary belongs to the logger's reading code; until the
    // logger offers it the summary stays unset, which the caller sees as "no levels".
    analyser.close();
    return 0;
}
