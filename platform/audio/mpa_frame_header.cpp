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

// Layer II bit-allocation tables: the number of sub-bands and the allocation bits of each (ISO/IEC
// 11172-3 tables B.2a to B.2d, ISO/IEC 13818-3 table B.1 for the lower sampling rates).
struct AllocationTable {
    int subbands;
    unsigned char bits[30];
};
const AllocationTable kAllocationTables[5] = {
    {27, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2}},
    {30, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2}},
    {8, {4, 4, 3, 3, 3, 3, 3, 3}},
    {12, {4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
    {30, {4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}}};

// The table of a Layer II frame, chosen by the version, the bit rate per channel and the sampling rate.
const AllocationTable& Layer2Table(const QvxMpaFrameHeader& h) {
    if (h.version != QvxMpaFrameHeader::MPEG1)
        return kAllocationTables[4];
    int perChannel = h.channels() == 2 ? h.bitrate / 2 : h.bitrate;
    if (perChannel <= 48000)
        return kAllocationTables[h.sampleRate == 32000 ? 3 : 2];
    if (perChannel <= 80000)
        return kAllocationTables[0];
    return kAllocationTables[h.sampleRate == 48000 ? 0 : 1];
}

// Reads bits, most significant first, from a buffer of a known size; past the end it gives 0 and
// remembers that it ran out.
class BitReader {
public:
    BitReader(const unsigned char* p, size_t bytes) : m_p(p), m_bits(bytes * 8) {}
    unsigned read(int n) {
        unsigned v = 0;
        for (int i = 0; i < n; ++i, ++m_pos) {
            if (m_pos >= m_bits) {
                m_overrun = true;
                v <<= 1;
                continue;
            }
            v = (v << 1) | ((m_p[m_pos / 8] >> (7 - m_pos % 8)) & 1);
        }
        return v;
    }
    size_t position() const { return m_pos; }
    bool overrun() const { return m_overrun; }

private:
    const unsigned char* m_p;
    size_t m_bits;
    size_t m_pos = 0;
    bool m_overrun = false;
};

} // namespace

uint16_t QvxMpaCrc16Bits(const unsigned char* p, size_t bits, uint16_t crc) {
    for (size_t i = 0; i < bits; ++i) {
        unsigned bit = (p[i / 8] >> (7 - i % 8)) & 1;
        bool top = ((crc >> 15) & 1) != bit;
        crc = static_cast<uint16_t>(crc << 1);
        if (top)
            crc ^= 0x8005;
    }
    return crc;
}

long QvxMpaFrameHeader::layer2ProtectedBits(const unsigned char* p) const {
    if (layer != 2 || frameSize < 6)
        return -1;
    const AllocationTable& t = Layer2Table(*this);
    const int nch = channels();
    int bound = channelMode == 1 ? 4 * (modeExtension + 1) : t.subbands;
    if (bound > t.subbands)
        bound = t.subbands;
    BitReader r(p + 6, static_cast<size_t>(frameSize) - 6);
    unsigned allocation[2][32] = {};
    for (int sb = 0; sb < t.subbands; ++sb) {
        if (sb < bound) {
            for (int ch = 0; ch < nch; ++ch)
                allocation[ch][sb] = r.read(t.bits[sb]);
        } else {
            allocation[0][sb] = allocation[1][sb] = r.read(t.bits[sb]);
        }
    }
    long bits = static_cast<long>(r.position());
    for (int sb = 0; sb < t.subbands; ++sb)
        for (int ch = 0; ch < nch; ++ch)
            if (allocation[ch][sb])
                bits += 2; // scale-factor selection
    if (r.overrun() || 6 * 8 + bits > static_cast<long>(frameSize) * 8)
        return -1;
    return bits;
}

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
    if (!hasCrc)
        return true;
    if (layer == 2) {
        long bits = layer2ProtectedBits(p);
        if (bits < 0)
            return false;
        uint16_t crc = QvxMpaCrc16(p + 2, 2);
        crc = QvxMpaCrc16Bits(p + 6, static_cast<size_t>(bits), crc);
        return crc == static_cast<uint16_t>(p[4] << 8 | p[5]);
    }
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
