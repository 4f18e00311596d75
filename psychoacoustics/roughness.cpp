#include "psychoacoustics/roughness.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <vector>

#include "common/number_files.h"
#include "common/numeric_helpers.h"
#include "dsp/fft.h"
#include "psychoacoustics/roughness_tables.h"

namespace {

struct Component {
    int bin;
    float magnitude;
    float level;
    float bark;
    float upperSlope;
    int z1, z2;
    float slope[kRoughnessChannels]; // excitation amplitude per channel, 0 below the channel threshold
};

// The excitation amplitude of a channel beyond the model's 47 counts as 0.
float SlopeAt(const Component& c, int k) {
    return k >= 0 && k < kRoughnessChannels ? c.slope[k] : 0.0f;
}

void DumpIf(int flag, const char* name, const std::vector<float>& v) {
    DumpFloatIf(flag, name, v.data(), static_cast<int>(v.size()));
}

} // namespace

CRoughness::CRoughness() {
    SelfTest();
}

CRoughness::~CRoughness() {
    FreeBuffer();
}

int CRoughness::ReserveBuffer(int n) {
    if (m_capacity < n) {
        FreeBuffer();
        m_buffer = new (std::nothrow) float[static_cast<size_t>(n)]();
        if (m_buffer)
            m_capacity = n;
    }
    return 0;
}

void CRoughness::FreeBuffer() {
    delete[] m_buffer;
    m_buffer = nullptr;
    m_count = 0;
    m_capacity = 0;
}

void CRoughness::Process(int count, float* samples, float* result, int) {
    if (count != kRoughnessBlock || !samples) {
        if (result)
            *result = 0.0f;
        return;
    }
    const float scale = static_cast<float>(1e-3 * 0.8660254 * 0.8);
    for (int n = 0; n < count; ++n)
        samples[n] *= scale;
    CalcRoughness(count, samples, result);
}

