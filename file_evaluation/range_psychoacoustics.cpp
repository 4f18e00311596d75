// Loudness, roughness and impulsiveness of a rendered range, and the stationary loudness of channel 0's
// band levels.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "audio/wave_loaders.h"
#include "audio/wavread.h"
#include "common/float_matrix.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "dsp/float_array_stats.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "file_evaluation/calibration_note.h"
#include "file_evaluation/loudness_report.h"
#include "file_evaluation/model_rate.h"
#include "file_evaluation/range_evaluation.h"
#include "file_evaluation/range_progress.h"
#include "file_evaluation/view_file_evaluation.h"
#include "file_evaluation/wave_loudness_roughness.h"
#include "logging/spl_meter.h"
#include "logging/spl_statistics.h"
#include "logging/terzanalyzer.h"
#include "noise_reports/audio_file_report.h"
#include "platform/system/message_box.h"
#include "psychoacoustics/roughness.h"
#include "psychoacoustics/stationary_loudness.h"
#include "psychoacoustics/time_varying_loudness_block.h"
#include "view/snd_view.h"

namespace {

// 20 micropascals, the sound pressure of 0 dB. The loudness signal is scaled with it into pascals,
// while the roughness signal gets the calibration factor alone.
constexpr double kReferencePressure = 2e-5;
constexpr double kPressureCorrection = 0.965;
constexpr int kEquivalentLevel = 5;

// Whole blocks of channel 0, each multiplied by the scale, one after the other; the progress window
// follows the block read.
std::vector<float> ReadBlocks(const CString& path, int64_t blocks, double scale, CRangeProgress& progress) {
    // Starts as silence, so samples the reader does not deliver stay 0. The whole range is held in
    // memory at once.
    std::vector<float> signal(static_cast<size_t>(blocks) * kWaveAnalysisBlock, 0.0f);
    Cwavread reader;
    reader.m_loop = 0;
    reader.open(path);
    for (int64_t b = 0; b < blocks; ++b) {
        progress.SetPos(b);
        // Points into the signal itself: each block is read and scaled in place.
        float* block = signal.data() + b * kWaveAnalysisBlock;
        reader.readChannel(block, kWaveAnalysisBlock, 0);
        ScaleFloatArray(block, kWaveAnalysisBlock, scale);
    }
    reader.close();
    return signal;
}

// A file without a sample rate counts as 0 s long and so passes the length limits below.
double Duration(const CRangeFile& file) {
    return file.sampleRate > 0 ? static_cast<double>(file.frames) / file.sampleRate : 0.0;
}

// Serves loudness and impulsiveness, which differ only in a flag of the model. The steps are the
// limit, the calibration note, the signal, the model, the report page and finally opening that
// page.
void EvaluateLoudness(CSndView& view, const CRangeFile& file, int code) {
    // 1.-2.
    CTimeVaryingLoudnessBlock loudness;
    loudness.m_impulsivenessFlag = code == kRangeImpulsiveness ? 1 : 0;
    // Checked before anything is read, as the signal's memory grows with the duration.
    if (Duration(file) > kMaxTimeVaryingLoudnessSeconds) {
        AfxMessageBox("For timevariant loudness we can analyse max 10 minutes");
        return;
    }
    // 3.-4. The block count and the limit are the file's own; the models get 48 kHz samples.
    const int64_t blocks = file.frames / kWaveAnalysisBlock;
    const double factor = LoadWavMonoLevel(file.path);
    // The factor from samples to pascals; a calibration of 1 gives 2e-5 * 0.965 = 1.93e-5.
    const double pressure = file.calibration * kReferencePressure * kPressureCorrection;
    CString note;
    note.Format("Wave RMS: %.3f %f dBFS scale_lin: %f %f db Calfactor:%f \n", factor,
                20.0 * std::log10(factor), pressure, 20.0 * std::log10(pressure), kReferencePressure);
    WriteCalibrationNoteLine(note);
    // 5.-6.
    CRangeProgress progress(view, nullptr, blocks);
    std::vector<float> signal = ReadBlocks(file.path, blocks, pressure, progress);
    if (NeedsModelRateConversion(file.sampleRate))
        signal = ConvertToModelRate(signal, file.sampleRate);
    // The length comes from the signal and not from the block count, because the conversion
    // changes the number of samples.
    loudness.ProcessBlock(signal.data(), static_cast<int>(signal.size()));
    // 7.-8.
    const CString folder = GetTempFolder();
    const CString page = "LoudnessDIN45631A1.htm";
    // The report and the level charts share one folder and page name, and both are written before
    // the page is opened.
    writeLoudnessReport(folder, page, file.fmin, file.fmax, &loudness);
    if (CSPL_Statistics* statistics = RangeStatistics(GetSoundIn(), view.GetRangeChannel()))
        writeSPLvsTimeCharts(folder, page, statistics, view.GetRangeStart(), view.GetRangeEnd());
    // Hidden before the page opens; the destructor would do it only afterwards.
    progress.Hide();
    ShellOpen(JoinPath(folder, page));
}

// Gets one roughness value per block from the model, collects them in the model's own buffer and
// shows them as a picture over time.
void EvaluateRoughness(CSndView& view, const CRangeFile& file) {
    // 1.
    std::unique_ptr<CRoughness> model = std::make_unique<CRoughness>();
    if (Duration(file) > kMaxTimeVaryingLoudnessSeconds) {
        AfxMessageBox("For timevariant roughness we can analyse max 10 minutes");
        return;
    }
    // 2. The model's blocks are cut from the whole-block signal at 48 kHz.
    int64_t blocks = file.frames / kWaveAnalysisBlock;
    CRangeProgress progress(view, nullptr, blocks);
    std::vector<float> signal = ReadBlocks(file.path, blocks, file.calibration, progress);
    if (NeedsModelRateConversion(file.sampleRate)) {
        signal = ConvertToModelRate(signal, file.sampleRate);
        // The conversion changes the length, so the blocks are counted anew before the buffer is
        // reserved: 100 blocks at 44.1 kHz make about 108 whole ones at 48 kHz. A remainder
        // shorter than a block is dropped.
        blocks = static_cast<int64_t>(signal.size()) / kWaveAnalysisBlock;
    }
    model->ReserveBuffer(static_cast<int>(blocks));
    // 3.
    const double rms = LoadWavMonoLevel(file.path);
    CString note;
    note.Format("Wave RMS: %.3f %f dBFS scale_lin: %f %f db\n", rms, 20.0 * std::log10(rms), file.calibration,
                20.0 * std::log10(file.calibration));
    WriteCalibrationNoteLine(note);
    // 4.-5.
    std::vector<float> block(kWaveAnalysisBlock);
    model->m_count = 0;
    // Without a buffer the loop ends at once and the count stays 0.
    for (int64_t i = 0; i < blocks && model->m_buffer; ++i) {
        std::copy(signal.begin() + i * kWaveAnalysisBlock, signal.begin() + (i + 1) * kWaveAnalysisBlock,
                  block.begin());
        float value = 0.0f;
        model->Process(kWaveAnalysisBlock, block.data(), &value, 0);
        model->m_buffer[i] = value;
        // Counts the values really written; the curve below takes exactly that many.
        ++model->m_count;
    }
    progress.Hide();
    // 6. Only the picture: no page of roughness results exists to open.
    CFloatMatrix curve;
    // One point per block, spaced by the model's block duration.
    curve.SetFromFloatsStep(model->GetBlockDuration(), model->m_buffer, model->m_count);
    CAudioFileReport chart;
    chart.m_reportFolder = GetTempFolder();
    // The axis is fixed at 0 to 100 and not fitted to the values.
    chart.m_autoLevelRange = 0;
    chart.m_levelMin = 0.0;
    chart.m_levelMax = 100.0;
    chart.createTimeChart(nullptr, CString("Roughness.png"), &curve, CString("Roughness"),
                          CString("Roughness [asper]"));
    ShellOpenFile(JoinPath(chart.m_reportFolder, "Roughness.png"));
    // Freed last, after the curve has been made from it and drawn.
    model->FreeBuffer();
}

} // namespace

