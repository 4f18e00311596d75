#pragma once
// CMemStream: a fixed-size byte buffer into which 4-byte ints and 8-byte doubles are written one
// after the other and read back in the same order, and the file block that carries it
// (a little-endian 4-byte size N, then the N buffer bytes).
//
// Values that would not fit the buffer are not written, and reads past its end give 0, so a
// short or damaged block from a file can never take a reader outside the buffer.
#include <cstdio>

class CMemStream {
public:
    CMemStream() = default;
    ~CMemStream();
    CMemStream(const CMemStream&) = delete;
    CMemStream& operator=(const CMemStream&) = delete;

    // A new buffer of size bytes (not cleared); both positions 0.
    void Allocate(int size);
    // Frees the buffer; positions and size stay.
    void Free();

    void WriteInt(int value);
    void WriteDouble(double value);
    void ReadInt(int* destination);
    void ReadDouble(double* destination);

    // Writes the file block; returns the number of buffer bytes written.
    int WriteToFile(FILE* file);
    // Reads a file block into a new buffer; returns the number of buffer bytes read, 0 for a
    // block that is refused (negative size, or fewer bytes in the file than its size says).
    int ReadFromFile(FILE* file);

    int GetSize() const { return m_nSize; }
    int GetWritePos() const { return m_nWritePos; }
    int GetReadPos() const { return m_nReadPos; }
    unsigned char* GetBuffer() const { return m_pBuffer; }

private:
    bool Fits(int position, int bytes) const;
    void Put(const void* value, int bytes);
    void Get(void* destination, int bytes);

    int m_nWritePos = 0;
    int m_nReadPos = 0;
    int m_nSize = 0;
    unsigned char* m_pBuffer = nullptr;
};
