#include "dsp/block_framer.h"

#include <cstddef>

void CBlockFramer::prepare() {
    m_nSkip = m_nHop;
    m_nWritten = 0;
    m_ring.AllocateMono(m_nLength > 0 ? m_nLength : 0);
    if (m_block.size() < static_cast<size_t>(m_nLength > 0 ? m_nLength : 0))
        m_block.resize(static_cast<size_t>(m_nLength));
}

void CBlockFramer::release() {
    m_block.clear();
    m_block.shrink_to_fit();
    m_ring.FreeFrames();
}

void CBlockFramer::feed(const float* samples, int count) {
    const int L = m_nLength;
    if (L <= 0 || count <= 0 || !samples || static_cast<int>(m_block.size()) < L)
        return;
    for (;;) {
        if (m_nHop >= L) {
            const int64_t before = m_nSkip;
            m_nSkip += count;
            if (m_nSkip < m_nHop)
                return;
            if (before >= m_nHop) {
                m_nSkip -= count;
            } else {
                const int drop = static_cast<int>(m_nHop - before);
                samples += drop;
                count -= drop;
                if (count <= 0)
                    return;
            }
        }
        const int held = m_ring.GetCount();
        if (held < L) {
            const int fit = L - held;
            if (count > fit) {
                feed(samples, fit);
                feed(samples + fit, count - fit);
                return;
            }
            m_ring.Write(samples, count);
            m_nWritten += count;
            return;
        }
        m_ring.Read(m_block.data(), L);
        if (m_nHop < L)
            m_ring.SetReadBehind(static_cast<int>(L - m_nHop));
        m_nSkip = L;
        ++m_nBlocks;
        if (m_pCallback)
            m_pCallback(this, m_pContext);
        // the same samples again, now that the ring has room
    }
}
