// Any bytes as a packet from a peer: the packet checks, and the same bytes as an answer block with
// any received count, must never read past what arrived, and what they hand out must lie within it.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "remote/lan_answers.h"
#include "remote/pipe_data_block.h"
#include "remote/pipe_message.h"
#include "remote/pipe_rx_buffer.h"
#include "remote/wire_words.h"

namespace {

// Touches every byte that the buffer says is data, so that the sanitizer sees any reach beyond it.
void Touch(const CPipeRxBuffer& b) {
    for (int type = 0; type <= 12; ++type) {
        int count = -1;
        const void* p = b.getData(type, &count);
        if (!p) {
            if (count != 0)
                std::abort();
            continue;
        }
        long long bytes = static_cast<long long>(count) * CPipeDataBlock::elementSize(type);
        const auto* q = static_cast<const unsigned char*>(p);
        if (count < 0 || q + bytes > b.m_block + CPipeRxBuffer::kCapacity || bytes + 28 != b.m_nLength)
            std::abort();
        unsigned sum = 0;
        for (long long i = 0; i < bytes; ++i)
            sum += q[i];
        if (sum == 0xFFFFFFFFu)
            std::abort(); // keeps the loop
    }
    (void)b.getInt();
    (void)b.getFloat();
    (void)b.getDouble();
    float values[64];
    int capacity = b.m_nLength & 127; // sometimes too small, sometimes enough
    int n = CopyLanFloatAnswer(b, values, capacity < 64 ? capacity : 64);
    if (n < 0)
        std::abort();
    int first = 0, second = 0;
    (void)CopyLanRangeAnswer(b, &first, &second);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int n = size > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(size);
    (void)CPipeMessage::isValidPacket(data, n);
    (void)CPipeMessage::isAck(data, n);
    CString text = CPipeMessage::getText(data, n);
    if (text.GetLength() > 0 && text.GetLength() > n - 20)
        std::abort();
    if (CPipeMessage::isValidStreamBlock(data, n) && GetWireInt(data, 4) > n)
        std::abort();
    int length = CPipeMessage::packetLength(data, n, 65536);
    if (length > 65536 || (length > 0 && length < 12))
        std::abort();

    // As an answer: the bytes that arrived, with the count recorded for them, and with a count taken
    // from the input that need not match.
    auto b = std::make_unique<CPipeRxBuffer>();
    int copied = n < CPipeRxBuffer::kCapacity ? n : CPipeRxBuffer::kCapacity;
    if (copied > 0)
        std::memcpy(b->m_block, data, static_cast<size_t>(copied));
    b->m_nLength = copied;
    Touch(*b);
    if (n >= 4) {
        b->m_nLength = GetWireInt(data, n - 4);
        Touch(*b);
    }
    return 0;
}
