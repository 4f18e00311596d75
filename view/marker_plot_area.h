#pragma once
// CMarkerPlotArea: what the time-marker bars of the level-time plot were last laid out for: the plot
// rectangle and its visible x range, the time unit, the view mode, and the marker list they show (which
// list, switched on or off, and a fingerprint of what its markers hold, so that a list loaded again or a
// marker changed elsewhere is seen) with the number of elements the view's list then held. The bars are
// laid out again only when this differs or the view's data changed.
#include <cstddef>

#include "platform/base/geometry.h"

struct CMarkerPlotArea {
    RECT plot{0, 0, 0, 0};
    double xMin = 0.0;
    double xMax = 0.0;
    double unitFactor = 0.0;
    int viewMode = 0;
    const void* markerList = nullptr;
    std::size_t markerFingerprint = 0;
    int listEnable = 0;
    int elementCount = 0;
    bool valid = false; // false until the first layout

    bool SameAs(const CMarkerPlotArea& o) const {
        return valid && o.valid && plot.left == o.plot.left && plot.top == o.plot.top &&
               plot.right == o.plot.right && plot.bottom == o.plot.bottom && xMin == o.xMin &&
               xMax == o.xMax && unitFactor == o.unitFactor && viewMode == o.viewMode &&
               markerList == o.markerList && markerFingerprint == o.markerFingerprint &&
               listEnable == o.listEnable && elementCount == o.elementCount;
    }
};
