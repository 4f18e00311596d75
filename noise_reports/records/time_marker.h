#pragma once
// CTimeMarker: a stretch [start, start + duration] of a measurement or a recorded file that carries a
// gain (type 0), is excluded (1) or included (3) in the evaluation, or documents a recorded wave file (4).
#include "noise_reports/records/level_summary.h"
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/framework/object.h"
#include "platform/framework/time.h"

constexpr int TIME_MARKER_GAIN = 0;
constexpr int TIME_MARKER_EXCLUDE = 1;
constexpr int TIME_MARKER_INCLUDE = 3;
constexpr int TIME_MARKER_WAVE = 4;

class CTimeMarker : public CObject {
public:
    static constexpr int kBands = 256;

    CTimeMarker();
    // A copy takes the marker, not the levels of its last evaluation.
    CTimeMarker(const CTimeMarker& other);
    CTimeMarker& operator=(const CTimeMarker& other);

    CString getTypeName() const;
    COLORREF getColour() const;
    int getChartLayerId() const;
    bool isEvaluationType() const;
    void setStartTimeFromBase(const CTime& base);
    bool covers(double position) const { return m_start <= position && position <= m_start + m_duration; }
    bool isActive() const { return m_enable && !m_deleted; }
    void save(CString path, CString section) const;
    void load(CString path, CString section);

    int m_enable = 1;
    int m_deleted = 0;
    int m_id;
    CTime m_startTime;
    double m_start = 0.0;    // s
    double m_duration = 0.0; // s
    int m_type = TIME_MARKER_GAIN;
    double m_gain = 0.0; // dB
    CString m_name;
    CLevelSummary m_summary;
    int m_bandHeader = 0;
    int m_bandCount = 0;
    float m_bandCentre[kBands] = {};
    float m_bandValue[kBands] = {};
};
