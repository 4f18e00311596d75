#include "audio/mixer_helpers.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/system/debug_output.h"

namespace {

void Trace(const char* format, long a = 0, long b = 0) {
    if (!IsDebugOutputEnabled())
        return;
    char line[256];
    std::snprintf(line, sizeof line, format, a, b);
    OutputDebugStringA(line);
}

bool ControlById(HMIXER mixer, DWORD id, MIXERCONTROL* control) {
    MIXERLINECONTROLS lc{};
    lc.cbStruct = sizeof lc;
    lc.dwControlID = id;
    lc.cControls = 1;
    lc.cbmxctrl = sizeof *control;
    lc.pamxctrl = control;
    return mixerGetLineControls(mixer, &lc, MIXER_GETLINECONTROLSF_ONEBYID) == MMSYSERR_NOERROR;
}

bool ControlByType(HMIXER mixer, DWORD lineId, DWORD type, MIXERCONTROL* control) {
    MIXERLINECONTROLS lc{};
    lc.cbStruct = sizeof lc;
    lc.dwLineID = lineId;
    lc.dwControlType = type;
    lc.cControls = 1;
    lc.cbmxctrl = sizeof *control;
    lc.pamxctrl = control;
    return mixerGetLineControls(mixer, &lc, MIXER_GETLINECONTROLSF_ONEBYTYPE) == MMSYSERR_NOERROR;
}

LONG Value(const MIXERCONTROL& c, int value) {
    if (c.dwControlType == MIXERCONTROL_CONTROLTYPE_VOLUME)
        return static_cast<LONG>(MixerVolumeValue(c, value));
    return value > 0 ? 1 : 0;
}

int SetValues(HMIXER mixer, const MIXERCONTROL& c, std::vector<LONG> values) {
    MIXERCONTROLDETAILS cd{};
    cd.cbStruct = sizeof cd;
    cd.dwControlID = c.dwControlID;
    cd.cChannels = static_cast<DWORD>(values.size());
    cd.cbDetails = sizeof(LONG);
    cd.paDetails = values.data();
    MMRESULT rc = mixerSetControlDetails(mixer, &cd, MIXER_SETCONTROLDETAILSF_VALUE);
    if (rc != MMSYSERR_NOERROR)
        Trace("mixer: control %ld not set (%ld)\n", static_cast<long>(c.dwControlID), static_cast<long>(rc));
    return rc == MMSYSERR_NOERROR ? 1 : 0;
}

bool Destination(HMIXER mixer, DWORD type, MIXERLINE* line) {
    *line = MIXERLINE{};
    line->cbStruct = sizeof *line;
    line->dwComponentType = type;
    return mixerGetLineInfo(mixer, line, MIXER_GETLINEINFOF_COMPONENTTYPE) == MMSYSERR_NOERROR;
}

} // namespace

long MixerVolumeValue(const MIXERCONTROL& control, int percent) {
    long long lo = control.Bounds.lMinimum, hi = control.Bounds.lMaximum;
    return static_cast<long>(lo + static_cast<long long>(percent) * (hi - lo) / 100);
}

int SetMixerControlById(HMIXER mixer, DWORD controlId, int value) {
    MIXERCONTROL c{};
    if (!ControlById(mixer, controlId, &c))
        return 0;
    return SetValues(mixer, c, {Value(c, value)});
}

int SetMixerControlByIdLR(HMIXER mixer, DWORD controlId, int left, int right) {
    MIXERCONTROL c{};
    if (!ControlById(mixer, controlId, &c))
        return 0;
    return SetValues(mixer, c, {Value(c, left), Value(c, right)});
}

int SetLineControlByType(HMIXER mixer, DWORD lineId, DWORD controlType, int value) {
    MIXERCONTROL c{};
    if (!ControlByType(mixer, lineId, controlType, &c))
        return 0;
    return SetValues(mixer, c, {Value(c, value)});
}

int SetSourceLineControl(HMIXER mixer, DWORD destinationType, DWORD sourceType, DWORD controlType,
                         int value) {
    MIXERLINE dst;
    if (!Destination(mixer, destinationType, &dst))
        return 0;
    MIXERLINE src{};
    bool any = false;
    for (DWORD i = 0; i < dst.cConnections; ++i) {
        MIXERLINE l{};
        l.cbStruct = sizeof l;
        l.dwDestination = dst.dwDestination;
        l.dwSource = i;
        if (mixerGetLineInfo(mixer, &l, MIXER_GETLINEINFOF_SOURCE) != MMSYSERR_NOERROR)
            continue;
        src = l;
        any = true;
        if (l.dwComponentType == sourceType)
            break;
    }
    if (!any)
        return 0;
    MIXERCONTROL c{};
    if (!ControlByType(mixer, src.dwLineID, controlType, &c))
        return 0;
    DWORD channels = (c.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) || src.cChannels < 1 ? 1 : src.cChannels;
    LONG v = c.dwControlType == MIXERCONTROL_CONTROLTYPE_VOLUME
                 ? static_cast<LONG>(MixerVolumeValue(c, value))
                 : static_cast<LONG>(value);
    std::vector<LONG> values(channels, 0);
    values.front() = v;
    values.back() = v;
    return SetValues(mixer, c, values);
}

int GetDestinationConnectionCount(HMIXER mixer, DWORD destinationType) {
    MIXERLINE dst;
    return Destination(mixer, destinationType, &dst) ? static_cast<int>(dst.cConnections) : -1;
}

DWORD GetDestinationLineId(HMIXER mixer, DWORD destinationType) {
    MIXERLINE dst;
    return Destination(mixer, destinationType, &dst) ? dst.dwLineID : static_cast<DWORD>(-1);
}

const char* MixerControlTypeName(DWORD controlType) {
    switch (controlType) {
    case MIXERCONTROL_CONTROLTYPE_VOLUME:
        return "Volume";
    case MIXERCONTROL_CONTROLTYPE_MUTE:
        return "Mute";
    case MIXERCONTROL_CONTROLTYPE_ONOFF:
        return "OnOff";
    default:
        return "Unknown";
    }
}

void TraceDestinationControls(HMIXER mixer, DWORD destinationType) {
    if (!IsDebugOutputEnabled())
        return;
    MIXERLINE dst;
    if (!Destination(mixer, destinationType, &dst))
        return;
    Trace("mixer: destination %ld with %ld connections\n", static_cast<long>(dst.dwLineID),
          static_cast<long>(dst.cConnections));
    std::vector<MIXERCONTROL> controls(dst.cControls > 0 ? dst.cControls : 1);
    MIXERLINECONTROLS lc{};
    lc.cbStruct = sizeof lc;
    lc.dwLineID = dst.dwLineID;
    lc.cControls = static_cast<DWORD>(controls.size());
    lc.cbmxctrl = sizeof(MIXERCONTROL);
    lc.pamxctrl = controls.data();
    if (dst.cControls == 0 ||
        mixerGetLineControls(mixer, &lc, MIXER_GETLINECONTROLSF_ALL) != MMSYSERR_NOERROR)
        return;
    for (DWORD i = 0; i < lc.cControls; ++i) {
        std::string line =
            std::string("mixer:   control ") + MixerControlTypeName(controls[i].dwControlType) + "\n";
        OutputDebugStringA(line.c_str());
    }
}
