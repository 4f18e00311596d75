// Noise against the speed of a machine: the frequency track of a tacho or excitation channel, paired
// with the loudness and the fast A level of the noise channel over the level-time view's range.
#include <algorithm>
#include <vector>

#include "common/controls/file_choosers.h"
#include "common/file_helpers.h"
#include "common/float_matrix.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "dsp/files/sweep_detector.h"
#include "dsp/files/sweep_detector_dlg.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "file_evaluation/pair_by_time.h"
#include "file_evaluation/range_evaluation.h"
#include "file_evaluation/view_file_evaluation.h"
#include "file_evaluation/wave_loudness_roughness.h"
#include "logging/spl_statistics.h"
#include "noise_reports/audio_file_report.h"
#include "platform/system/message_box.h"
#include "psychoacoustics/time_varying_loudness_block.h"
#include "view/snd_view.h"

namespace {

constexpr double kPairThreshold = 0.2; // s
constexpr int kQuantityFast = 0x2001;
constexpr int kWidebandA = 1;
// Channels count from zero, so the tacho signal is expected on the second input and the noise on
// the first.
constexpr int kTachoChannel = 1;
constexpr int kDataChannel = 0;
const char kFrequencyLabel[] = "Excitation frequency [Hz]";
const char kLoudnessLabel[] = "Loudness DIN45631/A1 [sone]";
const char kLevelLabel[] = "SPL A F [dB]";

CString Temp(const char* name) {
    return JoinPath(GetTempFolder(), name);
}

// The curve takes no more points than count and both arrays provide, so a count larger than the
// data cannot read past their ends. A negative count gives an empty curve.
void Curve(CFloatMatrix& curve, const std::vector<float>& x, const std::vector<float>& y, int count) {
    const int n = std::min({count, static_cast<int>(x.size()), static_cast<int>(y.size())});
    curve.SetFromFloats(x.data(), y.data(), n > 0 ? n : 0);
}

// Returns the same report so that the first chart call can be chained. The folder stays set, and
// later charts of that report need no second call.
CAudioFileReport& Charts(CAudioFileReport& report) {
    report.m_reportFolder = GetTempFolder();
    return report;
}

} // namespace

// The settings kept here are used by OnLoudnessVersusRPM; OnSweepOfWaveFile runs its detector
// without them.
void CViewFileEvaluation::OnSweepDetectorConfig(CSndView& view) {
    CSweepDetectorConfigDlg dlg(&view);
    dlg.m_settings = m_sweepSettings;
    if (dlg.DoModal() == IDOK)
        m_sweepSettings = dlg.m_settings;
}

// Draws the frequency track of a file the user picks, with every analysed block rather than the
// selected ones. The same curve is written as a table beside the chart.
void CViewFileEvaluation::OnSweepOfWaveFile(CSndView& view) {
    if (!view.RunRangeEvaluation(-1))
        return;
    const CString file = AskOpenWaveFileName();
    if (file.IsEmpty())
        return;
    CSweepDetector detector; // all points kept
    detector.analyze(file);
    if (detector.m_nBlocks <= 0) {
        AfxMessageBox("No data has been processed");
        return;
    }
    CFloatMatrix curve;
    Curve(curve, detector.m_blockTimes, detector.m_blockValues, detector.m_nBlocks);
    CAudioFileReport report;
    Charts(report).createTimeChart(nullptr, "RPMVsTime.png", &curve, "", kFrequencyLabel);
    ShellOpenFile(Temp("RPMVsTime.png"));
    curve.WriteXYCSV(Temp("RPMVsTime.csv"));
}

