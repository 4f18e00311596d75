#include "engine/stream_message.h"

#include <cmath>
#include <cstring>

namespace {

void PutInt(unsigned char* p, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(u >> (8 * i));
}

void PutFloat(unsigned char* p, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    PutInt(p, static_cast<int32_t>(u));
}

int32_t GetInt(const unsigned char* p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= uint32_t(p[i]) << (8 * i);
    return static_cast<int32_t>(u);
}

float GetFloat(const unsigned char* p) {
    const uint32_t u = static_cast<uint32_t>(GetInt(p));
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

} // namespace

void WriteStreamHeader(unsigned char* header, int sampleRate, float calibration_dB, float fill) {
    std::memset(header, 0, stream_message::kHeaderBytes);
    PutInt(header + 0, stream_message::kMagic);
    PutInt(header + 4, stream_message::kHeaderBytes);
    PutInt(header + 16, sampleRate);
    PutInt(header + 20, 0);
    PutInt(header + 24, 1);
    PutInt(header + 28, stream_message::kSamples);
    PutInt(header + 36, stream_message::kSamples * 4);
    PutInt(header + 40, 1);
    PutFloat(header + 56, calibration_dB);
    PutFloat(header + 60, fill);
}

bool ReadStreamMessage(const unsigned char* bytes, size_t length, StreamMessageView* message) {
    if (!bytes || !message || length < static_cast<size_t>(stream_message::kHeaderBytes))
        return false;
    if (GetInt(bytes) != stream_message::kMagic)
        return false;
    const int32_t headerBytes = GetInt(bytes + 4);
    if (headerBytes < stream_message::kHeaderBytes || static_cast<size_t>(headerBytes) > length)
        return false;
    if (GetInt(bytes + 24) != 1)
        return false;
    const int32_t samples = GetInt(bytes + 28);
    if (samples < 1 || samples > stream_message::kMaxSamples)
        return false;
    if (static_cast<size_t>(headerBytes) + static_cast<size_t>(samples) * 4 > length)
        return false;
    const int32_t exponent = GetInt(bytes + 20);
    if (exponent < -30 || exponent > 30)
        return false;
    const double rate = GetInt(bytes + 16) * std::pow(10.0, exponent);
    if (!(rate > 0.0) || !std::isfinite(rate))
        return false;
    message->sampleRate = rate;
    message->samples = samples;
    message->calibration_dB = GetFloat(bytes + 56);
    message->fill = GetFloat(bytes + 60);
    message->data = bytes + headerBytes;
    return true;
}
