#include "dsp/synth_filters.h"

#include "dsp/math_constants.h"
#include "dsp/rational_response.h"

#include <cmath>
#include <complex>
#include <mutex>
#include <vector>

namespace {

using cld = std::complex<long double>;
const double kSynthRates[6] = {32000, 44100, 88200, 48000, 96000, 192000};
constexpr double kDesignRate = 48000;

// The designs at 48000 Hz.
const double kRow1[6] = {1.00019634, -1.99986911, 0.999672772, 1, -1.99986911, 0.999869109};
const double kRow2[10] = {0.0998650743, 0,          -0.199730149,  0,           0.0998650743, 1,
                          -2.41265488,  1.65384265, -0.0642809812, -0.176895387};
const double kRow3[18] = {0.200833351,  -0.222004199,  -0.175476147,  0.157096404,   0.0499827428,
                          0.0357200746, -0.0484429477, 0.00453215019, -0.0022414285, 1,
                          -2.51480091,  1.75482416,    -0.0504932376, 0.021153685,   -0.28611881,
                          0.0047643839, 0.0939086927,  -0.0232324814};

// Roots in z of c0 + c1 z^-1 + ... + cn z^-n (Durand-Kerner in extended precision).
std::vector<cld> Roots(const double* c, int n) {
    std::vector<cld> r;
    if (n <= 0)
        return r;
    std::vector<long double> p(c, c + n + 1);
    const long double lead = p[0];
    for (auto& v : p)
        v /= lead;
    r.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        r[static_cast<size_t>(i)] = std::pow(cld(0.4L, 0.9L), i);
    for (int it = 0; it < 2000; ++it) {
        long double change = 0;
        for (int i = 0; i < n; ++i) {
            cld x = r[static_cast<size_t>(i)];
            cld val = 1.0L;
            for (int j = 1; j <= n; ++j)
                val = val * x + p[static_cast<size_t>(j)];
            cld den = 1.0L;
            for (int j = 0; j < n; ++j)
                if (j != i)
                    den *= x - r[static_cast<size_t>(j)];
            if (std::abs(den) == 0)
                den = 1e-30L;
            const cld step = val / den;
            r[static_cast<size_t>(i)] = x - step;
            change = std::max(change, std::abs(step));
        }
        if (change < 1e-18L)
            break;
    }
    return r;
}

// Poles on or outside the unit circle are reflected inside (1 / conj p): the magnitude response keeps
// its shape. The 48 kHz row of the first filter, given to nine digits, has a real pole just above 1.
void Stabilise(std::vector<cld>& poles) {
    for (cld& p : poles) {
        const long double r = std::abs(p);
        if (r >= 1.0L)
            p = (1.0L - 1e-9L) / std::conj(p);
    }
}

// Moves a root from the z-plane of one rate to that of another through its analog value.
cld Remap(cld z, double from, double to) {
    if (std::abs(z + 1.0L) < 1e-7L)
        return cld(-1.0L, 0.0L); // a root at infinity stays at half the rate
    const cld s = 2.0L * static_cast<long double>(from) * (z - 1.0L) / (z + 1.0L);
    const cld h = s / (2.0L * static_cast<long double>(to));
    return (1.0L + h) / (1.0L - h);
}

void Expand(const std::vector<cld>& roots, std::vector<double>& out) {
    std::vector<cld> c(roots.size() + 1, cld(0));
    c[0] = 1;
    for (size_t i = 0; i < roots.size(); ++i)
        for (size_t j = i + 1; j >= 1; --j)
            c[j] -= roots[i] * c[j - 1];
    out.resize(c.size());
    for (size_t j = 0; j < c.size(); ++j)
        out[j] = static_cast<double>(c[j].real());
}

struct Built {
    std::vector<std::vector<double>> rows;
    std::vector<const double*> ptrs;
    CSynthTable table;
};

// Rows of the other rates: the 48 kHz design moved root by root and scaled to its level at 1 kHz.
void Build(Built& b, const double* row48, int k) {
    const std::vector<cld> zeros = Roots(row48, k - 1);
    std::vector<cld> poles = Roots(row48 + k, k - 1);
    Stabilise(poles);
    const std::complex<double> ref = RationalResponse(row48, k, row48 + k, k, 1000, kDesignRate);
    for (double rate : kSynthRates) {
        std::vector<double> row;
        if (rate == kDesignRate) {
            row.assign(row48, row48 + 2 * k);
        } else {
            std::vector<cld> z, p;
            for (const cld& r : zeros)
                z.push_back(Remap(r, kDesignRate, rate));
            for (const cld& r : poles)
                p.push_back(Remap(r, kDesignRate, rate));
            std::vector<double> num, den;
            Expand(z, num);
            Expand(p, den);
            const std::complex<double> h = RationalResponse(num.data(), k, den.data(), k, 1000, rate);
            const std::complex<double> g = ref / h;
            const double scale = (g.real() < 0 ? -1.0 : 1.0) * std::abs(g);
            for (double& v : num)
                v *= scale;
            row = num;
            row.insert(row.end(), den.begin(), den.end());
        }
        b.rows.push_back(row);
    }
    for (const auto& r : b.rows)
        b.ptrs.push_back(r.data());
    b.table.rowCount = 6;
    b.table.numeratorLength = k;
    b.table.denominatorLength = k;
    b.table.rates = kSynthRates;
    b.table.rows = b.ptrs.data();
}

const CSynthTable& Table(int which) {
    static Built b[3];
    static std::once_flag once[3];
    const double* rows[3] = {kRow1, kRow2, kRow3};
    const int ks[3] = {3, 5, 9};
    std::call_once(once[which], [&] { Build(b[which], rows[which], ks[which]); });
    return b[which].table;
}

int FindRow(const CSynthTable& t, double rate) {
    int found = -1;
    for (int i = 0; i < t.rowCount; ++i)
        if (std::fabs(t.rates[i] - rate) <= 1e-6)
            found = i;
    return found;
}

} // namespace

