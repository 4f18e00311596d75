#pragma once
// CMeasurementRecord: the description of one measurement position ("measurement.cfg" in its folder):
// an ID, the place in the grid, the distances, a comment and the date it was made.
#include "platform/base/cstring.h"
#include "platform/framework/time.h"

class CMeasurementRecord {
public:
    CMeasurementRecord() { Reset(); }

    // A new random ID, positions, counts and distances 0, no comment, the current time.
    void Reset();
    void Save(CString path, CString section) const;
    // Every key with the current value as its default.
    void Load(CString path, CString section);

    int m_nID;
    int m_nMicrophonePosition;
    int m_nLoudspeakerPosition;
    int m_nMicrophonePositions;
    int m_nLoudspeakerPositions;
    double m_dMicrophoneDistance; // m
    CString m_strComment;
    double m_dLoudspeakerDistance; // m
    CTime m_createDate;
};

// The name the report code of the room projects uses for the same record.
using CMeasurementInfo = CMeasurementRecord;
