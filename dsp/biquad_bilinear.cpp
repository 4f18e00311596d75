#include "dsp/biquad_bilinear.h"

#include "common/string_split.h"
#include "dsp/math_constants.h"
#include "dsp/rational_response.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
// Designs above this fraction of the rate would put poles outside the unit circle.
constexpr double kMaxRatio = 0.49;
} // namespace

CBiquadBilinear::CBiquadBilinear() {
    reset();
}

CBiquadBilinear::~CBiquadBilinear() {
    m_section[0].release();
    m_section[1].release();
}

void CBiquadBilinear::reset() {
    for (auto& s : m_section) {
        s.release();
        s.m_copyMode = 1;
    }
    m_b0 = 1;
    m_b1 = m_b2 = 0;
    m_a0 = 1;
    m_a1 = m_a2 = 0;
    m_fs = 0.0;
    m_f = 1000.0;
    m_G = 0.0;
    m_Q = std::sqrt(2.0);
    m_type = LowPass;
    m_cascade = 0;
    m_enabled = 0;
    m_lastRatio = -1.0;
    m_lastType = -1;
    m_lastQ = -1.0;
    m_lastG = -1e100;
}

void CBiquadBilinear::design() {
    m_section[0].clearState();
    m_section[1].clearState();
    double ratio = m_fs > 0.0 ? m_f / m_fs : 0.0;
    // Keep the poles inside the unit circle for any entry: the frequency is held below half the
    // rate and above 0, the quality above 0.
    const double r = std::min(std::max(ratio, 1e-9), kMaxRatio);
    const double Q = (m_Q > 0.0 && std::isfinite(m_Q)) ? m_Q : std::sqrt(2.0);
    const double K = std::tan(kPi * r);
    const double K2 = K * K;
    const double V = std::pow(10.0, std::fabs(m_G) / 20.0);
    const double q = 1.0 / Q;
    const double sqrt2 = std::sqrt(2.0);
    const double sV = std::sqrt(V);
    double b0, b1, b2, a1, a2;
    // Butterworth low-pass, also the choice for an unknown type.
    {
        const double n = K2 + sqrt2 * K + 1.0;
        a1 = 2.0 * (K2 - 1.0) / n;
        a2 = (K2 - sqrt2 * K + 1.0) / n;
        b0 = b2 = K2 / n;
        b1 = 2.0 * b0;
        if (m_type == HighPass) {
            b0 = b2 = 1.0 / n;
            b1 = -2.0 / n;
        }
    }
    const double d = 1.0 + q * K + K2, e = 1.0 - q * K + K2;
    if (m_type == LowShelf) {
        if (m_G >= 0) {
            b0 = (1.0 + sV * q * K + V * K2) / d;
            b1 = 2.0 * (V * K2 - 1.0) / d;
            b2 = (1.0 - sV * q * K + V * K2) / d;
            a1 = 2.0 * (K2 - 1.0) / d;
            a2 = e / d;
        } else {
            const double c = 1.0 + sV * q * K + V * K2;
            b0 = d / c;
            b1 = 2.0 * (K2 - 1.0) / c;
            b2 = e / c;
            a1 = 2.0 * (V * K2 - 1.0) / c;
            a2 = (1.0 - sV * q * K + V * K2) / c;
        }
    } else if (m_type == HighShelf) {
        if (m_G >= 0) {
            b0 = (K2 + V + sV * q * K) / d;
            b1 = 2.0 * (K2 - V) / d;
            b2 = (K2 + V - sV * q * K) / d;
            a1 = 2.0 * (K2 - 1.0) / d;
            a2 = e / d;
        } else {
            const double c = K2 + V + sV * q * K;
            const double c2 = c / V;
            b0 = d / c;
            b1 = 2.0 * (K2 - 1.0) / c;
            b2 = e / c;
            a1 = 2.0 * (K2 / V - 1.0) / c2;
            a2 = (K2 / V + 1.0 - q * K * std::sqrt(1.0 / V)) / c2;
        }
    } else if (m_type == Peaking) {
        const double u = 1.0 + q * K + K2;
        if (m_G >= 0) {
            b0 = (1.0 + V * q * K + K2) / u;
            b1 = a1 = 2.0 * (K2 - 1.0) / u;
            b2 = (1.0 - V * q * K + K2) / u;
            a2 = (1.0 - q * K + K2) / u;
        } else {
            const double c = 1.0 + V * q * K + K2;
            b0 = u / c;
            b1 = a1 = 2.0 * (K2 - 1.0) / c;
            b2 = (1.0 - q * K + K2) / c;
            a2 = (1.0 - V * q * K + K2) / c;
        }
    }
    m_b0 = b0;
    m_b1 = b1;
    m_b2 = b2;
    m_a0 = 1.0;
    m_a1 = a1;
    m_a2 = a2;
    const double num[3] = {m_b0, m_b1, m_b2}, den[3] = {m_a0, m_a1, m_a2};
    for (auto& s : m_section) {
        s.m_copyMode = 1;
        s.setCoefficients(3, 3, num, den);
    }
    m_lastRatio = ratio;
    m_lastType = m_type;
    m_lastQ = m_Q;
    m_lastG = m_G;
}

