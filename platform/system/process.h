#pragma once
// Other programs: started from an argument vector (never through a shell line), waited for through
// their handle (signalled when the program has ended), listed from /proc, and ended only when they
// belong to the same user.
#include <string>
#include <vector>

#include "platform/system/threads.h"

struct QvxProcessStart {
    std::vector<std::string> argv; // argv[0] names the program; without "/" it is looked up in PATH
    std::string program;           // when set, the file started in place of argv[0]'s look-up
    std::string workingFolder;     // empty: the caller's
    bool hidden = false;           // no input and no output: standard streams on /dev/null
    std::string outputFile;        // when set, standard output goes into this file (made or replaced)
    // With feedInput the program reads `input` on its standard input (through a pipe that a writer of
    // the layer fills and closes, so the start does not wait for the program to read it).
    bool feedInput = false;
    std::string input;
    // Files removed once the program has ended (a configuration file made for this one run); after a
    // failed start they are left to the caller.
    std::vector<std::string> removeWhenEnded;
};

// A process handle, or null with the last error set from the system's answer (ERROR_FILE_NOT_FOUND for
// a missing program, ERROR_DIRECTORY for a missing working folder ...). Child processes are reaped by
// the layer; their exit code stays readable through the handle.
HANDLE QvxStartProcess(const QvxProcessStart& start, DWORD* processId = nullptr);
// STILL_ACTIVE while the process runs; a process ended by a signal reports 128 + the signal number.
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
DWORD GetProcessId(HANDLE hProcess);
// Ends a process started through QvxStartProcess.
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);

// Ids of all processes visible in /proc.
std::vector<DWORD> QvxListProcessIds();
// The full path of the process's program file ("" when it cannot be read, as for other users' processes).
std::string QvxGetProcessImagePath(DWORD processId);
bool QvxIsProcessOfCurrentUser(DWORD processId);
// Ends the process at once (SIGKILL) when it belongs to the same user and is not the caller; false
// otherwise.
bool QvxTerminateProcessById(DWORD processId);
// Asks the process to end (SIGTERM), so that it can close as at the end of a session; the same
// conditions as above.
bool QvxAskProcessToEnd(DWORD processId);
// Whether the process exists and has not ended (one that waits to be reaped by its parent has ended).
bool QvxIsProcessRunning(DWORD processId);

// Splits a command line the way a Windows program splits its own: blanks separate arguments, double
// quotes group, backslashes before a quote escape it. No shell is involved.
std::vector<std::string> QvxSplitCommandLine(const std::string& commandLine);
// The program's path as PATH finds it ("" when it is not found); a name with "/" is checked as it is.
std::string QvxFindProgram(const std::string& name);

constexpr DWORD ERROR_DIRECTORY = 267;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