void CRoughness::CalcRoughness(int count, float* samples, float* result) {
    if (!result)
        return;
    *result = 0.0f;
    if (count != kRoughnessBlock || !samples)
        return;
    const int N = kRoughnessBlock;
    const RoughnessTables& t = GetRoughnessTables();
    const int dump = m_dumpFlag;

    // Calibration: a full-scale sine of amplitude 1 reads 60 dB.
    const float c = static_cast<float>(2.0 * std::pow(10.0, 60.0 / 20.0) / (t.windowMean * N));
    for (int n = 0; n < N; ++n)
        samples[n] *= t.window[n];
    DumpFloatIf(dump, "DataIn_windowed.txt", samples, N);
    for (int n = 0; n < N; ++n)
        samples[n] *= c;

    std::vector<float> re(N), im(N);
    ComplexFFT(N, samples, re.data(), im.data());
    for (int b = 0; b < N; ++b) {
        re[size_t(b)] *= t.earTransmission[b];
        im[size_t(b)] *= t.earTransmission[b];
    }

    // Components above their threshold, in bin order.
    const int audible = kLastAudibleBin - kFirstAudibleBin + 1;
    std::vector<float> magnitudes(static_cast<size_t>(audible)), levels(static_cast<size_t>(audible));
    std::vector<Component> list;
    for (int i = 0; i < audible; ++i) {
        const int b = i + kFirstAudibleBin;
        const float mag = std::hypot(re[size_t(b)], im[size_t(b)]);
        const float L = 20.0f * std::log10(mag);
        magnitudes[size_t(i)] = mag;
        levels[size_t(i)] = L;
        if (L > t.threshold[b]) {
            Component comp{};
            comp.bin = b;
            comp.magnitude = mag;
            comp.level = L;
            comp.bark = t.bark[b];
            list.push_back(comp);
        }
    }
    DumpIf(dump, "Lg.txt", magnitudes);
    DumpIf(dump, "LdB.txt", levels);
    if (dump) {
        std::vector<int> which;
        for (const Component& comp : list)
            which.push_back(comp.bin);
        DumpIntIf(dump, "whichL.txt", which.data(), static_cast<int>(which.size()));
    }

    // Slopes: the upper slope takes the frequency of the list position, (j + 5) bins.
    std::vector<float> upper, z1s, z2s;
    for (size_t j = 0; j < list.size(); ++j) {
        Component& comp = list[j];
        const float f = static_cast<float>((j + 5) * 48000.0 / N);
        const float s2 = 0.2f * comp.level - 230.0f / f - 24.0f;
        comp.upperSlope = s2 < 0.0f ? s2 : 0.0f;
        comp.z1 = static_cast<int>(std::floor(2.0f * comp.bark)) - 1;
        comp.z2 = static_cast<int>(std::ceil(2.0f * comp.bark)) - 1;
        for (int k = 0; k <= comp.z1 && k < kRoughnessChannels; ++k) {
            const float E = comp.level - 27.0f * (comp.bark - 0.5f * (k + 1));
            comp.slope[k] = E > t.channelThreshold[k] ? std::pow(10.0f, E / 20.0f) : 0.0f;
        }
        for (int k = std::max(comp.z2, 0); k < kRoughnessChannels; ++k) {
            const float E = comp.level + comp.upperSlope * (0.5f * (k + 1) - comp.bark);
            comp.slope[k] = E > t.channelThreshold[k] ? std::pow(10.0f, E / 20.0f) : 0.0f;
        }
        upper.push_back(comp.upperSlope);
        z1s.push_back(static_cast<float>(comp.z1));
        z2s.push_back(static_cast<float>(comp.z2));
        if (dump) {
            CString name;
            name.Format("Slopes_%i.txt", static_cast<int>(j + 1));
            DumpFloatIf(dump, name.GetString(), comp.slope, kRoughnessChannels);
        }
    }
    DumpIf(dump, "S2.txt", upper);
    DumpIf(dump, "whichZ1.txt", z1s);
    DumpIf(dump, "whichZ2.txt", z2s);

    std::vector<float> specRe(N), specIm(N), outRe(N), outIm(N), envelope(N);
    std::vector<float> hBP(size_t(kRoughnessChannels) * N);
    std::vector<float> h0(kRoughnessChannels), depth(kRoughnessChannels), rms(kRoughnessChannels);
    std::vector<std::vector<float>> factors(dump ? list.size() : 0, std::vector<float>(kRoughnessChannels));
    for (int k = 0; k < kRoughnessChannels; ++k) {
        std::fill(specRe.begin(), specRe.end(), 0.0f);
        std::fill(specIm.begin(), specIm.end(), 0.0f);
        for (size_t j = 0; j < list.size(); ++j) {
            const Component& comp = list[j];
            float factor = 1.0f;
            if (k != comp.z1 && k != comp.z2)
                factor = (k < comp.z2 ? SlopeAt(comp, k + 1) : SlopeAt(comp, k - 1)) / comp.magnitude;
            if (dump)
                factors[j][size_t(k)] = factor;
            specRe[size_t(comp.bin)] = factor * re[size_t(comp.bin)];
            specIm[size_t(comp.bin)] = factor * im[size_t(comp.bin)];
        }
        InverseFFT(N, specRe.data(), specIm.data(), outRe.data(), outIm.data());
        double sum = 0.0;
        for (int n = 0; n < N; ++n) {
            envelope[size_t(n)] = std::fabs(N * outRe[size_t(n)]);
            sum += envelope[size_t(n)];
        }
        const float mean = static_cast<float>(sum / N);
        h0[size_t(k)] = mean;
        if (k == 12) {
            DumpIf(dump, "etmp_re_13.txt", specRe);
            DumpIf(dump, "etmp_im_13.txt", specIm);
            DumpIf(dump, "h0Vec_13.txt", envelope);
        }

        // Band-pass of the envelope in the modulation domain.
        for (int n = 0; n < N; ++n)
            envelope[size_t(n)] -= mean;
        ComplexFFT(N, envelope.data(), specRe.data(), specIm.data());
        const float* H = t.modulationWeight[k];
        const int last = t.lastWeightedBin[k];
        for (int b = 0; b < N; ++b) {
            const float w = b >= 2 && b <= last ? H[b - 2] : 0.0f;
            specRe[size_t(b)] *= w;
            specIm[size_t(b)] *= w;
        }
        InverseFFT(N, specRe.data(), specIm.data(), outRe.data(), outIm.data());
        float* band = &hBP[size_t(k) * N];
        double squares = 0.0;
        for (int n = 0; n < N; ++n) {
            band[n] = 2.0f * outRe[size_t(n)];
            squares += static_cast<double>(band[n]) * band[n];
        }
        rms[size_t(k)] = static_cast<float>(std::sqrt(squares / N));
        depth[size_t(k)] = h0[size_t(k)] > 0.0f ? std::min(1.0f, rms[size_t(k)] / h0[size_t(k)]) : 0.0f;
    }
    for (size_t j = 0; dump && j < factors.size(); ++j) {
        CString name;
        name.Format("ExcAmp_%i.txt", static_cast<int>(j + 1));
        DumpFloatIf(dump, name.GetString(), factors[j].data(), kRoughnessChannels);
    }
    DumpIf(dump, "h0.txt", h0);
    DumpIf(dump, "mdept.txt", depth);
    DumpIf(dump, "hBPrms.txt", rms);

    // Correlation of the filtered envelopes of channels two apart.
    double ki[kRoughnessChannels - 2];
    for (int k = 0; k < kRoughnessChannels - 2; ++k) {
        const float* a = &hBP[size_t(k) * N];
        const float* b = &hBP[size_t(k + 2) * N];
        double ma = 0.0, mb = 0.0;
        for (int n = 0; n < N; ++n) {
            ma += a[n];
            mb += b[n];
        }
        ma /= N;
        mb /= N;
        double va = 0.0, vb = 0.0, cov = 0.0;
        for (int n = 0; n < N; ++n) {
            const double da = a[n] - ma, db = b[n] - mb;
            va += da * da;
            vb += db * db;
            cov += da * db;
        }
        const double root = std::sqrt(va / (N - 1) * (vb / (N - 1)));
        ki[k] = root > 0.0 ? cov / (N - 1) / root : 0.0;
    }

    std::vector<float> specific(kRoughnessChannels);
    for (int k = 0; k < kRoughnessChannels; ++k) {
        double corr;
        if (k < 2)
            corr = ki[k];
        else if (k > 44)
            corr = ki[k - 2];
        else
            corr = ki[k - 2] * ki[k];
        const double v = t.channelWeight[k] * depth[size_t(k)] * corr;
        specific[size_t(k)] = static_cast<float>(v * v);
    }
    DumpIf(dump, "ri.txt", specific);
    double R = 0.0;
    for (float r : specific)
        R += r;
    *result = static_cast<float>(0.25 * R);
}

