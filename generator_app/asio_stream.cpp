#include "generator_app/asio_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/system/clock.h"

namespace {

// The driver calls plain functions: the stream that runs (one at a time, as the host has one driver).
std::atomic<CASIOStream*> g_current{nullptr};

int SampleBytes(ASIOSampleType type) {
    switch (type) {
    case ASIOSTInt16MSB:
    case ASIOSTInt16LSB:
        return 2;
    case ASIOSTInt24MSB:
    case ASIOSTInt24LSB:
        return 3;
    case ASIOSTFloat64MSB:
    case ASIOSTFloat64LSB:
        return 8;
    default:
        return 4;
    }
}

// Bit of the once-only report of a type.
unsigned ReportBit(ASIOSampleType type) {
    return 1u << (static_cast<unsigned>(type) & 31u);
}

} // namespace

CASIOStream::CASIOStream() = default;

CASIOStream::~CASIOStream() {
    shutDown();
}

const char* CASIOStream::ConvertChannel(ASIOSampleType type, const int32_t* stereo, int side, long frames,
                                        void* destination) {
    auto* out = static_cast<unsigned char*>(destination);
    const size_t silence = static_cast<size_t>(frames) * static_cast<size_t>(SampleBytes(type));
    switch (type) {
    case ASIOSTInt16LSB:
        for (long k = 0; k < frames; ++k) {
            int16_t v = static_cast<int16_t>(stereo[2 * k + side] >> 16);
            std::memcpy(out + 2 * k, &v, 2);
        }
        return nullptr;
    case ASIOSTInt24LSB:
        for (long k = 0; k < frames; ++k) {
            uint32_t v = static_cast<uint32_t>(stereo[2 * k + side]);
            out[3 * k] = static_cast<unsigned char>(v >> 8);
            out[3 * k + 1] = static_cast<unsigned char>(v >> 16);
            out[3 * k + 2] = static_cast<unsigned char>(v >> 24);
        }
        return nullptr;
    case ASIOSTInt32LSB:
        for (long k = 0; k < frames; ++k)
            std::memcpy(out + 4 * k, &stereo[2 * k + side], 4);
        return nullptr;
    case ASIOSTFloat32LSB:
        std::memset(out, 0, silence);
        return "ASIOSTFloat32LSB not supported";
    case ASIOSTFloat64LSB:
        std::memset(out, 0, silence);
        return "ASIOSTFloat64LSB not supported";
    case ASIOSTInt32LSB16:
        return "ASIOSTInt32LSB16 not supported";
    case ASIOSTInt32LSB18:
        return "ASIOSTInt32LSB18 not supported";
    case ASIOSTInt32LSB20:
        return "ASIOSTInt32LSB20 not supported";
    case ASIOSTInt32LSB24:
        std::memset(out, 0, silence);
        return "ASIOSTInt32LSB24 not supported";
    default: // the big-endian types play silence
        std::memset(out, 0, silence);
        return nullptr;
    }
}

long CASIOStream::asioMessage(long selector, long value) {
    switch (selector) {
    case kAsioSelectorSupported:
        return value == kAsioEngineVersion || value == kAsioResetRequest || value == kAsioResyncRequest ||
                       value == kAsioLatenciesChanged || value == kAsioSupportsTimeInfo ||
                       value == kAsioSupportsTimeCode || value == kAsioSupportsInputMonitor
                   ? 1
                   : 0;
    case kAsioEngineVersion:
        return 2;
    case kAsioResetRequest:
    case kAsioResyncRequest:
    case kAsioLatenciesChanged:
    case kAsioSupportsTimeInfo:
        return 1;
    default:
        return 0;
    }
}

