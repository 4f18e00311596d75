#pragma once
// Sample formats of the layer's audio streams and their conversion to and from float frames.
#include "platform/audio/wave_api.h"

struct QvxPcmFormat {
    int channels = 2;
    int rate = 44100;
    int bits = 16;        // bits per sample in memory: 8 (unsigned), 16, 24 (packed), 32
    bool isFloat = false; // 32-bit IEEE float instead of integers
    unsigned channelMask = 0; // speaker positions of the extensible format (bit 0 front left ...), 0: none

    int bytesPerSample() const { return bits / 8; }
    int frameBytes() const { return channels * (bits / 8); }
};

// False when the record names a format the layer does not serve (other tags, 0 channels, a rate of 0,
// or a block align that disagrees with channels and bits).
bool QvxPcmFormatFromWave(const WAVEFORMATEX* wfx, QvxPcmFormat* format);

// Samples to floats of full scale ±1 and back (clamped, rounded to the nearest integer).
void QvxPcmToFloat(const QvxPcmFormat& format, const void* source, long samples, float* destination);
void QvxFloatToPcm(const QvxPcmFormat& format, const float* source, long samples, void* destination);
