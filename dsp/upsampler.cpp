#include "dsp/upsampler.h"

int CUpsampler::process(float* samples, int count) {
    if (!samples || count <= 0)
        return 0;
    const int L = m_factor < 1 ? 1 : m_factor;
    if (L == 1)
        return count;
    // Backwards, so that no input is overwritten before it is read.
    for (int i = count - 1; i >= 0; --i) {
        const float v = samples[i] * static_cast<float>(L);
        const int last = i * L + L - 1;
        samples[last] = v;
        for (int k = last - L + 1; k < last; ++k)
            samples[k] = 0.0f;
    }
    return count * L;
}
