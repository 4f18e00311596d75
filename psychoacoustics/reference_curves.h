#pragma once
// CReferenceCurves: one of 17 hearing-threshold curves, chosen by index: 0 the threshold of hearing of
// ISO 226:2003, 1 the low-frequency threshold of DIN 45680:1997, 2 to 16 the percentiles 1 % to 99 % of
// the threshold of otologically normal listeners after ISO 389-7.
#include <memory>

#include "psychoacoustics/reference_curve.h"

class CReferenceCurves {
public:
    static constexpr int kCurves = 17;

    // Another index leaves no curve: 0 points and an empty name.
    explicit CReferenceCurves(int index);
    virtual ~CReferenceCurves() = default;

    int GetNumberOfPoints() const { return m_curve ? m_curve->m_points : 0; }
    CString GetName() const { return m_curve ? m_curve->m_name : CString(); }
    // Fills the caller's arrays of GetNumberOfPoints() values; nothing without a curve.
    void GetPoints(float* frequencies, float* levels) const;

    int m_index;
    std::unique_ptr<CReferenceCurve> m_curve;
};
