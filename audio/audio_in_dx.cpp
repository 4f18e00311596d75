#include "audio/audio_in_dx.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/pcm24.h"
#include "audio/pcm_scale.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/threads.h"

CAudioIn_DX::CAudioIn_DX() {
    InitializeCriticalSection(&m_csTake);
}

CAudioIn_DX::~CAudioIn_DX() {
    close();
    DeleteCriticalSection(&m_csTake);
}

int CAudioIn_DX::scanDevices() {
    m_EnumCount = EnumerateDSoundCaptureDevices(m_Devices, kMaxDevices);
    return m_EnumCount;
}

int CAudioIn_DX::open() {
    if (m_Open)
        return -1;
    m_ThreadState = 0;
    m_DeviceCount = scanDevices();
    m_BlockAlign = m_BitsPerSample * m_Channels / 8;
    m_hNotifyEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);

    m_CaptureFormat = WAVEFORMATEXTENSIBLE{};
    m_CaptureFormat.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    m_CaptureFormat.Format.nChannels = static_cast<WORD>(m_Channels);
    m_CaptureFormat.Format.nSamplesPerSec = static_cast<DWORD>(m_SampleRate);
    m_CaptureFormat.Format.nBlockAlign = static_cast<WORD>(m_BitsPerSample * m_Channels / 8);
    m_CaptureFormat.Format.nAvgBytesPerSec =
        m_CaptureFormat.Format.nSamplesPerSec * m_CaptureFormat.Format.nBlockAlign;
    m_CaptureFormat.Format.wBitsPerSample = static_cast<WORD>(m_BitsPerSample);
    m_CaptureFormat.Format.cbSize = 22;
    m_CaptureFormat.Samples.wValidBitsPerSample = static_cast<WORD>(m_BitsPerSample);
    m_CaptureFormat.dwChannelMask = 0;
    m_CaptureFormat.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
    m_DeviceFormat = m_CaptureFormat.Format;
    m_DeviceFormat.cbSize = 0;

    std::memset(m_NotifyPositions, 0, sizeof m_NotifyPositions);
    m_CaptureBufferSize = 0;
    m_NotifySize = 0;
    m_pCapture = nullptr;
    HRESULT hr = DSERR_NODRIVER;
    if (m_DeviceId >= 0 && m_DeviceId < m_DeviceCount)
        hr = DirectSoundCaptureCreate8(&m_Devices[m_DeviceId].m_Guid, &m_pCapture, nullptr);
    if (hr != DS_OK) {
        // Without a capture object no block would ever come: the engine must see the failure.
        m_pCapture = nullptr;
        CloseHandle(m_hNotifyEvent);
        m_hNotifyEvent = nullptr;
        return -1;
    }
    m_hDXThread = CreateThread(nullptr, 0, &ThreadFuncDX_IN, this, CREATE_SUSPENDED, &m_DXThreadId);
    if (!m_hDXThread) {
        m_pCapture->Release();
        m_pCapture = nullptr;
        CloseHandle(m_hNotifyEvent);
        m_hNotifyEvent = nullptr;
        return -1;
    }
    SetThreadPriority(m_hDXThread, THREAD_PRIORITY_ABOVE_NORMAL);
    ResumeThread(m_hDXThread);
    m_Open = 1;
    return 0;
}

void CAudioIn_DX::releaseBuffer() {
    if (m_pNotify)
        m_pNotify->Release();
    m_pNotify = nullptr;
    if (m_pCaptureBuffer)
        m_pCaptureBuffer->Release();
    m_pCaptureBuffer = nullptr;
}

int CAudioIn_DX::start() {
    if (!m_Open)
        return -1;
    m_TestSampleCounter = 0;
    EnterCriticalSection(&m_csTake);
    releaseBuffer();
    DWORD avg = m_CaptureFormat.Format.nAvgBytesPerSec;
    m_NotifySize = avg > 65535 ? avg / kNotifications : 1024;
    if (m_BlockAlign > 0)
        m_NotifySize -= m_NotifySize % static_cast<DWORD>(m_BlockAlign);
    m_CaptureBufferSize = kNotifications * m_NotifySize;

    DSCBUFFERDESC desc{};
    desc.dwSize = 28;
    desc.dwFlags = 0;
    desc.dwBufferBytes = m_CaptureBufferSize;
    desc.lpwfxFormat = &m_CaptureFormat.Format;
    if (m_NotifySize == 0 || m_pCapture->CreateCaptureBuffer(&desc, &m_pCaptureBuffer, nullptr) != DS_OK) {
        m_pCaptureBuffer = nullptr;
        LeaveCriticalSection(&m_csTake);
        return 0;
    }
    m_NextCaptureOffset = 0;
    if (m_pCaptureBuffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&m_pNotify)) ==
        DS_OK) {
        for (int i = 0; i < kNotifications; ++i) {
            m_NotifyPositions[i].dwOffset = static_cast<DWORD>(i) * m_NotifySize + m_NotifySize - 1;
            m_NotifyPositions[i].hEventNotify = m_hNotifyEvent;
        }
        m_pNotify->SetNotificationPositions(kNotifications, m_NotifyPositions);
    }
    m_pCaptureBuffer->Start(DSCBSTART_LOOPING);
    LeaveCriticalSection(&m_csTake);
    m_Recording = 1;
    m_Running = 1;
    m_Stopped = 0;
    return 0;
}

int CAudioIn_DX::stop() {
    if (!m_Open)
        return -1;
    if (m_pCaptureBuffer) {
        m_pCaptureBuffer->Stop();
        takeCapturedData();
    }
    m_Recording = 0;
    if (m_Running) {
        m_Running = 0;
        m_Stopped = 1;
    }
    return 0;
}

