#pragma once
// The multimedia mixer interface over the layer's capture devices: mixer device n is wave-in device n.
// Each mixer has the wave-in destination (0) with one microphone source that carries the device's input
// controls (capture volume, mute and automatic gain or boost), and, when the device has playback
// controls, the speakers destination (1) with its volume and mute and a microphone source for the
// microphone heard through the speakers. The control ids are fixed: 0 mute and 1 volume of the
// microphone input; 2 and 3 name the same two controls again (the ids some devices give them), 4 its
// automatic gain or boost; 5 volume and 6 mute of the speakers; 7 volume and 8 mute of the microphone
// on the speakers; 9 the recording volume of the wave-in destination line itself (the microphone's
// volume again). The target product name of the wave-in destination is the device's name, followed by
// " VID_xxxx&PID_xxxx" for a USB device. A device whose controls cannot be reached has the lines
// without controls.
#include "platform/audio/wave_api.h"
#include "platform/base/win_types.h"

typedef struct HMIXER__* HMIXER;
typedef HMIXER HMIXEROBJ;

constexpr MMRESULT MIXERR_INVALLINE = 1024;
constexpr MMRESULT MIXERR_INVALCONTROL = 1025;
constexpr MMRESULT MIXERR_INVALVALUE = 1026;

constexpr DWORD MIXER_OBJECTF_MIXER = 0x00000000;
constexpr DWORD MIXER_OBJECTF_WAVEIN = 0x20000000;

constexpr DWORD MIXER_GETLINEINFOF_DESTINATION = 0;
constexpr DWORD MIXER_GETLINEINFOF_SOURCE = 1;
constexpr DWORD MIXER_GETLINEINFOF_LINEID = 2;
constexpr DWORD MIXER_GETLINEINFOF_COMPONENTTYPE = 3;

constexpr DWORD MIXER_GETLINECONTROLSF_ALL = 0;
constexpr DWORD MIXER_GETLINECONTROLSF_ONEBYID = 1;
constexpr DWORD MIXER_GETLINECONTROLSF_ONEBYTYPE = 2;

constexpr DWORD MIXER_GETCONTROLDETAILSF_VALUE = 0;
constexpr DWORD MIXER_SETCONTROLDETAILSF_VALUE = 0;

constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_SPEAKERS = 4;
constexpr DWORD MIXERLINE_COMPONENTTYPE_DST_WAVEIN = 7;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE = 0x1003;
constexpr DWORD MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT = 0x1008;

constexpr DWORD MIXERLINE_TARGETTYPE_UNDEFINED = 0;
constexpr DWORD MIXERLINE_TARGETTYPE_WAVEOUT = 1;
constexpr DWORD MIXERLINE_TARGETTYPE_WAVEIN = 2;

constexpr DWORD MIXERCONTROL_CONTROLTYPE_ONOFF = 0x20010001;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_MUTE = 0x20010002;
constexpr DWORD MIXERCONTROL_CONTROLTYPE_VOLUME = 0x50030001;
constexpr DWORD MIXERCONTROL_CONTROLF_UNIFORM = 0x00000001;

constexpr int MIXER_SHORT_NAME_CHARS = 16;
constexpr int MIXER_LONG_NAME_CHARS = 64;
// Room for a device name (31 characters) and its " VID_xxxx&PID_xxxx".
constexpr int MIXER_PRODUCT_NAME_CHARS = 64;

struct MIXERCAPS {
    WORD wMid;
    WORD wPid;
    DWORD vDriverVersion;
    CHAR szPname[MIXER_PRODUCT_NAME_CHARS];
    DWORD fdwSupport;
    DWORD cDestinations;
};

struct MIXERLINE {
    DWORD cbStruct;
    DWORD dwDestination;
    DWORD dwSource;
    DWORD dwLineID;
    DWORD fdwLine;
    DWORD_PTR dwUser;
    DWORD dwComponentType;
    DWORD cChannels;
    DWORD cConnections;
    DWORD cControls;
    CHAR szShortName[MIXER_SHORT_NAME_CHARS];
    CHAR szName[MIXER_LONG_NAME_CHARS];
    struct {
        DWORD dwType;
        DWORD dwDeviceID;
        WORD wMid;
        WORD wPid;
        DWORD vDriverVersion;
        CHAR szPname[MIXER_PRODUCT_NAME_CHARS];
    } Target;
};

struct MIXERCONTROL {
    DWORD cbStruct;
    DWORD dwControlID;
    DWORD dwControlType;
    DWORD fdwControl;
    DWORD cMultipleItems;
    CHAR szShortName[MIXER_SHORT_NAME_CHARS];
    CHAR szName[MIXER_LONG_NAME_CHARS];
    // The control's range (ALSA ranges may start below or above 0); switches range over 0 ... 1.
    struct {
        LONG lMinimum;
        LONG lMaximum;
    } Bounds;
};

struct MIXERLINECONTROLS {
    DWORD cbStruct;
    DWORD dwLineID;
    DWORD dwControlID;   // for MIXER_GETLINECONTROLSF_ONEBYID
    DWORD dwControlType; // for MIXER_GETLINECONTROLSF_ONEBYTYPE
    DWORD cControls;     // room in pamxctrl; the count found for _ALL
    DWORD cbmxctrl;
    MIXERCONTROL* pamxctrl;
};

// A control value: the level of a volume, 0 or 1 for a switch.
struct MIXERCONTROLDETAILS_UNSIGNED {
    LONG dwValue;
};
struct MIXERCONTROLDETAILS_BOOLEAN {
    LONG fValue;
};

struct MIXERCONTROLDETAILS {
    DWORD cbStruct;
    DWORD dwControlID;
    DWORD cChannels; // 1: the same value on every channel
    DWORD cMultipleItems;
    DWORD cbDetails;
    void* paDetails; // cChannels values of 4 bytes
};

UINT mixerGetNumDevs();
MMRESULT mixerGetDevCaps(UINT_PTR uMxId, MIXERCAPS* pmxcaps, UINT cbmxcaps);
MMRESULT mixerOpen(HMIXER* phmx, UINT uMxId, DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdwOpen);
MMRESULT mixerClose(HMIXER hmx);
MMRESULT mixerGetLineInfo(HMIXEROBJ hmxobj, MIXERLINE* pmxl, DWORD fdwInfo);
MMRESULT mixerGetLineControls(HMIXEROBJ hmxobj, MIXERLINECONTROLS* pmxlc, DWORD fdwControls);
MMRESULT mixerGetControlDetails(HMIXEROBJ hmxobj, MIXERCONTROLDETAILS* pmxcd, DWORD fdwDetails);
MMRESULT mixerSetControlDetails(HMIXEROBJ hmxobj, MIXERCONTROLDETAILS* pmxcd, DWORD fdwDetails);
