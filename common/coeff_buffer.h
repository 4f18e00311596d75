#pragma once
// CCoeffBuffer: a buffer of 4-byte values that only ever grows; its contents are not kept when
// it grows and never cleared (the owner fills it after each Reserve that grew it).

class CCoeffBuffer {
public:
    CCoeffBuffer() = default;
    ~CCoeffBuffer() { Free(); }
    CCoeffBuffer(const CCoeffBuffer&) = delete;
    CCoeffBuffer& operator=(const CCoeffBuffer&) = delete;

    void Free();
    // Makes room for at least count values; returns the allocated count.
    int Reserve(int count);

    float* GetData() const { return m_pValues; }
    int GetAllocated() const { return m_nAllocated; }

private:
    float* m_pValues = nullptr;
    int m_nAllocated = 0;
};
