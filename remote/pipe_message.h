#pragma once
// A command message of the audio pipe and the LAN remote control: a 16-byte header (magic, total
// length, command, reserved 0) and the command's fields behind it. The builders fill a message of
// exactly the message's size and, given a destination, copy it there too. The readers take a packet
// as raw bytes with the count received and never look past that count.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/cstring.h"

class CMixerSettings;
class CPipeStreamFormat;

class CPipeMessage {
public:
    static CPipeMessage makeCommand(int command, void* destination = nullptr);
    static CPipeMessage makeCommandInt(int command, int value, void* destination = nullptr);
    static CPipeMessage makeCommandInt2(int command, int value1, int value2, void* destination = nullptr);
    // A negative length is an empty text.
    static CPipeMessage makeText(int command, const char* text, int length, void* destination = nullptr);
    // The text message written straight into a destination of 20 + length bytes.
    static void writeText(void* destination, int command, const char* text, int length);
    static CPipeMessage makeAck(void* destination = nullptr);
    // The LAN's 12-byte acknowledgement {RC_ACK, 12, reserved word of the command acknowledged}.
    static CPipeMessage makeShortAck(int reserved, void* destination = nullptr);
    static CPipeMessage makeExit(void* destination = nullptr);
    static CPipeMessage makeHide(void* destination = nullptr);
    static CPipeMessage makeGetVersion(void* destination = nullptr);
    static CPipeMessage makeGetOsVersion(void* destination = nullptr);
    static CPipeMessage makeGetViewCount(void* destination = nullptr);
    static CPipeMessage makeGetRunState(void* destination = nullptr);
    static CPipeMessage makeGetRangeMinMax(int value, void* destination = nullptr);
    static CPipeMessage makeGetRtaBands(int channel, int speed, void* destination = nullptr);
    static CPipeMessage makeGetRms(int channel, int speed, int weighting, void* destination = nullptr);
    static CPipeMessage makeCalibrate(float a, float b, int c, void* destination = nullptr);
    // settings: the 104 bytes of the level monitor.
    static CPipeMessage makeSetLevelMon(const void* settings, void* destination = nullptr);
    static CPipeMessage makeSetMixer(const CMixerSettings& mixer, void* destination = nullptr);
    static CPipeMessage makeSetFormat(const CPipeStreamFormat& format, void* destination = nullptr);
    static CPipeMessage makeRequestStream(int frames, void* destination = nullptr);
    // The 32-byte head of a stream message whose length word counts the samples that the caller
    // writes behind it. An empty message when frames or channels are negative or the length would
    // not fit its word.
    static CPipeMessage makeStreamHead(int frames, int channels, long long counter,
                                       void* destination = nullptr);
    static CPipeMessage makeFileRead(long long offset, int count, void* destination = nullptr);

    // First word 0x239F48 (a message) or 0x799405 (a data block).
    static bool isValidPacket(const void* packet, int bytes);
    // The command word is RC_ACK.
    static bool isAck(const void* packet, int bytes);
    // The text of a text message; empty for a length of 0 or less, and for a length beyond the
    // message's total length - 20 or beyond the bytes received.
    static CString getText(const void* packet, int bytes);
    // Command 9002, 0 to 64 channels, frames not negative and a total length of
    // 32 + frames x channels x 4 (computed in 64 bits) that the bytes received hold.
    static bool isValidStreamBlock(const void* packet, int bytes);
    // The total length of the packet that begins the bytes, for a receiver whose buffer holds
    // capacity bytes: 0 while fewer than 8 bytes are there, -1 when the first word is no packet's or
    // the length word lies below the packet's header or above the capacity. A byte stream that gives
    // -1 is broken; a shared-memory block or a datagram that gives -1 is dropped.
    static int packetLength(const void* packet, int bytes, int capacity);

    bool isAck() const { return isAck(data(), size()); }
    CString getText() const { return getText(data(), size()); }
    bool isValidStreamBlock() const { return isValidStreamBlock(data(), size()); }

    // Words of the header; 0 beyond the message's size.
    int magic() const;
    int length() const;
    int command() const;
    int reserved() const;
    const unsigned char* data() const { return m_bytes.data(); }
    int size() const { return static_cast<int>(m_bytes.size()); }

private:
    // A message of the given size whose header says total length and command.
    static CPipeMessage make(int command, int size, int total);
    CPipeMessage& copyTo(void* destination);
    int word(size_t offset) const;

    std::vector<unsigned char> m_bytes;
};
