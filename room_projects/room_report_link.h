#pragma once
// CRoomReportLink: the positions dialog's report neighbour on a reverberation wizard record (the one
// the program holds): the DIN 3382 PDF report of its current position.
#include "common/controls/room_report_neighbour.h"

class CWizardReverb_settings;

class CRoomReportLink : public CRoomReportNeighbour {
public:
    explicit CRoomReportLink(const CWizardReverb_settings& settings) : m_settings(settings) {}
    int CreateReportForCurrentPosition() override;

private:
    const CWizardReverb_settings& m_settings;
};