// Exports the same range of both channels to files, derives a frequency track from the tacho file
// and a loudness curve from the noise file, and pairs them by time. The fast level comes straight
// from the statistics and is paired with the same track. Each stage needs the one before, so a
// failure ends the command, but tables already written remain.
void CViewFileEvaluation::OnLoudnessVersusRPM(CSndView& view) {
    CSoundIn* engine = GetSoundIn();
    if (!engine || engine->m_nChannels < 2) {
        AfxMessageBox(
            "We need a dual channel measurement.\nOne channel with loudness the other with the RPM data");
        return;
    }
    const double start = view.GetRangeStart();
    const double end = view.GetRangeEnd();
    CSPL_Statistics* tacho = RangeStatistics(engine, kTachoChannel);
    CSPL_Statistics* data = RangeStatistics(engine, kDataChannel);
    if (!tacho || !data)
        return;
    const CString tachoFile = Temp("rectangleTacho.wav");
    DeleteFileLong(tachoFile);
    tacho->exportRecordedAudio(tachoFile, start, end, 0, 1.0);
    CSweepDetector detector;
    detector.setSettings(m_sweepSettings);
    detector.analyze(tachoFile);
    // The unselected track is written before the test for selected points. If the detector
    // settings reject everything, this table still shows what was measured.
    if (detector.m_nBlocks > 0) {
        CFloatMatrix raw;
        Curve(raw, detector.m_blockTimes, detector.m_blockValues, detector.m_nBlocks);
        raw.WriteXYCSV(Temp("RPMVsTime_raw.csv"));
    }
    if (detector.m_nSelected <= 0) {
        AfxMessageBox("No tacho data has been processed");
        return;
    }
    CFloatMatrix rpm;
    Curve(rpm, detector.m_selectedTimes, detector.m_selectedValues, detector.m_nSelected);
    rpm.WriteXYCSV(Temp("RPMVsTime.csv"));

    const CString dataFile = Temp("rectangleData.wav");
    DeleteFileLong(dataFile);
    data->exportRecordedAudio(dataFile, start, end, 1, 1.0);
    CTimeVaryingLoudnessBlock loudness;
    const int values = calcLoudnessOfWave(&loudness, dataFile, 0, 0.0);
    // Both the count and the array are tested because the curve below reads that many values from
    // it.
    if (values <= 0 || !loudness.GetLoudness()) {
        AfxMessageBox("No loudness data has been processed");
        return;
    }
    CFloatMatrix sone;
    // The loudness values carry no times of their own, so the output rate supplies them: at 500
    // values per second, value 250 lies at 0.5 s. The times count from the start of the exported
    // file, like those of the tacho track.
    sone.SetFromFloatsStep(1.0 / loudness.m_outputRate, loudness.GetLoudness(), values);
    CFloatMatrix soneVsRpm;
    // The frequency becomes the x axis and the loudness the y axis. The threshold is the time
    // tolerance of the pairing, in seconds.
    PairByTime(rpm, sone, soneVsRpm, kPairThreshold);
    soneVsRpm.WriteXYCSV(Temp("LoudnessVsRPM.csv"));
    sone.WriteXYCSV(Temp("SoneVsTime.csv"));
    CAudioFileReport report;
    Charts(report).createTimeChart2(nullptr, "LoudnessVsRPM.png", &soneVsRpm,
                                    "Loudness vs. Excitation frequency", kFrequencyLabel, kLoudnessLabel);
    ShellOpenFile(Temp("LoudnessVsRPM.png"));
    report.createTimeChart(nullptr, "LoudnessVsTime.png", &sone, "Loudness", kLoudnessLabel);

    CFloatMatrix level;
    data->fillCurveSeconds(level, kQuantityFast, kWidebandA, -1, start, end);
    // The statistics deliver linear values; the chart, the table and the pairing below work in dB.
    level.To20Log10();
    if (level.GetColumns() > 0) {
        // The level's times count from the start of the recording, the tacho track's from the
        // start of the range, so without this shift the two would not pair. Times of 300 and
        // 300.125 s become 0 and 0.125 s. The first time is saved beforehand because the loop's
        // first step sets it to 0. An empty curve has no first time and is skipped.
        const float first = level.GetX(0);
        for (int i = 0; i < level.GetColumns(); ++i)
            level.SetX(level.GetX(i) - first, i);
    }
    report.createTimeChart(nullptr, "SPL_AF_VsTime.png", &level, kLevelLabel, kLevelLabel);
    CFloatMatrix levelVsRpm;
    PairByTime(rpm, level, levelVsRpm, kPairThreshold);
    levelVsRpm.WriteXYCSV(Temp("SPL_AF_VsRPM.csv"));
    report.createTimeChart2(nullptr, "SPL_AF_VsRPM.png", &levelVsRpm, "SPL A F", kFrequencyLabel,
                            kLevelLabel);
}
