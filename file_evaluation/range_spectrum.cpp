// The averaged spectrum of a rendered range (chart, CSV table, tonality pages) and its spectrogram job.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "audio/wavread.h"
#include "common/file_helpers.h"
#include "common/float_matrix.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "dsp/analysis_block_settings.h"
#include "dsp/fft.h"
#include "dsp/fft_window.h"
#include "dsp/float_array_stats.h"
#include "dsp/fractional_octave.h"
#include "dsp/spectral_weighting.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "file_evaluation/range_evaluation.h"
#include "file_evaluation/range_progress.h"
#include "file_evaluation/result_tables.h"
#include "file_evaluation/settings/app_audio_file_report_settings.h"
#include "file_evaluation/tonality_report.h"
#include "file_evaluation/view_file_evaluation.h"
#include "logging/spl_statistics.h"
#include "noise_reports/audio_file_report.h"
#include "platform/system/message_box.h"
#include "plot/windows/data_view_dlg.h"
#include "psychoacoustics/tonality_din45681.h"
#include "psychoacoustics/tonality_iec61400.h"
#include "psychoacoustics/tonality_result.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

constexpr int kDINFFTSize = 16384;
constexpr int kIECFFTSize = 32768;
constexpr int kInputLinearPower = 2;
constexpr int kFrequencyText = 1000030;
// The viewer draws each pixel column of the spectrum at its largest line.
constexpr int kViewerColumnMaximum = 5;
// A line without energy (silence, or a weighting of 0 at 0 Hz): log10 of 0 would be minus infinity,
// which no chart or axis range can take.
constexpr double kSilentLineDB = -200.0;

bool IsSpectrumCode(int code) {
    switch (code) {
    case kRangeFFTChart:
    case kRangeFFTExport:
    case kRangeFFTViewer:
    case kRangeTonalityDINMean:
    case kRangeTonalityDINTime:
    case kRangeTonalityIECMean:
    case kRangeTonalityIECTime:
        return true;
    default:
        return false;
    }
}

// The range test relies on the order of the enumeration: the four tonality codes have to stay
// adjacent, with DINMean first and IECTime last.
bool IsTonalityCode(int code) {
    return code >= kRangeTonalityDINMean && code <= kRangeTonalityIECTime;
}

bool IsIECCode(int code) {
    return code == kRangeTonalityIECMean || code == kRangeTonalityIECTime;
}

// The block parameters of a code: the FFT settings' own for the plain spectra, the standards' for the
// tonality evaluations; the overlap is always the FFT settings'.
CAnalysisBlock_settings BlockParameters(int code, const CAnalysisBlock_settings& fft) {
    CAnalysisBlock_settings p = fft;
    if (IsTonalityCode(code)) {
        // These values override the user's choices. A smoothing of -1 switches smoothing off, and
        // an averaging of 0 selects the energy mean rather than the peak hold.
        p.m_nFFTLength = IsIECCode(code) ? kIECFFTSize : kDINFFTSize;
        p.m_nWindow = CFFTwindow::Hanning;
        p.m_nWeighting = 1;
        p.m_nSmoothingBandsPerOctave = -1;
        p.m_nAveraging = 0;
    }
    // With at least 2 samples there is at least one spectral line, and the divisions by the length
    // are defined.
    p.m_nFFTLength = std::max(p.m_nFFTLength, 2);
    return p;
}

// Fills the analyser held in the state with the range's file, axes and calibration, then starts
// its thread. Everything has to be set before startthread(). The analyser and the view are handed
// over by pointer, so both must outlive the job. A request made while a job is running is dropped
// without a message.
void StartSpectrogram(CSndView& view, CViewFileEvaluationState& state, const CRangeFile& file,
                      const CAnalysisBlock_settings& fft) {
    CWaveAnalyzer& a = static_cast<CViewWaveAnalyzer&>(state).m_analyzer;
    if (a.isRunning() || file.path.IsEmpty())
        return;
    CString extension = GetExtensionNoDot(file.path);
    extension.MakeLower();
    if (extension != "wav" && extension != "mp3")
        return;
    // The job reads its file while the view goes on: the next range would be rendered over the shared
    // file under it, so the job takes the rendered file as its own (where it cannot, it reads the shared
    // one).
    const CString own = RemoveExtension(file.path) + "_spectrogram." + extension;
    // The file of an earlier job is removed first so that it does not stand in the way of the
    // move. For rectangle.wav the job's file is rectangle_spectrogram.wav.
    DeleteFileLong(own);
    a.m_filePath = MoveFileLong(file.path, own) ? own : file.path;
    a.setCaption("Dateianalyse");
    a.m_frequencyMin = file.fmin;
    a.m_frequencyMax = file.fmax;
    a.m_logFrequency = file.logFrequency;
    a.m_levelMin = file.lmin;
    a.m_levelMax = file.lmax;
    a.m_autoLevelRange = file.autoLevel;
    const CAudioFileReport_settings* app = GetAppAudioFileReportSettings();
    if (app)
        a.m_spectrogramSettings = app->m_spectrogramSettings;
    // This has to follow the copy of the application's settings, which would otherwise overwrite
    // the block settings of this range.
    a.m_spectrogramSettings.m_Block = fft;
    if (!a.m_spectrogramSettings.m_bClockTime) {
        a.m_absoluteTime = 0;
        a.m_clockDisplay = 0;
    }
    const CSPL_Statistics* statistics = RangeStatistics(GetSoundIn(), view.GetRangeChannel());
    a.m_levelOffsetOn = 1;
    a.m_levelOffset = statistics ? statistics->m_data.m_dCalibrationOffset : 0.0;
    a.m_fileMode = 0;
    a.m_useAppSettings = 0;
    a.m_thirdOctave = 0;
    a.m_outputFolder = GetFolderOfPath(file.path);
    a.m_sectionDuration = -1.0;
    a.m_sectionStart = 0.0;
    a.m_pNotifyWnd = &view;
    a.m_threadParam = &a;
    a.startthread();
}

} // namespace

