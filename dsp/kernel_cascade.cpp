#include "dsp/kernel_cascade.h"

bool CKernelCascade::add(CIIRSection& section) {
    section_kernel::Coefficients c;
    if (m_count >= section_kernel::kMaxSections || !section.secondOrderCoefficients(c))
        return false;
    return add(section, c);
}

bool CKernelCascade::add(CIIRSection& section, const section_kernel::Coefficients& c) {
    if (m_count >= section_kernel::kMaxSections)
        return false;
    if (m_count == 0) {
        m_history[0] = section.inputHistory()[0];
        m_history[1] = section.inputHistory()[1];
    }
    m_history[2 * m_count + 2] = section.outputHistory()[0];
    m_history[2 * m_count + 3] = section.outputHistory()[1];
    m_coefficients[m_count] = c;
    m_sections[m_count++] = &section;
    return true;
}

section_kernel::Cascade CKernelCascade::cascade(float* output) {
    section_kernel::Cascade c;
    c.sections = m_count;
    c.coefficients = m_coefficients;
    c.history = m_history;
    c.gain = m_gain;
    c.output = output;
    return c;
}

void CKernelCascade::storeHistories() {
    for (int i = 0; i < m_count; ++i) {
        double* x = m_sections[i]->inputHistory();
        double* y = m_sections[i]->outputHistory();
        x[0] = m_history[2 * i];
        x[1] = m_history[2 * i + 1];
        y[0] = m_history[2 * i + 2];
        y[1] = m_history[2 * i + 3];
    }
}
