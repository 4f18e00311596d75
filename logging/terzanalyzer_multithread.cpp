/*
 * Collects the input of all channels into one buffer and analyses each full buffer with one worker
 * thread per channel. processMultiThread fills the buffer and calls handOver, which wakes the
 * workers through runEvents and waits for their readyEvents; each worker passes its channel's part
 * to its analyser in processChannel. The buffer has no lock: the caller writes it only between
 * hand-overs, when the workers are waiting. Samples are accepted only after a successful open, and
 * close ends the workers before it frees the buffer.
 */
#include "logging/terzanalyzer_multithread.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "engine/engine_channel_analyser.h"
#include "platform/base/cstring.h"
#include "platform/system/clock.h"
#include "platform/system/debug_output.h"
#include "platform/system/handle.h"
#include "platform/system/sync.h"
#include "platform/system/threads.h"

DWORD ThreadProcTerzAnalyzer(LPVOID parameter) {
    auto* record = static_cast<CTerzanalyzerMultithread::ChannelRecord*>(parameter);
    CTerzanalyzerMultithread* owner = record->owner;
    const int c = record->index;
    record->state.store(2);
    while (!record->stop.load()) {
        WaitForSingleObject(owner->runEvents[c], INFINITE);
        // close sets stop before it signals the same event, so a wake-up meant to end the thread
        // leaves here without analysing a block.
        if (record->stop.load())
            break;
        owner->processChannel(c);
        SetEvent(owner->readyEvents[c]);
    }
    // handOver takes state 3 as no longer busy, and close joins the thread only after seeing it.
    record->state.store(3);
    return 0;
}

CTerzanalyzerMultithread::CTerzanalyzerMultithread() {
    for (int c = 0; c < kMaxChannels; ++c) {
        channelRecords[c].owner = this;
        channelRecords[c].index = c;
        scratch[c] = std::make_unique<float[]>(static_cast<size_t>(scratchSamples));
    }
}

CTerzanalyzerMultithread::~CTerzanalyzerMultithread() {
    close();
}

int CTerzanalyzerMultithread::open(int channels, double rate, CEngineChannelAnalyser** channelAnalysers, int, int) {
    close();
    channelCount = std::clamp(channels, 0, kMaxChannels);
    sampleRate = rate;
    // A channel without an analyser still gets a worker; processChannel returns at once for it and
    // the worker signals ready as usual, so handOver is not held up.
    for (int c = 0; c < kMaxChannels; ++c)
        analysers[c] = channelAnalysers && c < channelCount ? channelAnalysers[c] : nullptr;
    return open();
}

int CTerzanalyzerMultithread::open() {
    channelCount = std::clamp(channelCount, 0, kMaxChannels);
    for (ChannelRecord& r : channelRecords) {
        r.data = nullptr;
        r.count = 0;
    }
    for (HANDLE& h : runEvents)
        if (h) {
            CloseHandle(h);
            h = nullptr;
        }
    // The product is truncated to whole samples: 0.25 s at 48000 Hz would give 12000. A rate that
    // yields less than one sample makes open fail.
    bufferSamples = static_cast<int32_t>(sampleRate * handOverSeconds);
    fill = 0;
    m_open = 0;
    if (bufferSamples < 1)
        return -1;
    // The channels lie one after another, channel c starting at c * bufferSamples.
    buffer.reset(new (std::nothrow) float[static_cast<size_t>(bufferSamples) * std::max(channelCount, 1)]);
    if (!buffer)
        return -1;
    for (int c = 0; c < channelCount; ++c) {
        // Both events reset themselves and start unsignalled, so one SetEvent releases one wait
        // and a worker runs once per hand-over.
        runEvents[c] = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        readyEvents[c] = CreateEvent(nullptr, FALSE, FALSE, nullptr);
        if (!runEvents[c] || !readyEvents[c])
            return -1;
    }
    for (int c = 0; c < channelCount; ++c) {
        ChannelRecord& r = channelRecords[c];
        // Both values must be set before the thread exists: close leaves stop at 1, which would
        // end the worker at once, and a later store of 1 could overwrite the worker's own state.
        r.stop.store(0);
        r.state.store(1);
        threads[c] = CreateThread(nullptr, 0, ThreadProcTerzAnalyzer, &r, 0, nullptr);
        if (!threads[c]) {
            r.state.store(0);
            return -1;
        }
    }
    m_open = 1;
    return 0;
}

