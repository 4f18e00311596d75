#include "room/open_plan_line.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "room/open_plan_charts.h"

namespace {

const double kSpeechSpectrum[kSTIBands] = {49.9, 54.3, 58.0, 52.0, 44.8, 38.8, 33.5};
const double kAWeights[kSTIBands] = {-16.1, -8.6, -3.2, 0.0, 1.2, 1.0, -1.1};

// y = slope x + intercept by least squares; NaN for both when the points have fewer than two distinct x.
void FitLine(const std::vector<double>& x, const std::vector<double>& y, double& slope, double& intercept) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    bool distinct = false;
    for (size_t i = 1; i < x.size() && !distinct; ++i)
        distinct = x[i] != x[0];
    if (!distinct) {
        slope = intercept = nan;
        return;
    }
    const double n = static_cast<double>(x.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double d = n * sxx - sx * sx;
    slope = (n * sxy - sx * sy) / d;
    intercept = (sy * sxx - sxy * sx) / d;
}

std::vector<float> Floats(const CDoubleArray& a) {
    std::vector<float> f(static_cast<size_t>(a.GetSize()));
    for (int i = 0; i < a.GetSize(); ++i)
        f[static_cast<size_t>(i)] = static_cast<float>(a[i]);
    return f;
}

} // namespace

double SpeechLevelAFromAttenuation(const double signal[kSTIBands], const double reference[kSTIBands]) {
    double sum = 0.0;
    for (int k = 0; k < kSTIBands; ++k)
        sum += std::pow(
            10.0, (kSpeechSpectrum[k] - 20.0 * std::log10(signal[k] / reference[k]) + kAWeights[k]) / 10.0);
    return 10.0 * std::log10(sum);
}

COpenPlanLine::COpenPlanLine() = default;

COpenPlanLine::~COpenPlanLine() {
    m_STI.RemoveAll();
    m_STIDistance.RemoveAll();
    m_Level.RemoveAll();
    m_LevelDistance.RemoveAll();
    for (CDoubleArray& a : m_Series)
        a.RemoveAll();
}

void COpenPlanLine::Evaluate(CString levelChartPath, CString stiChartPath) {
    COpenPlanChartNeighbour* charts = GetOpenPlanChartNeighbour();
    const int nl = std::min(m_Level.GetSize(), m_LevelDistance.GetSize());
    if (charts) {
        const std::vector<float> d = Floats(m_LevelDistance), v = Floats(m_Level);
        charts->createDecayChartPNG(levelChartPath, d.data(), v.data(), nl, "Pegel");
    }
    std::vector<double> x, y;
    for (int i = 0; i < nl; ++i) {
        x.push_back(std::log(m_LevelDistance[i]));
        y.push_back(m_Level[i]);
    }
    FitLine(x, y, m_dLevelSlope, m_dLevelIntercept);
    m_Lp4m = m_dLevelSlope * std::log(4.0) + m_dLevelIntercept;
    m_D2S = (m_dLevelSlope * std::log(2.0) + m_dLevelIntercept) - m_Lp4m;

    const int ns = std::min(m_STI.GetSize(), m_STIDistance.GetSize());
    if (charts) {
        const std::vector<float> d = Floats(m_STIDistance), v = Floats(m_STI);
        charts->createSTIChartPNG(stiChartPath, d.data(), v.data(), ns, "STI");
    }
    x.clear();
    y.clear();
    for (int i = 0; i < ns; ++i) {
        x.push_back(m_STIDistance[i]);
        y.push_back(m_STI[i]);
    }
    FitLine(x, y, m_dSTISlope, m_dSTIIntercept);
    m_rD = (0.5 - m_dSTIIntercept) / m_dSTISlope;
    m_rP = (0.2 - m_dSTIIntercept) / m_dSTISlope;
}

void COpenPlanLine::Save(CString path, CString section) const {
    CIniWriter ini(path);
    ini.WriteDoubleArray(section, "Level distance", m_LevelDistance);
    ini.WriteDoubleArray(section, "Level dB", m_Level);
    ini.WriteDoubleArray(section, "STI distance", m_STIDistance);
    ini.WriteDoubleArray(section, "STI", m_STI);
    ini.WriteDouble(section, "Ablenkungsabstand", m_rD);
    ini.WriteDouble(section, "Vertraulichkeitsabstand", m_rP);
    ini.WriteDouble(section, "Pegel in 4m", m_Lp4m);
    ini.WriteDouble(section, "Abklingrate", m_D2S);
}

void COpenPlanLine::Load(CString path, CString section) {
    CIniReader ini(path);
    ini.ReadDoubleArray(section, "Level distance", m_LevelDistance);
    ini.ReadDoubleArray(section, "Level dB", m_Level);
    ini.ReadDoubleArray(section, "STI distance", m_STIDistance);
    ini.ReadDoubleArray(section, "STI", m_STI);
    m_rD = ini.ReadDouble(section, "Ablenkungsabstand", m_rD);
    m_rP = ini.ReadDouble(section, "Vertraulichkeitsabstand", m_rP);
    m_Lp4m = ini.ReadDouble(section, "Pegel in 4m", m_Lp4m);
    m_D2S = ini.ReadDouble(section, "Abklingrate", m_D2S);
}
