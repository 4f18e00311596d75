#pragma once
// CTerzLevelSeries: the third-octave band levels of a long-term measurement as a time series in dB, one
// row per band and one column per record, with the band's LEQ and its Fast maximum. The low-frequency
// reports run their evaluations on it. -200 dB stands for a record without a usable value.
#include <vector>

class CTerzLevelSeries {
public:
    // Frees what was allocated and makes room for bands rows of records values each.
    void Init(int records, int bands);
    // Frees everything; records, bands and interval become 0.
    void Free();
    // Store a dB value; a band or record outside the series is ignored.
    void SetLeq(double value, int band, int record);
    void SetMax(double value, int band, int record);
    // The energy mean of the band's LEQ values over [t1, t2] seconds, in dB; -180 dB for a band outside
    // the series or an interval that starts after its end.
    double EnergyMean(int band, double t1, double t2) const;
    // The largest maximum value over [t1, t2] seconds, never below 0 dB; -180 dB as EnergyMean.
    double MaxOver(int band, double t1, double t2) const;

    int records = 0;
    int bands = 0;
    double interval = 0.0; // s per record
    std::vector<std::vector<float>> leq;
    std::vector<std::vector<float>> max;

private:
    // The record range of [t1, t2]; false when the band is outside or the start lies beyond the end.
    bool recordRange(int band, double t1, double t2, int& i1, int& i2) const;
};
