/*
 * Hands all callers the same settings object, built on the first call.
 */
#include "room/windows/room_reverb_settings.h"

#include "room/wizard_reverb_settings.h"

CWizardReverb_settings& GetRoomReverbSettings() {
    static CWizardReverb_settings settings;
    return settings;
}
