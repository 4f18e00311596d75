#include "remote/pipe_message.h"

#include <climits>
#include <cstring>

#include "remote/mixer_settings.h"
#include "remote/pipe_commands.h"
#include "remote/pipe_stream_format.h"
#include "remote/wire_words.h"

CPipeMessage CPipeMessage::make(int command, int size, int total) {
    CPipeMessage m;
    m.m_bytes.assign(static_cast<size_t>(size), 0);
    PutWireInt(m.m_bytes.data(), 0, PIPE_MESSAGE_MAGIC);
    PutWireInt(m.m_bytes.data(), 4, total);
    PutWireInt(m.m_bytes.data(), 8, command);
    return m;
}

CPipeMessage& CPipeMessage::copyTo(void* destination) {
    if (destination && !m_bytes.empty())
        std::memcpy(destination, m_bytes.data(), m_bytes.size());
    return *this;
}

CPipeMessage CPipeMessage::makeCommand(int command, void* destination) {
    return make(command, 16, 16).copyTo(destination);
}

CPipeMessage CPipeMessage::makeCommandInt(int command, int value, void* destination) {
    CPipeMessage m = make(command, 20, 20);
    PutWireInt(m.m_bytes.data(), 16, value);
    return m.copyTo(destination);
}

CPipeMessage CPipeMessage::makeCommandInt2(int command, int value1, int value2, void* destination) {
    CPipeMessage m = make(command, 24, 24);
    PutWireInt(m.m_bytes.data(), 16, value1);
    PutWireInt(m.m_bytes.data(), 20, value2);
    return m.copyTo(destination);
}

CPipeMessage CPipeMessage::makeText(int command, const char* text, int length, void* destination) {
    if (length < 0 || !text)
        length = 0;
    if (length > INT_MAX - PIPE_TEXT_HEADER)
        return CPipeMessage();
    CPipeMessage m;
    m.m_bytes.resize(static_cast<size_t>(PIPE_TEXT_HEADER + length));
    writeText(m.m_bytes.data(), command, text, length);
    return m.copyTo(destination);
}

void CPipeMessage::writeText(void* destination, int command, const char* text, int length) {
    if (length < 0 || !text)
        length = 0;
    auto* p = static_cast<unsigned char*>(destination);
    PutWireInt(p, 0, PIPE_MESSAGE_MAGIC);
    PutWireInt(p, 4, PIPE_TEXT_HEADER + length);
    PutWireInt(p, 8, command);
    PutWireInt(p, 12, 0);
    PutWireInt(p, 16, length);
    if (length > 0)
        std::memcpy(p + PIPE_TEXT_HEADER, text, static_cast<size_t>(length));
}

CPipeMessage CPipeMessage::makeAck(void* destination) {
    return makeCommand(RC_ACK, destination);
}

CPipeMessage CPipeMessage::makeShortAck(int reserved, void* destination) {
    CPipeMessage m;
    m.m_bytes.assign(PIPE_SHORT_ACK_LENGTH, 0);
    PutWireInt(m.m_bytes.data(), 0, RC_ACK);
    PutWireInt(m.m_bytes.data(), 4, PIPE_SHORT_ACK_LENGTH);
    PutWireInt(m.m_bytes.data(), 8, reserved);
    return m.copyTo(destination);
}

CPipeMessage CPipeMessage::makeExit(void* destination) {
    return makeCommand(RC_LAN_EXIT, destination);
}

CPipeMessage CPipeMessage::makeHide(void* destination) {
    return makeCommand(RC_LAN_HIDE, destination);
}

CPipeMessage CPipeMessage::makeGetVersion(void* destination) {
    return makeCommand(RC_LAN_GET_VERSION, destination);
}

CPipeMessage CPipeMessage::makeGetOsVersion(void* destination) {
    return makeCommand(RC_PIPE_GET_OS_VERSION, destination);
}

CPipeMessage CPipeMessage::makeGetViewCount(void* destination) {
    return makeCommand(RC_LAN_GET_VIEW_COUNT, destination);
}

CPipeMessage CPipeMessage::makeGetRunState(void* destination) {
    return makeCommand(RC_LAN_GET_RUN_STATE, destination);
}

CPipeMessage CPipeMessage::makeGetRangeMinMax(int value, void* destination) {
    return makeCommandInt(RC_LAN_GET_RANGE_MIN_MAX_SPL, value, destination);
}

CPipeMessage CPipeMessage::makeGetRtaBands(int channel, int speed, void* destination) {
    return makeCommandInt2(RC_LAN_GET_RTA_BANDS_CH, channel, speed, destination);
}

CPipeMessage CPipeMessage::makeGetRms(int channel, int speed, int weighting, void* destination) {
    CPipeMessage m = make(RC_LAN_GET_RMS_CH, 28, 28);
    PutWireInt(m.m_bytes.data(), 16, channel);
    PutWireInt(m.m_bytes.data(), 20, speed);
    PutWireInt(m.m_bytes.data(), 24, weighting);
    return m.copyTo(destination);
}

CPipeMessage CPipeMessage::makeCalibrate(float a, float b, int c, void* destination) {
    CPipeMessage m = make(RC_LAN_CALIBRATE, 28, 28);
    PutWireFloat(m.m_bytes.data(), 16, a);
    PutWireFloat(m.m_bytes.data(), 20, b);
    PutWireInt(m.m_bytes.data(), 24, c);
    return m.copyTo(destination);
}

