#pragma once
#include "platform/framework/arrays.h"

// Empties the list and appends the product name of every waveIn device in device order; returns the
// number of devices.
int GetWaveInDeviceNames(CStringArray& names);