void CRoughness::SelfTest() {
    struct Test {
        double modulation;
        int viaProcess;
        double gain;
        double expected;
        const char* message;
    };
    static const Test kTests[] = {
        {70.0, 0, 1.0, 1.00106, "Error:Roughness test R2a"},
        {30.0, 0, 1.0, 0.440655, "Error:Roughness test R2b"},
        {70.0, 1, 1.443375679281462 * 1000.0, 1.00106, "Error:Roughness test R3"},
        {30.0, 0, 1.0, 0.440655, "Error:Roughness test R3"},
    };
    std::vector<float> x(kRoughnessBlock);
    for (const Test& test : kTests) {
        for (int n = 0; n < kRoughnessBlock; ++n)
            x[size_t(n)] = static_cast<float>(test.gain * 0.8 *
                                              (1.0 + std::sin(2.0 * M_PI * test.modulation * n / 48000.0)) *
                                              std::sin(2.0 * M_PI * 1000.0 * n / 48000.0));
        float r = 0.0f;
        if (test.viaProcess)
            Process(kRoughnessBlock, x.data(), &r, 0);
        else
            CalcRoughness(kRoughnessBlock, x.data(), &r);
        // The tables as given reproduce the expected values to about 1.6e-4.
        if (!(std::fabs(RelativeDifference(test.expected, r)) <= 1e-3))
            throw std::invalid_argument(test.message);
    }
}
