#pragma once
// The evaluations of a time range of the level-time view. The view's range (start, end, channel) is
// rendered from the channel analyser's recorder files into "rectangle.wav" in the temporary-data folder
// by the engine's file output, which posts 0x419 when it closes; the view then evaluates that file here
// according to the range evaluation code. Playback takes the same road through the wave output.
#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"

class CAnalysisBlock_settings;
class CAxisRangePresets;
class CSndView;
class CSoundIn;
class CSPL_Statistics;
class CTerzanalyzer;
class CViewFileEvaluationState;

// Range evaluation codes.
enum {
    kRangePlay = 0,
    kRangeExportWave = 1,
    kRangeFFTChart = 2,
    kRangeSpectrogram = 3,
    kRangeFFTExport = 4,
    kRangeTonalityDINMean = 5,
    kRangeTonalityDINTime = 6,
    kRangeTonalityIECMean = 7,
    kRangeTonalityIECTime = 8,
    kRangeLevelExport = 10,
    kRangeLoudness = 11,
    kRangeRoughness = 12,
    kRangeImpulsiveness = 15,
    kRangeFFTViewer = 100,
};

// The channel's analyser of the engine and its statistics (null when the channel has none).
CTerzanalyzer* RangeAnalyser(CSoundIn* engine, int channel);
CSPL_Statistics* RangeStatistics(CSoundIn* engine, int channel);

// The recorder files that hold start .. end s of the statistics' recording: the type-4 marker that
// covers the start, then each time the one covering the previous marker's end + 0.05 s while that time
// lies before the end. Every step must move the time forward (a marker that does not, or one with a
// duration that is negative or not a number, ends the collection). The first marker's start in s goes
// to firstStart. 0 without a covering marker, else the number of files.
int CollectRangeFiles(const CSPL_Statistics& statistics, double start, double end, CStringArray& files,
                      double* firstStart);

// Block size of the file output: 1024, doubled above 90000, 180000 and 360000 Hz.
int RangeBlockSize(int sampleRate);

// The rendered file of a range with what its evaluations share.
struct CRangeFile {
    CString path;
    int64_t frames = 0;
    int channels = 0;
    int sampleRate = 0;
    double calibration = 1.0; // multiplier of every sample
    // Chart ranges: frequency (with its logarithmic flag) and level (automatic scaling without a preset).
    double fmin = 20.0, fmax = 20000.0;
    int logFrequency = 0;
    double lmin = 0.0, lmax = 140.0;
    int autoLevel = 1;
};

// The chart ranges of the range evaluations from the application's presets (slots 3 and 4, the
// recorded-file charts), or 20 .. 20000 Hz and 0 .. 140 dB with automatic level scaling.
void ApplyRangeChartPresets(const CAxisRangePresets* presets, CRangeFile& file);

// Passes the rendered file through the engine's file-analysis filter bank. The filtered copy replaces
// it only once written whole; otherwise the rendered file stays as it is. The path to evaluate.
CString FilterRenderedFile(CSoundIn& engine, const CString& path);

// The spectrum block schedule: overlap samples = floor(size x overlap) within 0 .. size - 1, blocks =
// frames / (size - overlap samples).
struct CRangeSpectrumBlocks {
    int overlapSamples = 0;
    int64_t blocks = 0;
};
CRangeSpectrumBlocks RangeSpectrumBlocks(int fftSize, double overlap, int64_t frames);

// The spectrum evaluations (codes 2, 4, 5, 6, 7, 8, 100) and the spectrogram job (code 3) of the rendered
// file; other codes do nothing.
void EvaluateRangeSpectrum(CSndView& view, CViewFileEvaluationState& state, const CRangeFile& file, int code,
                           const CAnalysisBlock_settings& fft);
// Loudness (11), roughness (12) and impulsiveness (15) of the rendered file; other codes do nothing.
void EvaluateRangeFile(CSndView& view, const CRangeFile& file, int code);
