// CSoundIn: the spectrum path of one analysis block, run by the work thread.
#include <algorithm>
#include <cmath>

#include "common/ring_buffer_multi.h"
#include "dsp/fft.h"
#include "dsp/float_array_stats.h"
#include "engine/compute_guard.h"
#include "engine/engine_channel_analyser.h"
#include "engine/raw_float_dump.h"
#include "engine/sound_in.h"

void CSoundIn::ComputeFFT() {
    if (m_bInComputeFFT.exchange(1))
        return;
    CComputeGuard release(m_bInComputeFFT);
    // Lengths change only between two blocks.
    EnterCriticalSection(&m_csFFTSize);
    if (m_bWorkResetRequest.load())
        ResetWorkState();
    ComputeSpectrumBlock();
    LeaveCriticalSection(&m_csFFTSize);
}

void CSoundIn::ComputeSpectrumBlock() {
    const int N = fft_size;
    const int L = input_buf_size;
    float* buffer = m_pFFTBuffer[0];
    if (!buffer || N > m_nFFTAllocated || L > m_nFFTBufferLength || N < 2)
        return;
    const int channels = std::min(m_nChannels, m_nFFTInputChannels);

    // The capture side writes the ring under the input lock. Without synchronous averaging the block is
    // kept as it came (m_pFFTBuffer[1]) as it is read.
    float* const raw = m_pFFTBuffer[1];
    const bool rawWithRead = m_nSyncAverage < 1;
    const bool windowed = m_bApplyWindow && m_pFFTWindowBuffer;
    // Without averaging, the block statistics are taken from each channel as it is read.
    BlockStatistics statistics[kChannels];
    bool windowedAtRead[kChannels] = {};
    int visited = 0;
    EnterCriticalSection(&m_csInput);
    // When the result stage needs nothing of the block but its statistics, each channel is also windowed
    // as it is read, while its samples are in the cache; the spectrum then starts from the windowed block.
    // Analysers are installed under this lock.
    const bool windowWithRead = rawWithRead && windowed && !m_bDumpIO && !ResultsUseTimeBlock();
    if (rawWithRead)
        // One pass over each channel's samples in the ring: into the block (windowed or not), into the raw
        // block, and their statistics.
        m_InputRing.ReadChannelsWith(buffer, L, [&](int c, const void* samples, void* to) {
            const float* x = static_cast<const float*>(samples);
            float* block = static_cast<float*>(to);
            if (N > L && x != block) { // a transform longer than the block reaches past its frames
                std::copy(x, x + L, block);
                x = block;
            }
            if (c < kChannels) {
                const bool window = windowWithRead && c < channels;
                statistics[c].ComputeWhileCopying(
                    x, N, raw && c < channels ? raw + static_cast<long long>(c) * N : nullptr, block,
                    window ? m_pFFTWindowBuffer : nullptr);
                windowedAtRead[c] = window;
                visited = c + 1;
            }
            const int from = c < kChannels ? N : 0;
            if (x != block)
                std::copy(x + from, x + L, block + from);
        });
    else if (m_nSyncCountdown == m_nSyncAverage - 1)
        m_InputRing.ReadChannels(buffer, L);
    else
        m_InputRing.ReadAccumulate(buffer, L);
    LeaveCriticalSection(&m_csInput);
    if (m_nSyncAverage >= 1) {
        if (--m_nSyncCountdown >= 0)
            return;
        m_nSyncCountdown = m_nSyncAverage - 1;
        const float scale = 1.0f / m_nSyncAverage;
        for (int c = 0; c < channels; ++c)
            for (int j = 0; j < N; ++j)
                buffer[static_cast<long long>(c) * L + j] *= scale;
    }
    if (m_bDumpIO)
        AppendRawFloats("in", buffer, L);

    if (raw && !rawWithRead)
        for (int c = 0; c < channels; ++c)
            std::copy(buffer + static_cast<long long>(c) * L, buffer + static_cast<long long>(c) * L + N,
                      raw + static_cast<long long>(c) * N);

    // The ring may hold fewer channels than the block has after a change of set-up.
    const int measured = std::min(m_nChannels, static_cast<int>(kChannels));
    if (windowWithRead) {
        // The channels the ring did not hold are not windowed yet.
        for (int c = visited; c < measured; ++c)
            statistics[c].Compute(buffer + static_cast<long long>(c) * L, N);
        CommitBlockStatistics(buffer, L, N, statistics);
    } else {
        ProcessResults(buffer, L, N, rawWithRead && visited >= measured ? statistics : nullptr);
    }

    const int mode = GetMeasureMode();
    const int half = N / 2;
    // Each channel is windowed once: as it was read, or else in the spectrum right before its transform
    // while its samples are in the cache; channel 0 first, for the frequency estimate.
    auto applyWindow = [&](int c) {
        if (windowed && !(c < kChannels && windowedAtRead[c]))
            MultiplyFloatArray(buffer + static_cast<long long>(c) * L, m_pFFTWindowBuffer, N);
    };
    for (int c = 0; c < (mode == MEASURE_CORRELATION ? channels : std::min(channels, 1)); ++c)
        applyWindow(c);

    // Frequency of channel 0 from the energies of the signal and of its difference.
    {
        const float* x = buffer;
        float E = 0.0f, D = 0.0f;
        float previous = x[0];
        for (int j = 0; j < N; ++j) {
            E += x[j] * x[j];
            const float d = x[j] - previous;
            D += d * d;
            previous = x[j];
        }
        if (E > 0.0f) {
            const float w = std::sqrt(D / (N - 1) / E * N);
            const float c = 2.0f - 2.0f * std::cos(w);
            m_dEstimatedFrequency = c > 0.0f ? (w / 2 / 3.1415926 * m_nSampleRate) * w / std::sqrt(c) : 0.0;
        } else {
            m_dEstimatedFrequency = 0.0; // silence has no frequency
        }
    }

    bool averaged[kChannels] = {};
    if (mode != MEASURE_CORRELATION) {
        // Phases are read at each channel's peak and, in channels 0 and 1, at the phase-difference bin.
        const int k = static_cast<int>(m_dPhaseDiffFrequency / m_nSampleRate * N);
        for (int c = 0; c < channels; ++c) {
            if (c > 0)
                applyWindow(c);
            if (c > 1 && !m_ChannelSettings.get(c).active)
                continue;
            if (mode == MEASURE_SCOPE || m_bSweep)
                continue;
            float* x = buffer + static_cast<long long>(c) * L;
            if (m_nFFTSubMode == 0) {
                int peak = 0;
                if (!m_bFFT64 || !m_pDoubleScratch) {
                    FFTPowerPhaseSpectrumAt(x, N, &k, c < 2 ? 1 : 0, &peak);
                    m_dPeakPower[c] = x[peak];
                    m_nPeakBin[c] = peak;
                    m_dPeakPhase[c] = x[half + peak];
                    // Into the average while the power is in the cache.
                    if (c < kChannels) {
                        AverageChannel(x, c, 1.0f);
                        averaged[c] = true;
                    }
                } else {
                    double* d = m_pDoubleScratch;
                    for (int j = 0; j < N; ++j)
                        d[j] = x[j];
                    FFTPowerSpectrumDouble(d, N);
                    for (int j = 0; j < half; ++j)
                        x[j] = static_cast<float>(d[j]);
                    m_dPeakPower[c] = FloatArrayMax(x, half, &peak);
                    m_nPeakBin[c] = peak;
                    m_dPeakPhase[c] = 0.0;
                }
            } else {
                FFTPhaseSpectrum(x, N);
            }
        }
        // The phases lie at N/2 + k for the bins 0 .. N/2 - 1 only; the 64-bit path has none.
        if (k >= 0 && k < half && !m_bFFT64 && m_nFFTSubMode == 0) {
            const double a = buffer[half + k];
            const double b = channels > 1 ? buffer[static_cast<long long>(L) + half + k] : 0.0;
            m_dPhaseDifference = a - b;
        } else {
            m_dPhaseDifference = 0.0;
        }
    }

    UpdateLevelMonitors();

    if (mode == MEASURE_CORRELATION && m_pCorrelationScratch) {
        for (int c = 0; c < channels; ++c)
            FFTRealForward(buffer + static_cast<long long>(c) * L, N);
        const float* X = buffer;
        const float* Y = channels > 1 ? buffer + L : buffer;
        const float s = static_cast<float>(std::pow(10.0, -0.1) * 2.0 / N);
        float* re = m_pCorrelationScratch;
        float* im = re + N;
        re[0] = s * X[0] * Y[0] * s;
        im[0] = 0.0f;
        for (int k = 1; k < half; ++k) {
            const float Xr = s * X[k], Xi = s * X[N - k], Yr = s * Y[k], Yi = s * Y[N - k];
            re[k] = Xr * Yr + Xi * Yi;
            im[k] = Xi * Yr - Xr * Yi;
        }
        re[half] = s * X[half] * Y[half] * s;
        im[half] = 0.0f;
        for (int k = half + 1; k < N; ++k) {
            re[k] = re[N - k];
            im[k] = -im[N - k];
        }
        // The inverse transform without 1/N: the real part of the forward transform of the conjugate.
        for (int k = 0; k < N; ++k)
            im[k] = -im[k];
        FFTComplexForward(re, im, N);
        float* out = buffer;
        for (int k = 0; k < half; ++k) {
            out[half + k] = std::fabs(re[k]);
            out[k] = std::fabs(re[half + k]);
        }
    }

    PublishBlock(buffer, L, channels, 1.0f, averaged);
}

