#pragma once
// CRoomWizardRecords: the engine's view of the program's level and STIPA measurement records, which the
// engine gives their configuration sections and managed folders when it takes them over.
#include "engine/engine_wizard_records.h"

class CRoomWizardRecords : public CEngineWizardRecords {
public:
    void SetLevelSection() override;
    void SetSTIPASection() override;
};

// The program's one instance, handed to the engine at start-up.
CRoomWizardRecords& GetRoomWizardRecords();
