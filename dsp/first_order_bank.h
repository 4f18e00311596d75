#pragma once
// A bank of first-order recursive sections run side by side, each lane with its own input. The
// coefficients are copied once from designed filters and the state is held here in one place, so a
// block costs no gathering and no calls per lane; every lane computes exactly what the filter's own
// process would compute for it, value for value.
#include "dsp/iir_filter.h"

class CFirstOrderBank {
public:
    static constexpr int kLanes = 8;

    // No lanes.
    void clear() { m_lanes = 0; }
    // Prepares the filter and appends it as the next lane, with the filter's present state; false
    // (and nothing appended) when the bank is full or the filter does not run as exactly one
    // first-order section (disabled, bypassed, invalid, cascaded or of higher order).
    bool add(CIIRfilter& filter);
    int lanes() const { return m_lanes; }
    // The state of one lane back to zero, as the filter's reset does.
    void resetLane(int lane);
    // For each lane l: inputs[l][0 .. count) filtered into outputs[l][0 .. count). An output may
    // be its own lane's input, never another lane's; inputs may be shared.
    void process(const float* const* inputs, float* const* outputs, int count);

    // One lane's coefficients and state, for an owner that runs the lanes of several banks together
    // (it computes each lane as process does and hands the state back).
    struct Lane {
        double b0, b1, a1, gain, x1, y1;
    };
    Lane lane(int l) const { return Lane{m_b0[l], m_b1[l], m_a1[l], m_gain[l], m_x1[l], m_y1[l]}; }
    void setLaneState(int l, double x1, double y1) { m_x1[l] = x1, m_y1[l] = y1; }

private:
    static constexpr int kPiece = 256; // samples per pass (the padding lanes' buffers)

    int m_lanes = 0;
    // Per lane: y = b0 x + b1 x1 - a1 y1, the output times gain. Unused lanes pass the value on.
    alignas(16) double m_b0[kLanes] = {};
    alignas(16) double m_b1[kLanes] = {};
    alignas(16) double m_a1[kLanes] = {};
    alignas(16) double m_gain[kLanes] = {};
    alignas(16) double m_x1[kLanes] = {};
    alignas(16) double m_y1[kLanes] = {};
};
