#pragma once
// CWizardSTIPA_settings: the room-manager record of the guided STIPA measurement ("measurements.stipa",
// "STIPA.htm", kind 11).
#include "common/controls/room_manager_record.h"

class CWizardSTIPA_settings : public CRoomManagerRecord {
public:
    CWizardSTIPA_settings() {
        m_strMeasurementList = "measurements.stipa";
        m_strReportPage = "STIPA.htm";
        m_nWizardKind = 11;
        m_bUseManager = 1;
    }

    // Set to 257 by the STIPA window's Save before it writes the result page.
    int m_nState = 0;
};
