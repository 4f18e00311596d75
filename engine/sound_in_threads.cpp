// The engine's threads: the work thread, the file input, the playback fill and the stream sender.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/numeric_helpers.h"
#include "engine/engine_instance.h"
#include "engine/engine_stream_sender.h"
#include "engine/sample_areas.h"
#include "engine/sound_in.h"
#include "engine/stream_message.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/sync.h"
#include "platform/system/threads.h"

// Runs the engine's analysis and moves samples between it and files, playback and a stream. File
// input, playback fill, received stream messages and the input callback pass samples to
// ComputeSamplesFloat; the work thread analyses completed blocks until none is left. StreamPass
// goes the other way, sending samples out of m_MonoRing. The threads end through flags tested
// between waits. The work event and the file input gate are waited for without a timeout, so a
// stop must set the flag and then signal them, or the thread stays in its wait.
DWORD WaveInWorkThreadProc(LPVOID parameter) {
    auto* e = static_cast<CSoundIn*>(parameter);
    e->m_bWorkAlive = 1;
    CPerformanceTimer& timer = e->m_PerformanceMonitor.m_Timer[2];
    while (e->m_bStopRequest.load() == 0) {
        e->m_bWorkIdle = 1;
        // A signal sent for a stop leads back to the loop test, which ends the thread without
        // another analysis.
        if (WaitForSingleObject(e->m_hWorkEvent, INFINITE) != WAIT_OBJECT_0 || e->m_bStopRequest.load())
            continue;
        e->m_bWorkIdle = 0;
        // One signal can stand for several completed blocks, so they are worked off here before
        // the next wait.
        for (;;) {
            // The block length changes under the input lock. The thread turns idle under the lock the
            // hand-over reads the idle flag under: a block completed after this look finds it idle and
            // signals, where it would otherwise be left in the ring until the next one.
            EnterCriticalSection(&e->m_csInput);
            const bool whole = e->GetHandedOverBlocks() > 0;
            const int length = e->input_buf_size;
            if (!whole)
                e->m_bWorkIdle = 1;
            LeaveCriticalSection(&e->m_csInput);
            if (!whole)
                break;
            timer.Start();
            if (e->m_bSweep && e->GetMeasureMode() != MEASURE_SCOPE)
                e->ComputeMLS();
            else
                e->ComputeFFT();
            timer.Stop(length);
            if (e->m_bStopRequest.load())
                break;
        }
        e->m_bWorkIdle = 1;
    }
    e->m_bWorkAlive = 0;
    return 0;
}

// The pause is the audio time delivered minus the wall time used, held between 0 and two blocks.
// For 9600 samples at 48000 Hz and 0.12 s of wall time the lead is 0.08 s, so the pause is 80 ms;
// with blocks of 100 ms a lead of 0.5 s is cut to 200 ms.
double CSoundIn::FileInputPause(const CPerformanceTimer& processing, const CPerformanceTimer& wall,
                                double sampleRate, double blockMs) {
    const double audio = sampleRate > 0.0 ? processing.m_nTotalSamples / sampleRate : 0.0;
    const double lead = audio - wall.m_dTotalSeconds;
    return std::min(std::max(lead * 1000.0, 0.0), 2.0 * blockMs);
}

int CSoundIn::StartFileInputThread() {
    if (m_hFileInputThread)
        return 0;
    m_hFileInputEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    // The gate is a manual-reset event and starts closed: the thread waits before its first block
    // until it is opened, and then passes freely until it is closed again.
    m_hFileInputGate = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    // Cleared before the thread is created, since a request left from an earlier stop would end
    // its loop at once.
    m_bStopRequest = 0;
    const int channels = std::max(1, m_WaveReader.m_info.m_channels);
    m_nFileBufferFrames = std::max(1, std::min(m_NbMaxSamples, kChannelStride));
    delete[] m_pFileBuffer;
    m_pFileBuffer = new float[static_cast<size_t>(m_nFileBufferFrames) * channels]();
    m_hFileInputThread = CreateThread(nullptr, 0, &FileInputThreadProc, this, 0, nullptr);
    return 0;
}

