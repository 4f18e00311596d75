#include "audio/mixer_devices.h"

#include "platform/audio/mixer_api.h"

int ListMixerDevices(CStringArray& list) {
    list.RemoveAll();
    UINT count = mixerGetNumDevs();
    for (UINT n = 0; n < count; ++n) {
        HMIXER m = nullptr;
        if (mixerOpen(&m, n, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR)
            return -1;
        MIXERCAPS caps{};
        MIXERLINE line{};
        line.cbStruct = sizeof line;
        line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
        if (mixerGetDevCaps(n, &caps, sizeof caps) != MMSYSERR_NOERROR ||
            mixerGetLineInfo(m, &line, MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR) {
            mixerClose(m);
            return -1;
        }
        list.Add(line.Target.szPname);
        mixerClose(m);
    }
    return static_cast<int>(count);
}
