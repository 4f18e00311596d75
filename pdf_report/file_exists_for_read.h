#pragma once
#include "platform/base/cstring.h"

// True when the path is not empty and the file opens for reading.
bool FileExistsForRead(const CString& path);