bool CSynthFilterCore::load(const CSynthTable& t, double rate, CIIRSection& section) {
    m_cascade.release();
    section.release();
    const int r = FindRow(t, rate);
    if (r < 0)
        return false;
    const double* row = t.rows[r];
    const int nb = t.numeratorLength, na = t.denominatorLength;
    section.m_copyMode = 0;
    section.setCoefficients(nb, na, row, row + nb);
    // Run as second-order sections from the row's roots: a direct-form section of order 8 with poles
    // close to z = 1 loses its precision at the higher rates.
    const std::vector<cld> z = Roots(row, nb - 1);
    std::vector<cld> p = Roots(row + nb, na - 1);
    Stabilise(p);
    if (static_cast<int>(z.size()) != static_cast<int>(p.size()) || row[0] == 0.0) {
        return false;
    }
    const int m = static_cast<int>(p.size());
    std::vector<iir::Complex> roots(static_cast<size_t>(2 * m));
    auto clean = [](const cld& v) {
        const double re = static_cast<double>(v.real()), im = static_cast<double>(v.imag());
        return iir::Complex(re, std::fabs(im) < 1e-12 ? 0.0 : im);
    };
    for (int i = 0; i < m; ++i) {
        roots[static_cast<size_t>(i)] = clean(p[static_cast<size_t>(i)]);
        roots[static_cast<size_t>(m + i)] = clean(z[static_cast<size_t>(i)]);
    }
    // Unit magnitude per section at 1 kHz, where all three filters pass.
    const iir::Complex ref = std::polar(1.0, -2.0 * kPi * 1000.0 / rate);
    return m_cascade.build(m, roots.data(), row[0] / row[nb], ref);
}

const CSynthTable& CSynthFilter1::table() {
    return Table(0);
}
const CSynthTable& CSynthFilter2::table() {
    return Table(1);
}
const CSynthTable& CSynthFilter3::table() {
    return Table(2);
}

void CSynthFilter1::process(float* samples, int count) {
    m_core.run(table(), m_sampleRate, m_loadedRate, m_section, samples, count);
}

void CSynthFilter2::process(float* samples, int count) {
    m_core.run(table(), m_sampleRate, m_loadedRate, m_section, samples, count);
}

void CSynthFilter3::process(float* samples, int count) {
    m_core.run(table(), m_sampleRate, m_loadedRate, m_section, samples, count);
}
