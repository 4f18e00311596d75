#include "settings/result_buffer.h"

#include <algorithm>
#include <climits>
#include <new>

void CResultBuffer::reset() {
    if (capacity && data)
        delete[] data;
    name.Empty();
    count = m_word1 = columns = m_word2 = capacity = 0;
    data = nullptr;
    m_words[0] = m_words[1] = 0;
    value = -1.0;
}

void CResultBuffer::reserve(int rows, int cols) {
    if (rows < 0)
        rows = 0;
    if (cols < 0)
        cols = 0;
    const long long need = static_cast<long long>(rows) * cols;
    if (need > INT_MAX)
        throw std::bad_alloc();
    if (capacity < need) {
        delete[] data;
        data = nullptr;
        capacity = 0;
        data = new float[static_cast<size_t>(need)]();
        capacity = static_cast<int32_t>(need);
    }
    columns = cols;
    count = rows;
}

void CResultBuffer::setData(const float* values) {
    if (!values || !data)
        return;
    const int n = std::min(count, capacity);
    if (n > 0)
        std::copy(values, values + n, data);
}
