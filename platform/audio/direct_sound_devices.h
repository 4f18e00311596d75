#pragma once
// The DirectSound stand-in's device numbering, shared by capture and playback: a device's GUID carries
// its waveIn or waveOut number in its last four bytes (the two directions differ in the bytes before),
// and the enumeration lists the primary device first (null GUID) and then every ALSA device of the
// direction in the order of the wave interface.
#include "platform/audio/direct_sound_capture.h"

GUID QvxDirectSoundDeviceGuid(bool capture, unsigned index);
// The device number of a GUID of the direction; false for any other GUID.
bool QvxDirectSoundDeviceIndex(bool capture, const GUID& guid, unsigned* index);
// Calls back with (null, primaryName, "") and then each device until the callback returns FALSE.
HRESULT QvxEnumerateDirectSoundDevices(bool capture, LPCSTR primaryName, LPDSENUMCALLBACKA callback,
                                       LPVOID context);
