#pragma once
// CDualRangeCombiner: the dual-range block as the input conversion drives it, on channel-planar data.
#include "dsp/processing_blocks.h"

class CDualRangeCombiner : public CDualRangeBlock {
public:
    using CProcessingBlock::process;
    // base: channel 0's samples; channel 1's lie stride samples further on.
    void process(float* base, int stride, int frames, int channels) { combine(base, stride, frames, channels); }
};
