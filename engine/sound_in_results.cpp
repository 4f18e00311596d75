// CSoundIn: the time-domain result stage of each analysis block, before any transform.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "common/curve_operations.h"
#include "dsp/float_array_stats.h"
#include "engine/engine_channel_analyser.h"
#include "engine/engine_multithread_analyser.h"
#include "engine/engine_stipa_analyser.h"
#include "engine/sound_in.h"

// Runs the time-domain stages on a block that holds its channels one after another, channel c
// starting at c * stride. ProcessResults sets the order: channel analysers, statistics, the
// evaluations that read the block, curve operations between channels, and last the scaling and
// arithmetic on the first two channels. The statistics therefore include what the analysers wrote
// back but not the later operations. The rewritten flags link the first two stages: a flagged
// channel has its figures computed anew instead of taken from the caller. ResultsUseTimeBlock
// tests the same settings without touching samples.
void CSoundIn::AnalyseChannel(CEngineChannelAnalyser* analyser, float* x, int frames, float* scratch,
                              int piece) {
    CPerformanceTimer& timer = m_PerformanceMonitor.m_Timer[0];
    for (int p = 0; p < frames; p += piece) {
        // The last piece may be shorter: 1000 frames in pieces of 400 give 400, 400 and 200.
        const int n = std::min(piece, frames - p);
        // process gets a writable buffer, so it works on a copy; the block itself changes only in
        // output mode 2, where the result is copied back.
        std::copy(x + p, x + p + n, scratch);
        timer.Start();
        analyser->process(scratch, n);
        // The piece is stopped with 0 frames; on the direct route the whole block's frames are
        // handed to CountFromMark once at the end.
        timer.Stop(0);
        if (analyser->m_outputMode == 2)
            std::copy(scratch, scratch + n, x + p);
    }
}

// Takes one of two routes: the channels directly on this thread's scratch block, or all of them
// through m_pMultithreadAnalyser. rewritten may be null. Its flags are only set here and not
// cleared, so the caller has to pass them in as false.
void CSoundIn::ProcessChannelAnalysers(float* block, int stride, int frames, int channels, bool* rewritten) {
    if (!m_Expert.analyserInWorkThread || m_bAnalyserPause || frames <= 0)
        return;
    // The pointer array below and the caller's flags have kChannels entries.
    channels = std::min(channels, static_cast<int>(kChannels));
    CPerformanceTimer& timer = m_PerformanceMonitor.m_Timer[0];
    // The second scratch block: the capture thread's chain uses the first meanwhile.
    if (AnalysesChannelsDirectly()) {
        timer.Mark();
        // Channels are analysed a few at a time, side by side where their analysers can; each of the
        // others on a copy of its own, written back when the analyser gives its output.
        constexpr int kGroup = 4;
        CEngineChannelAnalyser* group[kGroup];
        float* inputs[kGroup];
        int grouped = 0;
        // The loop runs one step past the last channel to flush a group that is not full. With six
        // channels that can all be grouped, the first four go at c = 3 and the other two at c = 6.
        for (int c = 0; c <= channels; ++c) {
            CEngineChannelAnalyser* analyser = c < channels ? m_pAnalyser[c] : nullptr;
            const bool runs =
                analyser && m_ChannelSettings.get(c).active && !m_Expert.analyserDisabled && m_pScratch[1];
            // Output mode 2 stays out of the groups: the side-by-side call gets const pieces and
            // has no way to write a result back.
            if (runs && analyser->m_outputMode != 2) {
                group[grouped] = analyser;
                inputs[grouped++] = block + static_cast<long long>(c) * stride;
            } else if (runs) {
                AnalyseChannel(analyser, block + static_cast<long long>(c) * stride, frames, m_pScratch[1],
                               kScratchSamples);
                if (rewritten)
                    rewritten[c] = true;
            }
            if (grouped == kGroup || (c == channels && grouped > 0)) {
                for (int p = 0; p < frames; p += kScratchSamples) {
                    const int n = std::min(kScratchSamples, frames - p);
                    const float* pieces[kGroup];
                    for (int g = 0; g < grouped; ++g)
                        pieces[g] = inputs[g] + p;
                    bool beside = false;
                    if (grouped > 1) {
                        timer.Start();
                        beside = group[0]->processSideBySide(group, pieces, grouped, n);
                        timer.Stop(0);
                    }
                    // A single channel, or a group that processSideBySide turned down, goes
                    // through AnalyseChannel one by one. This is settled for each piece, and n is
                    // no longer than the scratch block, so each call makes one pass.
                    if (!beside)
                        for (int g = 0; g < grouped; ++g)
                            AnalyseChannel(group[g], inputs[g] + p, n, m_pScratch[1], kScratchSamples);
                }
                grouped = 0;
            }
        }
        timer.CountFromMark(frames, std::min(kScratchSamples, frames));
    } else if (!m_Expert.analyserDisabled && m_pMultithreadAnalyser) {
        float* pointers[kChannels];
        for (int c = 0; c < channels; ++c)
            pointers[c] = block + static_cast<long long>(c) * stride;
        timer.Start();
        m_pMultithreadAnalyser->processMultiThread(pointers, frames);
        timer.Stop(frames);
        if (rewritten)
            std::fill(rewritten, rewritten + channels, true); // its analysers may write their output back
    }
}

