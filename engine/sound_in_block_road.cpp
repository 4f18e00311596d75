// CSoundIn: the two sample entries, the hand-over of each block to the chain, the trigger and the
// analysis blocks in the input ring, and the preparation of the block path's buffers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <new>

#include "common/number_files.h"
#include "dsp/fft.h"
#include "dsp/iir_filter_settings.h"
#include "dsp/sweep_generator.h"
#include "engine/engine_frame_tap.h"
#include "engine/raw_float_dump.h"
#include "engine/sample_areas.h"
#include "engine/sound_in.h"
#include "platform/system/clock.h"
#include "platform/system/message_box.h"

namespace {

// Dividing by 32768 maps the 16-bit range onto -1.0 up to just under +1.0: -32768 gives exactly
// -1.0, 32767 gives about 0.99997.
constexpr float kScale16 = 1.0f / 32768.0f;
// Dither of +-0.005 of one 16-bit step keeps digital silence off exact zero without a noise floor.
constexpr float kDitherScale = 0.01f / 32768.0f;

// Replaces NaN and infinities by silence. Only the float entry needs it, since a scaled 16-bit
// value is always finite. One NaN would otherwise stay in a recursive average such as the RMS of
// the trigger for good.
float Finite(float x) {
    return std::isfinite(x) ? x : 0.0f;
}

// Ends the process instead of returning, so the code after each allocation check can use the
// buffer without testing it again.
[[noreturn]] void AllocationFailed(const char* text) {
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
    std::exit(-1);
}

} // namespace

// --- the entries

void CSoundIn::ComputeSamples(short* samples) {
    // Waits until the previous block has left the shared channel and interleave areas; PassBlock
    // sets m_sema back to 0 as its last step.
    while (m_sema.load() != 0)
        Sleep(5);
    ++m_sema;
    // The gate is opened again before leaving, or the next caller would wait in the loop above for
    // ever.
    if (m_bClosing.load()) {
        m_sema = 0;
        return;
    }
    // Clamping to the strip length keeps a channel from running into the strip of the next one.
    const int frames = std::min(std::max(m_NbMaxSamples, 0), kChannelStride);
    const int deviceChannels = std::max(1, std::min(m_nDeviceChannels, kChannels));
    const long long total = static_cast<long long>(frames) * deviceChannels;

    // In mono mode every sample counts towards channel 0. Otherwise the stride is at least 2, so
    // with two device channels sum 0 takes samples 0, 2, 4 and sum 1 takes 1, 3, 5.
    const int width = m_nChannelMode == CHANNEL_MONO ? 1 : std::max(deviceChannels, 2);
    std::unique_lock<std::mutex> statistics(m_StatisticsLock);
    for (int ch = 0; ch < width && ch < kChannels; ++ch) {
        double sum = 0.0;
        for (long long k = ch; k < total; k += width) {
            const float x = samples[k] * kScale16;
            sum += x * x;
        }
        m_dPowerSum[ch] += sum;
    }
    // Copied under the same lock as the sums, so the copy never mixes channels from two different
    // blocks.
    std::copy(m_dPowerSum, m_dPowerSum + std::min(width, static_cast<int>(kChannels)), m_dPowerSumCopy);
    statistics.unlock();

    // The recorder keeps its active channels of the device's interleaved frames.
    std::unique_lock<std::mutex> recorder(m_RecorderLock);
    if (m_WaveWriter.isOpen()) {
        // The scratch only grows, so blocks of a steady length cause no further allocation.
        if (m_RecordScratch.size() < static_cast<size_t>(total))
            m_RecordScratch.resize(static_cast<size_t>(total));
        for (long long k = 0; k < total; ++k)
            m_RecordScratch[k] = samples[k] * kScale16;
        m_WaveWriter.m_inputChannels = deviceChannels;
        m_WaveWriter.write(m_RecordScratch.data(), frames, 0);
    }
    recorder.unlock();
    m_bBlockInProgress = 1;

    // start is the offset of a channel's first sample, step the distance to its next one. A single
    // channel in right mode reads samples 1, 3, 5 of a stereo stream; with two or more channels
    // the step becomes the channel count and the mode no longer decides.
    int start = 0;
    int step = m_nChannelMode != CHANNEL_MONO ? 2 : 1;
    if (m_nChannelMode == CHANNEL_RIGHT)
        start = 1;
    if (m_nChannels >= 2) {
        start = m_bExchangeRL ? 1 : 0;
        step = m_nChannels;
    }
    const int filled =
        m_nChannelMode == CHANNEL_TWO_DEVICE ? 2 : std::min(m_nChannels, static_cast<int>(kChannels));
    float* area = GetChannelInputArea();
    for (int i = 0; i < filled; ++i) {
        float* out = area + static_cast<long long>(i) * kChannelStride;
        long long k = start;
        for (int j = 0; j < frames; ++j, k += step) {
            // The index can run past the device's samples when the step is wider than the frame;
            // such positions are filled with silence, which still gets the dither.
            const float x = k < total ? samples[k] * kScale16 : 0.0f;
            out[j] = x + (m_Dither.Next() / 32767.0f - 0.5f) * kDitherScale;
        }
        // Offset for the next channel. With two channels exchanged, channel 0 starts at sample 1
        // and channel 1 at sample 0; without the exchange, channel i starts at sample i.
        start = m_bExchangeRL ? 0 : i + 1;
    }
    if (m_DualRange.m_enable && filled == 2)
        m_DualRange.process(area, kChannelStride, frames, filled);
    PassBlock();
}

