// Exports of the level-time view's range (float wave files per channel, their spectra side by side, the
// range as a level measurement of its own) and the view's low-frequency noise reports of a channel.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "common/controls/measurement_folders.h"
#include "common/controls/room_manager_record.h"
#include "common/file_helpers.h"
#include "common/float_matrix.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "dsp/files/file_spectrum_analysis.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "file_evaluation/range_evaluation.h"
#include "file_evaluation/range_exports.h"
#include "file_evaluation/result_tables.h"
#include "file_evaluation/view_file_evaluation.h"
#include "logging/spl_statistics.h"
#include "logging/terzanalyzer.h"
#include "noise_reports/audio_file_report.h"
#include "platform/system/message_box.h"
#include "plot/measure_rect.h"
#include "room/wizard_level_settings.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

constexpr int kReportFolderText = 1000018;
constexpr int kCalibratedScaling = 1;

// The clamp keeps loops over the inputs within the engine's channel limit; a negative count
// becomes 0 and such loops do nothing.
int InputChannels(const CSoundIn& engine) {
    return std::clamp(engine.m_nChannels, 0, static_cast<int>(CSoundIn::kChannels));
}

// Names the first recorder file of the range that is missing.
void ReportMissingRecorderFile(const CSPL_Statistics& statistics, double start, double end) {
    // The range's files are collected again just to find the gap. The loop ends at the first
    // missing one, so the user gets one message, not one per file.
    CStringArray files;
    CollectRangeFiles(statistics, start, end, files, nullptr);
    for (int i = 0; i < files.GetSize(); ++i) {
        if (!FileExistsLong(files[i])) {
            CString text;
            text.Format("Die .wav Datei '%s' konnte nicht gefunden werden", files[i].GetString());
            AfxMessageBox(text);
            return;
        }
    }
}

// Shared path of both report editions, which differ in folder name, page name and the create call.
// The measurement folder is asked for first, and nothing is created on disk when the choice comes
// back empty or the channel has no statistics.
void RunDIN45680Report(CSndView& view, bool edition2020) {
    const int channel = view.GetRangeChannel();
    CSPL_Statistics* statistics = RangeStatistics(GetSoundIn(), channel);
    const bool active = view.m_pMeasureRect && view.m_pMeasureRect->IsActive();
    // Without an active rectangle both bounds are passed on as -1 instead of the view's range.
    const double start = active ? view.GetRangeStart() : -1.0;
    const double end = active ? view.GetRangeEnd() : -1.0;
    CWizardLevel_settings& wizard = GetLevelWizardSettings();
    CRoomManagerRecord* record = &wizard;
    const CString chosen =
        SelectExistingMeasurement(GetLangString(kReportFolderText), GetAppFolderTree().GetPath(FOLDER_LEVEL),
                                  wizard.m_strMeasurementName, record);
    if (chosen.IsEmpty() || !statistics)
        return;
    const CString pageName = edition2020 ? "DIN45680_2020_index.html" : "DIN45680_1997_index.html";
    const CString folder =
        RangeReportFolder(chosen, edition2020 ? "DIN45680_2020" : "DIN45680_1997", channel);
    CAudioFileReport report;
    // Folder and page name must be set before the report is created; the same two values open the
    // page afterwards.
    report.m_reportFolder = folder;
    report.m_pageName = pageName;
    if (edition2020)
        report.createReport_DIN45680(statistics, start, end);
    else
        report.createReport_DIN45680_1997(statistics, start, end);
    ShellOpen(JoinPath(folder, pageName));
}

} // namespace

CString RangeFloatExportPath(int channel, int inputs) {
    // Writer and reader must pass the same input count, or they look for different names: channel
    // 0 is "rectangle32bitFloat.wav" with one input but "rectangle32bitFloat_CH1.wav" with two.
    if (inputs <= 1)
        return JoinPath(GetTempFolder(), "rectangle32bitFloat.wav");
    CString name;
    name.Format("rectangle32bitFloat_CH%i.wav", channel + 1);
    return JoinPath(GetTempFolder(), name);
}