void CSoundIn::AverageChannel(const float* x, int c, float g) {
    const int A = std::max(m_nAverage, 1);
    float* acc = m_pFFTBuffer[2];
    if (A > 1 && acc) {
        const float keep = static_cast<float>(A - 1) / A;
        AddWeightedFloatArray(acc + static_cast<long long>(c) * m_nHalfFFT, m_bRecursiveAverage ? keep : 1.0f,
                              x, g / A, m_nHalfFFT);
    }
}

void CSoundIn::PublishBlock(const float* buffer, int stride, int channels, float g, const bool* averaged) {
    const int D = m_nHalfFFT;
    const int A = std::max(m_nAverage, 1);
    float* acc = m_pFFTBuffer[2];
    // The current block joins the average before the publication test: an average holds the last A
    // blocks.
    for (int c = 0; c < channels; ++c)
        if (!averaged || c >= kChannels || !averaged[c])
            AverageChannel(buffer + static_cast<long long>(c) * stride, c, g);
    ++m_nSpectrumBlockCounter;
    if ((m_bRecursiveAverage || m_nSpectrumBlockCounter >= A) && m_nRunState.load() == RUN_RUNNING) {
        ++m_nDisplayUpdates;
        EnterCriticalSection(&m_csDisplay);
        float* display = m_pDisplayBuffer[0];
        if (display && static_cast<long long>(channels) * D <= m_nDisplayBufferSize) {
            for (int c = 0; c < channels; ++c) {
                float* to = display + static_cast<long long>(c) * D;
                if (A == 1 || !acc) {
                    const float* x = buffer + static_cast<long long>(c) * stride;
                    for (int j = 0; j < D; ++j)
                        to[j] = g * x[j];
                } else {
                    const float* a = acc + static_cast<long long>(c) * D;
                    std::copy(a, a + D, to);
                }
            }
        }
        if (!m_bRecursiveAverage) {
            if (acc)
                std::fill(acc, acc + static_cast<long long>(channels) * D, 0.0f);
            m_nSpectrumBlockCounter = 0;
        }
        ComputeDisplayResults();
        LeaveCriticalSection(&m_csDisplay);
        if (m_bDumpIO && display && D <= m_nDisplayBufferSize)
            AppendRawFloats("DisplayOut", display, D);
        ++m_nPublished;
    }
}

