#pragma once
// CTHDmeterHistory: the results of a stepped frequency or level sweep or of the data logger, step by step
// and channel by channel, with the names, units and display scaling of the items a sweep plot shows.
#include <vector>

#include "platform/base/cstring.h"

class CArchive;
struct CTHDmeterResult;

// Item types (the value a sweep plot shows).
enum {
    THD_ITEM_OFF = 0,
    THD_ITEM_RMS = 1,
    THD_ITEM_THDN = 2,
    THD_ITEM_THD = 3,
    THD_ITEM_PHASE = 4,
    THD_ITEM_RMS_TRACK = 5,
    THD_ITEM_RMS_WATT = 7,
    THD_ITEM_PEAK_LEVEL = 16,
    THD_ITEM_INBAND_LEVEL = 17,
    THD_ITEM_PEAK_POSITION = 18,
    THD_ITEM_HARMONIC_FIRST = 256, // harmonic k has type 256 + k
    THD_ITEM_HARMONIC_LAST = 267
};

// The number of entries of the item choice list.
int GetTHDmeterItemCount();
// The choice-list name of an item type ("Off" for a type the list does not know).
CString GetTHDmeterItemName(int type);
// The type of choice-list entry index (0 .. 18); 0 outside.
int GetTHDmeterItemType(int index);

class CTHDmeterHistory {
public:
    CTHDmeterHistory() = default;
    virtual ~CTHDmeterHistory() = default;
    CTHDmeterHistory(const CTHDmeterHistory&) = delete;
    CTHDmeterHistory& operator=(const CTHDmeterHistory&) = delete;

    // Allocates every array from the counts (negative ones count as 0) and clears them.
    void alloc();
    void clear();
    // Frees the arrays; the four counts become 0.
    void free();
    // Copies step s (0 .. S-1; others are ignored) from a meter result: at most the record's capacity of
    // channels, spectrum values and harmonics.
    void store(int step, const CTHDmeterResult& result);
    // The item's value at step and channel times the scale factor plus the offset; for a type outside the
    // items or a place outside the arrays, the offset alone.
    double getValue(int type, int step, int channel) const;
    // Types 1 .. 5 and 16 .. 18 within the arrays; anything else is ignored.
    void setValue(double value, int type, int step, int channel);
    void copyFrom(const CTHDmeterHistory& other);

    // 0 linear, 1 decibels, 2 percent (-1 while none was set).
    int getScale() const;
    void setScale(int scale);
    bool isRatioItem() const;
    bool isLevelItem() const;
    // Axis name, unit and both as "name [unit]" of the current item type.
    CString getName() const;
    CString getUnit() const;
    CString getLabel() const;

    // Counts, sample rate and every array; loading refuses counts whose arrays the archive cannot hold
    // (the archive exception, the history left empty).
    void Serialize(CArchive& ar);

    int m_nSteps = 0;               // S
    int m_nChannels = 0;            // C
    double m_dSampleRate = 0.0;     // kept with the counts for the sweeps
    double m_dLoadResistance = 1.0; // R of the power item
    double m_dValue1 = 1.0;
    double m_dOffset = 0.0;
    double m_dScaleFactor = 1.0;
    double m_dValue2 = 0.0;
    double m_dValue3 = 1.0;
    int m_nSweepKind = 0; // 0 frequency sweep, 1 level sweep
    int m_nType = THD_ITEM_OFF;
    int m_nFlags = 0;          // bits 9..12: display scale + 1
    int m_nHarmonics = 0;      // H
    int m_nSpectrumLength = 0; // M

    std::vector<double> m_spectrumFrequency; // M
    std::vector<double> m_trackingFrequency; // S, Hz
    std::vector<double> m_trackingLevel;     // S, linear
    std::vector<double> m_phaseDifference;   // S, degrees
    std::vector<double> m_spectra;           // value j of step s, channel c at j + s*M + c*M*S
    std::vector<double> m_harmonics;         // S*C*H; harmonic k of step s at k + s*H
    // per step and channel at s + c*S
    std::vector<double> m_THD, m_THDN, m_peakLevel, m_peakPosition, m_inbandLevel, m_RMS, m_further,
        m_RMStrack;

private:
    // The per-step-and-channel array of a type, or null.
    const std::vector<double>* channelArray(int type) const;
};