int CAudioIn_DX::close() {
    if (!m_Open)
        return 0;
    m_Closing = 1;
    m_ThreadState = 1;
    ResumeThread(m_hDXThread);
    while (m_ThreadState != -1)
        Sleep(20);
    stop();
    releaseBuffer();
    if (m_pCapture)
        m_pCapture->Release();
    m_pCapture = nullptr;
    CloseHandle(m_hNotifyEvent);
    m_hNotifyEvent = nullptr;
    CloseHandle(m_hDXThread);
    m_hDXThread = nullptr;
    m_Open = 0;
    m_Closing = 0;
    return 0;
}

void CAudioIn_DX::takeCapturedData() {
    EnterCriticalSection(&m_csTake);
    DWORD capturePos = 0, readPos = 0;
    if (m_pCaptureBuffer && m_NotifySize > 0 &&
        m_pCaptureBuffer->GetCurrentPosition(&capturePos, &readPos) == DS_OK) {
        long length = static_cast<long>(readPos) - static_cast<long>(m_NextCaptureOffset);
        if (length < 0)
            length += static_cast<long>(m_CaptureBufferSize);
        length -= length % static_cast<long>(m_NotifySize);
        void *p1 = nullptr, *p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        if (length > 0 && m_pCaptureBuffer->Lock(m_NextCaptureOffset, static_cast<DWORD>(length), &p1, &n1,
                                                 &p2, &n2, 0) == DS_OK) {
            writeSamples(static_cast<unsigned char*>(p1), n1);
            if (p2)
                writeSamples(static_cast<unsigned char*>(p2), n2);
            m_pCaptureBuffer->Unlock(p1, n1, p2, n2);
        }
    }
    LeaveCriticalSection(&m_csTake);
}

void CAudioIn_DX::writeSamples(unsigned char* data, DWORD bytes) {
    const double pi = 3.14159265;
    DWORD blockBytes = static_cast<DWORD>(std::max(1, m_BlockSize * m_BlockAlign));
    int align = std::max<int>(1, m_DeviceFormat.nBlockAlign);
    int bits = m_DeviceFormat.wBitsPerSample;
    int channels = m_DeviceFormat.nChannels;
    while (bytes > 0) {
        DWORD piece = std::min(bytes, blockBytes);
        if (m_TestSignal) {
            int frames = static_cast<int>(piece) / align;
            int sampleBytes = bits / 8;
            for (int f = 0; f < frames; ++f) {
                double v = std::sin(2 * pi * m_TestFrequency * m_TestSampleCounter / m_SampleRate);
                m_TestSampleCounter += 1;
                for (int c = 0; c < (channels == 2 ? 2 : 1); ++c) {
                    unsigned char* s = data + f * align + c * sampleBytes;
                    if (bits == 16) {
                        auto x = static_cast<int16_t>(v * 32767);
                        std::memcpy(s, &x, 2);
                    } else if (bits == 24) {
                        FloatToPcm24(static_cast<float>(v), s);
                    } else if (bits == 32) {
                        int32_t x = ClampToInt32(v * 2147483648.0);
                        std::memcpy(s, &x, 4);
                    }
                }
            }
        }
        if (m_ThreadState == 0 && m_BlockCallback)
            m_BlockCallback(this, data, static_cast<int>(piece));
        m_NextCaptureOffset = m_CaptureBufferSize ? (m_NextCaptureOffset + piece) % m_CaptureBufferSize : 0;
        data += piece;
        bytes -= piece;
    }
}

void CAudioIn_DX::PassBlock(AudioBasic* input, void* data, int bytes) {
    auto* dx = static_cast<CAudioIn_DX*>(input);
    auto* engine = static_cast<CAudioInputSink*>(dx->m_CallbackContext);
    int align = dx->m_DeviceFormat.nBlockAlign;
    int channels = dx->m_DeviceFormat.nChannels;
    if (!engine || align <= 0 || channels <= 0)
        return;
    int frames = bytes / align;
    int width = engine->GetBitsPerSample();
    if (width <= 16) {
        engine->SetBlockLength(frames);
        engine->ComputeSamples(static_cast<short*>(data));
    } else if (width == 24) {
        // A block beyond the float buffer goes on in parts that fit instead of being dropped.
        int partFrames = kFloatBufferSize / channels;
        const auto* p = static_cast<const unsigned char*>(data);
        for (int done = 0; done < frames; done += partFrames) {
            int n = std::min(partFrames, frames - done);
            for (int i = 0; i < n * channels; ++i)
                dx->m_FloatBuffer[i] = Pcm24ToFloat(p + (static_cast<size_t>(done) * channels + i) * 3);
            engine->SetBlockLength(n);
            engine->ComputeSamplesFloat(dx->m_FloatBuffer, n);
        }
    } else if (width == 32) {
        auto* p = static_cast<unsigned char*>(data);
        int samples = frames * channels;
        for (int i = 0; i < samples; ++i) {
            int32_t v;
            std::memcpy(&v, p + i * 4, 4);
            float f = static_cast<float>(v * kInt32ToFloat);
            std::memcpy(p + i * 4, &f, 4);
        }
        engine->SetBlockLength(frames);
        engine->ComputeSamplesFloat(reinterpret_cast<float*>(data), frames);
    }
}

DWORD ThreadFuncDX_IN(LPVOID parameter) {
    auto* dx = static_cast<CAudioIn_DX*>(parameter);
    while (dx->m_ThreadState == 0) {
        if (WaitForSingleObject(dx->m_hNotifyEvent, 500) == WAIT_OBJECT_0 && dx->m_ThreadState == 0)
            dx->takeCapturedData();
    }
    dx->m_ThreadState = -1;
    return 0;
}
