// The batch analysis of one wave file (switch WAV): one analysis, its result table and chart, an exit
// code.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "app/batch_analysis.h"
#include "app/snd_app.h"
#include "audio/audio_file_info.h"
#include "audio/wavread.h"
#include "common/file_helpers.h"
#include "common/float_matrix.h"
#include "common/folder_tree.h"
#include "common/number_files.h"
#include "common/path_helpers.h"
#include "file_evaluation/wave_analyzer.h"
#include "file_evaluation/wave_loudness_roughness.h"
#include "file_evaluation/wave_tonality.h"
#include "logging/codes/spl_quantity_codes.h"
#include "logging/spl_statistics.h"
#include "logging/terzanalyzer.h"
#include "noise_reports/audio_file_report.h"
#include "platform/system/message_box.h"
#include "psychoacoustics/roughness.h"
#include "psychoacoustics/stationary_loudness.h"
#include "psychoacoustics/time_varying_loudness_block.h"
#include "psychoacoustics/tonality_result_list.h"

namespace {

// Levels of silent bands and blocks are written as this instead of -inf.
constexpr float kSilentLevelDB = -200.0f;

// The batch run's objects and the files it writes. Every writer records a failure in m_failed, so the
// run ends with a non-zero exit code when a result file is missing.
struct BatchRun {
    BatchRun(const CCmdLineOptions& o, const CString& temp) : options(o), tempFolder(temp) {}
    const CCmdLineOptions& options;
    CString tempFolder;
    CFloatMatrix curve;
    CTimeVaryingLoudnessBlock loudness;
    CAudioFileReport report;
    std::unique_ptr<CWaveAnalyzer> analyser = std::make_unique<CWaveAnalyzer>();
    // Empty until setOutput has run. The table, chart and neighbouring paths are derived from it,
    // so each analysis calls setOutput before it writes.
    CString outputPath;
    bool failed = false;

    // The result file of the analysis, an old one deleted.
    void setOutput(const CString& defaultName) {
        outputPath = BatchOutputPath(tempFolder, defaultName, options.m_outCsv);
        // Done before the analysis starts, so a failing one leaves no earlier table that could
        // pass for its result.
        if (FileExistsLong(outputPath))
            DeleteFileLong(outputPath);
    }
    // A path in the folder of the result file.
    CString besideOutput(const CString& name) const { return JoinPath(GetFolderOfPath(outputPath), name); }