// The float entry is given its frame count and ignores empty, negative or null input. Each piece
// makes the full trip through PassBlock before the next begins, because all pieces share the same
// channel area.
void CSoundIn::ComputeSamplesFloat(float* samples, int frames) {
    if (frames == 0)
        return;
    if (frames < 0 || !samples)
        return;
    // A block longer than the channel area is taken in pieces that fit it.
    const int deviceChannels = std::max(1, std::min(m_nDeviceChannels, kChannels));
    while (frames > 0) {
        const int piece = std::min(frames, kChannelStride);
        ComputeSamplesFloatPiece(samples, piece, deviceChannels);
        samples += static_cast<long long>(piece) * deviceChannels;
        frames -= piece;
    }
}

void CSoundIn::ComputeSamplesFloatPiece(float* samples, int frames, int deviceChannels) {
    ++m_sema;
    if (m_bClosing.load()) {
        m_sema = 0;
        return;
    }
    // PassBlock reads the block length from this member, so it has to be set before the hand-over.
    m_NbMaxSamples = frames;
    m_bBlockInProgress = 1;
    // Written only when it differs: the user-interface thread reads the channel mode at any time.
    if (m_nCaptureMode == INPUT_COPYDATA && m_nChannelMode != CHANNEL_MONO)
        m_nChannelMode = CHANNEL_MONO;

    int start = 0;
    int step = m_nChannelMode != CHANNEL_MONO ? 2 : 1;
    if (m_nChannelMode == CHANNEL_RIGHT)
        start = 1;
    // Unlike the 16-bit entry, the step here is the device's channel count, so fewer analysis
    // channels than device channels still advance by whole frames.
    if (m_nChannels >= 2) {
        start = m_bExchangeRL ? 1 : 0;
        step = deviceChannels;
    }
    // With one device channel a frame is one sample, so any stereo offset or step chosen above
    // would skip samples.
    if (deviceChannels == 1) {
        start = 0;
        step = 1;
        if (m_nChannelMode != CHANNEL_MONO)
            m_nChannelMode = CHANNEL_MONO;
    }
    const long long total = static_cast<long long>(frames) * deviceChannels;
    const int channels = std::min(m_nChannels, static_cast<int>(kChannels));
    float* area = GetChannelInputArea();
    // Cleared first because the loop below passes over a channel whose inputChannel lies outside
    // the device's range; it then stays silent instead of repeating the previous block.
    for (int i = 0; i < channels; ++i)
        std::fill(area + static_cast<long long>(i) * kChannelStride,
                  area + static_cast<long long>(i) * kChannelStride + frames, 0.0f);
    for (int i = 0; i < channels; ++i) {
        const int f = m_ChannelSettings.get(i).inputChannel;
        if (f >= 0 && f < deviceChannels) {
            // A setting that points to another channel wins over the running offset. Where it
            // equals the channel's own number, the offset stays, so the left-right exchange still
            // works for unrouted channels.
            if (f != i)
                start = f;
            float* out = area + static_cast<long long>(i) * kChannelStride;
            long long k = start;
            for (int j = 0; j < frames && k < total; ++j, k += step)
                out[j] = Finite(samples[k]);
        }
        start = m_bExchangeRL ? 0 : i + 1;
    }
    if (m_DualRange.m_enable && deviceChannels == 2)
        m_DualRange.process(area, kChannelStride, frames, deviceChannels);
    {
        // The recorder is given the device's own interleaved samples, untouched by the routing and
        // the dual-range step, which work on the channel area.
        std::lock_guard<std::mutex> recorder(m_RecorderLock);
        if (m_WaveWriter.isOpen()) {
            m_WaveWriter.m_inputChannels = deviceChannels;
            m_WaveWriter.write(samples, frames, 0);
        }
    }
    PassBlock();
}

