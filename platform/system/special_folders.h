#pragma once
// The user's and the system's special folders, mapped to their XDG places, and the program's own
// folder. No closing separator.
#include "platform/base/cstring.h"

// $XDG_DOCUMENTS_DIR, else ~/Documents.
CString GetMyDocumentsFolder();
// $XDG_CONFIG_HOME, else ~/.config.
CString GetAppDataFolder();
// The folder of the system's programs (/usr/bin).
CString GetSystemFolder();
// $TMPDIR, else /tmp.
CString GetSystemTempFolder();
// $HOME, else the user's entry in the password file; "" when neither is known.
CString GetHomeFolder();
// The full path of the running program file; "" when it cannot be found.
CString GetModulePath();
// The folder of the program file.
CString GetModuleFolder();
