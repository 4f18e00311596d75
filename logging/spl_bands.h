#pragma once
// CSPL_Bands: the band table of a long-term measurement (octave or third-octave centres, at most 256)
// with its INI form in the statistics file header.
#include "platform/base/cstring.h"

class CSPL_Bands {
public:
    static constexpr int kMaxBands = 256;

    CSPL_Bands();
    void copy(const CSPL_Bands& other);
    // Count and bands per octave 0, frequency min and max 0.
    void clear();
    int getNumberOfBands() const { return numberOfBands; }
    void setNumberOfBands(int n) { numberOfBands = n; }
    // 0.0 outside 0..count-1.
    double getCenter(int i) const;
    // Stores and returns i inside 0..count-1; otherwise stores nothing and returns -1.
    int setCenter(int i, double frequency);
    // The band of the smallest relative distance (the lower one on ties); -1 at or below 0 Hz, below
    // 0.99 x the first centre or above the last centre / 0.99.
    int findNearestBand(double frequency) const;
    // "Bands per octave", "Frequency min", "Frequency max", "Number of bands", "Weighting", then
    // "Band %i center". Loading keeps the current values as defaults, bounds the count to 0..256 and
    // reads that many centres.
    void save(const CString& file, const CString& section) const;
    void load(const CString& file, const CString& section);

    int bandsPerOctave = 0;
    double frequencyMin = 100.0;
    double frequencyMax = 10000.0;
    int weighting = 0;
    double centers[kMaxBands];
    int numberOfBands = 0;
};