// Common path of both entries. The stream ring, the frame tap and the mono ring get the block
// first, before injected data or resampling can change it; then it goes to QueueBlock. Clearing
// m_sema at the end frees the shared areas, so nothing may touch them after that.
void CSoundIn::PassBlock() {
    float* area = GetChannelInputArea();
    float* interleave = GetInterleaveArea();
    const int frames = std::min(std::max(m_NbMaxSamples, 0), kChannelStride);
    const int channels = std::min(m_nChannels, static_cast<int>(kChannels));
    const bool tap = HasEngineFrameTap(this);
    if (m_bStreamRing || tap) {
        // Turns the channel strips into frames: with two channels, frame 3 of channel 1 lands at
        // index 3 * 2 + 1 = 7.
        for (int j = 0; j < frames; ++j)
            for (int c = 0; c < channels; ++c)
                interleave[static_cast<long long>(j) * channels + c] =
                    area[static_cast<long long>(c) * kChannelStride + j];
        if (m_bStreamRing)
            m_InterleavedRing.Write(interleave, frames);
    }
    if (tap) {
        EnterCriticalSection(&m_csInput);
        // The tap is fetched again under the lock and tested, because the answer obtained above
        // was taken without it.
        if (CEngineFrameTap* taker = GetEngineFrameTap(this))
            taker->OnFrames(interleave, frames, channels);
        LeaveCriticalSection(&m_csInput);
    }
    if (m_bMonoRing) {
        // The stream thread reads this ring.
        EnterCriticalSection(&m_csInput);
        m_MonoRing.Write(area, frames);
        LeaveCriticalSection(&m_csInput);
    }

    // Debug switches: injected raw samples replace the block, and the block is appended to "samplein".
    const long long injected = static_cast<long long>(frames) * channels;
    if (m_bDataInject && m_pDataIn)
        std::fread(area, sizeof(float), static_cast<size_t>(injected), m_pDataIn);
    if (m_bDumpIO)
        AppendRawFloats("samplein", area, injected);

    if (m_bSRC) {
        m_Resampler.m_ratio = m_dSRCFactor;
        // A requested resampler position is applied once, at the start of a block, and the request
        // is then cleared.
        if (m_bSRCPending > 0) {
            m_Resampler.m_delay = m_dSRCPendingPos;
            m_bSRCPending = 0;
        }
        // Room for the converted channel 0 within one channel stride of the interleave area.
        const int input = m_dSRCFactor > 1.0
                              ? std::min(frames, static_cast<int>((kChannelStride - 2) / m_dSRCFactor))
                              : frames;
        int n = m_Resampler.push(area, input, interleave);
        n = std::min(std::max(n, 0), kChannelStride);
        if (m_bDumpIO)
            AppendRawFloats("SRCout", interleave, n);
        // Only channel 0 is converted. The other strips may still hold the interleaved frames
        // written above, so they are silenced before QueueBlock reads them as channels.
        for (int c = 1; c < channels; ++c)
            std::fill(interleave + static_cast<long long>(c) * kChannelStride,
                      interleave + static_cast<long long>(c) * kChannelStride + n, 0.0f);
        QueueBlock(interleave, n);
    } else {
        QueueBlock(area, frames);
    }
    // Only now are the areas free for the next block, as QueueBlock has copied what it needs into
    // the input ring.
    m_bBlockInProgress = 0;
    m_sema = 0;
}

