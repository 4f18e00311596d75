#include "dsp/delay_line.h"

#include <algorithm>

void CDelayLine::setDelay(int n) {
    if (n < 0)
        n = 0;
    m_ring.Free();
    m_ring.Allocate((n + m_chunk) * static_cast<int>(sizeof(float)));
    const float zeros[64] = {};
    for (int left = n; left > 0;) {
        const int k = std::min(left, 64);
        m_ring.Write(zeros, k * static_cast<int>(sizeof(float)));
        left -= k;
    }
    m_delay = n;
}

void CDelayLine::process(float* samples, int count) {
    if (!m_enable || !samples || count <= 0)
        return;
    if (m_ring.m_nCapacity <= 0)
        setDelay(m_delay);
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, m_chunk);
        const int bytes = n * static_cast<int>(sizeof(float));
        m_ring.Write(samples + done, bytes);
        m_ring.Read(samples + done, bytes);
        done += n;
    }
}