CString RangeReportFolder(const CString& chosen, const CString& name, int channel) {
    CString folder = JoinPath(chosen, name);
    // The parent folder is created before the channel folder inside it. Channel 0 gets no folder
    // of its own and uses the parent directly.
    CreateDirectoryLong(folder);
    if (channel > 0) {
        folder = JoinPath(folder, CRoomManagerRecord::GetChannelFolderName(channel));
        CreateDirectoryLong(folder);
    }
    return folder;
}

int ExportRangeFloatChannel(CSoundIn& engine, int channel, double start, double end) {
    const CString path = RangeFloatExportPath(channel, InputChannels(engine));
    // A file of an earlier run would otherwise pass for this range.
    DeleteFileLong(path);
    CSPL_Statistics* statistics = RangeStatistics(&engine, channel);
    if (!statistics)
        return 0;
    // The code -4 only adds a message naming the missing file; the export is still tried, and its
    // outcome decides the result.
    if (statistics->findRecorderFiles(start, end, nullptr) == -4)
        ReportMissingRecorderFile(*statistics, start, end);
    // Both conditions count: the export has to report 1 and the file has to be there, which after
    // the deletion above means this run wrote it.
    return statistics->exportRecordedAudio(path, start, end, kCalibratedScaling, 1.0) == 1 &&
                   FileExistsLong(path)
               ? 1
               : 0;
}

void CViewFileEvaluation::OnExportRangeFloat(CSndView& view) {
    CSoundIn* engine = GetSoundIn();
    if (!view.RunRangeEvaluation(-1) || !engine)
        return;
    // The result of each channel is ignored on purpose of the loop: one that fails does not keep
    // the following channels from being exported.
    for (int c = 0; c < InputChannels(*engine); ++c)
        ExportRangeFloatChannel(*engine, c, view.GetRangeStart(), view.GetRangeEnd());
}

void CViewFileEvaluation::OnExportRangeSpectraAllChannels(CSndView& view) {
    CSoundIn* engine = GetSoundIn();
    if (!view.RunRangeEvaluation(-1) || !engine)
        return;
    const int inputs = InputChannels(*engine);
    if (inputs == 0)
        return;
    // The first vector owns the matrices, the second holds plain pointers to them in the form the
    // table writer takes. Both are indexed by channel, so they must grow together, also for a
    // channel that fails.
    std::vector<std::unique_ptr<CFloatMatrix>> curves;
    std::vector<CFloatMatrix*> spectra;
    CWaveFileSpectrum spectrum;
    for (int c = 0; c < inputs; ++c) {
        curves.push_back(std::make_unique<CFloatMatrix>());
        spectra.push_back(curves.back().get());
        if (!ExportRangeFloatChannel(*engine, c, view.GetRangeStart(), view.GetRangeEnd()))
            continue; // its column reads "--"
        spectrum.m_settings = engine->m_FFTSettings;
        // A failed computation may have left part of a curve, so an empty matrix takes its place.
        // The plain pointer has to be renewed in the same step, because the old matrix is
        // destroyed by the assignment.
        if (spectrum.compute(RangeFloatExportPath(c, inputs), *curves.back(), 1.0) < 0)
            curves.back() = std::make_unique<CFloatMatrix>(), spectra.back() = curves.back().get();
    }
    const CString path = JoinPath(GetTempFolder(), "rectangle_MCHN.csv");
    if (writeMultiSpectrumCSV(path, spectra.data(), inputs) < 0) {
        AfxMessageBox("Error writing statistics data.");
        return;
    }
    CString text;
    text.Format("Die Daten wurden in die Datei'%s' geschrieben", path.GetString());
    AfxMessageBox(text);
}