// --- the hand-over into analysis blocks

bool CSoundIn::ScanTrigger(const float* channel, int from, int frames, int* index, int* stopped) {
    // The sign turns one comparison into both directions: with below selected and a level of -0.5,
    // a sample of -0.6 gives 0.6 > 0.5 and fires.
    const double sigma = m_nTriggerBelow ? -1.0 : 1.0;
    const double level = m_dTriggerLevel;
    *stopped = frames;
    for (int k = from; k < frames; ++k) {
        const double x = channel[k];
        *stopped = k;
        bool fire = false;
        const int state = m_nTriggerState.load();
        if (m_nTriggerMode == 3) {
            if (state != 0)
                return false;
            // Running mean square, compared with the squared level to spare the root. With weight
            // 0.01, a mean of 0.04 and a sample of 0.5 it becomes 0.0396 + 0.0025 = 0.0421, which
            // passes a level of 0.2 (0.04).
            m_dTriggerRMS -= m_dTriggerRMS * m_dTriggerRMSWeight;
            m_dTriggerRMS += x * x * m_dTriggerRMSWeight;
            fire = sigma * m_dTriggerRMS > sigma * level * level;
        } else if (m_nTriggerMode == 1) {
            if (state != 0)
                return false;
            fire = sigma * x > sigma * level;
        } else if (m_nTriggerMode == 2) {
            if (state == 0) {
                // The slope trigger needs two steps: a sample on the near side of the level arms
                // it, a later one on the far side fires. With slope 0 and level 0.1, a sample of
                // 0.05 arms and 0.12 fires; a nonzero slope swaps the sides.
                if ((x < level) != (m_nTriggerSlope != 0)) {
                    m_nTriggerState = 1;
                    m_dArmedValue = x;
                    m_nSlopeCounter = 0;
                } else {
                    m_FFT_buf_ptr = 0;
                }
            } else if (state == 1) {
                if ((x > level) != (m_nTriggerSlope != 0))
                    fire = true;
                else
                    ++m_nSlopeCounter;
            } else {
                return false;
            }
            // The crossing must come within six samples of the arming one. The sixth that fails to
            // cross brings the counter to 6 and disarms, so a slow drift through the level does
            // not fire unless it arms again close to it.
            if (!fire && m_nSlopeCounter > 5) {
                m_nSlopeCounter = 0;
                m_nTriggerState = 0;
            }
        } else {
            return false;
        }
        if (fire) {
            UpdateLevelReference();
            m_nTriggerState = 2;
            *index = k;
            return true;
        }
    }
    *stopped = frames;
    return false;
}

// Whole blocks ready for the reader, leaving out the tail that still belongs to an unfinished
// block. With 10000 frames in the ring, 1808 of them not handed over and blocks of 4096, the
// result is 2.
int CSoundIn::GetHandedOverBlocks() const {
    if (input_buf_size <= 0)
        return 0;
    return std::max(m_InputRing.GetCount() - m_nFramesNotHandedOver, 0) / input_buf_size;
}

