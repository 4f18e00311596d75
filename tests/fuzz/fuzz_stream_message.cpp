// Any bytes as a stream message from a peer: the reader either refuses them or names samples that lie
// inside the bytes, which are then read as the engine reads them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/stream_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StreamMessageView message;
    if (!ReadStreamMessage(data, size, &message))
        return 0;
    if (message.samples < 1 || message.samples > stream_message::kMaxSamples || !(message.sampleRate > 0.0))
        std::abort();
    if (message.data < data || message.data + static_cast<size_t>(message.samples) * 4 > data + size)
        std::abort();
    std::vector<float> samples(static_cast<size_t>(message.samples));
    std::memcpy(samples.data(), message.data, samples.size() * sizeof(float));
    return 0;
}
