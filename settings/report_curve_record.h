#pragma once
// CReportCurveRecord: one curve of a report chart — its points and how they are scaled.
#include <cstdint>

#include "platform/base/cstring.h"
#include "settings/curve_data.h"

class CReportCurveRecord {
public:
    CReportCurveRecord() = default;
    CReportCurveRecord(const CReportCurveRecord&) = delete;
    CReportCurveRecord& operator=(const CReportCurveRecord&) = delete;

    Ccurve_data points; // freed with the record when it owns them
    CString name;
    int32_t m_word = 0;
    double scale = 1.0;
    double dbFactor = 20.0;
    double offset = 0.0;
    double m_values[2] = {1.0, 1.0};
    int32_t m_words[2] = {0, 0};
};
