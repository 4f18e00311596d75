#pragma once
// CDIN45680_1997: the low-frequency noise rating of DIN 45680:1997 and its supplement 1 over a band level
// series of the eleven bands 10 .. 100 Hz: band levels against the hearing threshold, single-band and
// band-pair tones, and the supplement's rating levels and guide values.
#include "platform/base/cstring.h"

class CHtmlWriter;
class CTerzLevelSeries;

class CDIN45680_1997 {
public:
    static constexpr int kBands = 11;    // loaded, 10 .. 100 Hz
    static constexpr int kExtBands = 12; // 8 .. 100 Hz
    static constexpr int kMaxTones = 10;

    static double GetBandFreq(int band);
    static double GetHearingThreshold(int band);
    static double GetAWeight(int band);
    static double GetExtBandFreq(int band);
    // The rated bands, 10 .. 80 Hz.
    static int GetNumberOfBands() { return 10; }

    void Clear();
    // bandLeq and bandMax of the eleven bands over the whole series.
    void Evaluate(const CTerzLevelSeries& series);
    // 10 log10(Te / 16 h) and 10 log10(Te / 1 h).
    void SetDuration(double teHours);
    void FindTones();
    void FindBandPairTones();
    // The supplement's rating level with the day or night factor.
    double RatingLevel(double factor) const;
    // The guide values of ΔL1 and ΔL2 for a tone in the band.
    static void ToneGuideValues(int band, double& dL1, double& dL2);
    double ToneDeltaL1(int band) const;
    double ToneDeltaL2(int band) const;

    void writeToneCheck(CHtmlWriter& page);
    void writeThresholdTables(CHtmlWriter& page) const;
    void writeSupplementRating(CHtmlWriter& page) const;
    // The header and the one row of tone number (from 1) in the band, decimal comma applied.
    CString toneTable(int number, int band) const;

    double dayFactor = 0.0;
    double nightFactor = 0.0;
    double LAFmax = 0.0;
    double bandLeq[kBands] = {};
    double bandMax[kBands] = {};
    double toneLevel[kMaxTones] = {};
    double toneDiff[kMaxTones] = {};
    int toneBand[kMaxTones] = {};
    int toneCount = 0;
    double pairLevel[kMaxTones] = {};
    double pairDiff[kMaxTones] = {};
    double pairFreq[kMaxTones] = {};
    int pairCount = 0;
};
