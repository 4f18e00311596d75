// The file output has rendered a range: the filter pass, the file's information and calibration, the
// chart ranges, then the evaluation the range evaluation code asks for.
#include <cmath>

#include "audio/audio_file_info.h"
#include "audio/wavread.h"
#include "common/file_helpers.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "file_evaluation/range_evaluation.h"
#include "file_evaluation/view_file_evaluation.h"
#include "logging/spl_statistics.h"
#include "platform/system/message_box.h"
#include "settings/axis_range_presets.h"
#include "view/snd_view.h"

namespace {

// Slots of the application's presets that the recorded-file charts use; slot 3 keeps its logarithmic
// flag in its second spare word.
constexpr int kFrequencyPresetSlot = 3;
constexpr int kLevelPresetSlot = 4;

} // namespace

void ApplyRangeChartPresets(const CAxisRangePresets* presets, CRangeFile& file) {
    file.fmin = 20.0;
    file.fmax = 20000.0;
    file.logFrequency = 0;
    file.lmin = 0.0;
    file.lmax = 140.0;
    file.autoLevel = 1;
    if (!presets)
        return;
    const CAxisRangePreset& frequency = presets->m_presets[kFrequencyPresetSlot];
    const CAxisRangePreset& level = presets->m_presets[kLevelPresetSlot];
    file.logFrequency = frequency.m_spare2;
    if (frequency.isValid()) {
        file.fmin = frequency.m_min;
        file.fmax = frequency.m_max;
    }
    if (level.isValid()) {
        file.lmin = level.m_min;
        file.lmax = level.m_max;
        file.autoLevel = 0;
    }
}

CString FilterRenderedFile(CSoundIn& engine, const CString& path) {
    const CString filtered = path + "t.wav";
    if (engine.m_FilterBank.processFile(path, filtered) != 0) {
        DeleteFileLong(filtered);
        return path;
    }
    DeleteFileLong(path);
    return MoveFileLong(filtered, path) ? path : filtered;
}

LRESULT CViewFileEvaluation::OnNotifyAudioOut_close(CSndView& view, CViewFileEvaluationState& state,
                                                    WPARAM wParam, LPARAM lParam) {
    CSoundIn* engine = GetSoundIn();
    // Only the engine's file output renders ranges.
    if (!engine || reinterpret_cast<CAudioOut_basic*>(wParam) != &engine->m_AudioOutFile)
        return 0;
    const int code = static_cast<int>(lParam);
    engine->m_bFileOutputBusy = 0;
    CRangeFile file;
    file.path = engine->m_AudioOutFile.m_FileName;
    // 1.
    file.path = FilterRenderedFile(*engine, file.path);
    // 2.
    if (code == kRangeLevelExport)
        return 0;
    if (code == kRangeExportWave) {
        CString text;
        text.Format("Die Daten wurden in die Datei'%s' geschrieben", file.path.GetString());
        AfxMessageBox(text);
        return 0;
    }
    // 3.
    CAudioFileInfo info;
    ReadAudioFileInfoWithScales(file.path, info);
    file.frames = info.m_frames > 0 ? info.m_frames : 0;
    file.channels = info.m_channels;
    file.sampleRate = static_cast<int>(info.m_sampleRate);
    // 4.
    // The rendered file holds the range's channel: its own level offset calibrates it.
    const CSPL_Statistics* statistics = RangeStatistics(engine, view.GetRangeChannel());
    file.calibration = std::pow(10.0, (statistics ? statistics->m_data.m_dCalibrationOffset : 0.0) / 20.0);
    if (info.hasScales() && info.getChannelScale(0) != 1.0)
        file.calibration = info.getChannelScale(0);
    // 5.
    ApplyRangeChartPresets(m_pAppAxisPresets, file);
    // 6.-7.
    EvaluateRangeSpectrum(view, state, file, code, engine->m_FFTSettings);
    EvaluateRangeFile(view, file, code);
    return 0;
}
