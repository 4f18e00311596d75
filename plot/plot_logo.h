#pragma once
// The pictures of the plot library: the logo that charts show in their bottom-left corner.
#include "platform/base/win_types.h"

constexpr UINT IDB_PLOT_LOGO = 72;

// Registers the library's bitmap resources once; every user calls it before loading one.
void RegisterPlotBitmaps();