void CSoundIn::UpdateLevelMonitors() {
    if (!m_LevelMonitor.enable || m_nLevelHistoryLength <= 0)
        return;
    CEngineChannelAnalyser* first = m_pAnalyser[0];
    for (int i = 0; i < 3; ++i) {
        m_ResultWeighting[i].m_dSampleRate = m_nSampleRate;
        m_ResultWeighting[i].m_nBins = fft_size / 2;
        m_ResultWeighting[i].m_nKind = i == 0 ? m_nWeightType : i;
        m_ResultWeighting[i].setup();
    }
    if (!first || !first->m_pLevelOutput)
        return;
    const double dt = first->m_dLevelInterval;
    if (!(dt > 0.0))
        return;
    const int steps = first->m_pLevelOutput->GetCount();
    const int channels = std::min(m_nChannels, static_cast<int>(kChannels));
    // The view binds and paints the histories and their write position under the display lock.
    EnterCriticalSection(&m_csDisplay);
    for (int s = 0; s < steps; ++s) {
        for (int c = 0; c < channels; ++c) {
            CEngineChannelAnalyser* analyser = m_pAnalyser[c];
            LevelMonitorChannel& h = m_LevelHistory[c];
            if (!analyser || !analyser->m_pLevelOutput || !m_ChannelSettings.get(c).active || !h.history)
                continue;
            float value = 0.0f;
            if (analyser->m_pLevelOutput->GetCount() < 1)
                continue;
            analyser->m_pLevelOutput->Read(&value, 1);
            const double x = value;
            h.sum += x;
            h.mean = h.sum / (m_nLevelPoints + 1);
            const double a1 = 1.0 / (m_dLevelTau[0] / dt + 1.0);
            if (h.elapsed[0] > m_dLevelTau[0]) {
                h.average[0] = h.average[0] * (1.0 - a1) + a1 * x;
                h.display[0] = h.average[0];
            } else {
                h.average[0] += a1 * x;
                h.display[0] = (h.average[0] / a1) / (h.elapsed[0] / dt + 1.0);
            }
            const double a2 = dt / m_dLevelTau[1];
            if (h.elapsed[1] > m_dLevelTau[1]) {
                h.average[1] = h.average[1] * (1.0 - a2) + a2 * x;
                h.display[1] = h.average[1];
            } else {
                h.average[1] += a2 * x;
                h.display[1] = (h.average[1] / a2) / (h.elapsed[1] / dt + 1.0);
            }
            const long long length = std::min(m_nLevelHistoryLength, m_nLevelHistoryAllocated);
            long long pos = m_nLevelWritePos;
            if (pos >= length) {
                std::copy(h.history + 1, h.history + length, h.history);
                pos = length - 1;
            }
            h.history[pos] = static_cast<float>(std::sqrt(x));
            h.minimum = std::min(h.minimum, x);
            h.maximum = std::max(h.maximum, x);
            h.elapsed[0] += dt;
            h.elapsed[1] += dt;
        }
        ++m_nLevelPoints;
        m_dLevelTotalTime += dt;
        m_nLevelWritePos = static_cast<int>(std::min<long long>(m_nLevelWritePos + 1, m_nLevelHistoryLength));
    }
    LeaveCriticalSection(&m_csDisplay);
}

void CSoundIn::AllocateLevelMonitors() {
    bool missing = false;
    const int channels = std::min(m_nChannels, static_cast<int>(kChannels));
    for (int c = 0; c < channels; ++c)
        missing = missing || !m_LevelHistory[c].history;
    if (m_nLevelHistoryAllocated >= m_nLevelHistoryLength && !missing)
        return;
    for (LevelMonitorChannel& h : m_LevelHistory) {
        delete[] h.history;
        h.history = nullptr;
    }
    const long long length = std::max<long long>(m_nLevelHistoryLength, 1);
    for (int c = 0; c < channels; ++c)
        m_LevelHistory[c].history = new float[length];
    m_nLevelHistoryAllocated = length;
    ResetLevelMonitors();
}
