#include "remote/audio_pipe_client.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/spl_range_settings.h"
#include "common/folder_tree.h"
#include "platform/system/clock.h"
#include "platform/system/file_api.h"
#include "platform/system/handle.h"
#include "platform/system/sync.h"
#include "platform/system/threads.h"
#include "remote/pipe_commands.h"
#include "remote/pipe_message.h"
#include "remote/pipe_rx_buffer.h"
#include "remote/wire_words.h"

CAudioPipe_client::~CAudioPipe_client() {
    close();
}

int CAudioPipe_client::sendBytes(const void* data, int length) {
    return m_pTransport ? m_pTransport->send(data, length, 0) : 0;
}

int CAudioPipe_client::sendCommand(int command) {
    CPipeMessage m = CPipeMessage::makeCommand(command);
    return sendBytes(m.data(), m.size());
}

int CAudioPipe_client::receiveACK() {
    unsigned char ack[PIPE_MESSAGE_HEADER];
    int n = receiveMessage(ack, sizeof ack);
    return n == PIPE_MESSAGE_HEADER && CPipeMessage::isAck(ack, n) ? 1 : 0;
}

int CAudioPipe_client::receiveRx(CPipeRxBuffer& rx) {
    int n = receiveMessage(rx.m_block, rx.m_nCapacity);
    rx.m_nLength = n > 0 ? n : 0;
    return n;
}

int CAudioPipe_client::receiveOSversion() {
    auto rx = std::make_unique<CPipeRxBuffer>();
    if (receiveRx(*rx) <= 0)
        return 0;
    int count = 0;
    const int32_t* v = rx->getIntData(&count);
    if (v && count > 6)
        std::copy(v, v + 7, m_osVersion);
    return 1;
}

int CAudioPipe_client::receiveInt(int* value) {
    auto rx = std::make_unique<CPipeRxBuffer>();
    if (receiveRx(*rx) <= 0)
        return -1;
    *value = rx->getInt();
    return 1;
}

int CAudioPipe_client::receiveBytes(void* destination, int n) {
    auto rx = std::make_unique<CPipeRxBuffer>();
    if (receiveRx(*rx) <= 0)
        return -1;
    int count = 0;
    const unsigned char* bytes = rx->getByteData(&count);
    if (!bytes)
        return 0;
    int copied = std::min(count, std::max(0, n));
    std::memcpy(destination, bytes, static_cast<size_t>(copied));
    return copied;
}

int CAudioPipe_client::sendText(const CString& text) {
    int length = text.GetLength();
    std::vector<unsigned char> area(std::max(65536, PIPE_TEXT_HEADER + length));
    CPipeMessage::writeText(area.data(), RC_PIPE_SET_TEXT, text, length);
    if (sendBytes(area.data(), PIPE_TEXT_HEADER + length) == 0)
        return 0;
    return receiveACK();
}

int CAudioPipe_client::getNRanges() {
    if (sendCommand(RC_PIPE_GET_RANGE_COUNT) == 0)
        return -1;
    int count = PIPE_INVALID_INT;
    if (receiveInt(&count) < 0)
        return -1;
    return count;
}

int CAudioPipe_client::getInfo() {
    if (sendCommand(RC_PIPE_GET_OS_VERSION) != 0)
        receiveOSversion();
    sendCommand(RC_PIPE_DETECT_DEVICE);
    receiveACK();
    return getNRanges();
}

int CAudioPipe_client::loadRemoteRanges() {
    if (getNRanges() <= 0)
        return 0;
    if (sendCommand(RC_PIPE_WRITE_RANGE_FILE) == 0)
        return 0;
    receiveACK();
    CString folder = m_strLocalTempFolder.IsEmpty() ? GetTempFolder() : m_strLocalTempFolder;
    CString local = folder + "/spl.cal";
    int copied = readRemoteFile(CString(), local);
    sendCommand(RC_PIPE_FILE_DELETE);
    receiveACK();
    if (copied > 0 && m_pRangeSettings) {
        int remembered = m_pRangeSettings->m_nCurrentRange;
        m_pRangeSettings->readIni(local, CString());
        m_pRangeSettings->m_nCurrentRange = remembered < m_pRangeSettings->m_nRanges ? remembered : 0;
    }
    DeleteFile(local);
    return copied;
}