// blockFill is the fill of the current block after this write; it is needed only to find the block
// boundaries again after an overrun. QueueBlock calls this with m_csInput held.
void CSoundIn::WriteToRing(const float* block, int frames, int blockFill) {
    if (frames <= 0)
        return;
    const int free = m_InputRing.GetFree();
    // Counts the frames that exceed the free room: 512 frames with 100 free add 412. Free room
    // below zero counts as none.
    if (free < frames)
        m_nLostSamples += frames - std::max(free, 0);
    m_InputRing.Write(block, frames);
    const int capacity = m_InputRing.m_nFramesPerChannel;
    m_nFramesNotHandedOver = std::min(m_nFramesNotHandedOver + std::min(frames, capacity), capacity);
    if (m_InputRing.GetCount() > capacity && input_buf_size > 0) {
        // After an overrun the reader starts again at the oldest whole block the ring still holds.
        const int ptr = std::max(0, std::min(blockFill, input_buf_size));
        // With a capacity of 10000, blocks of 4096 and a fill of 1000, two whole blocks fit, so
        // the reader is placed 1000 + 8192 = 9192 frames back, exactly on a block start.
        const int blocks = (capacity - ptr) / input_buf_size;
        m_InputRing.SetReadBehind(ptr + std::max(blocks, 0) * input_buf_size);
    }
}

// Cuts a block of any length into analysis blocks of input_buf_size frames. After ProcessBlock has
// run over the whole input, the loop alternates between looking for the trigger, writing up to the
// next block boundary and announcing a completed block.
void CSoundIn::QueueBlock(float* block, int frames) {
    if (m_bClosing.load() || frames <= 0)
        return;
    // The block length changes under this lock (SetFFTSize).
    EnterCriticalSection(&m_csInput);
    if (input_buf_size <= 0) {
        LeaveCriticalSection(&m_csInput);
        return;
    }
    // The trigger offset is limited to one block either way. After a hit, an offset of 1000 with
    // blocks of 4096 starts the fill at -1000, so 5096 more frames are awaited; -1000 starts it at
    // 1000 and leaves 3096.
    int D = m_nTriggerOffset;
    if (D > input_buf_size)
        D = input_buf_size;
    if (D < -input_buf_size)
        D = -input_buf_size;
    const int channels = std::min(m_nChannels, static_cast<int>(kChannels));
    ProcessBlock(block, kChannelStride, frames, channels);
    m_bTriggerActive = IsTriggerActive();

    int pos = 0;
    int remaining = frames;
    int scanned = 0; // every sample meets the trigger once
    while (remaining > 0) {
        if (m_bTriggerActive) {
            if (m_nTriggerChannel < 0 || m_nTriggerChannel >= channels)
                m_nTriggerChannel = 0;
            const float* tc = block + static_cast<long long>(m_nTriggerChannel) * kChannelStride;
            int index = 0;
            int stopped = frames;
            const int from = std::max(pos, scanned);
            const bool fired = ScanTrigger(tc, from, frames, &index, &stopped);
            scanned = fired ? index + 1 : stopped;
            if (fired) {
                // The samples before the trigger point go into the ring first, so that the read
                // position set below is counted back from the trigger sample itself.
                const int t = index - pos;
                // Handed over only once every sample of the block is in the ring.
                m_FFT_buf_ptr = std::min(-D, input_buf_size + D);
                WriteToRing(block + pos, t, 0);
                pos += t;
                remaining -= t;
                m_nTriggerState = 3;
                ResetRunningStatistics();
                m_InputRing.SetReadBehind(std::min(input_buf_size + D, m_InputRing.m_nFramesPerChannel));
                // Everything in the ring now counts as pending, so GetHandedOverBlocks reports
                // nothing until the triggered block is complete.
                m_nFramesNotHandedOver = m_InputRing.GetCount();
            }
        }
        // Never crosses a block boundary: with blocks of 4096, a fill of 3000 and 2048 new frames,
        // the first pass writes 1096 and completes the block, the second writes the other 952.
        const int n = std::min(remaining, input_buf_size - m_FFT_buf_ptr);
        WriteToRing(block + pos, n, m_FFT_buf_ptr + n);
        pos += n;
        m_FFT_buf_ptr = std::min(m_FFT_buf_ptr + n, input_buf_size);
        remaining -= n;

        // While the trigger has not fired, samples still enter the ring as history, but the fill
        // is held at 0 so that no block completes.
        if (m_bTriggerActive && m_nTriggerState.load() != 3)
            m_FFT_buf_ptr = 0;
        if (m_FFT_buf_ptr >= input_buf_size) {
            m_nFramesNotHandedOver = 0;
            // The work thread is woken only when idle. A block that finds it busy is counted as
            // dropped, yet its frames remain in the ring and count as handed over.
            if (m_bWorkIdle.load() == 1) {
                if (m_hWorkEvent)
                    SetEvent(m_hWorkEvent);
                std::lock_guard<std::mutex> statistics(m_StatisticsLock);
                ++m_nBlocksSignalled;
                m_nSamplesSignalled += input_buf_size;
            } else {
                ++m_nDroppedBlocks;
            }
            // One trigger yields m_nAverage blocks. Then state 0 waits for the next trigger, while
            // state 4 ends the run: ScanTrigger refuses it and the fill stays at 0.
            if (++m_nTriggeredBlocks >= m_nAverage) {
                m_nTriggeredBlocks = 0;
                m_nTriggerState = m_nTriggerRepeat != 0 ? 0 : 4;
            }
            m_FFT_buf_ptr = 0;
        }
        // Without continuous sampling, the rest of the input is left out once no block is partly
        // filled.
        if (remaining > 0 && !m_bContinuousSampling &&
            !(m_FFT_buf_ptr > 0 && m_FFT_buf_ptr <= input_buf_size))
            break;
    }
    LeaveCriticalSection(&m_csInput);
}

