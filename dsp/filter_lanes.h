#pragma once
// Filters that run side by side over one input block after block (the bands of one rate and the
// anti-alias low-pass of the next): their sections are laid out in vector lanes once and hold the
// filters' state from then on, so that a block sets nothing up. Each output is exactly what
// CIIRfilter::processSideBySide gives on the same filters.
#include <array>
#include <vector>

#include "dsp/section_kernel.h"

class CIIRfilter;

class CFilterLanes {
public:
    // Takes n designed filters with their present state. A filter that does not change a block copies
    // the input; one whose sections do not fit a lane runs on its own. The filters' own histories are
    // not written while the lanes hold their state.
    void assign(CIIRfilter* const* filters, int n);
    void clear();
    int size() const { return static_cast<int>(m_members.size()); }
    // Filter i of the assignment into outputs[i] (null: skipped), count samples of input; one output
    // may be the input.
    void process(const float* input, float* const* outputs, int count);
    void processWith(section_kernel::Isa isa, const float* input, float* const* outputs, int count);
    // Whether every filter of the assignment runs in lanes.
    bool allLaned() const;
    // The lane group that holds filter i and its lane there; null for a filter that does not run in
    // lanes. An owner may run the lane elsewhere (beside the same filter of other channels) and give
    // its histories back.
    section_kernel::LaneGroup* laneOf(int i, int* lane);

private:
    enum class Kind { kCopy, kAlone, kLaned };
    struct Member {
        CIIRfilter* filter = nullptr;
        Kind kind = Kind::kCopy;
        int group = -1;
    };
    void runGroup(section_kernel::Isa isa, size_t g, const float* input, float* const* outputs, int count);

    std::vector<Member> m_members;
    std::vector<section_kernel::LaneGroup> m_groups;
    std::vector<std::array<int, section_kernel::kLaneWidth>> m_groupMembers; // -1: lane unused
};
