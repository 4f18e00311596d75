#pragma once
#include "platform/base/cstring.h"

// Start-up progress texts go nowhere.
void LogText(CString text);
