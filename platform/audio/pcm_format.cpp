#include "platform/audio/pcm_format.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

bool QvxPcmFormatFromWave(const WAVEFORMATEX* wfx, QvxPcmFormat* format) {
    if (!wfx || !format)
        return false;
    bool isFloat = false;
    unsigned mask = 0;
    if (wfx->wFormatTag == WAVE_FORMAT_IEEE_FLOAT) {
        isFloat = true;
    } else if (wfx->wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
        if (wfx->cbSize < 22)
            return false;
        // The record is packed: its GUID is copied out, not referenced.
        GUID sub;
        std::memcpy(&sub,
                    reinterpret_cast<const unsigned char*>(wfx) + offsetof(WAVEFORMATEXTENSIBLE, SubFormat),
                    sizeof sub);
        if (sub == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT)
            isFloat = true;
        else if (sub != KSDATAFORMAT_SUBTYPE_PCM)
            return false;
        std::memcpy(&mask,
                    reinterpret_cast<const unsigned char*>(wfx) + offsetof(WAVEFORMATEXTENSIBLE, dwChannelMask),
                    sizeof mask);
    } else if (wfx->wFormatTag != WAVE_FORMAT_PCM) {
        return false;
    }
    int bits = wfx->wBitsPerSample;
    if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
    if (wfx->nChannels == 0 || wfx->nSamplesPerSec == 0 || wfx->nBlockAlign != wfx->nChannels * bits / 8)
        return false;
    format->channels = wfx->nChannels;
    format->rate = static_cast<int>(wfx->nSamplesPerSec);
    format->bits = bits;
    format->isFloat = isFloat;
    format->channelMask = mask;
    return true;
}

void QvxPcmToFloat(const QvxPcmFormat& format, const void* source, long samples, float* destination) {
    const auto* p = static_cast<const unsigned char*>(source);
    for (long i = 0; i < samples; ++i) {
        float v = 0.0f;
        if (format.isFloat) {
            std::memcpy(&v, p, 4);
            p += 4;
        } else if (format.bits == 8) {
            v = (static_cast<int>(*p++) - 128) / 128.0f;
        } else if (format.bits == 16) {
            int16_t s = static_cast<int16_t>(p[0] | (p[1] << 8));
            v = s / 32768.0f;
            p += 2;
        } else if (format.bits == 24) {
            int32_t s =
                static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                     static_cast<uint32_t>(p[2]) << 24);
            v = static_cast<float>((s >> 8) / 8388608.0);
            p += 3;
        } else {
            int32_t s =
                static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
            v = static_cast<float>(s / 2147483648.0);
            p += 4;
        }
        destination[i] = v;
    }
}

namespace {

int64_t Scaled(float v, int bits) {
    double full = std::ldexp(1.0, bits - 1);
    double x = std::nearbyint(static_cast<double>(v) * full);
    if (!(x >= -full)) // also NaN
        x = std::isnan(x) ? 0.0 : -full;
    if (x > full - 1)
        x = full - 1;
    return static_cast<int64_t>(x);
}

} // namespace

void QvxFloatToPcm(const QvxPcmFormat& format, const float* source, long samples, void* destination) {
    auto* p = static_cast<unsigned char*>(destination);
    for (long i = 0; i < samples; ++i) {
        float v = source[i];
        if (format.isFloat) {
            std::memcpy(p, &v, 4);
            p += 4;
            continue;
        }
        int64_t s = Scaled(v, format.bits);
        if (format.bits == 8) {
            *p++ = static_cast<unsigned char>(s + 128);
            continue;
        }
        uint32_t u = static_cast<uint32_t>(s);
        for (int b = 0; b < format.bits / 8; ++b)
            *p++ = static_cast<unsigned char>(u >> (8 * b));
    }
}