int CAudioPipe_client::setFormat() {
    CPipeMessage m = CPipeMessage::makeSetFormat(m_format);
    if (sendBytes(m.data(), m.size()) == 0)
        return 0;
    return receiveACK();
}

int CAudioPipe_client::open() {
    if (m_nState != AUDIO_PIPE_CLOSED)
        close();
    m_nStop = 0;
    startWorker(ThreadFuncAudioPipe_client);
    allocate(PIPE_ROLE_CLIENT);
    m_relaid.assign(static_cast<size_t>(std::max(0, m_format.m_nChannels)) *
                        static_cast<size_t>(std::max(0, m_format.m_nBlockFrames)),
                    0.0f);
    m_nMixerPending = 0;
    getInfo();
    loadRemoteRanges();
    int result = setFormat();
    m_nState = AUDIO_PIPE_OPEN;
    return result;
}

int CAudioPipe_client::start() {
    if (m_hStartEvent)
        SetEvent(m_hStartEvent);
    m_nState = AUDIO_PIPE_STARTED;
    return 0;
}

int CAudioPipe_client::close() {
    if (m_nState == AUDIO_PIPE_CLOSED)
        return 0;
    endWorker();
    m_nState = AUDIO_PIPE_CLOSED;
    m_nStop = 0;
    return 0;
}

void CAudioPipe_client::setMixer(double volume, int mute, int agc, double volume2, double reserved) {
    {
        std::lock_guard<std::mutex> guard(m_mixerLock);
        m_mixer.m_dVolume = volume;
        m_mixer.m_nMute = mute;
        m_mixer.m_nAGC = agc;
        m_mixer.m_dVolume2 = volume2;
        m_mixer.m_dReserved = reserved;
    }
    m_nMixerPending = 1;
}

int CAudioPipe_client::exitServer() {
    if (sendCommand(RC_LAN_EXIT) == 0)
        return 0;
    return receiveACK();
}

int CAudioPipe_client::setRemoteName(const CString& remoteName) {
    if (sendText(remoteName) < 1)
        return 0;
    if (sendCommand(RC_PIPE_SET_FILENAME) == 0)
        return 0;
    return receiveACK();
}

int CAudioPipe_client::readRemoteFile(const CString& remoteName, const CString& localPath) {
    if (!remoteName.IsEmpty() && setRemoteName(remoteName) < 1)
        return 0;
    FILE* f = fopen(localPath, "wb");
    if (!f)
        return 0;
    long long offset = 0;
    if (sendCommand(RC_PIPE_FILE_OPEN_READ) != 0 && receiveACK() == 1) {
        std::vector<unsigned char> chunk(kFileChunk);
        for (;;) {
            CPipeMessage m = CPipeMessage::makeFileRead(offset, kFileChunk);
            if (sendBytes(m.data(), m.size()) == 0)
                break;
            int n = receiveBytes(chunk.data(), kFileChunk);
            if (n <= 0)
                break;
            if (fwrite(chunk.data(), 1, static_cast<size_t>(n), f) != static_cast<size_t>(n))
                break;
            offset += n;
        }
        sendCommand(RC_PIPE_FILE_CLOSE);
        receiveACK();
    }
    fclose(f);
    return offset > 0 ? 1 : 0;
}

