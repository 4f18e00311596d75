/*
 * Maps a device number to a GUID and back, and lists the devices under those GUIDs. The
 * enumeration takes its numbers from positions in the QvxAudioDevices list, so a GUID stands for a
 * place in that list and not for a particular device.
 */
#include "platform/audio/direct_sound_devices.h"

#include <vector>

#include "platform/audio/audio_devices.h"

GUID QvxDirectSoundDeviceGuid(bool capture, unsigned index) {
    GUID g = {0x51565841, 0x5544, 0x494F, {0x43, 0x41, 0x50, 0x54, 0, 0, 0, 0}}; // "CAPT"
    if (!capture) {
        const BYTE play[4] = {0x50, 0x4C, 0x41, 0x59}; // "PLAY"
        for (int i = 0; i < 4; ++i)
            g.Data4[i] = play[i];
    }
    // Most significant byte first: index 258 gives 0, 0, 1, 2.
    for (int i = 0; i < 4; ++i)
        g.Data4[4 + i] = static_cast<BYTE>(index >> (8 * (3 - i)));
    return g;
}

bool QvxDirectSoundDeviceIndex(bool capture, const GUID& guid, unsigned* index) {
    unsigned i = 0;
    for (int k = 0; k < 4; ++k)
        i = (i << 8) | guid.Data4[4 + k];
    // Rebuilding the GUID checks all its other bytes too; whether such a device exists is not
    // tested.
    if (QvxDirectSoundDeviceGuid(capture, i) != guid)
        return false;
    *index = i;
    return true;
}

HRESULT QvxEnumerateDirectSoundDevices(bool capture, LPCSTR primaryName, LPDSENUMCALLBACKA callback,
                                       LPVOID context) {
    if (!callback)
        return DSERR_INVALIDPARAM;
    if (!callback(nullptr, primaryName, "", context))
        return DS_OK;
    std::vector<QvxAudioDevice> devices = QvxAudioDevices(capture);
    for (unsigned i = 0; i < devices.size(); ++i) {
        GUID g = QvxDirectSoundDeviceGuid(capture, i);
        if (!callback(&g, devices[i].name.c_str(), devices[i].module.c_str(), context))
            break;
    }
    return DS_OK;
}
