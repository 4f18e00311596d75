#pragma once
// CDIN45680_2020: the low-frequency noise rating of the 2020 draft of DIN 45680 over a band level series:
// the A-weighted sum of the twelve bands 8 .. 100 Hz with its surcharges for spectral (Kf) and temporal
// (Kt) prominence, the per-second and 5-s maxima, and the informative G-weighted range 1 .. 20 Hz.
#include <vector>

class CTerzLevelSeries;

class CDIN45680_2020 {
public:
    static constexpr int kBands = 12;
    static constexpr int kInfraBands = 14;
    static constexpr int kWideBands = 21;

    static double GetBandFreq(int band);
    static double GetAWeight(int band);
    static double GetInfraBandFreq(int band);
    static double GetGWeight(int band);
    static double GetWideBandFreq(int band);
    // The band LEQ over the range at a wide-range centre: up to 21 Hz the infrasound band, above it the
    // rated band.
    double GetWideBandLeq(int band) const;

    void Clear();
    void Free();
    // The rated values of the twelve bands' series (LpAeq .. bandLeq).
    void Evaluate(const CTerzLevelSeries& series);
    // The G-weighted values of the fourteen infrasound bands' series (infraBandLeq .. KtInfra).
    void EvaluateInfra(const CTerzLevelSeries& series);
    // Lr = LpAeq + Kf + Kt + 10 log10(Te / Tr), Te and Tr in hours.
    double RatingLevel(double teHours, double trHours) const;

    double LpAeq = 0.0;
    double LpZeq = 0.0;
    double Kf = 0.0;
    double Kt = 0.0;
    double LAFTeq = 0.0;
    double LpAFmax = 0.0;
    std::vector<float> perSecond;
    std::vector<float> perBlock;
    int seconds = 0;
    double bandLeq[kBands] = {};
    double infraBandLeq[kInfraBands] = {};
    double LpGeq = 0.0;
    std::vector<float> perSecondG;
    std::vector<float> perBlockG;
    double GFTeq = 0.0;
    double KtInfra = 0.0;
};
