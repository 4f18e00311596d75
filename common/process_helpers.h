#pragma once
// Starting, waiting for and ending other programs. Programs are always started from an argument
// vector: a command line is split into its arguments (quotes group) and never handed to a shell, so
// no file name can change what runs. Only RunCmd uses the shell, for commands the program composes
// itself from fixed text.
#include "platform/base/cstring.h"
#include "platform/framework/arrays.h"

// Ends every other process of the same user whose program file name is exactly the name's file name
// ("tonvale", or "tonvale.exe" for a program file "tonvale"; a folder of that name does not count); never
// the calling process. Each is asked to end (SIGTERM) and killed only when it still runs 3 s later.
void TerminateProcessesByName(CString name);

// Runs the command line hidden and waits for it; 1 when it ran and its exit code is in *exitCode,
// else 0 (silently).
int executeCommandLine(CString commandLine, DWORD* exitCode);
// As above in the working folder; a failed start shows the system's text titled " executeCommandLine".
// Non-zero when the program was started; the exit code is read only when exitCode is not null.
int executeCommandLine(CString commandLine, CString workingFolder, DWORD* exitCode);
// The same with the arguments given one by one (the first names the program).
int executeCommandLine(const CStringArray& arguments, CString workingFolder, DWORD* exitCode);

// Starts the program without waiting; the command line (conventionally beginning with the program's
// name) gives the arguments (and the program when the path is empty), the folder the working folder,
// each only when not empty. The creation flags have no meaning here. A failed start shows the
// system's text titled "Error".
void StartProcess(CString programPath, CString commandLine, CString workingFolder, DWORD creationFlags);

// Runs the command through the shell (/bin/sh -c) hidden, without waiting. Only for commands built
// from the program's own fixed text: never pass file names or other outside input in the command.
void RunCmd(CString command, CString workingFolder);

// The system's text for an error code, as message boxes show it.
CString GetSystemErrorText(DWORD code);
