#include "engine/audio_stream_input_sound_in.h"

#include <algorithm>
#include <mutex>

#include "engine/sound_in.h"

CAudioStreamInputInterface_SoundIn::CAudioStreamInputInterface_SoundIn(CSoundIn* engine) : m_pEngine(engine) {
    m_pFifo = &m_fifo;
    m_FifoBits = 32;
    if (!m_pEngine)
        return;
    setSampleRate(0.0);
    setChannels(0);
    EnterCriticalSection(&m_pEngine->m_csInput);
    SetEngineFrameTap(m_pEngine, this);
    LeaveCriticalSection(&m_pEngine->m_csInput);
}

CAudioStreamInputInterface_SoundIn::~CAudioStreamInputInterface_SoundIn() {
    if (!m_pEngine)
        return;
    EnterCriticalSection(&m_pEngine->m_csInput);
    if (GetEngineFrameTap(m_pEngine) == this)
        SetEngineFrameTap(m_pEngine, nullptr);
    LeaveCriticalSection(&m_pEngine->m_csInput);
}

int CAudioStreamInputInterface_SoundIn::open() {
    if (!m_pEngine)
        return 0;
    if (!m_pEngine->IsOpen())
        m_pEngine->Open();
    setSampleRate(0.0);
    setChannels(0);
    return m_pEngine->IsOpen() ? 1 : 0;
}

int CAudioStreamInputInterface_SoundIn::start() {
    if (!m_pEngine || !m_pEngine->IsOpen())
        return 0;
    if (!m_pEngine->IsRunning())
        m_pEngine->Start();
    return m_pEngine->IsRunning() ? 1 : 0;
}

int CAudioStreamInputInterface_SoundIn::isRunning() {
    return m_pEngine && m_pEngine->IsRunning() ? 1 : 0;
}

int CAudioStreamInputInterface_SoundIn::isOpen() {
    return m_pEngine && m_pEngine->IsOpen() ? 1 : 0;
}

int CAudioStreamInputInterface_SoundIn::setSampleRate(double) {
    m_SampleRate = m_pEngine ? static_cast<double>(m_pEngine->m_nSampleRate) : 0.0;
    return 0;
}

int CAudioStreamInputInterface_SoundIn::setChannels(int32_t) {
    m_Channels = maxChannels();
    return 0;
}

int CAudioStreamInputInterface_SoundIn::maxChannels() {
    if (!m_pEngine)
        return 1;
    return std::clamp(m_pEngine->m_nChannels, 1, static_cast<int>(CSoundIn::kChannels));
}

void CAudioStreamInputInterface_SoundIn::OnFrames(const float* interleaved, int frames, int channels) {
    std::lock_guard<std::mutex> lock(m_fifoLock);
    if (!interleaved || frames <= 0 || m_fifo.m_nCapacity <= 0 || m_fifo.m_nChannels != channels)
        return;
    // Unread frames are never written over: a client that falls behind loses the newest ones.
    const int room = std::max(0, m_fifo.m_nCapacity - m_fifo.GetCount());
    m_fifo.Write(interleaved, std::min(frames, room));
}
