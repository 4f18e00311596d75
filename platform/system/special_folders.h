#pragma once
// The user's and the system's special folders, mapped to their XDG places. No closing separator.
#include "platform/base/cstring.h"

// $XDG_DOCUMENTS_DIR, else ~/Documents.
CString GetMyDocumentsFolder();
// $XDG_CONFIG_HOME, else ~/.config.
CString GetAppDataFolder();
// The folder of the system's programs (/usr/bin).
CString GetSystemFolder();
// GetAppDataFolder() + "/Quorvex".
CString GetMakerAppDataFolder();
// $HOME, else the user's entry in the password file; "" when neither is known.
CString GetHomeFolder();
