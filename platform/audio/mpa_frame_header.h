#pragma once
// An MPEG audio frame header (ISO/IEC 11172-3, 13818-3 and the 2.5 extension): the four header
// bytes, the frame's size and sample count, and its CRC-16 check.
#include <cstddef>
#include <cstdint>

struct QvxMpaFrameHeader {
    enum Version { MPEG1 = 0, MPEG2 = 1, MPEG25 = 2 };

    int version = MPEG1;
    int layer = 3;      // 1, 2 or 3
    int bitrate = 0;    // bits per second
    int sampleRate = 0; // Hz
    int padding = 0;
    int channelMode = 0; // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    int modeExtension = 0;
    bool hasCrc = false;
    int frameSize = 0; // bytes, header included
    int samplesPerFrame = 0;

    // False for anything that is not a complete header of a fixed bit rate (free format, reserved
    // values, no sync).
    static bool Parse(const unsigned char* p, size_t available, QvxMpaFrameHeader* header);
    int channels() const { return channelMode == 3 ? 1 : 2; }
    // Bytes of side information that follow the header (and its CRC) in a Layer III frame.
    int sideInfoBytes() const;
    // Whether the CRC stored after the header matches the protected bits of the frame at p (which
    // holds at least frameSize bytes): the header's last two bytes and the bit allocation (Layer I),
    // the bit allocation and scale-factor selection (Layer II) or the side information (Layer III).
    // A frame without CRC counts as matching.
    bool crcMatches(const unsigned char* p) const;
    // The protected bits after the CRC of a Layer II frame at p (holding frameSize bytes): its bit
    // allocation, by the allocation table of its version, bit rate and sampling rate, and two bits of
    // scale-factor selection per sub-band and channel with an allocation. -1 when they do not fit.
    long layer2ProtectedBits(const unsigned char* p) const;
};

// CRC-16 with the generator x^16 + x^15 + x^2 + 1, starting at 0xFFFF, over whole bytes.
uint16_t QvxMpaCrc16(const unsigned char* p, size_t bytes, uint16_t crc = 0xFFFF);
// The same over the first bits of p, most significant bit first.
uint16_t QvxMpaCrc16Bits(const unsigned char* p, size_t bits, uint16_t crc = 0xFFFF);