// --- preparation of the block path

void CSoundIn::PrepareChirp() {
    const int length = mls_size + 1;
    const double fs = static_cast<double>(m_nSampleRate);
    if (!m_pSweepGenerator)
        m_pSweepGenerator = new CSweepGenerator(8, 0.0, 0.5);
    m_pSweepGenerator->m_nPosition = 0;
    m_pSweepGenerator->setup(length, m_dChirpStart / fs, m_dChirpStop / fs);
    float* sequence = m_pSweepGenerator->samples();
    DumpFloatIf(m_bDumpIO, "ChirpSeq", sequence, length);
    ComputeInverseSpectrum(sequence, length);
    // setup regenerates only on a changed length or frequency: the next Open must rebuild the sweep.
    m_pSweepGenerator->m_f1 = -1.0;

    CIIRfilterSettings settings;
    settings.m_enable = 1;
    settings.m_frequencyHigh = m_dChirpStop;
    settings.m_frequencyLow = m_dChirpStart;
    settings.m_order = 4;
    settings.m_stopband = 0;
    settings.m_prototype = 1;
    const int channels = std::max(1, std::min(m_nChannels, static_cast<int>(kChannels)));
    // The loop runs one step past the last channel on purpose: that extra step sets up
    // m_IRPathFilter with the same band.
    for (int c = 0; c <= channels; ++c) {
        CIIRfilter& filter = c < channels ? m_IRFilter[c] : m_IRPathFilter;
        filter.setParams(settings);
        filter.m_designedRate = -1.0;
        filter.m_sampleRate = fs;
    }
}

