#include "audio/audio_in_mme_threaded.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

void CAudioIn_MMEthreaded::PassBlock(AudioBasic* input, void* data, int bytes) {
    auto* self = static_cast<CAudioIn_MMEthreaded*>(input);
    CAudioInputSink* engine = self->m_pEngine;
    if (!engine || !data || bytes <= 0)
        return;
    const int bits = self->m_BitsPerSample & 0xFFFF;
    if (bits <= 16) {
        engine->ComputeSamples(static_cast<short*>(data));
        return;
    }
    const int channels = std::max(1, self->m_Channels);
    const int width = bits == 24 ? 3 : 4;
    const int frameBytes = width * channels;
    int frames = bytes / frameBytes;
    const int piece = kFloatBufferSize / channels;
    const auto* p = static_cast<const unsigned char*>(data);
    while (frames > 0) {
        const int n = std::min(frames, piece);
        const long long count = static_cast<long long>(n) * channels;
        for (long long k = 0; k < count; ++k, p += width) {
            int32_t v;
            if (width == 3)
                v = static_cast<int32_t>((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) |
                                         (uint32_t(p[2]) << 24));
            else
                std::memcpy(&v, p, 4);
            self->m_FloatBuffer[k] = static_cast<float>(v / 2147483648.0);
        }
        engine->ComputeSamplesFloat(self->m_FloatBuffer, n);
        frames -= n;
    }
}