    // The CSV writer reports success as 1. Any other value marks the run as failed without
    // stopping it, so the chart is still attempted.
    void writeCurve() {
        const int n = curve.GetColumns();
        if (WriteFloatXYCSVComma(outputPath, n, curve.GetXArray(), curve.GetRow(0), curve.m_xStep, 2, 1.0) != 1)
            failed = true;
    }
    void timeChart(const CString& chartFile, const CString& title, const CString& yLabel) {
        report.createTimeChart(nullptr, BatchChartPath(outputPath, chartFile), &curve, title, yLabel);
    }
    // A curve of count values y at x = i x step.
    void setCurve(double step, const float* y, int count) { curve.SetFromFloatsStep(step, y, count); }
};

// Row 0 in dB, silence floored.
void ToDB(CFloatMatrix& curve) {
    // 20 x log10 suits amplitude ratios, not powers: 10 becomes 20 dB and 0.001 becomes -60 dB.
    // Zero and negative values skip the logarithm and become -200; 1e-12 would give -240 and is
    // raised to -200. A null row is left alone.
    float* y = curve.GetRow(0);
    for (int i = 0; y && i < curve.GetColumns(); ++i)
        y[i] = y[i] > 0.0f ? std::max(kSilentLevelDB, static_cast<float>(20.0 * std::log10(y[i]))) : kSilentLevelDB;
}

// Takes the analyser as well as the chart builder, since both can be passed as these settings.
// Called with the same axes for both, it keeps report and charts alike.
void ApplyAxes(CAudioFileReport_settings& s, const CBatchAxes& axes) {
    s.m_autoFrequencyRange = axes.m_autoFrequency;
    s.m_frequencyMin = axes.m_freqMin;
    s.m_frequencyMax = axes.m_freqMax;
    s.m_autoLevelRange = axes.m_autoLevel;
    // With automatic levels the target keeps its own limits, whereas the frequency limits are
    // copied in either case.
    if (!axes.m_autoLevel) {
        s.m_levelMin = axes.m_levelMin;
        s.m_levelMax = axes.m_levelMax;
    }
}

int Fail(const char* text) {
    AfxMessageBox(text);
    return CSndApp::kBatchFailed;
}

int RunLoudness(BatchRun& run) {
    const CCmdLineOptions& o = run.options;
    run.setOutput("soneA1.csv");
    const int count = calcLoudnessOfWave(&run.loudness, o.m_waveFile, 0, o.m_waveGain);
    if (count <= 0 || !run.loudness.m_loudness)
        return Fail("No loudness data has been processed");
    if (o.m_soneA1) {
        run.setCurve(run.loudness.GetTimeStep(), run.loudness.m_loudness, count);
        run.writeCurve();
        run.timeChart("LoudnessVsTime.png", "Loudness", "Loudness DIN45631/A1 [sone]");
    }
    if (o.m_specLoudnessAvg) {
        // GetAveragePattern gets bare pointers and no length, so both arrays must have the full
        // pattern size beforehand. z supplies the x axis, mean the y values.
        const int points = CTimeVaryingLoudness::GetPatternSize();
        std::vector<float> z(static_cast<size_t>(points)), mean(static_cast<size_t>(points));
        run.loudness.GetAveragePattern(z.data(), mean.data());
        run.curve.SetFromFloats(z.data(), mean.data(), points);
        run.writeCurve();
        run.report.createTimeChart2(nullptr, BatchChartPath(run.outputPath, "specLoudnessVsTime.png"), &run.curve,
                                    "Spec. Loudness", "Bark", "Spec. Loudnes [ssone]");
    }
    return 0;
}

// Impulsiveness and sharpness: the loudness analyser in that mode.
int RunLoudnessSeries(BatchRun& run, bool impulsiveness) {
    const CCmdLineOptions& o = run.options;
    run.setOutput(impulsiveness ? "impulsiveness.csv" : "sharpness.csv");
    // Both flags are written so that exactly one is set. They must be in place before
    // calcLoudnessOfWave, because they select what it computes.
    run.loudness.m_impulsivenessFlag = impulsiveness ? 1 : 0;
    run.loudness.m_sharpnessFlag = impulsiveness ? 0 : 1;
    const int count = calcLoudnessOfWave(&run.loudness, o.m_waveFile, 0, o.m_waveGain);
    const float* values = impulsiveness ? run.loudness.m_impulsiveness : run.loudness.m_sharpness;
    if (count <= 0 || !values)
        return Fail(impulsiveness ? "No impulsiveness data has been processed" : "No Sharpness data has been processed");
    run.setCurve(run.loudness.GetTimeStep(), values, count);
    run.writeCurve();
    if (impulsiveness)
        run.timeChart("ImpulsivenessVsTime.png", "Impulsiveness", "Impulsiveness");
    else
        run.timeChart("SharpnessVsTime.png", "Sharpness", "Sharpness DIN45692 [acum]");
    return 0;
}

int RunTonality(BatchRun& run) {
    const CCmdLineOptions& o = run.options;
    run.setOutput("tonal.csv");
    const int standard = o.m_tonalISO61400 ? kTonalityIEC61400 : kTonalityDIN45681;
    CTonalityResultList list;
    // Unlike the other calculations, no count is taken from this call. Whether there is a result
    // shows after the conversion, in the number of curve columns.
    calcTonalityOfWave(&list, o.m_waveFile, 0, o.m_waveGain, standard);
    tonalityToCurve(&list, &run.curve);
    if (run.curve.GetColumns() <= 0)
        return Fail("Tessavo:No tonal data has been processed");
    run.writeCurve();
    run.timeChart("TonalVsTime.png", "Tonal", "Tonality [dB]");
    return 0;
}

int RunRoughness(BatchRun& run) {
    const CCmdLineOptions& o = run.options;
    run.setOutput("roughness.csv");
    CRoughness roughness;
    const int count = calcRoughnessOfWave(&roughness, o.m_waveFile, 0, o.m_waveGain);
    if (count <= 0 || !roughness.m_buffer) {
        roughness.FreeBuffer();
        return Fail("Tessavo:No roughness data has been processed");
    }
    // The curve must be filled before FreeBuffer, because m_buffer is its source. Value i lies at
    // i x block duration: with blocks of 0.5 the third value is at 1.0.
    run.setCurve(roughness.GetBlockDuration(), roughness.m_buffer, count);
    roughness.FreeBuffer();
    run.writeCurve();
    run.timeChart("RoughnessVsTime.png", "Roughness", "Roughness [asper]");
    return 0;
}

// The analyser's pass with its level statistics; the first channel's logger, or null (with the message)
// when the file could not be analysed.
CSPL_Statistics* RunLevelAnalyser(BatchRun& run) {
    // Waits for the whole pass, so a caller must make its own settings, such as the integration
    // interval, beforehand.
    CWaveAnalyzer& a = *run.analyser;
    a.m_thirdOctave = 1;
    a.runAndWait();
    // The test for an empty list has to precede the index, and the first entry itself may still be
    // null.
    if (a.m_result.load() != 0 || a.m_levelAnalyzers.empty() || !a.m_levelAnalyzers[0]) {
        CString text;
        text.Format("The wave file '%s' could not be analysed", run.options.m_waveFile.GetString());
        AfxMessageBox(text);
        return nullptr;
    }
    // Points into an object held by run.analyser: the caller must not delete it and may use it
    // only while the run exists.
    return &a.m_levelAnalyzers[0]->logger;
}

int RunLevelHistory(BatchRun& run) {
    // Filled in from the options. The name must be known before setOutput because it forms the
    // file names: X gives SPL_X.csv and SPL_X.png.
    int code = 0, weighting = 0;
    CString name;
    BatchLevelHistory(run.options, &code, &weighting, &name);
    run.setOutput("SPL_" + name + ".csv");
    CSPL_Statistics* logger = RunLevelAnalyser(run);
    if (!logger)
        return CSndApp::kBatchFailed;
    // A negative index means no wideband entry was found, and the weighting number is used
    // instead: 3 is passed on as 3, but -1 with weighting 1 passes 1.
    const int wideband = logger->findWideband(weighting);
    logger->fillCurve(run.curve, code, wideband >= 0 ? wideband : weighting, -1, -1, -1);
    // Converts in place, so table and chart both show dB. A second call would take the logarithm
    // of levels.
    ToDB(run.curve);
    run.writeCurve();
    run.timeChart("SPL_" + name + ".png", "SPL " + name, "SPL " + name + " [dB]");
    return 0;
}

int RunBandSpectrum(BatchRun& run) {
    const CCmdLineOptions& o = run.options;
    run.setOutput("RTA.csv");
    CWaveAnalyzer& a = *run.analyser;
    // The interval is divided by 1000, so 500 becomes 0.5; values below 0.01, zero included, give
    // 0.125. This must precede RunLevelAnalyser, which starts the pass.
    if (o.m_logIntervalGiven) {
        a.m_integrationOn = 1;
        a.m_integrationInterval = o.m_logInterval >= 0.01 ? o.m_logInterval / 1000.0 : 0.125;
    }
    CSPL_Statistics* logger = RunLevelAnalyser(run);
    if (!logger)
        return CSndApp::kBatchFailed;
    logger->fillCurve(run.curve, spl_quantity::kBandLeq, 0, -1, -1, -1);
    ToDB(run.curve);
    run.writeCurve();
    // The two export methods report success as 0, whereas the CSV and float writers report it as
    // 1.
    if (o.m_rtaCsv && logger->exportBandLevelsCsv(run.besideOutput("RTAvsTime.csv")) != 0)
        run.failed = true;
    // Needs both the switch and a path, as the binary table has no default name. Without a path
    // none is written and the run does not fail for it.
    if (o.m_rtaBin && !o.m_outBin.IsEmpty()) {
        if (FileExistsLong(o.m_outBin))
            DeleteFileLong(o.m_outBin);
        if (logger->exportBandLevelsBin(o.m_outBin) != 0)
            run.failed = true;
    }
    if (o.m_soneISO532B) {
        // Relies on ToDB having run: the values passed are levels in dB, with silent bands at
        // -200.
        const float sone = CalcLoudnessFromThirdOctaves(run.curve.GetXArray(), run.curve.GetRow(0),
                                                        run.curve.GetColumns());
        if (DumpFloat(run.besideOutput("sone_ISO532B.csv").GetString(), &sone, 1) != 1)
            run.failed = true;
    }
    run.curve.m_yLabel = "SPL [dB]";
    run.report.createSpectrumChart(nullptr, BatchChartPath(run.outputPath, "RTA.png"), &run.curve, "RTA");
    return 0;
}

} // namespace

