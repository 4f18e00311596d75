#pragma once
// CResultBuffer: a named buffer of measured values, rows x columns.
#include <cstdint>

#include "platform/base/cstring.h"

class CResultBuffer {
public:
    CResultBuffer() { reset(); }
    ~CResultBuffer() { reset(); }
    CResultBuffer(const CResultBuffer&) = delete;
    CResultBuffer& operator=(const CResultBuffer&) = delete;

    // Frees the values; everything back to empty, value -1.0.
    void reset();
    // Grows the buffer to rows x columns values when it is smaller (never shrinks); then columns and
    // count (= rows) are set. Negative sizes count as 0.
    void reserve(int rows, int columns);
    // Copies the first `count` values (no more than the buffer holds).
    void setData(const float* values);

    CString name;
    int32_t count = 0;
    int32_t m_word1 = 0;
    double value = -1.0;
    int32_t columns = 0;
    int32_t m_word2 = 0;
    int32_t capacity = 0;
    float* data = nullptr;
    int32_t m_words[2] = {0, 0};
    int32_t flag = 0;
};
