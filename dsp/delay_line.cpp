#include "dsp/delay_line.h"

#include <algorithm>

void CDelayLine::setDelay(int n) {
    if (n < 0)
        n = 0;
    m_ring.assign(static_cast<size_t>(n) + static_cast<size_t>(m_chunk), 0.0f);
    m_read = 0;
    m_write = static_cast<size_t>(n) % m_ring.size();
    m_delay = n;
}

void CDelayLine::process(float* samples, int count) {
    if (!m_enable || !samples || count <= 0)
        return;
    if (m_ring.empty())
        setDelay(m_delay);
    const size_t cap = m_ring.size();
    int done = 0;
    while (done < count) {
        const int n = std::min(count - done, m_chunk);
        float* p = samples + done;
        for (int i = 0; i < n; ++i) {
            m_ring[m_write] = p[i];
            m_write = m_write + 1 == cap ? 0 : m_write + 1;
        }
        for (int i = 0; i < n; ++i) {
            p[i] = m_ring[m_read];
            m_read = m_read + 1 == cap ? 0 : m_read + 1;
        }
        done += n;
    }
}