void CSoundIn::BlockStatistics::Compute(const float* x, int samples) {
    FloatArrayEnergyExtremes(x, samples, &energy, &min, &max, &absMin, &absMax);
}

// Fills the same fields as Compute from the call that also makes the copy, so the result can be
// passed to ProcessResults as known.
void CSoundIn::BlockStatistics::ComputeWhileCopying(const float* x, int samples, float* copy, float* products,
                                                    const float* factors) {
    FloatArrayCopyEnergyExtremes(x, samples, copy, products, factors, &energy, &min, &max, &absMin, &absMax);
}

// A channel operation whose three curves lie in the block and that changes one of them.
static bool ChangesBlock(const CDspOperation& op, int channels) {
    // ProcessResults turns these indexes into pointers; with two channels, an index of 2 would
    // already point past the channels in use.
    const bool inBlock = op.firstCurve >= 0 && op.firstCurve < channels && op.secondCurve >= 0 &&
                         op.secondCurve < channels && op.resultCurve >= 0 && op.resultCurve < channels;
    // The code is cast to unsigned when it is applied, where a negative one would turn into a very
    // large number.
    if (!inBlock || op.operation < 0 || op.operation > 16)
        return false;
    return op.operation != 0 || op.firstCurve != op.resultCurve; // not a copy onto itself
}

// Mirrors the conditions of the stages in ProcessResults, so a stage added there needs its test
// here as well. The statistics do not count, since they can come from the caller's figures.
bool CSoundIn::ResultsUseTimeBlock() const {
    const int channels = std::min(m_nChannels, static_cast<int>(kChannels));
    if (m_Expert.analyserInWorkThread && !m_bAnalyserPause && !m_Expert.analyserDisabled) {
        if (!AnalysesChannelsDirectly() && m_pMultithreadAnalyser)
            return true;
        // Without the second scratch block the direct route runs no analyser, so active channels
        // do not count then.
        if (AnalysesChannelsDirectly() && m_pScratch[1])
            for (int c = 0; c < channels; ++c)
                if (m_pAnalyser[c] && m_ChannelSettings.get(c).active)
                    return true;
    }
    if (m_HarvelDSPevaluation[0].m_settings.m_pOwner.load() || m_PulseHistogram[0].m_bEnabled || m_pSTIPA)
        return true;
    for (int c = 0; c < channels; ++c)
        if (ChangesBlock(m_ChannelSettings.get(c).dspOperation, channels))
            return true;
    return channels > 1 && (m_bLinScale || (m_nDualTimeOp >= 1 && m_nDualTimeOp <= 4));
}

