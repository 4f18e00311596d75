#pragma once
// The rules of a batch analysis that need no analyser: the checked FFT size and overlap, the axis
// limits, the analysis chosen by the switches, the level history's code and the output file names.
#include "common/cmd_line_options.h"
#include "platform/base/cstring.h"

enum BatchAnalysisKind {
    BATCH_LOUDNESS,
    BATCH_IMPULSIVENESS,
    BATCH_SHARPNESS,
    BATCH_TONALITY,
    BATCH_LEVEL_HISTORY,
    BATCH_BAND_SPECTRUM,
    BATCH_FILE_ANALYSER,
    BATCH_ROUGHNESS,
};

struct CBatchAxes {
    int m_autoFrequency = 1;
    int m_autoLevel = 1;
    double m_freqMin = 20.0;
    double m_freqMax = 20000.0;
    double m_levelMin = 0.0;
    double m_levelMax = 0.0;
};

// 1024 unless the value is a power of two of at least 2 (a value above 2e7, below 2 or not a number
// is refused before it is taken as an integer).
int BatchFftSize(double value);
// 0 for a value below 0, at least 0.99 or not a number.
double BatchFftOverlap(double value);
// The given limits, swapped when reversed; equal limits get maximum = minimum + 1.
CBatchAxes BatchAxes(const CCmdLineOptions& options);
BatchAnalysisKind ChooseBatchAnalysis(const CCmdLineOptions& options);
// Level history: code 8193 fast or 8194 slow, weighting 0 Z, 1 A, 2 C and the name ("CS"); the last of
// AF, CF, AS, CS, ZS that is given wins. FALSE when none is given.
BOOL BatchLevelHistory(const CCmdLineOptions& options, int* code, int* weighting, CString* name);
// The result file: <temp folder>/<file name>, or the whole OUT_CSV path when it is given.
CString BatchOutputPath(const CString& tempFolder, const CString& fileName, const CString& outCsv);
// The chart's picture: the output path with the chart's file name appended.
CString BatchChartPath(const CString& outputPath, const CString& chartFile);
// The result file name of the analysis ("soneA1.csv", "SPL_CS.csv" ...).
CString BatchResultFileName(const CCmdLineOptions& options, BatchAnalysisKind kind);

// The shortest file the analysis takes, in seconds (0: any), and the message for a shorter one.
double BatchMinimumDuration(BatchAnalysisKind kind);
CString BatchTooShortMessage(BatchAnalysisKind kind);
