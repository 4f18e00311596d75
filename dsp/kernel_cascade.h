#pragma once
// Gathers the coefficients and histories of CIIRSection objects (first or second order) into one
// cascade of the double-precision section kernel, and writes the histories back after the run, so
// that the sections keep their own state between blocks.
#include <algorithm>

#include "dsp/iir_section.h"
#include "dsp/section_kernel.h"

class CKernelCascade {
public:
    // Appends a section; false (and nothing appended) when it is above second order, has no
    // coefficients or the cascade is full.
    bool add(CIIRSection& section);
    // The same with the section's coefficients in kernel form already at hand (an owner that keeps
    // them from its design): no re-reading of the section's arrays.
    bool add(CIIRSection& section, const section_kernel::Coefficients& c);
    void multiplyGain(double g) { m_gain *= g; }
    // Empty again, gain 1.
    void clear() { m_count = 0, m_gain = 1.0; }
    int count() const { return m_count; }
    double gain() const { return m_gain; }
    // Back to the first count sections and the given gain.
    void truncate(int count, double gain) { m_count = count < m_count ? count : m_count, m_gain = gain; }
    // The kernel's view, writing into output.
    section_kernel::Cascade cascade(float* output);
    // Back into the sections: each one's past outputs, and its past inputs (the outputs of the one
    // before it).
    void storeHistories();

    // Runs n filters side by side over one input. gather(i, k) appends the sections of filter i to k
    // and says whether that filter changes the block; the output of one that does not is a copy of the
    // input. filtered(i) is called for each filter that ran. One output may be the input: that filter
    // runs last.
    template <typename Gather, typename Filtered>
    static void RunSideBySide(int n, const float* input, float* const* outputs, int count, Gather gather,
                              Filtered filtered) {
        int inPlace = -1;
        for (int i = 0; i < n; ++i)
            if (outputs[i] == input)
                inPlace = i;
        constexpr int kGroup = 4;
        for (int first = 0; first < n; first += kGroup) {
            CKernelCascade k[kGroup];
            section_kernel::Cascade lanes[kGroup];
            int ran[kGroup];
            int used = 0;
            for (int j = first; j < n && j < first + kGroup; ++j) {
                const int i = section_kernel::LastMovedToEnd(j, n, inPlace);
                float* out = outputs[i];
                if (!out)
                    continue;
                if (!gather(i, k[used])) {
                    if (out != input)
                        std::copy(input, input + count, out);
                    k[used].clear();
                    continue;
                }
                lanes[used] = k[used].cascade(out);
                ran[used++] = i;
            }
            section_kernel::RunSideBySide(lanes, used, input, count);
            for (int j = 0; j < used; ++j) {
                k[j].storeHistories();
                filtered(ran[j]);
            }
        }
    }

private:
    int m_count = 0;
    double m_gain = 1.0;
    section_kernel::Coefficients m_coefficients[section_kernel::kMaxSections];
    // Only the first m_count entries (and m_count + 1 history pairs) are in use.
    double m_history[2 * (section_kernel::kMaxSections + 1)];
    CIIRSection* m_sections[section_kernel::kMaxSections];
};