// Derives all lengths first, then builds the buffers and stages that depend on them, and publishes
// the FFT length last. Failed allocations end the process, so the return value is always 0.
int CSoundIn::PrepareBlockPath() {
    const int channels = std::max(1, std::min(m_nChannels, static_cast<int>(kChannels)));
    m_bContinuousSampling = 1;
    input_buf_size = m_bSweep ? mls_size + (m_bChirp ? 1 : 0) : fft_size;

    if (m_dSRCFactor > 0.0) {
        // Half an analysis block per device block, with the block taken as 2048 at most: 1024
        // gives 512, 8192 gives 1024. The extra 1 in a sweep makes an MLS length such as 1023
        // halve to 512.
        m_NbMaxSamples = input_buf_size <= 2048 ? input_buf_size + (m_bSweep ? 1 : 0) : 2048;
        m_NbMaxSamples /= 2;
    }
    m_nHalfFFT = fft_size / 2;
    if (GetMeasureMode() == MEASURE_SCOPE || (m_bSweep && m_nSweepSubMode == 2) || m_bCorrelation) {
        m_nHalfFFT = fft_size;
        m_NbMaxSamples = std::min(fft_size, 16384);
    }
    // At high resampling factors the input shrinks to match, with 5 percent to spare: 1024 frames
    // at factor 4 become 243, before the minimum below is applied.
    if (m_dSRCFactor > 2.0)
        m_NbMaxSamples = static_cast<int>(m_NbMaxSamples / m_dSRCFactor * 0.95);
    int minimum = m_nMinBufferSize;
    // The minimum grows with whole multiples of 44100: at 96000 the factor is 2, giving 4096
    // frames.
    if (m_nCaptureMode == CAPTURE_SERVER_LAST)
        minimum = std::max(minimum, 2048 * std::max(1, static_cast<int>(m_nSampleRate / 44100)));
    // The upper limit is applied last and wins over the minimum, because a channel strip holds no
    // more than kChannelStride frames.
    m_NbMaxSamples = std::min(std::max(m_NbMaxSamples, minimum), kChannelStride);

    // The longest block plus one frame and two seconds of signal: an FFT of 65536 at 48000 gives
    // 161537 frames per channel. The sum is formed in 64 bits so that the products below do not
    // overflow an int.
    const long long length =
        static_cast<long long>(std::max(fft_size, input_buf_size)) + 1 + 2LL * m_nSampleRate;
    const long long fftFloats = length * channels;
    // Readers on other threads take the FFT-size lock; until the end of the set-up they see no length.
    EnterCriticalSection(&m_csFFTSize);
    m_nFFTAllocated = 0;
    for (float*& buffer : m_pFFTBuffer) {
        delete[] buffer;
        buffer = new (std::nothrow) float[fftFloats]();
        if (!buffer)
            AllocationFailed("Failed to allocate memory for FFT buffers.");
    }
    m_nFFTBufferLength = static_cast<int>(length);
    m_nFFTInputChannels = channels;
    LeaveCriticalSection(&m_csFFTSize);
    SizeDisplayBuffers("open");
    delete[] m_pFFTWindowBuffer;
    m_pFFTWindowBuffer = new (std::nothrow) float[fft_size]();
    if (!m_pFFTWindowBuffer)
        AllocationFailed("Failed to allocate memory for auxillary buffers.");

    // The wow-and-flutter stage keeps its settings; the demodulator starts switched off at 1 kHz.
    m_FMDemodulator[0].m_sampleRate = m_nSampleRate;
    m_FMDemodulator[0].update();
    m_FMDemodulator[1].m_sampleRate = m_nSampleRate;
    m_FMDemodulator[1].m_f0 = 1000.0;
    m_FMDemodulator[1].m_lowpassIndex = 22;
    m_FMDemodulator[1].m_enable = 0;
    m_FMDemodulator[1].update();
    for (CPulseHistogram& histogram : m_PulseHistogram) {
        histogram.m_dSampleRate = m_nSampleRate;
        histogram.reset();
    }

    if (m_bChirp)
        PrepareChirp();
    // The impulse area of the MLS and sweep measurements; the peak is searched anew.
    delete[] m_pImpulse;
    // Cleared at once, since outside a sweep no new area is allocated and the old pointer would
    // dangle.
    m_pImpulse = nullptr;
    m_nImpulseAllocated = 0;
    if (m_bSweep && mls_size > 0) {
        m_nImpulseAllocated = (static_cast<long long>(mls_size) + 1) * channels;
        m_pImpulse = new (std::nothrow) float[m_nImpulseAllocated]();
        if (!m_pImpulse)
            AllocationFailed("Failed to allocate memory for FFT buffers.");
    }
    m_nMLSPeakIndex = -1;

    delete[] m_pDoubleScratch;
    delete[] m_pCorrelationScratch;
    // Unlike the FFT and window buffers, the two scratch buffers are not zeroed; their users must
    // write before they read.
    m_pDoubleScratch = new (std::nothrow) double[fft_size];
    m_pCorrelationScratch = new (std::nothrow) float[2LL * fft_size];
    if (!m_pDoubleScratch || !m_pCorrelationScratch)
        AllocationFailed("Failed to allocate memory for FFT buffers.");
    m_bApplyWindow = !m_bSweep && GetMeasureMode() != MEASURE_SCOPE ? 1 : 0;
    // The block counter limit of the synchronous average: its first block replaces the sum.
    m_nSyncCountdown = m_nSyncAverage - 1;

    m_bBlockInProgress = 0;
    m_nBlockCounter[0] = m_nBlockCounter[1] = 0;
    m_FFT_buf_ptr = 0;
    ResetMeasurement();
    m_ToneAnalyzer.Reset();
    for (int c = 0; c < kChannels; ++c) {
        m_dDCx[c] = m_dDCy[c] = 0.0;
        if (m_DirectForm[c].m_enable)
            m_DirectForm[c].reset();
        m_Reverb[c].m_dSampleRate = m_nSampleRate;
        if (m_Reverb[c].m_bOn || m_Reverb[c].m_pReverb)
            m_Reverb[c].setup();
    }
    m_ClockCheck.Reset();
    m_VSTHost.m_sampleRate = m_nSampleRate;
    // The largest block that can come through the chain, as m_NbMaxSamples never exceeds the strip
    // length. Rate and block length are set before resumeAll.
    m_VSTHost.m_blockSize = kChannelStride;
    m_VSTHost.resumeAll();
    m_nLevelHistoryLength = std::max(m_LevelMonitor.samples, 1);
    AllocateLevelMonitors();
    m_InputRing.Setup(nullptr, static_cast<int>(16 * length), 4, channels, kChannelStride, input_buf_size);
    // The counters restart together with the ring they describe; a leftover count would distort
    // GetHandedOverBlocks.
    m_nFramesNotHandedOver = 0;
    m_nDroppedBlocks = 0;
    m_nLostSamples = 0;
    m_PerformanceMonitor.Reset();
    m_PerformanceMonitor.SetRate(m_nSampleRate);

    // Decibels to an amplitude factor: -20 dB gives 0.1, 0 dB gives 1.
    m_fLinearGain = std::pow(10.0f, m_fLevelOffset_dB / 20.0f);
    PrepareChannelAnalysers();
    m_SpectralWeighting.m_nBins = m_nHalfFFT;
    m_SpectralWeighting.m_nKind = m_nWeightType;
    m_SpectralWeighting.m_dSampleRate = m_nSampleRate;
    m_SpectralWeighting.setup();
    m_FFTWindow[0].generate(m_pFFTWindowBuffer, fft_size, m_nWindowType);
    // The transform's plans are made here: made on the first block, they would hold the work thread up
    // for a few tenths of a second, and the blocks that complete meanwhile would find it busy.
    FFTPrepareRealForward(fft_size);
    m_strWindowName = m_FFTWindow[0].getName(m_nWindowType);
    UpdateLevelReference();
    EnterCriticalSection(&m_csFFTSize);
    // Setting the length ends the state begun with 0 above: only now may readers on other threads
    // use the buffers, as everything sized by fft_size is in place.
    m_nFFTAllocated = fft_size;
    LeaveCriticalSection(&m_csFFTSize);
    return 0;
}