DWORD FileInputThreadProc(LPVOID parameter) {
    auto* e = static_cast<CSoundIn*>(parameter);
    // During wave playback the fill thread reads the file and feeds the engine itself.
    if (e->m_bWavePlayback)
        return 0;
    const int frames = e->m_nFileBufferFrames;
    const double blockMs = static_cast<double>(frames) / e->m_nSampleRate * 1000.0;
    CPerformanceTimer& P = e->m_FileTimer[0];
    CPerformanceTimer& W = e->m_FileTimer[1];
    P.Reset();
    W.Reset();
    bool paused = true;
    while (e->m_bStopRequest.load() == 0) {
        // Stop closes the gate; the thread waits there between two blocks.
        if (WaitForSingleObject(e->m_hFileInputGate, 0) != WAIT_OBJECT_0) {
            WaitForSingleObject(e->m_hFileInputGate, INFINITE);
            paused = true;
            continue;
        }
        if (paused) {
            // Real time is counted from the (re)start, so a pause is not caught up afterwards.
            P.Reset();
            W.Reset();
            paused = false;
        }
        P.Start();
        W.Start();
        const int n = e->m_WaveReader.readFloat(e->m_pFileBuffer, frames, 0, -1, -2);
        // The block already read is held back while m_sema is above zero; a stop request ends this
        // wait too.
        while (e->m_sema.load() > 0 && e->m_bStopRequest.load() == 0)
            Sleep(10);
        if (e->m_bStopRequest.load())
            break;
        if (n > 0)
            e->ComputeSamplesFloat(e->m_pFileBuffer, n);
        // Stopped before the pause is computed, so that this block's samples count in the lead.
        P.Stop(n);
        // At the end of the file one nominal block passes per pass instead of a busy loop.
        const double pause = n > 0 ? CSoundIn::FileInputPause(P, W, e->m_nSampleRate, blockMs) : blockMs;
        ++e->m_nFileInputBlocks;
        // Waiting on the event instead of sleeping lets a signal cut the pause short.
        if (pause > 0.0)
            WaitForSingleObject(e->m_hFileInputEvent, static_cast<DWORD>(pause));
        // Stopped after the wait, so that the pause counts as wall time and the next lead is
        // measured against it.
        W.Stop(n);
    }
    return 0;
}

DWORD PlaybackFillThreadProc(LPVOID parameter) {
    auto* out = static_cast<CAudioOut_MME*>(parameter);
    auto* e = static_cast<CSoundIn*>(out->m_pOwner);
    if (!e) {
        out->m_FillThreadState = -1;
        return 0;
    }
    const int channels = std::max(1, out->m_Channels);
    // With 4 bytes per frame and 32768 samples the product is 131072 bytes; the cap makes it
    // 65536, which is 16384 frames.
    const int frameBytes = std::max(1, out->m_BlockAlign);
    // At most what the 65,536-byte 16-bit buffer holds.
    const int bytes = std::min(frameBytes * e->m_NbMaxSamples, 65536);
    const int frames = std::max(1, bytes / frameBytes);
    std::vector<float> block(static_cast<size_t>(frames) * channels);
    std::vector<short> pcm(static_cast<size_t>(frames) * channels);
    // m_FillThreadState is 0 while the thread runs, 1 when it is to end and -1 once it has ended.
    while (out->m_FillThreadState == 0) {
        // If no buffer event comes for 200 ms, the thread ends itself.
        if (WaitForSingleObject(out->m_hBufferEvent, 200) == WAIT_TIMEOUT)
            out->m_FillThreadState = 1;
        ResetEvent(out->m_hBufferEvent);
        if (out->m_FillThreadState == 1)
            break;
        // Cleared first, so that a short read at the end of the file leaves silence in the rest of
        // the block, which is written at full length.
        std::fill(block.begin(), block.end(), 0.0f);
        const int n = std::max(0, out->m_wavReader.readFloat(block.data(), frames, 0, -1, -2));
        e->m_WaveReader.m_position = out->m_wavReader.m_position;
        for (size_t k = 0; k < block.size(); ++k) {
            unsigned char sample[4];
            FloatToPcmSample(block[k], sample, 16);
            std::memcpy(&pcm[k], sample, 2);
        }
        if (n > 0)
            e->ComputeSamplesFloat(block.data(), n);
        e->m_WaveReader.m_lastSeek = out->m_wavReader.m_lastSeek;
        // While the output is not running, silence is written, but the engine has already been
        // given the file's samples.
        if (!out->m_Running)
            std::fill(pcm.begin(), pcm.end(), 0);
        // The state is tested again because an end may have been requested while the block was
        // computed.
        if (out->m_FillThreadState != 1)
            out->writeAudio(pcm.data(), frames * frameBytes);
    }
    out->m_FillThreadState = -1;
    return 0;
}

