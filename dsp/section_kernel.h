#pragma once
// Cascades of first- and second-order direct-form sections computed in double precision, block by
// block with the histories held in registers. Several cascades that filter the same input (the bands
// of one decimation stage, a band and its anti-alias low-pass) run side by side in SIMD lanes.
//
// Double is enough here: the histories are doubles and the results floats, and the designs build
// sections of unit gain at their pass band, so the rounding of a double stays far below float
// resolution (checked against long double for the hardest filters of the library).
namespace section_kernel {

// Longest cascade that one call runs; owners with more sections call again with the rest.
constexpr int kMaxSections = 64;

// One section, a0 = 1: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2 (first order: b2 = a2 = 0).
struct Coefficients {
    double b0, b1, b2, a1, a2;
};

// A cascade of sections over one input. A section's input history is the output history of the
// section before it, so the histories are sections + 1 pairs (newest first in each pair): the
// cascade's past inputs, then the past outputs of each section.
struct Cascade {
    int sections = 0; // 0 .. kMaxSections
    const Coefficients* coefficients = nullptr;
    double* history = nullptr; // 2 * (sections + 1) values, read and written back
    double gain = 1.0;         // applied to the last section's output
    float* output = nullptr;   // count floats; may be the input itself
};

// Filters count samples of input through the cascade into its output.
void Run(const Cascade& cascade, const float* input, int count);

// The same as Run for each of the n cascades over one input, faster. The outputs must not overlap
// one another; one of them may be the input (it is run last).
void RunSideBySide(const Cascade* cascades, int n, const float* input, int count);

// The instruction sets RunSideBySide runs on: two lanes (SSE2, every x86-64), four (AVX), four with
// fused multiply-adds (AVX2 and FMA). It takes the best the processor has.
enum class Isa { kSse2, kAvx, kAvx2Fma };
Isa BestIsa();
// RunSideBySide on the given set, or the best the processor has when that is less.
void RunSideBySideWith(Isa isa, const Cascade* cascades, int n, const float* input, int count);

// Up to four cascades over one input laid out lane by lane once, for an owner that runs the same
// cascades block after block: a block neither gathers their coefficients and histories nor writes
// them back. The lanes give exactly what RunSideBySide gives on the same cascades.
constexpr int kLaneWidth = 4;
constexpr int kLaneSections = 16;
typedef double LaneVector __attribute__((vector_size(8 * kLaneWidth)));
// Aligned for the four-lane loads whatever the instruction set the including code is built for.
struct alignas(32) LaneGroup {
    int lanes = 0;    // cascades in use, 0 .. kLaneWidth; the others pass their input through
    int sections = 0; // the longest cascade's; a shorter one passes through the rest
    double gain[kLaneWidth] = {};
    unsigned char kinds[kLaneSections] = {};     // how each section runs, from its coefficients in all lanes
    alignas(32) LaneVector c[5 * kLaneSections]; // b0 b1 b2 a1 a2 of each section
    alignas(32) LaneVector h[2 * (kLaneSections + 1)]; // the histories in the order of Cascade::history
};
// Lays out n cascades (their coefficients, histories and gains; outputs are given to the run); false,
// and the group empty, when n exceeds kLaneWidth or a cascade has more than kLaneSections sections.
bool PackLanes(const Cascade* cascades, int n, LaneGroup& group);
// Back from the group into the n cascades it was packed from: their histories.
void UnpackHistories(const LaneGroup& group, const Cascade* cascades, int n);
// Empties the group: no lanes, every section passing its input through.
void ClearLanes(LaneGroup& group);
// Lane `to` of a group emptied by ClearLanes takes lane `from` of source (coefficients, gain and
// histories; a shorter cascade passes through the sections past its own); the group's lanes, sections
// and their kinds follow.
void CopyLane(const LaneGroup& source, int from, LaneGroup& group, int to);
// The histories of lane `from` of group back into lane `to` of target, for target's sections.
void CopyHistories(const LaneGroup& group, int from, LaneGroup& target, int to);
// Filters count samples of input through the group, lane l into outputs[l] (null: not written). One
// output may be the input.
void RunLanes(LaneGroup& group, const float* input, float* const* outputs, int count);
// RunLanes on the given set, or the best the processor has when that is less.
void RunLanesWith(Isa isa, LaneGroup& group, const float* input, float* const* outputs, int count);
// The same with an input for each lane (one filter on several channels): lane l reads inputs[l] and
// writes outputs[l], which may be inputs[l] itself but no other lane's input.
void RunLanesApart(LaneGroup& group, const float* const* inputs, float* const* outputs, int count);
void RunLanesApartWith(Isa isa, LaneGroup& group, const float* const* inputs, float* const* outputs,
                       int count);

// The i-th of n in an order that moves entry last to the end (last < 0: the order as it is): the
// filter that writes over the shared input runs after all that read it.
inline int LastMovedToEnd(int i, int n, int last) {
    if (last < 0 || i < last)
        return i;
    return i < n - 1 ? i + 1 : last;
}

} // namespace section_kernel
