#include "dsp/files/file_spectrum_analysis.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/wavread.h"
#include "common/float_matrix.h"
#include "dsp/fft.h"
#include "dsp/fft_window.h"
#include "dsp/fractional_octave.h"
#include "dsp/power_of_two.h"
#include "dsp/spectral_weighting.h"

int AnalyseFileSpectrum(const CAnalysisBlock_settings& p, const CString& path, CFloatMatrix& result,
                        double calibration) {
    Cwavread in;
    in.m_loop = 0;
    in.open(path);
    const CAudioFileInfo& info = in.m_info;
    const int N = p.m_nFFTLength;
    if (!in.isOpen() || info.m_channels < 1 || info.m_frames < 1 || !IsPowerOfTwo(N))
        return -1;
    const double rate = info.m_sampleRate;
    double gain = calibration;
    const double scale = info.getChannelScale(0);
    if (scale != 1.0)
        gain = scale;

    const int bins = N / 2;
    CSpectralWeighting weighting;
    weighting.m_nKind = p.m_nWeighting;
    weighting.m_nBins = bins;
    weighting.m_dSampleRate = rate;
    weighting.setup();
    CFFTwindow window;
    window.setup(N, p.m_nWindow);

    const double overlap = std::isfinite(p.m_dOverlap) ? std::floor(N * p.m_dOverlap) : 0.0;
    const int L = static_cast<int>(std::min(std::max(overlap, 0.0), static_cast<double>(N - 1)));
    const int hop = N - L;
    const int64_t K = info.m_frames / hop;
    std::vector<float> block(static_cast<size_t>(N)), store(static_cast<size_t>(L));
    std::vector<double> acc(static_cast<size_t>(bins), 0.0);
    result.SetLinearX(rate / N, bins);

    const float g = static_cast<float>(gain);
    for (int64_t k = 0; k < K; k++) {
        std::fill(block.begin(), block.end(), 0.0f);
        if (k == 0) {
            in.readChannel(block.data(), N, 0);
        } else {
            std::copy(store.begin(), store.end(), block.begin());
            in.readChannel(block.data() + L, hop, 0);
        }
        std::copy(block.end() - L, block.end(), store.begin());
        for (float& v : block)
            v *= g;
        window.apply(block.data());
        FFTPowerPhaseSpectrum(block.data(), N);
        weighting.apply(block.data());
        if (p.m_nSmoothingBandsPerOctave != -1)
            SmoothSpectrumInPlace(block.data(), bins, p.m_nSmoothingBandsPerOctave);
        for (int i = 0; i < bins; i++) {
            double& a = acc[static_cast<size_t>(i)];
            if (p.m_nAveraging == 1)
                a = std::max(a, static_cast<double>(block[static_cast<size_t>(i)]));
            else
                a += block[static_cast<size_t>(i)] / static_cast<double>(K);
        }
    }
    in.close();
    std::vector<float> levels(static_cast<size_t>(bins));
    for (int i = 0; i < bins; i++)
        levels[static_cast<size_t>(i)] = static_cast<float>(10.0 * std::log10(acc[static_cast<size_t>(i)]));
    result.SetRowFromFloats(levels.data(), 0);
    return 0;
}