bool CBiquadBilinear::needsDesign() const {
    const double ratio = m_fs > 0.0 ? m_f / m_fs : 0.0;
    return std::fabs(ratio - m_lastRatio) > 1e-8 || m_type != m_lastType || m_Q != m_lastQ ||
           m_G != m_lastG || !m_section[0].hasCoefficients();
}

void CBiquadBilinear::process(float* samples, int count) {
    if (!m_enabled || !samples || count <= 0)
        return;
    if (!(m_fs > 0.0))
        return; // no rate yet: nothing to design for
    if (needsDesign())
        design();
    m_section[0].process(samples, count);
    if (m_cascade)
        m_section[1].process(samples, count);
}

double CBiquadBilinear::response(double frequency) const {
    if (!(m_fs > 0.0))
        return 1.0;
    const double b[3] = {m_b0, m_b1, m_b2}, a[3] = {1.0, m_a1, m_a2};
    const double h = std::abs(RationalResponse(b, 3, a, 3, frequency, m_fs));
    return m_cascade ? h * h : h;
}

CString CBiquadBilinear::toText(int first, int second) const {
    CString s;
    s.Format("%i; %i; %i; %i; %i; %e; %e; %e", first, second, m_enabled, m_type, m_cascade, m_G, m_f, m_Q);
    return s;
}

void CBiquadBilinear::fromText(const CString& line, int* first, int* second) {
    reset();
    CStringArray list;
    SplitString(line, ";", list);
    std::vector<std::string> parts;
    for (int i = 0; i < list.GetSize(); ++i)
        parts.push_back(list[i].str());
    if (parts.size() == 1 && parts[0].find_first_not_of(" \t\r\n") == std::string::npos)
        return;
    auto toInt = [](const std::string& s) { return static_cast<int>(std::strtol(s.c_str(), nullptr, 10)); };
    auto toDouble = [](const std::string& s) { return std::strtod(s.c_str(), nullptr); };
    for (size_t i = 0; i < parts.size() && i < 8; ++i) {
        const std::string& p = parts[i];
        switch (i) {
        case 0:
            if (first)
                *first = toInt(p);
            break;
        case 1:
            if (second)
                *second = toInt(p);
            break;
        case 2:
            m_enabled = toInt(p);
            break;
        case 3:
            m_type = toInt(p);
            break;
        case 4:
            m_cascade = toInt(p);
            break;
        case 5:
            m_G = toDouble(p);
            break;
        case 6:
            m_f = toDouble(p);
            break;
        case 7:
            m_Q = toDouble(p);
            break;
        }
    }
}
