// CSoundIn: the impulse-response path of one analysis block (MLS and sweep measurements), run by the
// work thread.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "common/number_files.h"
#include "dsp/fft.h"
#include "dsp/sweep_generator.h"
#include "engine/compute_guard.h"
#include "engine/raw_float_dump.h"
#include "engine/sound_in.h"

namespace {

// i modulo m into 0 .. m - 1, for negative i as well.
inline int Wrap(long long i, int m) {
    const long long r = i % m;
    return static_cast<int>(r < 0 ? r + m : r);
}

} // namespace

void CSoundIn::ComputeMLS() {
    if (m_bInComputeFFT.exchange(1))
        return;
    CComputeGuard release(m_bInComputeFFT);
    EnterCriticalSection(&m_csFFTSize);
    if (m_bWorkResetRequest.load())
        ResetWorkState();
    ComputeMLSBlock();
    LeaveCriticalSection(&m_csFFTSize);
}

void CSoundIn::ComputeMLSBlock() {
    const int N = fft_size;
    const int M = mls_size;
    const int L = input_buf_size;
    float* buffer = m_pFFTBuffer[0];
    const int channels = std::min(m_nChannels, m_nFFTInputChannels);
    if (!buffer || !m_pImpulse || N > m_nFFTAllocated || N < 2 || M < 1 || channels < 1)
        return;
    const bool chirp = m_bChirp != 0;
    const int K = M + 1;
    // Everything below stays inside the buffers Open made for these lengths.
    if (L < M || L > m_nFFTBufferLength || std::max(N, L) > m_nFFTBufferLength ||
        static_cast<long long>(channels) * K > m_nImpulseAllocated)
        return;
    if (chirp && (!m_pSweepGenerator || m_pSweepGenerator->m_nLength != K || Log2Int(K) == 0))
        return;

    EnterCriticalSection(&m_csInput);
    m_InputRing.ReadChannels(buffer, L);
    LeaveCriticalSection(&m_csInput);
    if (m_bDumpIO)
        AppendRawFloats("inMLS", buffer, static_cast<long long>(M) * channels);

    // Transforms of N points need N samples per channel.
    int S = L;
    if (N > M) {
        if (L != N)
            for (int c = channels - 1; c >= 1; --c) {
                const float* from = buffer + static_cast<long long>(c) * L;
                std::copy_backward(from, from + L, buffer + static_cast<long long>(c) * N + L);
            }
        S = N;
    }

    ProcessResults(buffer, S, M);

    const double fs = static_cast<double>(m_nSampleRate);
    const int sub = m_nSweepSubMode;
    for (int c = 0; c < channels; ++c) {
        float* x = buffer + static_cast<long long>(c) * S;
        float* h = m_pImpulse + static_cast<long long>(c) * M;
        if (!chirp) {
            if (m_pMLSTransform)
                m_pMLSTransform->transform(x, h, 0);
        } else {
            // Deconvolution by the sweep: the spectrum times the inverse sweep spectrum, back to time.
            std::copy(x, x + K, h);
            FFTRealForward(h, K);
            FFTPackedToHalfComplex(h, K);
            const float* inverse = m_pSweepGenerator->samples();
            DumpFloatIf(m_bDumpIO, "ChirpInv", inverse, K);
            DumpFloatIf(m_bDumpIO, "ChirpInputSpectrum", h, K);
            ComplexMultiplyHalfComplex(h, inverse, K);
            DumpFloatIf(m_bDumpIO, "ChirpMul", h, K);
            // The true inverse transform, so that a delay of k samples puts the peak at k.
            InverseRealFFT(h, K);
            m_IRPathFilter.reset();
            m_IRPathFilter.process(h, K);
            DumpFloatIf(m_bDumpIO, "ChirpImpulse", h, K);
        }
        std::fill(x, x + N, 0.0f);
        if (m_bDumpIO)
            AppendRawFloats("mlsout", h, M);

        if (c == 0) {
            if (m_bMLSPeakRedetect == 1)
                m_nMLSPeakIndex = -1;
            if (m_nMLSPeakIndex == -1) {
                float best = -1.0f;
                int index = 0;
                for (int j = 0; j < M; ++j)
                    if (std::fabs(h[j]) > best) {
                        best = std::fabs(h[j]);
                        index = j;
                    }
                m_nMLSPeakIndex = index;
            }
        }
        const long long p = static_cast<long long>(m_nMLSPeakIndex) - m_mls_peak_time_offset;
        int n = std::min(M, N);
        if (m_dMLSLength > 0.0)
            n = std::min<long long>(n, static_cast<long long>(fs * m_dMLSLength));
        n = std::max(n, 0);
        const long long d = static_cast<long long>(fs * m_dMLSPreGap);
        if (sub == 1) {
            for (int t = 0; t < n; ++t)
                x[t] = h[Wrap(p + t, M)];
            // The samples before the peak go to the end: the transform sees them as negative times.
            const int before = std::min(100, N);
            for (int t = 0; t < before; ++t)
                x[N - 1 - t] = h[Wrap(p - 1 - t, M)];
        } else {
            for (int t = 0; t < n; ++t)
                x[t] = h[Wrap(p + d + t, M)];
        }
    }

    const int mode = GetMeasureMode();
    const bool scope = mode == MEASURE_SCOPE;
    for (int c = 0; c < channels; ++c) {
        float* x = buffer + static_cast<long long>(c) * S;
        if (m_bDumpIO)
            AppendRawFloats("fftin", x, N);
        if (!scope && sub != 2) {
            if (sub == 0) {
                // A window made for another length would reach past this channel.
                if (!chirp && m_FFTWindow[1].size() == N)
                    m_FFTWindow[1].apply(x);
                FFTPowerPhaseSpectrum(x, N);
            } else {
                FFTPhaseSpectrum(x, N);
            }
        }
        if (m_bDumpIO)
            AppendRawFloats("fftout", x, N);
    }

    // Publication and averaging as on the spectrum path; the power response is scaled back so that an
    // ideal system reads 1.
    if (m_nHalfFFT > S)
        return;
    PublishBlock(buffer, S, channels, sub == 0 ? static_cast<float>(0.5 * N * static_cast<double>(N)) : 1.0f);
}
