#pragma once
// CRoomManagerRecord: the part of the room manager's record that the measurement-folder dialogs use:
// whether measurements are placed by the manager (project, room and position tree), the two "skip"
// flags, and the folder of the current microphone and loudspeaker position.
#include "platform/base/cstring.h"

class CRoomManagerRecord {
public:
    int m_bUseManager = 0;
    // Stored inverted with respect to the dialogs' check boxes "set the measurement parameters" and
    // "level the measurement".
    int m_bSkipParameters = 0;
    int m_bSkipLevelling = 0;
    CString m_strCurrentPositionFolder;
    // "Measurement name", "Measurement method" and "Measurement subtype" of the wizards.
    CString m_strMeasurementName;
    int m_nMeasurementMethod = -1;
    int m_nMeasurementSubtype = 0;

    CString GetCurrentPositionFolder() const { return m_strCurrentPositionFolder; }
    void SetCurrentPositionFolder(const CString& folder) { m_strCurrentPositionFolder = folder; }
};
