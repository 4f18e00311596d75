#pragma once
#include "platform/base/cstring.h"

// True when the file is a PNG picture that decodes to its end. libharu's PNG loader aborts the
// program on a damaged picture, so the plot is tried here first.
bool PngDecodes(const CString& path);
