#pragma once
// The configuration block exchanged with an input plug-in library, as this program defines it: 6528
// bytes, every field little-endian at its offset. Fields are read and written with memcpy at their
// offsets (InputBlockGet/InputBlockPut), never through a struct, so that no padding or alignment of
// the compiler can move them. The rest of the block belongs to the plug-ins.
//
// The three addresses are 8 bytes on this 64-bit build. The input callback fills 1172 to 1179; the
// output callback and its context, 4 bytes apart in the original 32-bit layout, would overlap there
// and sit in two 8-byte slots after the channel map instead.
#include <cstdint>
#include <cstring>

namespace input_block {
constexpr int kBytes = 6528;

constexpr int kChannels = 1156;          // int32, in and out
constexpr int kBlockSize = 1160;         // int32, in: frames per block
constexpr int kSampleRate = 1164;        // float32, in and out
constexpr int kInputCallback = 1172;     // address (8 bytes), in: InputBlockCallbackFn
constexpr int kEnable = 1180;            // int32, in: 1
constexpr int kSetting1196 = 1196;       // int32, out
constexpr int kProcessingBlock = 1200;   // int32, in: the engine's FFT size
constexpr int kDeviceBlock = 1204;       // int32, out: the block size the plug-in delivers
constexpr int kContinuous = 1208;        // int32, out: 1 when it delivers continuously
constexpr int kOutputChannels = 1212;    // int32, out: channels the output callback fills
constexpr int kInputChannelTable = 1216; // 64 x int32, in (ASIO plug-in)
constexpr int kChannelMap = 2240;        // 64 x int32, in (ASIO plug-in): 0, 1, ... 63
constexpr int kOutputCallback = 2496;    // address (8 bytes), in: OutputFillCallbackFn
constexpr int kOutputContext = 2504;     // address (8 bytes), in: the output callback's context
constexpr int kTableEntries = 64;

static_assert(kInputCallback + 8 <= kEnable, "the input callback overlaps the next field");
static_assert(kChannelMap + 4 * kTableEntries <= kOutputCallback && kOutputCallback % 8 == 0 &&
                  kOutputCallback + 8 <= kOutputContext && kOutputContext + 8 <= kBytes,
              "the output callback's slots overlap");
} // namespace input_block

// Captured interleaved float frames into the program; the program's generator output into a
// channel-planar buffer of 32-bit integer samples.
typedef int32_t (*InputBlockCallbackFn)(float* samples, int32_t frames);
typedef int32_t (*OutputFillCallbackFn)(int32_t* buffer, uint32_t frames, void* context);

template <typename T> inline T InputBlockGet(const unsigned char* block, int offset) {
    T v;
    std::memcpy(&v, block + offset, sizeof(T));
    return v;
}

template <typename T> inline void InputBlockPut(unsigned char* block, int offset, T value) {
    std::memcpy(block + offset, &value, sizeof(T));
}
