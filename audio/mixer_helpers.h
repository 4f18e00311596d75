#pragma once
// Setting mixer controls on an open mixer. A volume gets minimum + percent x (maximum - minimum) / 100,
// truncated (a percentage of the control's range, wherever the range starts); any other control gets 1
// for a value above 0, else 0. A control that cannot be found is left alone; failures are traced only.
#include "platform/audio/mixer_api.h"

// One channel. 1 when the control was set.
int SetMixerControlById(HMIXER mixer, DWORD controlId, int value);
// Two channels: left, right.
int SetMixerControlByIdLR(HMIXER mixer, DWORD controlId, int left, int right);
// The control of the type on the line, one channel.
int SetLineControlByType(HMIXER mixer, DWORD lineId, DWORD controlType, int value);
// The control of the type on the source of the component type of the destination of the component type
// (the last source examined when none has it), on the line's channels (1 for a uniform control), the
// value in the first and the last channel; a control other than a volume gets the value unchanged.
int SetSourceLineControl(HMIXER mixer, DWORD destinationType, DWORD sourceType, DWORD controlType, int value);
// -1 when the destination is missing.
int GetDestinationConnectionCount(HMIXER mixer, DWORD destinationType);
// The line id, or (DWORD)-1 when the destination is missing.
DWORD GetDestinationLineId(HMIXER mixer, DWORD destinationType);
void TraceDestinationControls(HMIXER mixer, DWORD destinationType);
const char* MixerControlTypeName(DWORD controlType);
// The control value for a percentage of a volume control's range.
long MixerVolumeValue(const MIXERCONTROL& control, int percent);
