#pragma once
// The temporary folder: $TMPDIR, or /tmp when it is not set.
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

// Copies the folder with a trailing "/" into the buffer; returns its length, or the size needed
// (terminator included) when the buffer is too small.
DWORD GetTempPath(DWORD size, LPSTR buffer);
// The folder without a trailing "/".
CString GetTempFolderPath();