CRangeSpectrumBlocks RangeSpectrumBlocks(int fftSize, double overlap, int64_t frames) {
    CRangeSpectrumBlocks b;
    const double wanted = std::floor(fftSize * overlap);
    b.overlapSamples = std::isfinite(wanted) ? static_cast<int>(std::clamp(wanted, 0.0, fftSize - 1.0)) : 0;
    b.blocks = frames > 0 ? frames / (fftSize - b.overlapSamples) : 0;
    return b;
}

// Cuts the rendered file into overlapping blocks, turns each into a weighted power spectrum and
// combines them into one spectrum in dB, which the code then sends to a chart, a table, the viewer
// or a tonality report. A spectrogram is handed to its own thread instead, and codes that need no
// spectrum do nothing.
void EvaluateRangeSpectrum(CSndView& view, CViewFileEvaluationState& state, const CRangeFile& file, int code,
                           const CAnalysisBlock_settings& fft) {
    if (code == kRangeSpectrogram) {
        StartSpectrogram(view, state, file, fft);
        return;
    }
    if (!IsSpectrumCode(code))
        return;
    // 1.
    const CAnalysisBlock_settings p = BlockParameters(code, fft);
    const int size = p.m_nFFTLength;
    const int half = size / 2;
    // Besides informing the user, this guarantees at least one block, since the step is never
    // longer than the block. The mean below divides by that count.
    if (file.frames < size) {
        CString text;
        text.Format("Block is too short. We need at least %i samples", size);
        AfxMessageBox(text);
        return;
    }
    // 2.
    const CRangeSpectrumBlocks schedule = RangeSpectrumBlocks(size, fft.m_dOverlap, file.frames);
    const int overlap = schedule.overlapSamples;
    const int64_t blocks = schedule.blocks;
    // 3. Everything the loop uses is made here: it allocates nothing per block.
    CSpectralWeighting weighting;
    weighting.m_nKind = p.m_nWeighting;
    weighting.m_nBins = half;
    weighting.m_dSampleRate = file.sampleRate;
    weighting.setup();
    CFFTwindow window;
    window.setup(size, p.m_nWindow);
    std::vector<float> block(static_cast<size_t>(size));
    std::vector<float> kept(static_cast<size_t>(overlap));
    std::vector<double> accumulator(static_cast<size_t>(half), 0.0);
    CFloatMatrix axis;
    axis.SetLinearX(static_cast<double>(file.sampleRate) / size, half);
    std::unique_ptr<CTonalityResult[]> results;
    std::unique_ptr<CTonalityDIN45681> din;
    std::unique_ptr<CTonalityIEC61400> iec;
    // Only the two codes over time analyse every block. For the mean codes both analysers and the
    // results stay null, and the report gets just the averaged spectrum.
    if (code == kRangeTonalityDINTime) {
        din = std::make_unique<CTonalityDIN45681>();
        din->m_inputKind = kInputLinearPower;
        din->m_lowerFrequency = file.fmin;
        din->m_upperFrequency = file.fmax;
    } else if (code == kRangeTonalityIECTime) {
        iec = std::make_unique<CTonalityIEC61400>();
        iec->m_inputKind = kInputLinearPower;
        iec->m_lowerFrequency = file.fmin;
        iec->m_upperFrequency = file.fmax;
    }
    if (din || iec)
        results.reset(new CTonalityResult[static_cast<size_t>(blocks)]);
    // The line count is limited to what the analyser can hold, so a long spectrum is cut at its
    // upper end.
    const int dinLines = din ? std::min(half, din->m_capacity) : 0;
    const int iecLines = iec ? std::min({half, iec->m_capacity, CTonalityIEC61400::kCapacity}) : 0;
    const bool smooth = p.m_nSmoothingBandsPerOctave != -1 && !IsTonalityCode(code);
    const bool peakHold = p.m_nAveraging == 1;
    // 4.-5.
    CRangeProgress progress(view, "FFT Analyse", blocks);
    Cwavread reader;
    reader.m_loop = 0;
    reader.open(file.path);
    for (int64_t i = 0; i < blocks; ++i) {
        progress.SetPos(i);
        // Clearing the buffer keeps samples of the previous block out of the tail when the last
        // blocks reach past the end of the file.
        std::fill(block.begin(), block.end(), 0.0f);
        // The first block is read in full, later ones only by the step. With 4096 samples and an
        // overlap of 1024, block 0 covers 0 to 4095; block 1 takes 3072 to 4095 from kept and
        // reads 4096 to 7167.
        if (i == 0 || overlap == 0) {
            reader.readChannel(block.data(), size, 0);
        } else {
            std::copy(kept.begin(), kept.end(), block.begin());
            reader.readChannel(block.data() + overlap, size - overlap, 0);
        }
        // The tail is saved before scaling and windowing, which work in place. Saved later, the
        // overlapping samples would be scaled and windowed twice.
        if (overlap > 0)
            std::copy(block.end() - overlap, block.end(), kept.begin());
        ScaleFloatArray(block.data(), size, file.calibration);
        window.apply(block.data());
        // The transform overwrites the samples. From here on the first half of the buffer is read
        // as the energy of each line, which is what the weighting, the smoothing and the sums work
        // on.
        FFTPowerPhaseSpectrum(block.data(), size);
        weighting.apply(block.data());
        if (smooth)
            SmoothSpectrumInPlace(block.data(), half, p.m_nSmoothingBandsPerOctave);
        if (din)
            din->AnalyzeSpectrum(axis.GetXArray(), dinLines, block.data(), 0, 1,
                                 &results[static_cast<size_t>(i)]);
        else if (iec)
            iec->AnalyzeSpectrum(axis.GetXArray(), iecLines, block.data(), &results[static_cast<size_t>(i)]);
        // Energies are averaged, not decibels: 1 and 100 in two blocks give 50.5, or 17 dB, where
        // averaging 0 dB and 20 dB would give 10. The peak hold keeps the 100, or 20 dB.
        for (int k = 0; k < half; ++k) {
            const double bin = block[static_cast<size_t>(k)];
            double& sum = accumulator[static_cast<size_t>(k)];
            if (peakHold)
                sum = std::max(sum, bin);
            else
                sum += bin / static_cast<double>(blocks);
        }
    }
    // 6.
    reader.close();
    CFloatMatrix spectrum;
    spectrum.SetLinearX(static_cast<double>(file.sampleRate) / size, half);
    for (int k = 0; k < half; ++k) {
        // The floor also applies to tiny energies: 1e-25 would be -250 dB and is raised to -200.
        const double energy = accumulator[static_cast<size_t>(k)];
        const double level =
            energy > 0.0 ? std::max(10.0 * std::log10(energy), kSilentLineDB) : kSilentLineDB;
        spectrum.Set(static_cast<float>(level), k, 0);
    }
    // 7.
    progress.Hide();
    const CString folder = GetTempFolder();
    if (code == kRangeFFTChart) {
        CAudioFileReport chart;
        chart.m_frequencyMin = file.fmin;
        chart.m_frequencyMax = file.fmax;
        chart.m_logFrequency = file.logFrequency;
        chart.m_levelMin = file.lmin;
        chart.m_levelMax = file.lmax;
        chart.m_autoLevelRange = file.autoLevel;
        chart.m_reportFolder = folder;
        chart.createFFTChart(nullptr, CString("rectangle_FFT.png"), &spectrum, CString("FFT"));
        ShellOpenFile(JoinPath(folder, "rectangle_FFT.png"));
    } else if (IsTonalityCode(code)) {
        // The averaged spectrum goes into the report for all four codes. The per-block results are
        // null for the mean codes, and the last argument tells the IEC evaluation from the DIN
        // one.
        writeTonalityReport(folder, "Tonzuschlag.htm", &spectrum, file.fmin, file.fmax,
                            static_cast<int>(blocks), file.sampleRate, size, fft.m_dOverlap, 1, results.get(),
                            IsIECCode(code) ? 1 : 0);
        ShellOpen(JoinPath(folder, "Tonzuschlag.htm"));
    } else if (code == kRangeFFTViewer) {
        // The viewer draws on the spectrum's own arrays, which live until it closes.
        CDataViewDlg dlg(&view);
        dlg.AddCurve(half, spectrum.GetXArray(), spectrum.GetRow(0));
        dlg.SetXMin(file.fmin);
        dlg.SetXMax(file.fmax);
        dlg.SetLogX(file.logFrequency);
        dlg.AutoScaleY();
        dlg.SetXLabel(GetLangString(kFrequencyText));
        dlg.SetYLabel("dB");
        dlg.m_set.m_reductionMode = kViewerColumnMaximum;
        dlg.DoModal();
    } else if (code == kRangeFFTExport) {
        const CString path = JoinPath(folder, "rectangle.csv");
        if (writeSpectrumCSV(path, &spectrum) < 0) {
            AfxMessageBox("Error writing statistics data.");
        } else {
            CString text;
            text.Format("Die Daten wurden in die Datei'%s' geschrieben", path.GetString());
            AfxMessageBox(text);
        }
    }
}