// Saves the range as a separate measurement: choose the folder, copy the level blocks, take over
// the rendered audio if the source was recording, set the times, then write everything with
// exportAll. The export comes last because it has to see the final values.
void CViewFileEvaluation::OnExportRangeMeasurement(CSndView& view) {
    CSoundIn* engine = GetSoundIn();
    const int channel = view.GetRangeChannel();
    if (!view.RunRangeEvaluation(-1) || !engine)
        return;
    CSPL_Statistics* source = RangeStatistics(engine, channel);
    const double start = view.GetRangeStart();
    const double end = view.GetRangeEnd();
    CWizardLevel_settings& wizard = GetLevelWizardSettings();
    CRoomManagerRecord* record = &wizard;
    CString folder =
        SelectMeasurementFolder(GetLangString(kReportFolderText), GetAppFolderTree().GetPath(FOLDER_LEVEL),
                                wizard.m_strMeasurementName, record);
    if (folder.IsEmpty() || !source)
        return;
    // Folders nest in the order chosen folder, channel, subfolder, and each is created before the
    // next is put below it.
    if (channel > 0) {
        folder = JoinPath(folder, CRoomManagerRecord::GetChannelFolderName(channel));
        CreateDirectoryLong(folder);
    }
    if (wizard.m_bUseSubFolder && !wizard.m_strSubFolder.IsEmpty()) {
        folder = JoinPath(folder, wizard.m_strSubFolder);
        // The statistics could not be saved into a folder that is not there.
        CreateDirectoryLong(folder);
    }
    RangeBlocks blocks = RangeBlocksToCopy(start, end, source->m_data.m_dIntervalFast);
    const int64_t stored = source->m_data.m_nDataBlocksCnt.load();
    // Limits the copy to blocks that exist. With 0.125 s blocks, 10 to 20 s asks for 80 blocks
    // from block 80; 100 stored blocks leave 20, and 60 stored blocks leave 0 rather than -20.
    blocks.count = std::min(blocks.count, std::max<int64_t>(stored - blocks.first, 0));
    auto target = std::make_unique<CSPL_Statistics>();
    int64_t written = 0;
    // With no blocks to copy, written stays 0 and the measurement is still saved, with an empty
    // block count.
    if (blocks.count > 0)
        source->CopyDecimate(target.get(), 0, source->m_data.m_dIntervalFast, blocks.first, blocks.count,
                             &written);
    // The recorder entries start out cleared and are filled below only if a rendered file turns
    // up, so the new measurement does not point at the source's recording.
    target->m_data.m_nWaveRecorderOn = 0;
    target->m_data.m_strWaveRecorderFile = "";
    const CTime base = source->m_data.m_startTime;
    // Clock times hold whole seconds, so a start at 12.7 s is stored as the base time plus 12 s.
    const CTime startTime = base + CTimeSpan(static_cast<time_t>(WholeSeconds(start)));
    const CTime endTime = base + CTimeSpan(static_cast<time_t>(WholeSeconds(end)));
    if (source->m_data.m_nWaveRecorderOn) {
        const CString rendered = JoinPath(GetTempFolder(), "rectangle.wav");
        // An older rendering is removed first, as the existence check below would otherwise accept
        // it for this range.
        DeleteFileLong(rendered);
        view.RenderRange(start, end, 1.0, kRangeLevelExport, channel);
        if (FileExistsLong(rendered)) {
            CString name;
            // The calibration offset is multiplied by ten and rounded: channel 0 with an offset of
            // 9.4 begins with "Recorder_ch0_94dBE_", followed by the start time.
            name.Format("Recorder_ch%i_%.0fdBE_%s.wav", source->m_data.m_nChannel,
                        10.0 * source->m_data.m_dCalibrationOffset,
                        startTime.Format("%Y_%m_%d_%H_%M_%S").GetString());
            // The audio goes to the waves folder, not into the measurement's own folder; the
            // measurement keeps just the path.
            const CString recorderFile = JoinPath(GetAppFolderTree().GetPath(FOLDER_WAVES), name);
            target->m_data.m_strWaveRecorderFile = recorderFile;
            MoveFileLong(rendered, recorderFile);
            target->m_data.m_nWaveRecorderOn = 1;
        }
    }
    // The block count is the number CopyDecimate reported, not the number asked for. Count and
    // times are set after the copy so that they describe the cut range.
    target->m_data.m_nDataBlocksCnt = written;
    target->m_data.m_startTime = startTime;
    target->m_data.m_startTimeBlock = startTime;
    target->m_data.m_stopTime = endTime;
    target->m_data.m_stopTimeBlock = endTime;
    const CString file =
        wizard.m_strMeasurementList.IsEmpty() ? CString("measurements.spl") : wizard.m_strMeasurementList;
    target->exportAll(JoinPath(folder, file), "");
}

void CViewFileEvaluation::OnReportDIN45680_2020(CSndView& view) {
    RunDIN45680Report(view, true);
}

void CViewFileEvaluation::OnReportDIN45680_1997(CSndView& view) {
    RunDIN45680Report(view, false);
}
