#pragma once
// CTraceHistory: the afterglow of a curve, a ring of its last N polylines redrawn oldest first in
// colours that fade from the curve colour towards the background (or run through the colour map).
#include "platform/base/win_types.h"

class CDC;

class CTraceHistory {
public:
    CTraceHistory() = default;
    ~CTraceHistory() { Free(); }
    CTraceHistory(const CTraceHistory&) = delete;
    CTraceHistory& operator=(const CTraceHistory&) = delete;

    // Room for `slots` records of `recordBytes` bytes; the buffer is at least 64 KB and only grows.
    // Empties the ring and returns the slot count. A ring of no slots or a negative record size stores
    // and draws nothing.
    int Init(int slots, int recordBytes);
    void Free();
    void Add(const void* record);
    // The stored polylines of pointCount points, oldest first. mode 1: colour-map colours (the newest
    // at the red end); otherwise fading from newest (the newest trace) to oldest.
    void Draw(CDC* dc, int pointCount, COLORREF newest, COLORREF oldest, int mode);
    // Start of slot i: the buffer divided evenly between the slots (at a multiple of 4 bytes).
    BYTE* SlotAddress(int slot) const;
    // index modulo the slot count, also for negative indices.
    int WrapIndex(int index) const;

    int m_slots = 0;
    int m_recordSize = 0;
    int m_capacity = 0;
    int m_filled = 0;
    int m_writeIndex = 0;
    BYTE* m_buffer = nullptr;

private:
    bool Usable() const { return m_slots > 0 && m_recordSize >= 0 && m_capacity > 0 && m_buffer; }
};
