#pragma once
// CLoudnessRating: the four third-octave spectra of a telephone loudness-rating measurement and the
// reference voltage of its electrical calibration, with the sending and receiving loudness ratings
// computed from them over the 14 bands 200 Hz ... 4 kHz. The acoustic channel is calibrated so that
// 1 Pa reads 0 dB and the electrical one so that 1 V does, so the band values are pressures in Pa and
// voltages in V.
#include "noise_reports/records/level_result.h"
#include "platform/base/cstring.h"

class CLoudnessRating {
public:
    static constexpr int kBands = 14;
    static const double kBandCentre[kBands];
    static const double kSendWeight[kBands];
    static const double kReceiveWeight[kBands];
    static constexpr double kExponent = 0.175;

    CLoudnessRating() = default;
    virtual ~CLoudnessRating() = default;

    // SLR from Vj and Pm, RLR from Pe and Ej, in dB. A band that a record lacks, or whose value is
    // negative or not a number, leaves the rating undefined: the result is then NaN.
    double computeSLR() const;
    double computeRLR() const;

    // Keys "SLR", "Reference voltage" and "RLR" in the section, the records under section.Vj, .Pm, .Ej
    // and .Pe. The stored ratings are not read back; a missing or unreadable reference voltage keeps
    // the present one.
    void save(const CString& path, const CString& section) const;
    void load(const CString& path, const CString& section);

    // "SLR=%.2fdB" (prefix "SLR") or "SLR=--" when the rating is not finite or lies outside +-200 dB.
    static CString FormatRating(const char* prefix, double rating);

    CLevelResult Pm; // sound pressure at the mouth reference point (sending)
    CLevelResult Vj; // voltage at the telephone's electrical output (sending)
    CLevelResult Pe; // sound pressure at the ear reference point (receiving)
    CLevelResult Ej; // EMF of the electrical source (receiving)
    double referenceVoltage = 1.0;
};