int CAudioPipe_client::writeRemoteFile(const CString& localPath, const CString& remoteName) {
    if (!remoteName.IsEmpty() && setRemoteName(remoteName) < 1)
        return 0;
    FILE* f = fopen(localPath, "rb");
    if (!f)
        return 0;
    long long offset = 0;
    if (sendCommand(RC_PIPE_FILE_OPEN_WRITE) != 0 && receiveACK() == 1) {
        std::vector<unsigned char> head(32);
        CPipeRxBuffer* rx = new CPipeRxBuffer;
        for (;;) {
            unsigned char* bytes = rx->prepareBytes(kFileChunk);
            int n = static_cast<int>(fread(bytes, 1, kFileChunk, f));
            rx->prepareBytes(n);
            CPipeMessage::makeFileRead(offset, n, head.data());
            PutWireInt(head.data(), 0, PIPE_MESSAGE_MAGIC);
            PutWireInt(head.data(), 4, 32 + PIPE_DATA_HEADER + n);
            PutWireInt(head.data(), 8, RC_PIPE_FILE_WRITE);
            if (sendBytes(head.data(), 32) == 0 || sendBytes(rx->m_block, rx->m_nLength) == 0 ||
                receiveACK() != 1)
                break;
            offset += n;
            if (n == 0)
                break;
        }
        delete rx;
        sendCommand(RC_PIPE_FILE_CLOSE);
        receiveACK();
    }
    fclose(f);
    return offset > 0 ? 1 : 0;
}

int CAudioPipe_client::requestStreamData() {
    CPipeMessage m = CPipeMessage::makeRequestStream(m_format.m_nBlockFrames);
    sendBytes(m.data(), m.size());
    int n = receiveMessage(m_streamBuffer.data(), streamBufferBytes());
    PutWireInt(m_lastStreamHead, 16, 0);
    PutWireInt(m_lastStreamHead, 20, 0);
    m_nLastReceived = 0;
    if (n < PIPE_STREAM_HEADER)
        return 0;
    std::memcpy(m_lastStreamHead, m_streamBuffer.data(), PIPE_STREAM_HEADER);
    m_nLastReceived = n;
    return GetWireInt(m_lastStreamHead, 16);
}

void CAudioPipe_client::deliverStreamBlock(int bytes) {
    const auto* raw = reinterpret_cast<const unsigned char*>(m_streamBuffer.data());
    if (bytes < PIPE_STREAM_HEADER || !CPipeMessage::isValidStreamBlock(raw, bytes))
        return;
    int frames = GetWireInt(raw, 16), channels = GetWireInt(raw, 20);
    int want = m_format.m_nChannels;
    if (frames < 1 || channels < 1 || want < 1 || frames > m_format.m_nBlockFrames || !m_callback || m_nStop)
        return;
    float* samples = m_streamBuffer.data() + PIPE_STREAM_HEADER / 4;
    if (channels != want) {
        // The server gave another channel count: laid out in the format's, missing channels silent.
        float* out = m_relaid.data();
        int copy = std::min(channels, want);
        for (int f = 0; f < frames; ++f) {
            const float* in = samples + static_cast<size_t>(f) * channels;
            float* o = out + static_cast<size_t>(f) * want;
            std::copy(in, in + copy, o);
            std::fill(o + copy, o + want, 0.0f);
        }
        samples = out;
    }
    m_callback(samples, frames);
    m_nFramesReceived += frames;
    m_nBlocksReceived += 1;
}

DWORD ThreadFuncAudioPipe_client(LPVOID param) {
    auto* c = static_cast<CAudioPipe_client*>(param);
    WaitForSingleObject(c->m_hStartEvent, INFINITE);
    while (!c->m_nStop) {
        if (c->m_nMixerPending.exchange(0)) {
            CMixerSettings mixer;
            {
                std::lock_guard<std::mutex> guard(c->m_mixerLock);
                mixer = c->m_mixer;
            }
            CPipeMessage m = CPipeMessage::makeSetMixer(mixer);
            if (c->m_pTransport)
                c->m_pTransport->send(m.data(), m.size(), 0);
            c->receiveACK();
        }
        if (c->m_nStop)
            break;
        c->requestStreamData();
        if (c->m_nStop)
            break;
        c->deliverStreamBlock(c->m_nLastReceived);
    }
    c->m_nStop = 0;
    return 0;
}