// Codes other than these three do nothing here.
void EvaluateRangeFile(CSndView& view, const CRangeFile& file, int code) {
    if (code == kRangeLoudness || code == kRangeImpulsiveness)
        EvaluateLoudness(view, file, code);
    else if (code == kRangeRoughness)
        EvaluateRoughness(view, file);
}

// Takes the stored equivalent levels of channel 0's bands, not a rendered file, and shows the
// loudness calculated from them in a message. Each check that fails ends the command before any
// level is read.
void CViewFileEvaluation::OnStationaryLoudness(CSndView& view) {
    // 1.
    if (!view.RunRangeEvaluation(-1))
        return;
    // 2.
    CSoundIn* engine = GetSoundIn();
    CTerzanalyzer* analyser = RangeAnalyser(engine, 0);
    if (!analyser)
        return;
    // Meters are read only while the logger stands still, so that all bands belong to the same
    // measurement.
    if (analyser->logger.isRunning()) {
        AfxMessageBox("Analyzer is running");
        return;
    }
    if (analyser->logger.m_data.m_nDataBlocksCnt.load() < 1) {
        AfxMessageBox("No data available");
        return;
    }
    // The upper limit keeps the index into bandMeters within kMaxBands.
    const int bands = std::min(engine->GetNumberOfBands(0), CTerzanalyzer::kMaxBands);
    if (bands <= 0) {
        AfxMessageBox("No RTA data available");
        return;
    }
    // 3.
    std::vector<float> frequencies(static_cast<size_t>(bands), 0.0f);
    // A band without a meter keeps the level 0 dB.
    std::vector<float> levels(static_cast<size_t>(bands), 0.0f);
    for (int b = 0; b < bands; ++b) {
        frequencies[static_cast<size_t>(b)] = engine->GetBandCenter(0, b);
        // The meter holds a linear value: 1000 becomes 60 dB.
        if (const CSPL_Meter* meter = analyser->bandMeters[b].get())
            levels[static_cast<size_t>(b)] =
                static_cast<float>(20.0 * std::log10(meter->getValue(kEquivalentLevel)));
    }
    // 4. The loudness model knows third-octave bands only.
    if (analyser->bandsPerOctave != 3)
        return;
    const float sone = CalcLoudnessFromThirdOctaves(frequencies.data(), levels.data(), bands);
    // An A level summed from the bands, shown beside the one the meter measured itself so the two
    // can be compared.
    const float levelA = CalcLevelAFromThirdOctaves(frequencies.data(), levels.data(), bands);
    const int slot = CTerzanalyzer::MeterSlotOfKind(1);
    // A negative slot means there is no such meter; the message then shows 0.0 for LAEQ.
    const CSPL_Meter* meterA = slot >= 0 ? analyser->meterSlots[slot].get() : nullptr;
    const double laeq = meterA ? 20.0 * std::log10(meterA->getValue(kEquivalentLevel)) : 0.0;
    CString text;
    text.Format("sone %.2f loudness %.1fdB(A) LAEQ %.1fdB(A)\n", sone, levelA, laeq);
    AfxMessageBox(text);
}
