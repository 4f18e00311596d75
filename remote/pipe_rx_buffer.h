#pragma once
// A buffer for one data block: answers are received into it, or built in place and sent from it.
// The block, header included, holds at most 65000 bytes. The elements are used in place, so they
// are in the host's order, which is the wire's (little-endian).
#include <cstdint>

class alignas(8) CPipeRxBuffer {
public:
    static constexpr int kCapacity = 65000;

    // The first element of the block and its count, when the block has the data magic, the asked
    // type, a header of 28 bytes and a computed length that equals both its length word and the
    // bytes held (m_nLength); otherwise null and a count of 0. Types without elements give null.
    const void* getData(int type, int* count) const;
    const float* getFloatData(int* count) const;
    const double* getDoubleData(int* count) const;
    const unsigned char* getByteData(int* count) const;
    const int32_t* getIntData(int* count) const;

    // Writes the header for count elements into the header copy and the block and sets the length;
    // returns where the elements go. Null (and length 0) when the block would not fit the buffer.
    void* prepare(int count, int type);
    float* prepareFloat(int count);
    double* prepareDouble(int count);
    unsigned char* prepareBytes(int count);
    int32_t* prepareInt(int count);

    // The first element of a valid block of the type, else PIPE_INVALID_INT or PIPE_INVALID_FLOAT /
    // PIPE_INVALID_DOUBLE.
    int getInt() const;
    float getFloat() const;
    double getDouble() const;

    // A one-element block of the type holding the value.
    void putInt(int value);
    void putFloat(float value);
    void putDouble(double value);

    unsigned char m_header[28] = {}; // copy of the header last prepared; never sent
    unsigned char m_block[kCapacity] = {};
    int m_nCapacity = kCapacity;
    int m_nLength = 0; // bytes received, or the length of the block prepared
};
