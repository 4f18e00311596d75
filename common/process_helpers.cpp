#include "common/process_helpers.h"

#include <vector>

#include "common/path_helpers.h"
#include "platform/system/clock.h"
#include "platform/system/error_text.h"
#include "platform/system/handle.h"
#include "platform/system/last_error.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/process.h"
#include "platform/system/sync.h"

namespace {

// How long a process that was asked to end may take before it is killed.
constexpr DWORD kEndGraceMs = 3000;

std::string FileNamePart(const std::string& path) {
    return GetFileNameOfPath(CString(path)).str();
}

bool EndsWithExe(const std::string& name) {
    if (name.size() < 4)
        return false;
    CString ext(name.substr(name.size() - 4).c_str());
    return ext.CompareNoCase(".exe") == 0;
}

void ShowStartError(DWORD code, const char* caption) {
    MessageBox(nullptr, GetSystemErrorText(code).GetString(), caption, MB_ICONINFORMATION | MB_OK);
}

// Starts hidden, waits for the end and reads the exit code; false when it could not be started.
bool RunHidden(const std::vector<std::string>& argv, const std::string& folder, DWORD* exitCode, bool* read) {
    QvxProcessStart start;
    start.argv = argv;
    start.workingFolder = folder;
    start.hidden = true;
    HANDLE h = argv.empty() ? nullptr : QvxStartProcess(start);
    if (!h)
        return false;
    WaitForSingleObject(h, INFINITE);
    DWORD code = 0;
    bool ok = GetExitCodeProcess(h, &code) != FALSE;
    CloseHandle(h);
    if (ok && exitCode)
        *exitCode = code;
    if (read)
        *read = ok;
    return true;
}

} // namespace

CString GetSystemErrorText(DWORD code) {
    return CString(QvxSystemErrorText(code).c_str());
}

void TerminateProcessesByName(CString name) {
    std::string wanted = FileNamePart(name.str());
    if (wanted.empty())
        return;
    std::string wantedBare = EndsWithExe(wanted) ? wanted.substr(0, wanted.size() - 4) : wanted;
    const DWORD self = GetCurrentProcessId();
    auto matches = [&](DWORD id) {
        if (id == self || !QvxIsProcessOfCurrentUser(id))
            return false;
        std::string image = FileNamePart(QvxGetProcessImagePath(id));
        return !image.empty() && (image == wanted || image == wantedBare);
    };
    // Asked first, so that each can close as at the end of a session; killed only when it does not.
    std::vector<DWORD> asked;
    for (DWORD id : QvxListProcessIds())
        if (matches(id) && QvxAskProcessToEnd(id))
            asked.push_back(id);
    for (DWORD waited = 0; !asked.empty() && waited < kEndGraceMs; waited += 20) {
        std::vector<DWORD> running;
        for (DWORD id : asked)
            if (QvxIsProcessRunning(id))
                running.push_back(id);
        asked.swap(running);
        if (!asked.empty())
            Sleep(20);
    }
    for (DWORD id : asked)
        if (QvxIsProcessRunning(id) && matches(id)) // the id may belong to a new process by now
            QvxTerminateProcessById(id);
}

int executeCommandLine(CString commandLine, DWORD* exitCode) {
    bool read = false;
    if (!RunHidden(QvxSplitCommandLine(commandLine.str()), "", exitCode, &read))
        return 0; // the error stays in GetLastError; this form shows nothing
    return read ? 1 : 0;
}

int executeCommandLine(const CStringArray& arguments, CString workingFolder, DWORD* exitCode) {
    std::vector<std::string> argv;
    for (int i = 0; i < arguments.GetSize(); ++i)
        argv.push_back(arguments[i].str());
    if (!RunHidden(argv, workingFolder.str(), exitCode, nullptr)) {
        ShowStartError(argv.empty() ? static_cast<DWORD>(ERROR_FILE_NOT_FOUND) : GetLastError(),
                       " executeCommandLine");
        return 0;
    }
    return 1;
}

int executeCommandLine(CString commandLine, CString workingFolder, DWORD* exitCode) {
    CStringArray arguments;
    for (const std::string& a : QvxSplitCommandLine(commandLine.str()))
        arguments.Add(CString(a.c_str()));
    return executeCommandLine(arguments, workingFolder, exitCode);
}

void StartProcess(CString programPath, CString commandLine, CString workingFolder, DWORD) {
    QvxProcessStart start;
    std::vector<std::string> args = QvxSplitCommandLine(commandLine.str());
    // Without a program path the command line's first argument names the program.
    if (programPath.IsEmpty() && !args.empty())
        programPath = args[0].c_str();
    start.program = QvxFindProgram(programPath.str());
    if (start.program.empty()) {
        ShowStartError(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), "Error");
        return;
    }
    start.argv = args;
    if (start.argv.empty())
        start.argv.push_back(programPath.str());
    start.workingFolder = workingFolder.str();
    HANDLE h = QvxStartProcess(start);
    if (!h) {
        ShowStartError(GetLastError(), "Error");
        return;
    }
    CloseHandle(h);
}

void RunCmd(CString command, CString workingFolder) {
    QvxProcessStart start;
    start.argv = {"/bin/sh"};
    if (!command.IsEmpty()) {
        start.argv.push_back("-c");
        start.argv.push_back(command.str());
    }
    start.workingFolder = workingFolder.str();
    start.hidden = true;
    HANDLE h = QvxStartProcess(start);
    if (!h) {
        ShowStartError(GetLastError(), "Error");
        return;
    }
    CloseHandle(h);
}
