#pragma once
// COpenPlanLine: one measuring line of an open-plan office with the A-weighted speech level and the STI
// at distances from the talker, and the four single numbers derived from them: the spatial decay rate
// of speech D2,S, the speech level at 4 m, the distraction distance rD (STI 0.50) and the privacy
// distance rP (STI 0.20).
#include <vector>

#include "common/double_array.h"
#include "platform/base/cstring.h"
#include "room/sti_result.h"

// A-weighted speech level (dB) at a position whose per-band signal (125 Hz ... 8 kHz) is signal, from
// the normal-effort speech spectrum at 1 m shifted by the attenuation against the reference position.
double SpeechLevelAFromAttenuation(const double signal[kSTIBands], const double reference[kSTIBands]);

class COpenPlanLine {
public:
    static constexpr int kSeriesArrays = 7;

    COpenPlanLine();
    virtual ~COpenPlanLine();
    COpenPlanLine(const COpenPlanLine&) = delete;
    COpenPlanLine& operator=(const COpenPlanLine&) = delete;

    // Least-squares fits over all points: level against ln(distance), STI against distance; writes the
    // two charts (when the chart builder is there). Fewer than two distinct distances give NaN results.
    void Evaluate(CString levelChartPath, CString stiChartPath);
    void Save(CString path, CString section) const;
    // Arrays take the stored counts; a missing single number keeps its value.
    void Load(CString path, CString section);
    // Lp,A,S,n of a position from the octave levels at 1 m (atOneMetre) and at the position (linear).
    double speechLevelAt(const double atOneMetre[kSTIBands], const double atPosition[kSTIBands]) const {
        return SpeechLevelAFromAttenuation(atOneMetre, atPosition);
    }

    CDoubleArray m_STI;
    CDoubleArray m_STIDistance;
    CDoubleArray m_Level;
    CDoubleArray m_LevelDistance;
    // Filled by the measurement-series evaluation of the room-acoustics projects.
    CDoubleArray m_Series[kSeriesArrays];
    std::vector<CSTIResult> m_STIResults;
    double m_dSeriesLevel[4] = {68.4, 68.4, 57.4, 57.4};

    double m_rD = 0.0;   // "Ablenkungsabstand", m
    double m_rP = 0.0;   // "Vertraulichkeitsabstand", m
    double m_Lp4m = 0.0; // "Pegel in 4m", dB
    double m_D2S = 0.0;  // "Abklingrate", dB per doubling of distance

    // The fits of the last evaluation.
    double m_dLevelSlope = 0.0, m_dLevelIntercept = 0.0;
    double m_dSTISlope = 0.0, m_dSTIIntercept = 0.0;
};

// The measuring line under the name the measurement-series evaluation uses.
using CDIN3382LineData = COpenPlanLine;
