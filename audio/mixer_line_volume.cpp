#include "audio/mixer_line_volume.h"

#include <vector>

#include "platform/audio/mixer_api.h"

int CMixerLineVolume::open(int kind) {
    m_nValid = 0;
    HMIXER m = nullptr;
    if (mixerOpen(&m, static_cast<UINT>(m_nDeviceNumber), 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR)
        return -1;
    int result = -1;
    MIXERCAPS caps{};
    MIXERLINE line{};
    line.cbStruct = sizeof line;
    line.dwComponentType =
        kind == 1 ? MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT : MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
    MIXERLINE dest{};
    dest.cbStruct = sizeof dest;
    dest.dwDestination = 0;
    MIXERCONTROL control{};
    MIXERLINECONTROLS lc{};
    lc.cbStruct = sizeof lc;
    lc.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
    lc.cControls = 1;
    lc.cbmxctrl = sizeof control;
    lc.pamxctrl = &control;
    if (mixerGetDevCaps(static_cast<UINT>(m_nDeviceNumber), &caps, sizeof caps) == MMSYSERR_NOERROR &&
        mixerGetLineInfo(m, &line, MIXER_GETLINEINFOF_COMPONENTTYPE) == MMSYSERR_NOERROR &&
        mixerGetLineInfo(m, &dest, MIXER_GETLINEINFOF_DESTINATION) == MMSYSERR_NOERROR) {
        lc.dwLineID = dest.dwLineID;
        if (mixerGetLineControls(m, &lc, MIXER_GETLINECONTROLSF_ONEBYTYPE) == MMSYSERR_NOERROR) {
            m_nChannels = static_cast<int>(dest.cChannels);
            m_nVolumeControlId = static_cast<int>(control.dwControlID);
            m_nValid = 1;
            result = 0;
        }
    }
    mixerClose(m);
    return result;
}

namespace {

// Reads or sets the control's values on the device's mixer, one per channel.
MMRESULT ControlValues(int device, int controlId, std::vector<LONG>& values, bool set) {
    HMIXER m = nullptr;
    MMRESULT rc = mixerOpen(&m, static_cast<UINT>(device), 0, 0, MIXER_OBJECTF_MIXER);
    if (rc != MMSYSERR_NOERROR)
        return rc;
    MIXERCONTROLDETAILS cd{};
    cd.cbStruct = sizeof cd;
    cd.dwControlID = static_cast<DWORD>(controlId);
    cd.cChannels = static_cast<DWORD>(values.size());
    cd.cbDetails = sizeof(LONG);
    cd.paDetails = values.data();
    rc = set ? mixerSetControlDetails(m, &cd, MIXER_SETCONTROLDETAILSF_VALUE)
             : mixerGetControlDetails(m, &cd, MIXER_GETCONTROLDETAILSF_VALUE);
    mixerClose(m);
    return rc;
}

} // namespace

void CMixerLineVolume::setVolume(int value) {
    if (!m_nValid)
        return;
    std::vector<LONG> values(m_nChannels > 0 ? static_cast<size_t>(m_nChannels) : 1, value);
    ControlValues(m_nDeviceNumber, m_nVolumeControlId, values, true);
}

int CMixerLineVolume::getVolume() {
    if (!m_nValid)
        return 0;
    std::vector<LONG> values(m_nChannels > 0 ? static_cast<size_t>(m_nChannels) : 1, 0);
    return ControlValues(m_nDeviceNumber, m_nVolumeControlId, values, false) == MMSYSERR_NOERROR
               ? static_cast<int>(values[0])
               : 0;
}
