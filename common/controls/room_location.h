#pragma once
// CRoomLocation: the current place of the room manager (project, room, section and the 0-based
// microphone and loudspeaker positions).
#include "platform/base/cstring.h"

class CRoomLocation {
public:
    CRoomLocation& operator=(const CRoomLocation& other) {
        m_strProjectName = other.m_strProjectName;
        m_strSectionName = other.m_strSectionName;
        m_strRoomName = other.m_strRoomName;
        m_nMicrophonePosition = other.m_nMicrophonePosition;
        m_nLoudspeakerPosition = other.m_nLoudspeakerPosition;
        return *this;
    }
    CRoomLocation() = default;
    CRoomLocation(const CRoomLocation& other) { *this = other; }

    CString m_strProjectName = "Project";
    CString m_strSectionName;
    CString m_strRoomName;
    int m_nMicrophonePosition = 0;
    int m_nLoudspeakerPosition = 0;
};

// The name the report code of the room projects uses for the same record.
using CRoomPlace = CRoomLocation;
