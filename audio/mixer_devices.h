#pragma once
// The names of the mixer devices: the target product name of each device's wave-in destination (a USB
// device's name ends in "VID_xxxx&PID_xxxx"), list index = mixer device number.
#include "platform/framework/arrays.h"

// The number of mixer devices, or -1 when one of them cannot be opened or has no wave-in destination.
int ListMixerDevices(CStringArray& list);
