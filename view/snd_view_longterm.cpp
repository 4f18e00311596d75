// The commands on finished long-term measurements: thin forwarders to the logger neighbour, opening a
// statistics file in a new window, and the test-folder remote command.
#include "common/file_helpers.h"
#include "common/find_files.h"
#include "common/int_file.h"
#include "common/path_helpers.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/main_window.h"
#include "platform/system/temp_path.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"
#include "view/view_logger_neighbour.h"

namespace {

// Passes commands on finished long-term measurements to the logger neighbour and opens statistics
// files in a new window. The handlers differ only in their command id; they and the menu state go
// through one gate, which yields the logger if it exists and offers these commands. Opening a file
// leaves its path with the application as a pending command and then posts a command to the main
// window. The test command uses that route to step through a folder, one file per call.
CViewLoggerNeighbour* LongtermCommands() {
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    return logger && logger->HasLongtermCommands() ? logger : nullptr;
}

void Forward(CSndView& view, unsigned id) {
    if (CViewLoggerNeighbour* logger = LongtermCommands())
        logger->RunLongtermCommand(view, id);
}

} // namespace

void CSndView::OnLongtermOverallReport() {
    Forward(*this, 33136);
}
void CSndView::OnLongtermLoadMeasurement() {
    Forward(*this, 33137);
}
void CSndView::OnLongtermShowReports() {
    Forward(*this, 33138);
}
void CSndView::OnLongtermCopyMeasurement() {
    Forward(*this, 33139);
}
void CSndView::OnLongtermDeleteMeasurement() {
    Forward(*this, 33140);
}
void CSndView::OnLongtermAllReports() {
    Forward(*this, 33175);
}
void CSndView::OnLongtermDailyProtocols() {
    Forward(*this, 33176);
}
void CSndView::OnLongtermAdjustInterval() {
    Forward(*this, 33177);
}
void CSndView::OnPluginsLongtermReportTimespan() {
    Forward(*this, 33296);
}

void CSndView::OnUpdateLongtermCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(LongtermCommands() != nullptr);
}

// Created hidden on the first call and reused afterwards. The view keeps ownership, so callers
// must not delete the result.
CProgressDlg* CSndView::GetProgressDlg() {
    if (!m_progressDlg) {
        m_progressDlg = std::make_unique<CProgressDlg>();
        m_progressDlg->Create(nullptr);
        m_progressDlg->ShowWindow(SW_HIDE);
    }
    return m_progressDlg.get();
}

// The pending command is set before the post, so the path is in place when the main window handles
// the message. The result is 0 even when there is no application or main window.
int CSndView::openInNewWindow(const CString& path) {
    if (CViewAppNeighbour* app = GetViewAppNeighbour())
        app->SetPendingCommand(path, WM_COMMAND, 33119, 0);
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, 33001, 0);
    return 0;
}

void CSndView::loadNextTestSplFile() {
    const CString folder = JoinPath(GetTempFolderPath(), "QVX");
    CStringArray files;
    const int n = FindFiles(folder, &files, "*.spl");
    // Without a statistics file there is nothing to load, and the index files stay as they are.
    if (n <= 0)
        return;
    int previous = -1;
    readIntFile(JoinPath(folder, "lastIndex"), &previous);
    // With three files, a stored 1 gives 2, and a stored 2 gives 3, which wraps to 0. The wrap
    // also catches an index left over from a fuller folder.
    int next = previous + 1;
    if (next < 0 || next >= n)
        next = 0;
    writeIntFile(JoinPath(folder, "lastIndex"), next);
    writeIntFile(JoinPath(folder, "lastIndexSuccess"), previous);
    openInNewWindow(files[next]);
}
