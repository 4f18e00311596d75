#pragma once
// The consistency checks of entered axis ranges, shared by the display property sheet and the
// axis-range sheet of a plot.
#include "dialogs/entry/zoom_settings.h"

// Shows the message of every failed check in turn: y max above y min, x max above x min, x min not
// negative (and, on a logarithmic x axis, that a negative range cannot be logarithmic). With
// refuseZeroOnLogX an x min of 0 on a logarithmic x axis fails too. True when every check passed.
bool CheckZoomRanges(const CZoomSettings& z, bool refuseZeroOnLogX);
