/*
 * Turns one reverberation result into a data file and starts an external program on it to make the
 * PDF. The settings, the room description, the translated texts and the band values are first
 * gathered in a report record, which is then written to the measurement folder; only after that is
 * the program started, since the file is its input. The process handle passes to the caller, or is
 * closed at once where nobody waits. The folder of the program is shared state behind a mutex.
 */
#include "room_projects/din3382_report.h"

#include <cstdio>
#include <mutex>

#include "common/controls/room_description.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "platform/system/handle.h"
#include "platform/system/message_box.h"
#include "platform/system/process.h"
#include "platform/system/special_folders.h"
#include "room/reverb_results.h"
#include "room/wizard_reverb_settings.h"
#include "room_projects/report_data.h"
#include "texts/lang_string.h"

namespace {

// Guards g_leafrendFolder, which GetLeafrendPath reads and SetLeafrendFolder replaces, possibly
// from different threads.
std::mutex g_folderMutex;
CString g_leafrendFolder;

// The description rows of the report: the texts in the order the report lists them.
const int kDescriptionRows[] = {1, 8, 10, 6, 5, 9, 4, 2, 3};

CString Formatted(const char* format, double value) {
    CString s;
    s.Format(format, value);
    return s;
}

} // namespace

CString GetLeafrendPath() {
    std::lock_guard<std::mutex> lock(g_folderMutex);
    // The folder is copied under the lock, so the path is built from one consistent value.
    const CString folder = g_leafrendFolder.IsEmpty() ? GetModuleFolder() : g_leafrendFolder;
    return folder + "/leafrend";
}

void SetLeafrendFolder(const CString& folder) {
    std::lock_guard<std::mutex> lock(g_folderMutex);
    g_leafrendFolder = folder;
}

void FillReport_DIN3382(CReportData& data, const CWizardReverb_settings& settings,
                        const CReverb_results& result, const CString& chartFile) {
    CRoomDescription description;
    description.Load(settings.GetDescriptionFileName(), "");

    const CString reverberation = GetLangString(1000035);
    data.m_outputFile = settings.m_strPdfReport;
    data.m_title.Format("%s %s DIN3382", GetLangString(1000744).GetString(), reverberation.GetString());
    data.m_titleDescription = GetLangString(1000765);
    data.m_titleTablePicture.Format("%s RT60 %s 1/3-%s", reverberation.GetString(),
                                    GetLangString(1000766).GetString(), GetLangString(1000073).GetString());
    data.m_plotFile = chartFile.IsEmpty() ? CString("reverb.png") : chartFile;
    data.m_logoFile = GetAppFolderTree().GetPath(FOLDER_CONFIG) + "/logo.jpg";

    // The lists are emptied before they are filled, so a record used twice does not carry rows of
    // the earlier report.
    data.m_description.RemoveAll();
    data.m_lines.RemoveAll();
    // Label and text are added in the same pass, so equal indices in the two lists belong
    // together.
    for (int k : kDescriptionRows) {
        data.m_description.Add(description.Label(k));
        data.m_lines.Add(description.Text(k));
    }

    data.m_col1.m_title = GetLangString(1000030);
    data.m_col1.m_title1 = "[Hz]";
    data.m_col2.m_title = "RT60 T20";
    data.m_col2.m_title1 = "[s]";
    data.m_col1.m_data.RemoveAll();
    data.m_col2.m_data.RemoveAll();
    const int bands = result.thirdOctaveBands;
    // The second condition keeps a band count larger than the arrays from reading past their end.
    for (int i = 0; i < bands && i < CReverb_results::kThirdOctaveCapacity; i++) {
        data.m_col1.m_data.Add(Formatted("%.0f", result.oct3Fcenter[i]));
        // The occupied flag switches the whole column, not single bands; it is set by
        // DrawRT60PlotDIN18041Paused after its conversion.
        const double value = result.occupied ? result.oct3RT60Occupied[i] : result.oct3T20[i];
        data.m_col2.m_data.Add(Formatted("%.2f", value));
    }

    data.m_date = description.m_Date;
    data.m_responsibleCompany = description.m_Organization;
    // The wide-band value is the measured one, also when the bands are converted to the occupied room.
    data.m_resultBox.Format("%s %s %.0fHz %s %.0fHz: RT60(T20)=%.2fs", reverberation.GetString(),
                            GetLangString(1000771).GetString(), settings.m_dMinFrequency,
                            GetLangString(1000056).GetString(), settings.m_dMaxFrequency, result.T20);
}

int CreateReport_DIN3382(CString folder, const CWizardReverb_settings& settings,
                         const CReverb_results& result, CString chartFile) {
    // Closing the handle does not end the process; it only gives up the means to wait for it.
    if (HANDLE process = StartReport_DIN3382(folder, settings, result, chartFile))
        CloseHandle(process);
    return 0;
}

HANDLE StartReport_DIN3382(CString folder, const CWizardReverb_settings& settings,
                           const CReverb_results& result, CString chartFile) {
    CReportData data;
    FillReport_DIN3382(data, settings, result, chartFile);
    const CString dataFile = folder + "/report.data";
    data.Write(dataFile, "");

    const CString program = GetLeafrendPath();
    // The message does not end the function: the start is still tried and test.bat still written,
    // and a failed start shows in the null handle.
    if (!FileExistsLong(program)) {
        CString text;
        text.Format("Can't find\n%s", program.GetString());
        AfxMessageBox(text, MB_OK);
    }
    // The data file is the program's one argument; no shell sees the path.
    QvxProcessStart start;
    // By convention the first argument is the program itself, so the data file is the second
    // entry.
    start.argv = {program.str(), dataFile.str()};
    start.program = program.str();
    start.workingFolder = folder.str();
    start.hidden = true;
    HANDLE process = QvxStartProcess(start);

    // The same call once more, for the user to repeat it; the texts are written as they are.
    const CString commandLine = " \"" + dataFile + "\"";
    // The leading space in commandLine separates the two quoted paths. If the batch file cannot be
    // opened it is left out, without effect on the started process.
    if (FILE* f = std::fopen(folder + "/test.bat", "w")) {
        std::fputs("\"" + program + "\"", f);
        std::fputs(commandLine, f);
        std::fclose(f);
    }
    return process;
}

int CreateReportForCurrentPosition(const CWizardReverb_settings& settings) {
    const CString folder = settings.GetCurrentPositionFolder();
    CReverb_results result;
    // Cleared first, so that values a failed load does not supply are not left undefined. The
    // empty chart name below selects "reverb.png".
    result.Clear();
    result.Load(folder + "/" + CReverb_results::GetFileName(0), "");
    return CreateReport_DIN3382(folder, settings, result, "");
}
