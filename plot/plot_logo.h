#pragma once
// The pictures of the plot library: the logo that charts show in their bottom-left corner.
#include "platform/base/win_types.h"

class CDC;

constexpr UINT IDB_PLOT_LOGO = 72;

// Registers the library's bitmap resources once; every user calls it before loading one.
void RegisterPlotBitmaps();

// Draws the logo with its left edge at x, its top at y (or its bottom at y when fromBottom), only
// when it takes less than half of the width the chart gives it.
void DrawPlotLogo(CDC* dc, int x, int y, int availableWidth, bool fromBottom);
