#pragma once
// The build tag of the program: its version text in the About box, state dumps and reports.
#include "platform/base/cstring.h"

CString GetBuildTag();
