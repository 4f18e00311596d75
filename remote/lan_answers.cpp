#include "remote/lan_answers.h"

#include <cstring>

#include "remote/pipe_commands.h"
#include "remote/pipe_rx_buffer.h"
#include "remote/wire_words.h"

int CopyLanFloatAnswer(const CPipeRxBuffer& answer, float* destination, int capacity) {
    int count = 0;
    const float* values = answer.getFloatData(&count);
    if (!values)
        return 0;
    if (destination && count <= capacity)
        std::memcpy(destination, values, static_cast<size_t>(count) * sizeof(float));
    return count;
}

int CopyLanRangeAnswer(const CPipeRxBuffer& answer, int* first, int* second) {
    int count = 0;
    if (!answer.getFloatData(&count))
        return 0;
    if (first && count >= 1)
        *first = GetWireInt(answer.m_block, PIPE_DATA_HEADER);
    if (second && count >= 2)
        *second = GetWireInt(answer.m_block, PIPE_DATA_HEADER + 4);
    return count;
}
