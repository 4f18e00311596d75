#include "plot/styles/trace_history.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/graphics/dc.h"
#include "plot/styles/color_map.h"

namespace {
constexpr int kMinimumCapacity = 65536;
}

int CTraceHistory::Init(int slots, int recordBytes) {
    m_slots = slots;
    m_recordSize = recordBytes;
    m_filled = 0;
    m_writeIndex = 0;
    if (slots <= 0 || recordBytes < 0)
        return slots;
    const long long need =
        static_cast<long long>(slots) * ((static_cast<long long>(recordBytes) + 3) / 4 * 4);
    if (need > INT_MAX) {
        m_slots = 0; // more than one buffer can hold: the ring stays empty
        return slots;
    }
    if (need > m_capacity) {
        Free();
        m_capacity = std::max(static_cast<int>(need), kMinimumCapacity) / 4 * 4;
        m_buffer = new BYTE[static_cast<size_t>(m_capacity)];
    }
    return slots;
}

void CTraceHistory::Free() {
    delete[] m_buffer;
    m_buffer = nullptr;
    m_capacity = 0;
}

BYTE* CTraceHistory::SlotAddress(int slot) const {
    if (m_slots <= 0 || !m_buffer)
        return m_buffer;
    // Rounded down to whole points so that the polylines are read aligned; slots still never overlap,
    // since every stride holds the record rounded up to 4 bytes.
    return m_buffer + static_cast<long long>(slot) * m_capacity / m_slots / 4 * 4;
}

int CTraceHistory::WrapIndex(int index) const {
    if (m_slots <= 0)
        return 0;
    const int r = index % m_slots;
    return r < 0 ? r + m_slots : r;
}

void CTraceHistory::Add(const void* record) {
    if (!Usable() || !record)
        return;
    std::memcpy(SlotAddress(m_writeIndex), record, static_cast<size_t>(m_recordSize));
    m_writeIndex = WrapIndex(m_writeIndex + 1);
    m_filled = std::min(m_filled + 1, m_slots);
}

void CTraceHistory::Draw(CDC* dc, int pointCount, COLORREF newest, COLORREF oldest, int mode) {
    if (!dc || !Usable() || m_filled <= 0)
        return;
    // A slot holds one record: never read a longer polyline out of it.
    pointCount = std::min(pointCount, m_recordSize / static_cast<int>(sizeof(POINT)));
    if (pointCount < 1)
        return;
    CPen* old = dc->GetCurrentPen();
    const int n0 = m_slots;
    auto fade = [&](int a, int z, int n) {
        return static_cast<int>(n * static_cast<double>(z - a) / n0 + a);
    };
    for (int n = m_filled - 1; n >= 0; --n) {
        COLORREF c;
        if (mode == 1)
            c = ColorMapRGB(n, n0 - 1, 0);
        else
            c = RGB(fade(GetRValue(newest), GetRValue(oldest), n),
                    fade(GetGValue(newest), GetGValue(oldest), n),
                    fade(GetBValue(newest), GetBValue(oldest), n));
        CPen pen(PS_SOLID, 2, c);
        dc->SelectObject(&pen);
        dc->Polyline(reinterpret_cast<const POINT*>(SlotAddress(WrapIndex(m_writeIndex - n - 1))),
                     pointCount);
        if (old)
            dc->SelectObject(old);
    }
}
