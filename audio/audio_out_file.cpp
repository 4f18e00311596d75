#include "audio/audio_out_file.h"

#include <algorithm>

#include "platform/system/clock.h"

CAudioOut_FILE::CAudioOut_FILE() {
    m_FillThreadProc = &ThreadFuncAUDIO_OUT_FILE;
}

CAudioOut_FILE::~CAudioOut_FILE() {
    close();
}

int CAudioOut_FILE::open() {
    if (CAudioOut_basic::open() != 0)
        return -1;
    m_writer.setFormatPCM();
    m_writer.setMono();
    m_writer.m_bits = m_BitsPerSample;
    m_writer.m_inputRate = m_SampleRate;
    if (m_FloatFormat)
        m_writer.setFormatFloat32();
    if (!m_hFillThread || m_writer.open(m_FileName) != 1) {
        m_Closing = 1;
        endFillThread(50);
        CAudioOut_basic::close();
        m_Closing = 0;
        return -1;
    }
    m_Open = 1;
    return 0;
}

int CAudioOut_FILE::start() {
    if (!m_Open || m_Running)
        return -1;
    m_FillThreadState = 0;
    // Running before the thread reads its first block, which would be silenced otherwise.
    m_Running = 1;
    m_Stopped = 0;
    ResumeThread(m_hFillThread);
    return 0;
}

int CAudioOut_FILE::writeSync() {
    if (!m_Open || m_Running || !m_Countdown || m_RemainingFrames <= 0 || !m_hAutoCloseThread)
        return -1;
    m_FillThreadState = 0;
    m_AutoCloseState = 0;
    m_Running = 1;
    m_Stopped = 0;
    ResumeThread(m_hFillThread);
    while (m_AutoCloseState != 4)
        Sleep(300);
    return 0;
}

DWORD ThreadFuncAUDIO_OUT_FILE(LPVOID parameter) {
    auto* out = static_cast<CAudioOut_FILE*>(parameter);
    out->m_BlockSize = std::max(1, std::min(out->m_BlockSize, 65536 / std::max(1, out->m_Channels)));
    int frames = out->m_BlockSize;
    out->m_Frames.assign(static_cast<size_t>(frames), 0.0f);
    bool ended = false;
    while (out->m_FillThreadState != 1) {
        if (ended) {
            Sleep(20);
            continue;
        }
        float* x = out->m_Frames.data();
        int sourceChannels = out->sourceChannels();
        int got;
        // The first channel, contiguous (the file has one channel whatever the output's count).
        if (sourceChannels == out->m_Channels)
            got = out->m_SourceSelect == 1 ? out->m_multiReader.readChannel(x, frames, 0)
                                           : out->m_wavReader.readChannel(x, frames, 0);
        else
            got = out->m_SourceSelect == 1
                      ? out->m_multiReader.readChannel(x, frames, out->m_FirstSourceChannel)
                      : out->m_wavReader.readChannel(x, frames, out->m_FirstSourceChannel);
        got = std::max(got, 0);
        if (out->m_Gain != 1.0)
            for (int i = 0; i < got; ++i)
                x[i] = static_cast<float>(x[i] * out->m_Gain);
        bool final = false;
        if (out->m_Countdown) {
            int64_t remaining = out->m_RemainingFrames;
            for (int i = 0; i < got && remaining > 0; ++i)
                if (--remaining == 0)
                    final = true;
            // At the source's end the countdown ends too, so that the output closes itself.
            if (got < frames)
                remaining = 0;
            ended = remaining == 0;
            out->m_RemainingFrames = remaining;
        } else if (got == 0) {
            Sleep(20); // the source has ended: wait for the stop
            continue;
        }
        if (!out->m_Running && !final)
            std::fill(x, x + got, 0.0f);
        if (got > 0)
            out->m_writer.write(x, got);
    }
    out->m_FillThreadState = -1;
    return 0;
}

int CAudioOut_FILE::close() {
    if (m_Closing) {
        Sleep(500);
        return 0;
    }
    if (m_Open) {
        m_Closing = 1;
        if (m_Running)
            stop();
        endFillThread(50);
        m_Stopped = 0;
        m_writer.close();
        CAudioOut_basic::close();
        m_Closing = 0;
    }
    return 0;
}
