#pragma once
// The values the engine accepts for its sizes and codes, wherever they come from (configuration files,
// documents).
#include "engine/sound_in.h"

inline bool IsPowerOfTwoSize(int n, int largest) {
    return n >= 2 && n <= largest && (n & (n - 1)) == 0;
}

inline bool IsCaptureModeCode(int mode) {
    return (mode >= CAPTURE_WAVE_IN && mode <= CAPTURE_WAVE_IN_THREADED) ||
           (mode >= CAPTURE_SERVER_FIRST && mode <= CAPTURE_SERVER_LAST);
}

inline bool IsChannelModeCode(int mode) {
    return mode >= CHANNEL_MONO && mode <= CHANNEL_TWO_DEVICE;
}

// An MLS length: 2^n - 1 with 2^n a size the FFT buffers can hold.
inline bool IsMLSSize(int n) {
    return n >= 3 && n < CSoundIn::kMaxFFTSize && IsPowerOfTwoSize(n + 1, CSoundIn::kMaxFFTSize);
}

inline bool IsSampleRateValue(unsigned rate) {
    return rate > 0 && rate <= CSoundIn::kMaxSampleRate;
}

// Frames of one callback block.
inline bool IsCallbackBlockSize(int frames) {
    return frames >= 1 && frames <= CSoundIn::kScratchSamples;
}
