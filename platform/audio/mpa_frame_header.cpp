#include "platform/audio/mpa_frame_header.h"

namespace {

// kbit/s by [version 1 or 2/2.5][layer - 1][index].
const int kBitrates[2][3][16] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
                                  {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
                                  {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
                                 {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
                                  {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
                                  {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
const int kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

} // namespace

uint16_t QvxMpaCrc16(const unsigned char* p, size_t bytes, uint16_t crc) {
    for (size_t i = 0; i < bytes; ++i) {
        crc ^= static_cast<uint16_t>(p[i] << 8);
        for (int b = 0; b < 8; ++b)
            crc =
                (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x8005) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

bool QvxMpaFrameHeader::Parse(const unsigned char* p, size_t available, QvxMpaFrameHeader* h) {
    if (available < 4 || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return false;
    int versionBits = (p[1] >> 3) & 3, layerBits = (p[1] >> 1) & 3;
    int bitrateIndex = p[2] >> 4, rateIndex = (p[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3 ||
        (p[3] & 3) == 2)
        return false;
    QvxMpaFrameHeader r;
    r.version = versionBits == 3 ? MPEG1 : versionBits == 2 ? MPEG2 : MPEG25;
    r.layer = 4 - layerBits;
    r.hasCrc = (p[1] & 1) == 0;
    r.bitrate = kBitrates[r.version == MPEG1 ? 0 : 1][r.layer - 1][bitrateIndex] * 1000;
    r.sampleRate = kSampleRates[r.version][rateIndex];
    r.padding = (p[2] >> 1) & 1;
    r.channelMode = p[3] >> 6;
    r.modeExtension = (p[3] >> 4) & 3;
    if (r.layer == 1) {
        r.frameSize = (12 * r.bitrate / r.sampleRate + r.padding) * 4;
        r.samplesPerFrame = 384;
    } else if (r.layer == 2 || r.version == MPEG1) {
        r.frameSize = 144 * r.bitrate / r.sampleRate + r.padding;
        r.samplesPerFrame = 1152;
    } else {
        r.frameSize = 72 * r.bitrate / r.sampleRate + r.padding;
        r.samplesPerFrame = 576;
    }
    *h = r;
    return true;
}

int QvxMpaFrameHeader::sideInfoBytes() const {
    if (version == MPEG1)
        return channels() == 1 ? 17 : 32;
    return channels() == 1 ? 9 : 17;
}

bool QvxMpaFrameHeader::crcMatches(const unsigned char* p) const {
    if (!hasCrc || layer == 2)
        return true;
    size_t protectedBytes;
    if (layer == 3) {
        protectedBytes = static_cast<size_t>(sideInfoBytes());
    } else {
        // Four bits of bit allocation per sub-band and channel; joint stereo shares the bands above
        // its bound.
        int bound = channelMode == 1 ? 4 * (modeExtension + 1) : 32;
        int bits = channels() == 1 ? 4 * 32 : 4 * (2 * bound + (32 - bound));
        protectedBytes = static_cast<size_t>(bits / 8);
    }
    if (6 + protectedBytes > static_cast<size_t>(frameSize))
        return false;
    uint16_t crc = QvxMpaCrc16(p + 2, 2);
    crc = QvxMpaCrc16(p + 6, protectedBytes, crc);
    return crc == static_cast<uint16_t>(p[4] << 8 | p[5]);
}
