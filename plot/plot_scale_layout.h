#pragma once
// Where a scale puts its lines and labels, worked out before anything is drawn.
#include <vector>

#include "platform/base/cstring.h"

struct CPlotScaleLine {
    int pos = 0;   // pixel along the scale
    int major = 0; // 1: major grid pen
};

struct CPlotScaleLabel {
    int pos = 0;
    CString text;
    int major = 0; // decade labels of a logarithmic axis sit on their own line
};

struct CPlotScaleLayout {
    std::vector<CPlotScaleLine> lines;
    std::vector<CPlotScaleLabel> labels;
};
