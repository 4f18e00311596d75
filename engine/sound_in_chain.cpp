// CSoundIn: the per-block signal chain every input block passes before it reaches the analysis blocks.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "dsp/float_array_stats.h"
#include "engine/engine_channel_analyser.h"
#include "engine/engine_multithread_analyser.h"
#include "engine/sound_in.h"

namespace {

// The gain is (1 + pole) / 2, here (1 + 0.99971509) / 2 = 0.99985754, so the highest frequencies
// pass at unity while a constant input decays to zero. Change both constants together. They are
// fixed, so the corner moves with the sample rate: about 2.0 Hz at 44100 Hz and 2.2 Hz at 48000
// Hz.
constexpr double kDCPole = 0.9997150888764174;
constexpr double kDCGain = 0.9998575444382087;
// Largest number of samples copied into m_pScratch[0] at a time; that buffer has to hold at least
// this many.
constexpr int kPiece = 512;

} // namespace

// Works in place on planar data: channel e starts at block + e * stride. Plug-ins and FM
// demodulation come first, then each active channel runs through its filters, gain and detectors.
// The DC blocker's state carries over from block to block, so blocks must arrive in order.
// GetMeasureMode and the statistics sections take non-recursive locks, so the caller must hold
// neither m_ModeLock nor m_StatisticsLock.
void CSoundIn::ProcessBlock(float* block, int stride, int frames, int channels) {
    if (frames < 0 || channels < 0 || !block)
        return;
    channels = std::min(channels, static_cast<int>(kChannels));
    const double fs = static_cast<double>(m_nSampleRate);
    m_VSTHost.processAll(block, block, stride, frames, channels);
    // Both demodulators get the start of the block and no stride, so they are given the first
    // channel; deviation runs before demodulation.
    if (m_FMDemodulator[0].m_enable)
        m_FMDemodulator[0].processDeviation(block, frames);
    if (m_FMDemodulator[1].m_enable)
        m_FMDemodulator[1].processDemodulation(block, frames);
    const bool deferred = m_Expert.analyserInWorkThread != 0;
    CPerformanceTimer& timer = m_PerformanceMonitor.m_Timer[0];
    if (!deferred)
        timer.Mark();

    for (int e = 0; e < channels; ++e) {
        Cchannel_settings& record = m_ChannelSettings.get(e);
        if (!record.active)
            continue;
        float* x = block + static_cast<long long>(e) * stride;

        // The microphone corrections act on the channel's input. The first channel's switches are the
        // user's (set under the input lock, read by the menus); the other channels follow them here.
        const bool follower = e > 0;
        CMicCorrectionGRAS40HL& gras = m_MicCorrectionGRAS40HL[e];
        if (follower) {
            gras.m_enable = m_MicCorrectionGRAS40HL[0].m_enable;
            gras.followResponse(m_MicCorrectionGRAS40HL[0]);
        }
        gras.m_sampleRate = fs;
        if (gras.m_enable)
            gras.process(x, frames);
        CMicCorrectionMTG& mtg = m_MicCorrectionMTG[e];
        if (follower)
            mtg.m_enable = m_MicCorrectionMTG[0].m_enable;
        mtg.m_sampleRate = fs;
        mtg.process(x, frames);

        // From a zero state, the input 1, 1, 1 leaves as 0, 0.99986, 0.99957. The state is kept in
        // double because the pole lies so close to 1.
        if (m_bDCBlock) {
            // The output is the state before the sample: delayed by one sample.
            double y = m_dDCy[e];
            double previous = m_dDCx[e];
            for (int j = 0; j < frames; ++j) {
                const double in = x[j];
                x[j] = static_cast<float>(y);
                y = kDCPole * y + kDCGain * (in - previous);
                previous = in;
            }
            m_dDCy[e] = y;
            m_dDCx[e] = previous;
        }

        m_Reverb[e].m_dSampleRate = fs;
        m_Reverb[e].process(x, frames);
        m_ChannelSection[e].m_fs = fs;
        m_ChannelSection[e].process(x, frames);

        // The switches come from channel 0 for all channels, even when channel 0 itself is
        // inactive. The array order is the order in the signal path: cascade, gain A, gain B.
        CProcessingBlock* blocks[3] = {&m_SectionCascade[e], &m_SectionGainA[e], &m_SectionGainB[e]};
        const int enables[3] = {m_SectionCascade[0].m_enable, m_SectionGainA[0].m_enable,
                                m_SectionGainB[0].m_enable};
        for (int b = 0; b < 3; ++b) {
            if (follower)
                blocks[b]->m_enable = enables[b];
            blocks[b]->m_sampleRate = fs;
            if (enables[b])
                blocks[b]->process(x, frames);
        }

        for (int k = 0; k < kFreeFilters; ++k) {
            CIIRfilter& filter = m_FreeFilter[e][k];
            filter.m_sampleRate = fs;
            filter.selectDecimation();
            filter.process(x, frames);
        }
        for (int k = 0; k < kFreeFilters; ++k) {
            CBiquadBilinear& section = m_UserSection[e][k];
            if (!section.m_enabled)
                continue;
            section.m_fs = fs;
            section.process(x, frames);
        }
        if (m_bSweep && m_bMLSFilter) {
            m_IRFilter[e].m_sampleRate = fs;
            m_IRFilter[e].process(x, frames);
        }

        // The gains add up in dB and are applied once. With scaleDb 0 and preScale 2, g is -6.02
        // dB and the factor 0.5, which takes the pre-scaling back out. A preScale of 0 or below
        // has no usable logarithm and is ignored; a sum within 1e-9 dB of zero skips the loop.
        double g = record.scaleDb;
        if (m_bLevelOffset == 1 && GetMeasureMode() != MEASURE_IMPEDANCE)
            g += m_fLevelOffset_dB;
        if (record.preScale > 0.0)
            g -= 20.0 * std::log10(record.preScale);
        if (std::fabs(g) > 1e-9) {
            const float factor = static_cast<float>(std::pow(10.0, g / 20.0));
            for (int j = 0; j < frames; ++j)
                x[j] *= factor;
        }
        if (m_bVibration)
            ProcessVibration(e, x, frames, fs);

        // The C-weighted peak is taken on a copy, so x goes on unweighted. A block of 1200 frames
        // is cut into 512, 512 and 176.
        if (m_pScratch[0]) {
            m_WeightingC[e].m_sampleRate = fs;
            for (int p = 0; p < frames; p += kPiece) {
                const int n = std::min(kPiece, frames - p);
                std::copy(x + p, x + p + n, m_pScratch[0]);
                m_WeightingC[e].process(m_pScratch[0], n);
                float rms = 0.0f, lo = 0.0f, hi = 0.0f;
                FloatArrayRmsMinMax(m_pScratch[0], n, &rms, &lo, &hi);
                // The larger excursion of either sign counts: lo = -0.8 and hi = 0.5 give 0.8.
                const double peak = std::max(std::fabs(static_cast<double>(lo)), static_cast<double>(hi));
                std::lock_guard<std::mutex> statistics(m_StatisticsLock);
                if (peak > m_dPeakHoldC[e])
                    m_dPeakHoldC[e] = peak;
            }
        }

        if (e == 0)
            m_ClockCheck.Block(frames, fs);
        m_BlockDetector[e].m_sampleRate = fs;
        m_BlockDetector[e].process(x, frames);
        CEngineChannelAnalyser* analyser = m_pAnalyser[e];
        // Direct analysis taps the signal here, before RIAA and the fixed-rate and band filters.
        // It can reuse scratch buffer 0 because the peak loop above has finished with it.
        if (analyser && m_pScratch[0] && !deferred && AnalysesChannelsDirectly() &&
            !m_Expert.analyserDisabled) {
            AnalyseChannel(analyser, x, frames, m_pScratch[0], kPiece);
        }

        if (m_RIAA[e].m_section.m_enable) {
            m_RIAA[e].m_sampleRate = fs;
            m_RIAA[e].process(x, frames);
        }

        const int rate = static_cast<int>(m_nSampleRate);
        if (m_bFixedRateB) {
            CFixedRateFilterB& filter = e == 0 ? m_FixedRateB[0] : m_FixedRateBChannel[e];
            filter.m_sampleRate = rate;
            filter.process(x, frames);
        }
        if (m_bNotch1kHz) {
            CFixedRateFilterA& filter = e == 0 ? m_FixedRateA[0] : m_FixedRateAChannel[e];
            filter.m_sampleRate = rate;
            filter.process(x, frames);
        }
        // Band index and table flag of the band paths ("table" 20 is the 1 kHz third octave).
        if (m_bThirdOctaveFilter) {
            CThirdOctaveBandFilter& filter = e == 0 ? m_ThirdOctaveFilter[0] : m_ThirdOctaveChannel[e];
            // Despite the names, m_nThirdOctaveTable holds the band index and m_nThirdOctaveBand
            // the value for m_bandStop; the octave branch below follows the same pattern.
            filter.m_band = m_nThirdOctaveTable;
            filter.m_bandStop = m_nThirdOctaveBand;
            filter.m_sampleRate = rate;
            filter.process(x, frames);
        }
        if (m_bOctaveFilter && e < 2) {
            COctaveBandFilter& filter = m_OctaveFilter[e];
            filter.m_band = m_nOctaveTable;
            filter.m_bandStop = m_nOctaveBand;
            filter.m_sampleRate = rate;
            filter.process(x, frames);
        }
        m_DirectForm[e].process(x, frames);
    }
    if (!deferred) {
        if (AnalysesChannelsDirectly()) {
            timer.CountFromMark(frames, frames);
        } else if (!m_Expert.analyserDisabled && m_pMultithreadAnalyser) {
            // These pointers lead into the finished block, so this has to follow the channel loop.
            float* pointers[kChannels];
            for (int c = 0; c < channels; ++c)
                pointers[c] = block + static_cast<long long>(c) * stride;
            timer.Start();
            m_pMultithreadAnalyser->processMultiThread(pointers, frames);
            timer.Stop(frames);
        }
    }
    std::lock_guard<std::mutex> statistics(m_StatisticsLock);
    m_nTotalSamples += frames;
}

void CSoundIn::ProcessVibration(int e, float* x, int frames, double fs) {
    const CVibroSettings& settings = m_VibroProcessor.m_settings;
    CVibroProcessor& processor = e == 0 ? m_VibroProcessor : m_VibroChannel[e];
    // The other channels take over channel 0's settings but keep their own m_nAppliedMode, which
    // the copy would otherwise replace with channel 0's value on each block.
    if (e != 0) {
        const int applied = processor.m_settings.m_nAppliedMode;
        processor.m_settings = settings;
        processor.m_settings.m_nAppliedMode = applied;
    }
    // A factor of 0 means no scaling, not silence. Sensitivity is applied before the processor,
    // the unit factor after it.
    if (!settings.m_nRawInput && settings.m_dSensitivityFactor != 0.0) {
        const float k = static_cast<float>(settings.m_dSensitivityFactor);
        for (int j = 0; j < frames; ++j)
            x[j] *= k;
    }
    processor.process(x, frames, fs);
    const float unit = static_cast<float>(settings.getUnitFactor(-1, -1));
    if (unit != 1.0f)
        for (int j = 0; j < frames; ++j)
            x[j] *= unit;
}
