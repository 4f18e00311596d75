#pragma once
// CMaterialSampleBand: one third-octave band of a material sample: its centre, the sample's known
// improvement and the levels measured with the sample in place now and at calibration (dB).
#include "platform/base/cstring.h"

class CMaterialSampleBand {
public:
    // The band's own section of a sample file; every key defaults to the current value.
    void Save(CString path, CString section) const;
    void Load(CString path, CString section);

    double m_Frequency = 0.0;
    double m_DeltaLRef = 0.0;
    double m_RMS = 0.0;
    double m_RMSRef = 0.0;
};
