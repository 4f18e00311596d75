#include "remote/pipe_rx_buffer.h"

#include <cstddef>
#include <cstring>

#include "remote/pipe_commands.h"
#include "remote/pipe_data_block.h"

static_assert(offsetof(CPipeRxBuffer, m_block) % 8 == 4, "the elements of a block begin 8-aligned");

const void* CPipeRxBuffer::getData(int type, int* count) const {
    if (count)
        *count = 0;
    if (m_nLength < PIPE_DATA_HEADER || m_nLength > m_nCapacity || m_nCapacity > kCapacity)
        return nullptr;
    CPipeDataBlock b = CPipeDataBlock::read(m_block);
    if (b.m_nMagic != PIPE_DATA_MAGIC || b.m_nType != type || b.m_nHeaderSize != PIPE_DATA_HEADER ||
        CPipeDataBlock::elementSize(type) == 0)
        return nullptr;
    long long n = b.length();
    if (n < 0 || n != b.m_nLength || n != m_nLength)
        return nullptr;
    if (count)
        *count = b.m_nCount;
    return m_block + PIPE_DATA_HEADER;
}

const float* CPipeRxBuffer::getFloatData(int* count) const {
    return static_cast<const float*>(getData(PIPE_DATA_FLOAT, count));
}

const double* CPipeRxBuffer::getDoubleData(int* count) const {
    return static_cast<const double*>(getData(PIPE_DATA_DOUBLE, count));
}

const unsigned char* CPipeRxBuffer::getByteData(int* count) const {
    return static_cast<const unsigned char*>(getData(PIPE_DATA_BYTES, count));
}

const int32_t* CPipeRxBuffer::getIntData(int* count) const {
    return static_cast<const int32_t*>(getData(PIPE_DATA_INT, count));
}

void* CPipeRxBuffer::prepare(int count, int type) {
    CPipeDataBlock b;
    b.init(count, type);
    long long n = b.length();
    if (n < 0 || n > m_nCapacity || m_nCapacity > kCapacity) {
        m_nLength = 0;
        return nullptr;
    }
    b.write(m_header);
    b.write(m_block);
    m_nLength = static_cast<int>(n);
    return m_block + PIPE_DATA_HEADER;
}

float* CPipeRxBuffer::prepareFloat(int count) {
    return static_cast<float*>(prepare(count, PIPE_DATA_FLOAT));
}

double* CPipeRxBuffer::prepareDouble(int count) {
    return static_cast<double*>(prepare(count, PIPE_DATA_DOUBLE));
}

unsigned char* CPipeRxBuffer::prepareBytes(int count) {
    return static_cast<unsigned char*>(prepare(count, PIPE_DATA_BYTES));
}

int32_t* CPipeRxBuffer::prepareInt(int count) {
    return static_cast<int32_t*>(prepare(count, PIPE_DATA_INT));
}

int CPipeRxBuffer::getInt() const {
    int n = 0;
    const int32_t* v = getIntData(&n);
    return v && n > 0 ? v[0] : PIPE_INVALID_INT;
}

float CPipeRxBuffer::getFloat() const {
    int n = 0;
    const float* v = getFloatData(&n);
    return v && n > 0 ? v[0] : PIPE_INVALID_FLOAT;
}

double CPipeRxBuffer::getDouble() const {
    int n = 0;
    const double* v = getDoubleData(&n);
    return v && n > 0 ? v[0] : PIPE_INVALID_DOUBLE;
}

void CPipeRxBuffer::putInt(int value) {
    *prepareInt(1) = value;
}

void CPipeRxBuffer::putFloat(float value) {
    *prepareFloat(1) = value;
}

void CPipeRxBuffer::putDouble(double value) {
    *prepareDouble(1) = value;
}
