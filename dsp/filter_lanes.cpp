#include "dsp/filter_lanes.h"

#include <algorithm>

#include "dsp/iir_filter.h"
#include "dsp/kernel_cascade.h"

void CFilterLanes::clear() {
    m_members.clear();
    m_groups.clear();
    m_groupMembers.clear();
}

void CFilterLanes::assign(CIIRfilter* const* filters, int n) {
    clear();
    if (!filters || n <= 0)
        return;
    std::vector<int> laned;
    for (int i = 0; i < n; ++i) {
        Member m;
        m.filter = filters[i];
        if (m.filter) {
            m.filter->prepare();
            if (m.filter->filters()) {
                CKernelCascade k;
                const bool fits = m.filter->addSections(k) && k.count() <= section_kernel::kLaneSections;
                m.kind = fits ? Kind::kLaned : Kind::kAlone;
                if (fits)
                    laned.push_back(i);
            }
        }
        m_members.push_back(m);
    }
    constexpr int kWidth = section_kernel::kLaneWidth;
    for (size_t first = 0; first < laned.size(); first += kWidth) {
        CKernelCascade k[kWidth];
        section_kernel::Cascade cascades[kWidth];
        std::array<int, kWidth> who;
        who.fill(-1);
        int lanes = 0;
        for (size_t j = first; j < laned.size() && j < first + kWidth; ++j) {
            const int i = laned[j];
            m_members[static_cast<size_t>(i)].filter->addSections(k[lanes]);
            cascades[lanes] = k[lanes].cascade(nullptr);
            m_members[static_cast<size_t>(i)].group = static_cast<int>(m_groups.size());
            who[static_cast<size_t>(lanes++)] = i;
        }
        m_groups.emplace_back();
        section_kernel::PackLanes(cascades, lanes, m_groups.back());
        m_groupMembers.push_back(who);
    }
}

void CFilterLanes::runGroup(section_kernel::Isa isa, size_t g, const float* input, float* const* outputs,
                            int count) {
    float* outs[section_kernel::kLaneWidth] = {};
    for (int l = 0; l < section_kernel::kLaneWidth; ++l) {
        const int i = m_groupMembers[g][static_cast<size_t>(l)];
        outs[l] = i >= 0 ? outputs[i] : nullptr;
    }
    section_kernel::RunLanesWith(isa, m_groups[g], input, outs, count);
}

void CFilterLanes::process(const float* input, float* const* outputs, int count) {
    processWith(section_kernel::BestIsa(), input, outputs, count);
}

void CFilterLanes::processWith(section_kernel::Isa isa, const float* input, float* const* outputs,
                               int count) {
    if (!input || !outputs || count <= 0)
        return;
    const int n = size();
    int inPlace = -1;
    for (int i = 0; i < n; ++i)
        if (outputs[i] == input)
            inPlace = i;
    // Everything that reads the input runs before the filter that writes over it.
    for (int i = 0; i < n; ++i) {
        const Member& m = m_members[static_cast<size_t>(i)];
        float* out = outputs[i];
        if (!out || i == inPlace || m.kind == Kind::kLaned)
            continue;
        std::copy(input, input + count, out);
        if (m.kind == Kind::kAlone)
            m.filter->process(out, count);
    }
    const int last = inPlace >= 0 ? m_members[static_cast<size_t>(inPlace)].group : -1;
    for (size_t g = 0; g < m_groups.size(); ++g)
        if (static_cast<int>(g) != last)
            runGroup(isa, g, input, outputs, count);
    if (last >= 0)
        runGroup(isa, static_cast<size_t>(last), input, outputs, count);
    else if (inPlace >= 0 && m_members[static_cast<size_t>(inPlace)].kind == Kind::kAlone)
        m_members[static_cast<size_t>(inPlace)].filter->process(outputs[inPlace], count);
}

bool CFilterLanes::allLaned() const {
    for (const Member& m : m_members)
        if (m.kind != Kind::kLaned)
            return false;
    return true;
}

section_kernel::LaneGroup* CFilterLanes::laneOf(int i, int* lane) {
    if (i < 0 || i >= size())
        return nullptr;
    const Member& m = m_members[static_cast<size_t>(i)];
    if (m.kind != Kind::kLaned || m.group < 0)
        return nullptr;
    const auto& who = m_groupMembers[static_cast<size_t>(m.group)];
    for (int l = 0; l < section_kernel::kLaneWidth; ++l)
        if (who[static_cast<size_t>(l)] == i) {
            if (lane)
                *lane = l;
            return &m_groups[static_cast<size_t>(m.group)];
        }
    return nullptr;
}
