/*
 * Turns command line options into the decisions of a batch run, using plain functions without
 * shared state. ChooseBatchAnalysis picks one analysis, and its result then selects the file name,
 * the minimum duration and the too-short message. The FFT and axis helpers replace or reorder
 * unusable numbers instead of reporting an error. A new analysis kind has to be added to the
 * chooser and to each switch that should not give it the default answer.
 */
#include "app/batch_analysis.h"

#include <cmath>
#include <utility>

int BatchFftSize(double value) {
    // The range test comes before the cast because converting NaN or an oversized double to int is
    // undefined.
    if (!std::isfinite(value) || value > 2e7 || value < 2.0)
        return 1024;
    const int n = static_cast<int>(value);
    // A power of two has a single bit set, so n & (n - 1) is 0: 4096 passes, while 3000 falls back
    // to 1024. The fraction is already cut off, so 4096.7 also gives 4096.
    return (n & (n - 1)) == 0 ? n : 1024;
}

double BatchFftOverlap(double value) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    if (!(value >= 0.0) || value >= 0.99)
        return 0.0;
    return value;
}

CBatchAxes BatchAxes(const CCmdLineOptions& o) {
    CBatchAxes a;
    // One given limit is enough to switch off automatic scaling for that axis; the other limit
    // keeps its default.
    if (o.m_levelMinGiven) {
        a.m_levelMin = o.m_levelMin;
        a.m_autoLevel = 0;
    }
    if (o.m_levelMaxGiven) {
        a.m_levelMax = o.m_levelMax;
        a.m_autoLevel = 0;
    }
    if (o.m_freqMinGiven) {
        a.m_freqMin = o.m_freqMin;
        a.m_autoFrequency = 0;
    }
    if (o.m_freqMaxGiven) {
        a.m_freqMax = o.m_freqMax;
        a.m_autoFrequency = 0;
    }
    auto order = [](double& lo, double& hi) {
        if (lo > hi)
            std::swap(lo, hi);
        else if (lo == hi)
            hi = lo + 1.0;
    };
    // Ordering runs on defaults as well. A given minimum level of 30 against the default maximum
    // of 0 becomes 0 to 30, and the untouched level pair 0 and 0 becomes 0 to 1.
    order(a.m_freqMin, a.m_freqMax);
    order(a.m_levelMin, a.m_levelMax);
    return a;
}

// The order of the tests is the priority when several switches are given: loudness comes first,
// and roughness beats the level history and band spectrum but yields to the kinds above it. With
// no matching switch the file analyser is used.
BatchAnalysisKind ChooseBatchAnalysis(const CCmdLineOptions& o) {
    if (o.m_soneA1 || o.m_specLoudnessAvg)
        return BATCH_LOUDNESS;
    if (o.m_impulsiveness)
        return BATCH_IMPULSIVENESS;
    if (o.m_sharpness)
        return BATCH_SHARPNESS;
    if (o.m_tonalDIN45681 || o.m_tonalISO61400)
        return BATCH_TONALITY;
    if (!o.m_roughness) {
        if (o.m_splAF || o.m_splCF || o.m_splAS || o.m_splCS || o.m_splZS)
            return BATCH_LEVEL_HISTORY;
        if (o.m_rtaBin || o.m_rtaCsv || o.m_soneISO532B)
            return BATCH_BAND_SPECTRUM;
        return BATCH_FILE_ANALYSER;
    }
    return BATCH_ROUGHNESS;
}

BOOL BatchLevelHistory(const CCmdLineOptions& o, int* code, int* weighting, CString* name) {
    struct Level {
        int given;
        int code;
        int weighting;
        const char* name;
    } levels[] = {{o.m_splAF, 8193, 1, "AF"}, {o.m_splCF, 8193, 2, "CF"}, {o.m_splAS, 8194, 1, "AS"},
                  {o.m_splCS, 8194, 2, "CS"}, {o.m_splZS, 8194, 0, "ZS"}};
    BOOL found = FALSE;
    // The loop does not stop at a match, so later entries overwrite earlier ones: AF with CS ends
    // as 8194, 2 and "CS". With no match the outputs are left untouched.
    for (const Level& l : levels)
        if (l.given) {
            *code = l.code;
            *weighting = l.weighting;
            *name = l.name;
            found = TRUE;
        }
    return found;
}

CString BatchOutputPath(const CString& tempFolder, const CString& fileName, const CString& outCsv) {
    // A given outCsv is used whole, and the folder and file name are then ignored.
    return outCsv.IsEmpty() ? tempFolder + "/" + fileName : outCsv;
}

CString BatchChartPath(const CString& outputPath, const CString& chartFile) {
    return outputPath + chartFile;
}

CString BatchResultFileName(const CCmdLineOptions& o, BatchAnalysisKind kind) {
    switch (kind) {
    case BATCH_LOUDNESS:
        return "soneA1.csv";
    case BATCH_IMPULSIVENESS:
        return "impulsiveness.csv";
    case BATCH_SHARPNESS:
        return "sharpness.csv";
    case BATCH_TONALITY:
        return "tonal.csv";
    case BATCH_ROUGHNESS:
        return "roughness.csv";
    case BATCH_BAND_SPECTRUM:
        return "RTA.csv";
    case BATCH_LEVEL_HISTORY: {
        int code = 0, weighting = 0;
        CString name;
        // Asks the same table that supplies the code and weighting, so the file name agrees with
        // the level computed.
        BatchLevelHistory(o, &code, &weighting, &name);
        return "SPL_" + name + ".csv";
    }
    default:
        return CString();
    }
}

// The message texts repeat these limits as words (0.1 as 100ms), so change both together.
double BatchMinimumDuration(BatchAnalysisKind kind) {
    switch (kind) {
    case BATCH_IMPULSIVENESS:
        return 1.2;
    case BATCH_LOUDNESS:
    case BATCH_SHARPNESS:
    case BATCH_TONALITY:
    case BATCH_ROUGHNESS:
        return 0.1;
    default:
        return 0.0;
    }
}

CString BatchTooShortMessage(BatchAnalysisKind kind) {
    switch (kind) {
    case BATCH_LOUDNESS:
        return "Tessavo: Loudness input data too short. Must be >100ms";
    case BATCH_IMPULSIVENESS:
        return "Tessavo: Impulsiveness input data too short. Must be >1.2s";
    case BATCH_SHARPNESS:
        return "Tessavo: Sharpness input data too short. Must be >100ms";
    case BATCH_TONALITY:
        return "Tessavo: Tonal input data too short. Must be >100ms";
    case BATCH_ROUGHNESS:
        return "Tessavo: Roughness input data too short. Must be >100ms";
    default:
        return CString();
    }
}
