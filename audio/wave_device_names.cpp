#include "audio/wave_device_names.h"

#include "platform/audio/wave_api.h"

int GetWaveInDeviceNames(CStringArray& names) {
    names.RemoveAll();
    UINT count = waveInGetNumDevs();
    for (UINT i = 0; i < count; ++i) {
        WAVEINCAPS caps{};
        if (waveInGetDevCaps(i, &caps, sizeof caps) != MMSYSERR_NOERROR)
            caps.szPname[0] = 0;
        CString name;
        name.Format("%s", caps.szPname);
        names.Add(name);
    }
    return static_cast<int>(count);
}

void GetNextWaveInName(int* index, CString* name) {
    name->Empty();
    WAVEINCAPS caps{};
    if (*index < 0 || static_cast<UINT>(*index) >= waveInGetNumDevs() ||
        waveInGetDevCaps(static_cast<UINT>(*index), &caps, sizeof caps) != MMSYSERR_NOERROR) {
        *index = 0;
        return;
    }
    name->Format("%s", caps.szPname);
    ++*index;
}

void GetNextWaveOutName(int* index, CString* name) {
    name->Empty();
    WAVEOUTCAPS caps{};
    if (*index < 0 || static_cast<UINT>(*index) >= waveOutGetNumDevs() ||
        waveOutGetDevCaps(static_cast<UINT>(*index), &caps, sizeof caps) != MMSYSERR_NOERROR) {
        *index = 0;
        return;
    }
    name->Format("%s", caps.szPname);
    ++*index;
}