CPipeMessage CPipeMessage::makeSetLevelMon(const void* settings, void* destination) {
    CPipeMessage m =
        make(RC_LAN_SET_LEVELMON, 16 + LAN_LEVELMON_SETTINGS_SIZE, 16 + LAN_LEVELMON_SETTINGS_SIZE);
    if (settings)
        std::memcpy(m.m_bytes.data() + 16, settings, LAN_LEVELMON_SETTINGS_SIZE);
    return m.copyTo(destination);
}

CPipeMessage CPipeMessage::makeSetMixer(const CMixerSettings& mixer, void* destination) {
    CPipeMessage m = make(RC_PIPE_SET_MIXER, 16 + CMixerSettings::kBytes, 16 + CMixerSettings::kBytes);
    mixer.write(m.m_bytes.data() + 16);
    return m.copyTo(destination);
}

CPipeMessage CPipeMessage::makeSetFormat(const CPipeStreamFormat& format, void* destination) {
    CPipeMessage m = make(RC_PIPE_SET_FORMAT, 16 + CPipeStreamFormat::kBytes, 16 + CPipeStreamFormat::kBytes);
    format.write(m.m_bytes.data() + 16);
    return m.copyTo(destination);
}

CPipeMessage CPipeMessage::makeRequestStream(int frames, void* destination) {
    return makeCommandInt(RC_PIPE_REQUEST_STREAM, frames, destination);
}

CPipeMessage CPipeMessage::makeStreamHead(int frames, int channels, long long counter, void* destination) {
    if (frames < 0 || channels < 0)
        return CPipeMessage();
    long long total = PIPE_STREAM_HEADER + static_cast<long long>(frames) * channels * 4;
    if (total > INT_MAX)
        return CPipeMessage();
    CPipeMessage m = make(RC_PIPE_STREAM_DATA, PIPE_STREAM_HEADER, static_cast<int>(total));
    PutWireInt(m.m_bytes.data(), 16, frames);
    PutWireInt(m.m_bytes.data(), 20, channels);
    PutWireInt(m.m_bytes.data(), 24, static_cast<int32_t>(static_cast<uint32_t>(counter)));
    PutWireInt(m.m_bytes.data(), 28, static_cast<int32_t>(static_cast<uint64_t>(counter) >> 32));
    return m.copyTo(destination);
}

CPipeMessage CPipeMessage::makeFileRead(long long offset, int count, void* destination) {
    CPipeMessage m = make(RC_PIPE_FILE_READ, 32, 32);
    PutWireInt(m.m_bytes.data(), 16, static_cast<int32_t>(static_cast<uint32_t>(offset)));
    PutWireInt(m.m_bytes.data(), 20, static_cast<int32_t>(static_cast<uint64_t>(offset) >> 32));
    PutWireInt(m.m_bytes.data(), 24, count);
    return m.copyTo(destination);
}

bool CPipeMessage::isValidPacket(const void* packet, int bytes) {
    if (!packet || bytes < 4)
        return false;
    int magic = GetWireInt(packet, 0);
    return magic == PIPE_MESSAGE_MAGIC || magic == PIPE_DATA_MAGIC;
}

bool CPipeMessage::isAck(const void* packet, int bytes) {
    return packet && bytes >= 12 && GetWireInt(packet, 8) == RC_ACK;
}

CString CPipeMessage::getText(const void* packet, int bytes) {
    if (!packet || bytes < PIPE_TEXT_HEADER)
        return CString();
    int n = GetWireInt(packet, 16);
    int total = GetWireInt(packet, 4);
    long long held = total < bytes ? total : bytes;
    if (n <= 0 || n > held - PIPE_TEXT_HEADER)
        return CString();
    return CString(static_cast<const char*>(packet) + PIPE_TEXT_HEADER, n);
}

bool CPipeMessage::isValidStreamBlock(const void* packet, int bytes) {
    if (!packet || bytes < PIPE_STREAM_HEADER || GetWireInt(packet, 8) != RC_PIPE_STREAM_DATA)
        return false;
    int frames = GetWireInt(packet, 16);
    int channels = GetWireInt(packet, 20);
    if (frames < 0 || channels < 0 || channels > PIPE_MAX_STREAM_CHANNELS)
        return false;
    long long expected = PIPE_STREAM_HEADER + static_cast<long long>(frames) * channels * 4;
    int total = GetWireInt(packet, 4);
    return total == expected && total <= bytes;
}

int CPipeMessage::packetLength(const void* packet, int bytes, int capacity) {
    if (!packet || bytes < 8)
        return 0;
    int header;
    switch (GetWireInt(packet, 0)) {
    case PIPE_MESSAGE_MAGIC:
        header = PIPE_MESSAGE_HEADER;
        break;
    case PIPE_DATA_MAGIC:
        header = PIPE_DATA_HEADER;
        break;
    case RC_ACK:
        header = PIPE_SHORT_ACK_LENGTH;
        break;
    default:
        return -1;
    }
    int total = GetWireInt(packet, 4);
    return total < header || total > capacity ? -1 : total;
}

int CPipeMessage::word(size_t offset) const {
    return m_bytes.size() >= offset + 4 ? GetWireInt(m_bytes.data(), offset) : 0;
}

int CPipeMessage::magic() const {
    return word(0);
}

int CPipeMessage::length() const {
    return word(4);
}

int CPipeMessage::command() const {
    return word(8);
}

int CPipeMessage::reserved() const {
    return word(12);
}