void CTerzanalyzerMultithread::processChannel(int index) {
    if (index < 0 || index >= kMaxChannels)
        return;
    ChannelRecord& r = channelRecords[index];
    CEngineChannelAnalyser* analyser = analysers[index];
    if (!analyser || !r.data)
        return;
    const int piece = std::min(chunkSamples, scratchSamples);
    float* work = scratch[index].get();
    for (int p = 0; p < r.count; p += piece) {
        const int n = std::min(piece, r.count - p);
        // process takes a writable pointer, so it gets a copy and the shared buffer stays as
        // filled.
        std::copy(r.data + p, r.data + p + n, work);
        analyser->process(work, n);
    }
}

void CTerzanalyzerMultithread::handOver() {
    bool pending[kMaxChannels] = {};
    for (int c = 0; c < channelCount; ++c) {
        ChannelRecord& r = channelRecords[c];
        // Data and count must be in place before SetEvent, because the worker reads them as soon
        // as it wakes.
        r.data = buffer.get() + static_cast<size_t>(c) * bufferSamples;
        r.count = bufferSamples;
        pending[c] = true;
        SetEvent(runEvents[c]);
    }
    for (int step = 1;; ++step) {
        // The time limit covers the whole round, not each channel: with a limit of 1000 ms, a
        // first channel that takes 300 ms leaves 700 ms for the others.
        const auto start = std::chrono::steady_clock::now();
        int busy = 0;
        for (int c = 0; c < channelCount; ++c) {
            if (!pending[c])
                continue;
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - start)
                                   .count();
            const DWORD left = spent >= handOverWaitMs ? 0 : handOverWaitMs - static_cast<DWORD>(spent);
            if (WaitForSingleObject(readyEvents[c], left) == WAIT_OBJECT_0 ||
                channelRecords[c].state.load() == 3)
                pending[c] = false;
            else
                ++busy;
        }
        // Returning earlier would let the caller overwrite samples still being analysed, so an
        // expired round is only counted and reported, then repeated for the pending channels.
        if (busy == 0)
            break;
        m_expiredWaits.fetch_add(1, std::memory_order_relaxed);
        CString line;
        line.Format("Channel analysers: %i channel(s) still busy after %i x %u ms, waiting again", busy, step,
                    static_cast<unsigned>(handOverWaitMs));
        OutputDebugStringA(line.GetString());
    }
}

void CTerzanalyzerMultithread::processMultiThread(float** channels, int count) {
    if (!m_open || !channels || count < 1 || bufferSamples < 1)
        return;
    // Counts the input samples still to be taken. With a buffer of 1000 filled to 900 and 250 new
    // samples, 100 complete the buffer, it is handed over, and 150 start the next one.
    int a = count;
    while (a > 0) {
        const int n = std::min(bufferSamples - fill, a);
        if (n > 0) {
            for (int c = 0; c < channelCount; ++c) {
                const float* source = channels[c] + (count - a);
                std::copy(source, source + n, buffer.get() + static_cast<size_t>(c) * bufferSamples + fill);
            }
            fill += n;
        }
        if (fill >= bufferSamples) {
            handOver();
            fill = 0;
        }
        a -= n;
    }
}

int CTerzanalyzerMultithread::close() {
    for (int c = 0; c < kMaxChannels; ++c) {
        ChannelRecord& r = channelRecords[c];
        r.stop.store(1);
        if (runEvents[c] && threads[c]) {
            SetEvent(runEvents[c]);
            for (int i = 0; i < kCloseWaitSteps && r.state.load() != 3; ++i)
                Sleep(kCloseWaitStepMs);
            // An ended thread is joined; one that did not end in time is given up.
            if (r.state.load() == 3)
                WaitForSingleObject(threads[c], kCloseWaitSteps * kCloseWaitStepMs);
        }
    }
    for (int c = 0; c < kMaxChannels; ++c) {
        for (HANDLE* h : {&runEvents[c], &readyEvents[c], &threads[c]})
            if (*h) {
                // Handles are set to null once closed, so close can run again, as open and the
                // destructor do, without closing one twice.
                CloseHandle(*h);
                *h = nullptr;
            }
        channelRecords[c].data = nullptr;
        channelRecords[c].count = 0;
    }
    buffer.reset();
    bufferSamples = 0;
    fill = 0;
    m_open = 0;
    return 0;
}