// Returns 1 when a message was taken from the ring and 0 when there was too little data or the
// engine is closing. 1 does not mean delivered: with the sender not open the samples are dropped,
// yet the ring is still drained.
int CSoundIn::StreamPass() {
    if (m_bClosing.load())
        return 0;
    CEngineStreamSender* sender = m_pStreamSender ? m_pStreamSender : &m_SocketSender;
    EnterCriticalSection(&m_csInput);
    const int stored = m_MonoRing.GetCount();
    int sent = -1;
    // One message is taken when at least four are stored, so at least three messages' worth of
    // samples stay in the ring.
    if (stored >= 4 * stream_message::kSamples) {
        const int written = std::max(1, m_MonoRing.m_nFillCount);
        m_fStreamFill = static_cast<float>(stored) / written;
        unsigned char message[stream_message::kMessageBytes];
        WriteStreamHeader(message, static_cast<int>(m_nSampleRate), m_fLevelOffset_dB, m_fStreamFill);
        float samples[stream_message::kSamples];
        m_MonoRing.Read(samples, stream_message::kSamples);
        std::memcpy(message + stream_message::kHeaderBytes, samples, sizeof(samples));
        // The lock is released before connecting and sending, so a slow network does not hold up
        // the threads that need the input lock.
        LeaveCriticalSection(&m_csInput);
        if (sender->IsOpen() && !sender->IsConnected())
            sender->Connect();
        if (sender->IsOpen()) {
            sender->Send(reinterpret_cast<const char*>(message), stream_message::kMessageBytes);
            ++m_nStreamMessages;
        }
        sent = 1;
    } else {
        LeaveCriticalSection(&m_csInput);
        sent = 0;
    }
    return sent;
}

DWORD StreamTX_ThreadProc(LPVOID parameter) {
    auto* e = static_cast<CSoundIn*>(parameter);
    while (!e->m_bClosing.load()) {
        e->StreamPass();
        Sleep(3);
    }
    return 0;
}

// Returns -1, with the engine's state untouched, unless the engine is open in INPUT_COPYDATA mode
// and the message can be read. An accepted message replaces the level offset and switches it on.
int CSoundIn::PassStreamMessage(const unsigned char* bytes, size_t length) {
    if (m_nCaptureMode != INPUT_COPYDATA || !m_bOpen.load())
        return -1;
    StreamMessageView message;
    if (!ReadStreamMessage(bytes, length, &message))
        return -1;
    m_fLevelOffset_dB = message.calibration_dB;
    m_bLevelOffset = 1;
    m_fStreamFill = message.fill;
    m_StreamInput.resize(static_cast<size_t>(message.samples));
    std::memcpy(m_StreamInput.data(), message.data, m_StreamInput.size() * sizeof(float));
    // Set before the samples are passed on, because the stream carries a single channel.
    m_nDeviceChannels = 1;
    ComputeSamplesFloat(m_StreamInput.data(), message.samples);
    return 0;
}

// The callback receives no engine pointer, so it asks for the instance; without one it reports 0
// frames taken.
int32_t InputBlockCallback(float* samples, int32_t frames) {
    CSoundIn* e = GetSoundIn();
    if (!e)
        return 0;
    e->ComputeSamplesFloat(samples, frames);
    return frames;
}
