/*
 * Turns the file-analysis commands into a configured run of the view's analyser and reacts when
 * that run has ended. The three analysis handlers differ only in the command id they pass to
 * StartAnalysis, which fills the analyser's fields step by step, lets the user confirm the section
 * where a dialog is shown, and starts the thread last. The end of the run arrives in
 * OnWaveAnalyzerDone, which reads the result and the output paths from the same analyser object.
 */
#include "file_evaluation/view_file_evaluation.h"

#include <cmath>
#include <thread>

#include "audio/multi_file_reader.h"
#include "audio/wavread.h"
#include "common/controls/file_choosers.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "common/text_format.h"
#include "file_evaluation/audio_file_report_settings_dlg.h"
#include "file_evaluation/wave_file_dlg.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {
CWaveAnalyzer& AnalyzerOf(CViewFileEvaluationState& state) {
    // The downcast is unchecked, so the state must be one that CreateWaveAnalyzer made.
    return static_cast<CViewWaveAnalyzer&>(state).m_analyzer;
}
} // namespace

CViewFileEvaluationState* CViewFileEvaluation::CreateWaveAnalyzer() {
    return new CViewWaveAnalyzer;
}

void CViewFileEvaluation::OnAnalyzeWaveFile(CSndView& view, CViewFileEvaluationState& state) {
    StartAnalysis(view, AnalyzerOf(state), kAnalyzeFile);
}

void CViewFileEvaluation::OnAnalyzeWaveFolder(CSndView& view, CViewFileEvaluationState& state) {
    StartAnalysis(view, AnalyzerOf(state), kAnalyzeFolder);
}

void CViewFileEvaluation::OnImportWaveFile(CSndView& view, CViewFileEvaluationState& state) {
    StartAnalysis(view, AnalyzerOf(state), kImportFile);
}

void CViewFileEvaluation::OnAudioFileReportSettings(CSndView& view) {
    CAudioFileReportSettingsDlg::EditApplicationSettings(&view);
}

// The analyser's fields are the worker's input, so a command that arrives during a run is dropped
// before any of them is touched.
void CViewFileEvaluation::StartAnalysis(CSndView& view, CWaveAnalyzer& a, int command) {
    // 1.
    if (a.isRunning())
        return;
    // 2.
    if (command == kImportFile) {
        // The import does not use the application's settings but fixes its own: third octaves, a
        // statistics file and an interval of 0.125 s, which is 8 values per second.
        a.m_useAppSettings = 0;
        a.m_thirdOctave = 1;
        a.m_createStatisticsFile = 1;
        a.m_absoluteTime = 0;
        a.m_integrationOn = 1;
        a.m_integrationInterval = 0.125;
    } else {
        a.m_useAppSettings = 1;
        a.m_thirdOctave = 1;
    }
    // 3.-4.
    const CString path = AskOpenWaveFileName();
    // A folder run also starts from a picked file; its folder is derived from that path further
    // down.
    a.m_fileMode = command == kAnalyzeFolder ? 1 : 0;
    if (path.IsEmpty())
        return;
    // Lower-casing lets "WAV" and "Mp3" through as well. Any other type ends the command without a
    // message.
    CString extension = GetExtensionNoDot(path);
    extension.MakeLower();
    if (extension != "wav" && extension != "mp3")
        return;
    // 5.
    a.m_filePath = path;
    a.setCaption("Dateianalyse");
    // 6.-7. The output folder keeps the file's name with its extension.
    CMultiFileReader folder;
    CString name = GetFileNameOfPath(path);
    if (command == kAnalyzeFolder) {
        // A folder run is named after the first file in the reader's list, which need not be the
        // one picked; an empty list keeps the picked name.
        folder.openFolder(GetFolderOfPath(path));
        if (folder.m_files.GetSize() > 0)
            name = GetFileNameOfPath(folder.m_files[0]);
    }
    a.m_outputFolder = JoinPath(GetAppFolderTree().GetPath(FOLDER_WAVE_REPORTS), name);
    CAudioFileInfo info;
    ReadAudioFileInfoWithScales(path, info);
    // 8.
    CWaveFileDlg dlg(&view);
    dlg.m_strFileName = path;
    dlg.m_nChannels = info.m_channels;
    dlg.m_nBits = info.m_bitsPerSample;
    dlg.m_dSampleRate = info.m_sampleRate;
    // For a folder, frames, length and file count are totals, while the channels, bits and sample
    // rate set above come from the picked file alone.
    if (command == kAnalyzeFolder) {
        dlg.m_nTotalFrames = folder.m_totalFrames;
        dlg.m_dFileLength = folder.m_totalDuration;
        dlg.m_nFiles = folder.m_fileCount;
    } else {
        dlg.m_nTotalFrames = info.m_frames;
        dlg.m_dFileLength = info.m_duration;
        dlg.m_nFiles = 1;
        dlg.m_bHasGlobalScale = info.m_scalPresent;
        // A factor of 1 gives 0 dB and a factor of 2 about 6.02 dB. The dialog prints this value
        // only if the scale is present, and "--" otherwise.
        dlg.m_dGlobalScaleDB = 20.0 * std::log10(info.m_scale);
    }
    // The section starts out as the whole length. The import never opens the dialog, so it runs
    // with exactly this section.
    dlg.m_dSectionDuration = dlg.m_dFileLength;
    dlg.m_dSectionStart = 0.0;
    // 9.
    if (command != kImportFile && dlg.DoModal() != IDOK)
        return;
    // 10.
    a.m_sectionDuration = dlg.m_dSectionDuration;
    a.m_sectionStart = dlg.m_dSectionStart;
    if (command != kAnalyzeFolder) {
        a.m_calibratedByReference = dlg.m_calibratedByReference;
        a.m_calibrationFactors.Copy(dlg.m_calibrationFactors);
        a.m_referenceFile = dlg.m_referenceFile;
        a.m_referenceLevel = dlg.m_referenceLevel;
    }
    // 11.
    a.m_pNotifyWnd = &view;
    a.m_threadParam = &a;
    // Starting comes last, because the worker reads the fields set above.
    a.startthread();
}

LRESULT CViewFileEvaluation::OnWaveAnalyzerDone(CSndView& view, CViewFileEvaluationState& state, WPARAM wParam,
                                                LPARAM) {
    // The address in wParam is only compared, not dereferenced; the result is read from the view's
    // own analyser.
    CWaveAnalyzer& a = AnalyzerOf(state);
    // Only the view's own analyser reports here; a failed or aborted run shows nothing.
    if (reinterpret_cast<CWaveAnalyzer*>(wParam) != &a || a.m_result.load() < 0)
        return 0;
    // The message is shown only for runs without a statistics file, whereas the report is opened
    // in both cases.
    if (!a.m_createStatisticsFile) {
        CString text;
        text.Format(GetLangString(1000829), FormatDuration(a.m_processingTime).GetString(),
                    a.m_outputFolder.GetString());
        AfxMessageBox(text);
    }
    ShellOpen(JoinPath(a.m_outputFolder, a.m_reportFileName));
    // An import opens the first statistics file as a level measurement of its own.
    if (a.m_createStatisticsFile && a.m_producedFiles.GetSize() > 0) {
        view.StopSPLLongterm(1);
        // Yielding merely offers the processor to other threads; it does not wait for anything to
        // finish.
        std::this_thread::yield();
        if (!a.m_producedFiles[0].IsEmpty())
            view.openInNewWindow(a.m_producedFiles[0]);
    }
    return 0;
}