// Checks the input, sets up the shared objects, runs one analysis and returns its exit code. A
// missing file, a file that is too short and a failed analysis have their own codes; 0 means
// success or that no wave input was requested.
int CSndApp::RunBatchAnalysis() {
    const CCmdLineOptions& o = m_cmdLine;
    if (!o.m_waveInput)
        return 0;
    CString text;
    if (!FileExistsLong(o.m_waveFile)) {
        text.Format("Wave input file '%s' does not exist", o.m_waveFile.GetString());
        AfxMessageBox(text);
        return kBatchNoFile;
    }
    // The working objects: the result curve, the loudness analyser, the chart builder and the file
    // analyser of this one file, which writes beside it.
    BatchRun run(o, m_folders.GetPath(FOLDER_TEMP));
    CWaveAnalyzer& analyser = *run.analyser;
    analyser.m_filePath = o.m_waveFile;
    analyser.m_fileMode = 0;
    analyser.m_showProgress = 0;
    analyser.setCaption("Dateianalyse");
    analyser.m_outputFolder = GetFolderOfPath(o.m_waveFile);
    // The wave gain is the analyser's level offset.
    analyser.m_levelOffsetOn = 1;
    // The loudness, tonality and roughness calculations get the same gain as an argument instead,
    // so it reaches each analysis one way or the other.
    analyser.m_levelOffset = o.m_waveGain;
    // The axes of the analysis and of its charts.
    const CBatchAxes axes = BatchAxes(o);
    ApplyAxes(analyser, axes);
    ApplyAxes(run.report, axes);
    if (o.m_fftSizeGiven)
        analyser.m_fftSettings.m_nFFTLength = BatchFftSize(o.m_fftSize);
    if (o.m_fftOverlapGiven)
        analyser.m_fftSettings.m_dOverlap = BatchFftOverlap(o.m_fftOverlap);
    // Charts are saved under the paths the run gives them.
    run.report.m_reportFolder.Empty();

    const BatchAnalysisKind kind = ChooseBatchAnalysis(o);
    // The file's duration; an unreadable file has none.
    CAudioFileInfo info;
    double seconds = 0.0;
    // 66150 frames at 44100 give 1.5 s. The rate is tested before it serves as divisor, and a file
    // that fails one of these tests keeps 0 seconds.
    if (ReadAudioFileInfoWithScales(o.m_waveFile, info) > 0 && info.m_sampleRate > 0 && info.m_channels > 0)
        seconds = static_cast<double>(info.m_frames) / info.m_sampleRate;
    // The analyses read wave files; the decoder's MP3 stream is refused rather than evaluated.
    if (info.m_mp3) {
        text.Format("Wave input file '%s' is not a wave file", o.m_waveFile.GetString());
        AfxMessageBox(text);
        return kBatchFailed;
    }
    // Follows the MP3 test, so a short MP3 file is reported as not being a wave file. A duration
    // left at 0 fails here for a kind whose minimum is above 0.
    if (seconds < BatchMinimumDuration(kind)) {
        AfxMessageBox(BatchTooShortMessage(kind));
        return kBatchTooShort;
    }
    int result = 0;
    switch (kind) {
    case BATCH_LOUDNESS:
        result = RunLoudness(run);
        break;
    case BATCH_IMPULSIVENESS:
        result = RunLoudnessSeries(run, true);
        break;
    case BATCH_SHARPNESS:
        result = RunLoudnessSeries(run, false);
        break;
    case BATCH_TONALITY:
        result = RunTonality(run);
        break;
    case BATCH_ROUGHNESS:
        result = RunRoughness(run);
        break;
    case BATCH_LEVEL_HISTORY:
        result = RunLevelHistory(run);
        break;
    case BATCH_BAND_SPECTRUM:
        result = RunBandSpectrum(run);
        break;
    // This kind uses neither setOutput nor the shared curve, so run.failed stays false and
    // m_result alone decides.
    case BATCH_FILE_ANALYSER:
        // The analyser's own analysis and report beside the file.
        analyser.runAndWait();
        if (analyser.m_result.load() != 0) {
            text.Format("The wave file '%s' could not be analysed", o.m_waveFile.GetString());
            AfxMessageBox(text);
            result = kBatchFailed;
        }
        break;
    }
    // A failed write counts only after an analysis that otherwise succeeded; a code set above is
    // kept.
    if (result == 0 && run.failed)
        result = kBatchFailed;
    return result;
}
