#pragma once
// CTimeMarkerList: the time markers of one measurement with a switch for all of them; decides for every
// position whether the evaluation counts it and with which gain. Searches run from a start index to
// the end and return the first match.
#include <vector>

#include "noise_reports/records/time_marker.h"

class CHtmlWriter;

class CTimeMarkerList {
public:
    void clear();
    // Gives the marker an id no marker of the list has; returns the new index.
    int add(const CTimeMarker& marker);
    int addWithId(const CTimeMarker& marker, int id);
    int getCount() const { return static_cast<int>(m_markers.size()); }
    CTimeMarker& operator[](int i) { return m_markers[i]; }
    const CTimeMarker& operator[](int i) const { return m_markers[i]; }
    CTimeMarker* findById(int id);
    void removeType(int type);
    // Any marker covering the position; -1 when none or the start index is outside the list.
    int findAt(double position, int start = 0) const;
    // A negative time matches every marker of the type.
    const CTimeMarker* findMarkerType(int type, double time, int start = 0) const;
    // As findMarkerType, enabled and not deleted markers only.
    const CTimeMarker* findFirstOfType(int type, double time, int start = 0) const;
    double getGainAt(double position) const;
    // Exclusion wins; once an active include marker exists, only included stretches count.
    bool isIncluded(double position) const;
    // "Count" and "Enable" in the section, marker i in "<section>.<i>".
    void save(CString path, CString section) const;
    void load(CString path, CString section);
    // Heading, table of the active evaluation markers; returns the rows written.
    int writeHtmlTable(CHtmlWriter& page) const;

    int m_enable = 1;

private:
    std::vector<CTimeMarker> m_markers;
};
