#pragma once
// CWizardLevel_settings: the room-manager record of the guided level measurement ("measurements.spl",
// "SPLviewer.htm", kind 10), with the section "Wizard Level" that keeps its switches.
#include "common/controls/room_manager_record.h"
#include "platform/base/cstring.h"

class CWizardLevel_settings : public CRoomManagerRecord {
public:
    CWizardLevel_settings();

    // "Wizard Level", or "<prefix>.Wizard Level".
    static CString SectionName(const CString& prefix);
    // The three switches and "Measurement name".
    void Save(CString path, CString prefix) const;
};

// The program's level-measurement record: the place and names of the current level measurement, kept
// for the program's run. Read and written on the user-interface thread; jobs take a copy.
CWizardLevel_settings& GetLevelWizardSettings();
