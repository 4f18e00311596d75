#include "room/room_wizard_records.h"

#include "room/stipa_install.h"
#include "room/wizard_level_settings.h"
#include "room/wizard_stipa_settings.h"

void CRoomWizardRecords::SetLevelSection() {
    GetLevelWizardSettings().SetupForLevelWizard();
}

void CRoomWizardRecords::SetSTIPASection() {
    GetWizardSTIPASettings().SetupForSTIPAWizard();
}

CRoomWizardRecords& GetRoomWizardRecords() {
    static CRoomWizardRecords records;
    return records;
}
