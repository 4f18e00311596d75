#pragma once
// The stream message that carries channel 0 of one instance to another: a 68-byte header of
// little-endian fields and the float samples behind it.
#include <cstddef>
#include <cstdint>

namespace stream_message {
constexpr int32_t kMagic = 2334534;
constexpr int kHeaderBytes = 68;
constexpr int kSamples = 1024;
constexpr int kMessageBytes = kHeaderBytes + kSamples * 4; // 4,164
constexpr int kMaxSamples = 262144;
} // namespace stream_message

// The header of a message of stream_message::kSamples samples of one channel.
void WriteStreamHeader(unsigned char* header, int sampleRate, float calibration_dB, float fill);

struct StreamMessageView {
    double sampleRate = 0.0;
    int samples = 0;
    float calibration_dB = 0.0f;
    float fill = 0.0f;
    const unsigned char* data = nullptr; // samples x 4 bytes, not necessarily aligned
};

// false unless the bytes hold a whole message: the magic, a header length of at least 68, one channel,
// 1 to 262,144 samples that lie inside the bytes, and a rate (field 16 x 10^field 20) above 0.
bool ReadStreamMessage(const unsigned char* bytes, size_t length, StreamMessageView* message);
