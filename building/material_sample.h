#pragma once
// CMaterialSample: one floor-covering sample of the quick impact-sound test: who made it, what it is, its
// known improvement per third-octave band, the band levels measured with it at calibration and now, the
// air conditions of both measurements and the weighted improvements. Kept as an INI file per sample and
// once more per measurement.
#include "building/material_sample_band.h"
#include "platform/base/cstring.h"
#include "platform/framework/time.h"

class CMeasurementSet;

class CMaterialSample {
public:
    static constexpr int kMaxBands = 64;
    static constexpr int kDefaultBands = 16;

    CMaterialSample();

    // The whole record under a section and its bands under "<section>.Band_<i>". Load takes every key
    // with the current value as its default; a band count outside 0 ... 64 is brought into that range.
    void Save(CString path, CString section) const;
    void Load(CString path, CString section);

    // The HTML page of one measurement of the sample, its charts beside it, then opened with the
    // desktop. `set` (may be null) supplies the single positions of averaged levels. Returns 0.
    int WriteReport(CString path, const float* referenceFloor, const CMeasurementSet* set) const;

    // The sample's improvement in band i: the reference improvement less the rise of the level since
    // the calibration.
    double GetDeltaL(int i) const;
    // The bands in use: m_BandCount limited to 0 ... 64.
    int GetBandsInUse() const;

    int m_BandCount = kDefaultBands;
    CString m_Manufacturer;
    CString m_Name;
    CString m_Type;
    double m_FreqMin = 100.0;
    double m_FreqMax = 3150.0;
    CTime m_DateRef;
    CTime m_Date;
    double m_Temperature = 20.0;
    double m_Humidity = 30.0;
    double m_TemperatureRef = 20.0;
    double m_HumidityRef = 30.0;
    CMaterialSampleBand m_Bands[kMaxBands];
    double m_ReferenceDeltaLw = 0.0;
    double m_DeltaLw = 0.0;
};

// The section name of band i of a record section ("%s.Band_%i").
CString MaterialBandSection(const CString& section, int i);
