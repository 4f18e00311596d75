#pragma once
// The edge (WMSZ_ value) that a resize of a window by the desktop dragged, from the window's rectangle
// before and after: a side that moved while its opposite stayed is the one dragged, and a size that grew
// or shrank with both sides moved counts as the right or bottom edge, as a window manager that keeps the
// top-left corner sizes it. 0 when neither width nor height changed.
#include "platform/system/window_api.h"

UINT SizingEdge(const RECT& before, const RECT& after);
