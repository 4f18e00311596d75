#pragma once
// The program's build tag: its version text in the About box, state dumps and reports.
#include "platform/base/cstring.h"

CString GetBuildTag();
