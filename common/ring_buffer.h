#pragma once
// CRingBuffer: a first-in first-out ring of bytes that never blocks or refuses. A write always
// places all its data (wrapping at the end, overwriting unread data when it does not fit) and a
// read always copies what is asked for. No locks: an owner that writes and reads on different
// threads serialises the calls itself.

class CRingBuffer {
public:
    CRingBuffer() = default;
    ~CRingBuffer();
    CRingBuffer(const CRingBuffer&) = delete;
    CRingBuffer& operator=(const CRingBuffer&) = delete;

    // Positions and counts to 0; the data stays.
    void Reset();
    void Clear() { Reset(); }
    // Replaces the ring's own buffer by a new one of that many bytes and resets.
    void Allocate(int bytes);
    // Uses the caller's buffer (which the ring never frees) and resets.
    void Attach(void* buffer, int bytes);
    // Frees the ring's own buffer; an attached buffer is left alone.
    void Free();

    // Whole elements that can be read.
    int GetCount() const;
    // Elements that can be written without overwriting unread data.
    int GetFree() const;

    int Write(const void* source, int bytes);
    int Read(void* destination, int bytes);

    // Copies bytes out of ring data laid out like this ring, the last one just before position end.
    int CopyBehind(const void* ringData, void* destination, int bytes, int end) const;
    // As CopyBehind, but adds each 4-byte float to the float at the same place of the destination.
    int AddBehind(const void* ringData, float* destination, int bytes, int end) const;

    // Brings any position, also a negative one, into 0 .. capacity - 1.
    int Wrap(long long position) const;

    int m_nFillCount = 0;   // written since the last reset, capped at the capacity
    int m_nStored = 0;      // written and not yet read, in bytes
    int m_nElementSize = 1; // bytes per element
    int m_nChannels = 0;    // channel count of the frame and segment rings
    int m_nWritePos = 0;    // 0 <= position < capacity
    int m_nReadPos = 0;     // 0 <= position < capacity
    unsigned char* m_pBuffer = nullptr;
    int m_nCapacity = 0;   // bytes for the byte ring, frames for the frame ring
    int m_nOwnedSize = -1; // -1 while the buffer is attached from outside

protected:
    // The write and read steps shared by all rings: n units of unitBytes bytes at base, counting
    // storedPerUnit into the stored count per unit.
    void WriteUnits(unsigned char* base, const unsigned char* source, int n, int unitBytes,
                    int storedPerUnit);
    void ReadUnits(const unsigned char* base, unsigned char* destination, int n, int unitBytes,
                   int storedPerUnit);
    static int AddSaturated(int count, long long delta);
};