int CASIOStream::startUp(GenFillCallback fill, void* user) {
    shutDown();
    m_fill = fill;
    m_user = user;
    char name[1024] = {0};
    if (m_driverIndex < 0 || !AsioDriverName(m_driverIndex, name, sizeof name) || !AsioLoadDriver(name))
        return -7;
    m_loaded = true;
    ASIODriverInfo info{};
    info.asioVersion = 2;
    if (ASIOInit(&info) != ASE_OK)
        return -7;

    double rate = 0.0;
    ASIOGetSampleRate(&rate);
    ASIOSetSampleRate(m_requestedRate);
    if (ASIOGetChannels(&m_inputChannels, &m_outputChannels) != ASE_OK)
        return -1;
    std::printf("ASIOGetChannels (inputs: %d, outputs: %d);\n", static_cast<int>(m_inputChannels),
                static_cast<int>(m_outputChannels));
    if (ASIOGetBufferSize(&m_minSize, &m_maxSize, &m_preferredSize, &m_granularity) != ASE_OK)
        return -2;
    std::printf("ASIOGetBufferSize (min: %d, max: %d, preferred: %d, granularity: %d);\n",
                static_cast<int>(m_minSize), static_cast<int>(m_maxSize), static_cast<int>(m_preferredSize),
                static_cast<int>(m_granularity));
    if (ASIOGetSampleRate(&m_sampleRate) != ASE_OK)
        return -3;
    if (m_sampleRate <= 0.0 || m_sampleRate > 192000.0) {
        if (ASIOSetSampleRate(m_requestedRate) != ASE_OK)
            return -5;
        if (ASIOGetSampleRate(&m_sampleRate) != ASE_OK)
            return -6;
    }
    m_outputReady = ASIOOutputReady() == ASE_OK;
    std::printf("ASIOOutputReady(); - %s\n", m_outputReady ? "Supported" : "Not supported");

    const long n = m_channelLimit > 0 ? std::min<long>(m_channelLimit, kMaxChannels) : kMaxChannels;
    m_openInputs = std::max<long>(0, std::min(n, m_inputChannels));
    m_openOutputs = std::max<long>(0, std::min(n, m_outputChannels));
    m_buffers.assign(static_cast<size_t>(m_openInputs + m_openOutputs), ASIOBufferInfo{});
    for (long i = 0; i < m_openInputs + m_openOutputs; ++i) {
        m_buffers[static_cast<size_t>(i)].isInput = i < m_openInputs ? ASIOTrue : ASIOFalse;
        m_buffers[static_cast<size_t>(i)].channelNum = i < m_openInputs ? i : i - m_openInputs;
    }
    m_callbacks.bufferSwitch = &CASIOStream::bufferSwitch;
    m_callbacks.sampleRateDidChange = &CASIOStream::sampleRateChanged;
    m_callbacks.asioMessage = &CASIOStream::message;
    m_callbacks.bufferSwitchTimeInfo = &CASIOStream::switchTimeInfo;
    m_stereo.assign(static_cast<size_t>(kMaxFrames) * 2, 0);
    m_reported = 0;
    g_current = this;
    if (m_buffers.empty() ||
        ASIOCreateBuffers(m_buffers.data(), static_cast<long>(m_buffers.size()), m_preferredSize, &m_callbacks) !=
            ASE_OK) {
        g_current = nullptr;
        return -8;
    }
    m_created = true;
    m_channels.assign(m_buffers.size(), ASIOChannelInfo{});
    for (size_t i = 0; i < m_buffers.size(); ++i) {
        m_channels[i].channel = m_buffers[i].channelNum;
        m_channels[i].isInput = m_buffers[i].isInput;
        ASIOGetChannelInfo(&m_channels[i]);
    }
    if (ASIOGetLatencies(&m_inputLatency, &m_outputLatency) == ASE_OK)
        std::printf("ASIOGetLatencies (input: %d, output: %d);\n", static_cast<int>(m_inputLatency),
                    static_cast<int>(m_outputLatency));
    std::fflush(stdout);
    return 0;
}

int CASIOStream::start() {
    return m_created ? static_cast<int>(ASIOStart()) : static_cast<int>(ASE_NotPresent);
}

int CASIOStream::stop() {
    return m_created ? static_cast<int>(ASIOStop()) : static_cast<int>(ASE_NotPresent);
}

void CASIOStream::shutDown() {
    if (m_created) {
        ASIOStop();
        ASIODisposeBuffers();
        m_created = false;
    }
    if (m_loaded) {
        ASIOExit();
        AsioRemoveCurrentDriver();
        m_loaded = false;
    }
    CASIOStream* self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

ASIOTime* CASIOStream::bufferSwitchTimeInfo(ASIOTime* timeInfo, long index, ASIOBool) {
    if (timeInfo)
        m_lastTime = timeInfo->timeInfo;
    m_lastSwitchTime = timeGetTime();
    const long frames = std::min<long>(m_preferredSize, kMaxFrames);
    if (frames <= 0 || index < 0 || index > 1 || m_stereo.empty())
        return nullptr;
    if (m_fill)
        m_fill(m_user, m_stereo.data(), static_cast<int>(frames * 8));
    int side = 0;
    for (size_t i = 0; i < m_buffers.size(); ++i) {
        if (m_buffers[i].isInput)
            continue; // inputs are opened but not read
        const ASIOSampleType type = i < m_channels.size() ? m_channels[i].type : ASIOSTInt32LSB;
        const char* text = ConvertChannel(type, m_stereo.data(), side, frames, m_buffers[i].buffers[index]);
        side = 1 - side;
        if (text) {
            const unsigned bit = ReportBit(type);
            if (!(m_reported.fetch_or(bit) & bit) && m_report)
                m_report(text);
        }
    }
    if (m_outputReady)
        ASIOOutputReady();
    return nullptr;
}

void CASIOStream::bufferSwitch(long index, ASIOBool direct) {
    ASIOTime t{};
    int64_t position = 0, system = 0;
    if (ASIOGetSamplePosition(&position, &system) == ASE_OK) {
        t.timeInfo.samplePosition = position;
        t.timeInfo.systemTime = system;
        t.timeInfo.flags = kSystemTimeValid | kSamplePositionValid;
    }
    switchTimeInfo(&t, index, direct);
}

void CASIOStream::sampleRateChanged(ASIOSampleRate) {}

long CASIOStream::message(long selector, long value, void*, double*) {
    return asioMessage(selector, value);
}

ASIOTime* CASIOStream::switchTimeInfo(ASIOTime* timeInfo, long index, ASIOBool direct) {
    CASIOStream* s = g_current;
    return s ? s->bufferSwitchTimeInfo(timeInfo, index, direct) : nullptr;
}
