#include "audio/audio_in_mme.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/cstring.h"
#include "platform/system/clock.h"
#include "platform/system/error_text.h"
#include "platform/system/handle.h"
#include "platform/system/last_error.h"
#include "platform/system/message_box.h"
#include "platform/system/threads.h"

CAudioIn_MME::CAudioIn_MME() {
    InitializeCriticalSection(&m_csBuffers);
}

CAudioIn_MME::~CAudioIn_MME() {
    close();
    DeleteCriticalSection(&m_csBuffers);
}

void CAudioIn_MME::freeBuffers() {
    std::free(m_pBufferBlock);
    m_pBufferBlock = nullptr;
    m_pHeaders = nullptr;
    m_ReturnedHeaders.Free();
}

int CAudioIn_MME::open() {
    if (m_Open)
        return -1;
    m_Opening = 1;
    m_Stopped = 0;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(m_Channels);
    format.nSamplesPerSec = static_cast<DWORD>(m_SampleRate);
    format.wBitsPerSample = static_cast<WORD>(m_BitsPerSample);
    format.nBlockAlign = static_cast<WORD>(format.wBitsPerSample * format.nChannels / 8);
    format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
    format.cbSize = 0;
    m_BlockAlign = format.nBlockAlign;

    long long n = m_NumBuffers, b = static_cast<long long>(m_BlockAlign) * m_BlockSize;
    if (n <= 0 || b <= 0 || b > 0xFFFFFFFFLL) {
        m_Opening = 0;
        return -1;
    }
    m_pBufferBlock = static_cast<unsigned char*>(
        std::calloc(1, static_cast<size_t>(n) * (sizeof(WAVEHDR) + static_cast<size_t>(b))));
    if (!m_pBufferBlock) {
        // Unsaved work and running recordings must survive: the input stays closed instead.
        fputs("Memory allocation error\n", stderr);
        m_Opening = 0;
        return -1;
    }
    m_pHeaders = reinterpret_cast<WAVEHDR*>(m_pBufferBlock);
    unsigned char* data = m_pBufferBlock + static_cast<size_t>(n) * sizeof(WAVEHDR);
    for (long long i = 0; i < n; ++i) {
        m_pHeaders[i].lpData = reinterpret_cast<LPSTR>(data + i * b);
        m_pHeaders[i].dwBufferLength = static_cast<DWORD>(b);
    }

    waveFreeBlockCount = 0;
    m_NextBuffer = 0;
    m_QueueHighWater = 0;
    // One entry per returned header; at most N are ever outstanding.
    m_ReturnedHeaders.Allocate(static_cast<int>(n * sizeof(LPWAVEHDR)));

    if (waveInOpen(&m_hWaveIn, static_cast<UINT>(m_DeviceId), &format,
                   reinterpret_cast<DWORD_PTR>(&waveInProc), reinterpret_cast<DWORD_PTR>(this),
                   CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
        m_hWaveIn = nullptr;
        freeBuffers();
        m_Opening = 0;
        return -1;
    }

    m_InThreadState = 0;
    m_WaveInEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    m_hThread = CreateThread(nullptr, 1000000, &ThreadFuncMME_IN, this, 0, &m_ThreadId);
    if (!m_hThread) {
        CString text;
        text.Format("Audio Device open failure. Please restart the program\n%s",
                    QvxSystemErrorText(GetLastError()).c_str());
        AfxMessageBox(text);
        // An input that delivers no blocks must not count as open.
        waveInClose(m_hWaveIn);
        m_hWaveIn = nullptr;
        CloseHandle(m_WaveInEvent);
        m_WaveInEvent = nullptr;
        freeBuffers();
        m_Opening = 0;
        return -1;
    }
    SetThreadPriority(m_hThread, THREAD_PRIORITY_ABOVE_NORMAL);
    m_Open = 1;
    Sleep(100);
    m_Opening = 0;
    return 0;
}

int CAudioIn_MME::start() {
    if (!m_Open || m_Running)
        return -1;
    ResetEvent(m_WaveInEvent);
    m_InThreadState = 0;
    for (int i = 0; i < m_NumBuffers; ++i) {
        WAVEHDR* h = &m_pHeaders[i];
        if (h->dwFlags & WHDR_PREPARED)
            continue;
        h->dwBufferLength = static_cast<DWORD>(bufferBytes());
        waveInPrepareHeader(m_hWaveIn, h, sizeof(WAVEHDR));
        waveInAddBuffer(m_hWaveIn, h, sizeof(WAVEHDR));
        ++waveFreeBlockCount;
    }
    waveInStart(m_hWaveIn);
    m_Running = 1;
    m_Stopped = 0;
    return 0;
}

int CAudioIn_MME::stop() {
    if (!m_Open)
        return -1;
    if (m_Running) {
        // Running goes to 0 first, so that the fill thread leaves the returned buffers for the restart.
        m_Running = 0;
        waveInStop(m_hWaveIn);
        m_Stopped = 1;
    }
    return 0;
}

int CAudioIn_MME::close() {
    if (!m_Open) {
        m_ReturnedHeaders.Free();
        return 0;
    }
    m_Closing = 1;
    if (m_InThreadState == 0 || m_InThreadState == 1)
        m_InThreadState = 1;
    if (m_Running)
        stop();
    SetEvent(m_WaveInEvent);
    for (int i = 0; i < 150 && m_InThreadState != -1; ++i) {
        SetEvent(m_WaveInEvent);
        Sleep(20);
    }
    m_InThreadState = -1;
    waveInReset(m_hWaveIn);
    m_Stopped = 0;
    // Until the driver has returned everything.
    int before = -1000000;
    for (;;) {
        int now = waveFreeBlockCount;
        if (now == before)
            break;
        before = now;
        Sleep(100);
    }
    for (int i = 0; i < m_NumBuffers; ++i)
        if (m_pHeaders[i].dwFlags & WHDR_PREPARED)
            waveInUnprepareHeader(m_hWaveIn, &m_pHeaders[i], sizeof(WAVEHDR));
    waveInClose(m_hWaveIn);
    m_hWaveIn = nullptr;
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    CloseHandle(m_WaveInEvent);
    m_WaveInEvent = nullptr;
    freeBuffers();
    m_Running = 0;
    m_Open = 0;
    m_Closing = 0;
    return 0;
}

void CAudioIn_MME::PassBlock(AudioBasic* input, void* data, int) {
    auto* mme = static_cast<CAudioIn_MME*>(input);
    if (mme->m_pEngine)
        mme->m_pEngine->ComputeSamples(static_cast<short*>(data));
}

void waveInProc(HWAVEIN, UINT uMsg, DWORD_PTR dwInstance, DWORD_PTR dwParam1, DWORD_PTR) {
    if (uMsg != WIM_DATA)
        return;
    auto* input = reinterpret_cast<CAudioIn_MME*>(dwInstance);
    if (input->m_InThreadState != 0) {
        --input->waveFreeBlockCount;
        return;
    }
    EnterCriticalSection(&input->m_csBuffers);
    --input->waveFreeBlockCount;
    if (input->m_InThreadState == 0) {
        auto* header = reinterpret_cast<LPWAVEHDR>(dwParam1);
        input->m_ReturnedHeaders.Write(&header, sizeof header);
    }
    LeaveCriticalSection(&input->m_csBuffers);
    SetEvent(input->m_WaveInEvent);
}

namespace {

// The ring is shared with the driver thread: both of its ends change the stored count, so the reads
// take the lock as well.
bool TakeReturnedHeader(CAudioIn_MME* input, LPWAVEHDR* header) {
    EnterCriticalSection(&input->m_csBuffers);
    int entries = input->m_ReturnedHeaders.GetCount() / static_cast<int>(sizeof(LPWAVEHDR));
    if (entries > input->m_QueueHighWater)
        input->m_QueueHighWater = entries;
    bool got = entries > 0 && input->m_InThreadState != 1 && input->m_Running;
    if (got)
        input->m_ReturnedHeaders.Read(header, sizeof *header);
    LeaveCriticalSection(&input->m_csBuffers);
    return got;
}

} // namespace

DWORD ThreadFuncMME_IN(LPVOID parameter) {
    auto* input = static_cast<CAudioIn_MME*>(parameter);
    int b = input->bufferBytes();
    while (input->m_InThreadState == 0) {
        WaitForSingleObject(input->m_WaveInEvent, 200);
        ResetEvent(input->m_WaveInEvent);
        LPWAVEHDR header = nullptr;
        while (TakeReturnedHeader(input, &header)) {
            if (input->m_InThreadState == 0) {
                // A buffer cut short by a stop still reaches the engine as a whole block: silence
                // after the recorded part instead of an older block's samples.
                DWORD recorded = header->dwBytesRecorded;
                if (recorded < static_cast<DWORD>(b))
                    std::memset(header->lpData + recorded, 0, static_cast<size_t>(b) - recorded);
                if (input->m_BlockCallback)
                    input->m_BlockCallback(input, header->lpData, static_cast<int>(recorded));
            }
            if (input->m_Running && input->m_InThreadState != 1) {
                header->dwBufferLength = static_cast<DWORD>(b);
                waveInPrepareHeader(input->m_hWaveIn, header, sizeof(WAVEHDR));
                input->m_NextBuffer = (input->m_NextBuffer + 1) % input->m_NumBuffers;
                waveInAddBuffer(input->m_hWaveIn, header, sizeof(WAVEHDR));
                ++input->waveFreeBlockCount;
            } else if (input->m_InThreadState == 0) {
                // Stopped while this block was handed on: the next start queues it again (it queues
                // every header that is not prepared), so no buffer is lost to the restart.
                waveInUnprepareHeader(input->m_hWaveIn, header, sizeof(WAVEHDR));
            }
        }
    }
    input->m_InThreadState = -1;
    return 0;
}