void CSoundIn::CommitBlockStatistics(const float* block, int stride, int samples,
                                     const BlockStatistics* known, const bool* rewritten) {
    const int channels = std::min(m_nChannels, static_cast<int>(kChannels));
    for (int c = 0; c < channels; ++c) {
        BlockStatistics s;
        // The caller's figures describe the samples before the analysers ran, so they hold only
        // for a channel that was not rewritten.
        if (known && !(rewritten && rewritten[c]))
            s = known[c];
        else
            s.Compute(block + static_cast<long long>(c) * stride, samples);
        const double sum = s.energy, lo = s.min, hi = s.max;
        // Taken for each channel after its sums are ready, which keeps the hold short. A reader
        // can therefore find channel 0 updated and channel 1 still at the block before.
        std::lock_guard<std::mutex> statistics(m_StatisticsLock);
        m_dBlockMeanSquare[c] = input_buf_size > 0 ? sum / input_buf_size : 0.0;
        m_dEnergy[c] += sum;
        m_dBlockMax[c] = hi;
        m_dBlockMin[c] = lo;
        // The larger magnitude of the two extremes: -0.8 and 0.5 give 0.8.
        m_dBlockPeak[c] = std::fabs(lo) >= std::fabs(hi) ? std::fabs(lo) : std::fabs(hi);
        m_dMaxHold[c] = std::max(m_dMaxHold[c], hi);
        m_dMinHold[c] = std::min(m_dMinHold[c], lo);
        m_dPeakHold[c] = std::max(m_dPeakHold[c], m_dBlockPeak[c]);
    }
    // Counted after the last channel and with release order, so a reader that loads the new count
    // with acquire order also sees this block's figures.
    __atomic_add_fetch(&m_nBlocksProcessed, 1, __ATOMIC_RELEASE);
}

// A null block or a sample count of 0 or less returns before the statistics, so the block counter
// does not move. known may be null; the figures are then computed from the block.
void CSoundIn::ProcessResults(float* block, int stride, int samples, const BlockStatistics* known) {
    if (!block || samples <= 0)
        return;
    const int channels = std::min(m_nChannels, static_cast<int>(kChannels));
    bool rewritten[kChannels] = {};
    ProcessChannelAnalysers(block, stride, samples, channels, rewritten);
    CommitBlockStatistics(block, stride, samples, known, rewritten);

    ProcessHarvelStations(block, stride, samples);
    // The first histogram's flag switches both, and channels beyond the second have none.
    if (m_PulseHistogram[0].m_bEnabled)
        for (int c = 0; c < std::min(channels, 2); ++c)
            m_PulseHistogram[c].process(block + static_cast<long long>(c) * stride, samples);
    if (m_pSTIPA) {
        // The open gives it the rate; the window reads it, so it is written here only for an analyser
        // installed while the input ran.
        if (m_pSTIPA->m_dSampleRate != m_nSampleRate)
            m_pSTIPA->m_dSampleRate = m_nSampleRate;
        m_pSTIPA->Process(block, samples);
    }

    // The operations run in channel order on the same block. If channel 0 writes its result to
    // curve 1, channel 1's operation reads that result and not the captured samples.
    for (int c = 0; c < channels; ++c) {
        const CDspOperation& op = m_ChannelSettings.get(c).dspOperation;
        if (!ChangesBlock(op, channels))
            continue;
        ApplyCurveOperation(static_cast<unsigned>(op.operation), samples,
                            block + static_cast<long long>(op.firstCurve) * stride,
                            block + static_cast<long long>(op.secondCurve) * stride,
                            block + static_cast<long long>(op.resultCurve) * stride, op.flag, &op.constant);
    }

    if (channels > 1) {
        float* a = block;
        float* b = block + stride;
        // Scaling comes before the arithmetic: samples 2 and 4 with factors 0.5 and 0.25 become 1
        // and 1, and their sum is 2.
        if (m_bLinScale) {
            const float ga = static_cast<float>(m_dLinScaleL);
            const float gb = static_cast<float>(m_dLinScaleR);
            for (int j = 0; j < samples; ++j) {
                a[j] *= ga;
                b[j] *= gb;
            }
        }
        // The result replaces the first channel; the second keeps its scaled samples.
        switch (m_nDualTimeOp) {
        case 1:
            for (int j = 0; j < samples; ++j)
                a[j] += b[j];
            break;
        case 2:
            for (int j = 0; j < samples; ++j)
                a[j] -= b[j];
            break;
        case 3:
            for (int j = 0; j < samples; ++j)
                a[j] *= b[j];
            break;
        case 4:
            for (int j = 0; j < samples; ++j)
                a[j] /= b[j];
            break;
        default:
            break;
        }
    }
}
