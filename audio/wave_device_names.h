#pragma once
#include "platform/framework/arrays.h"

// Empties the list and appends the product name of every waveIn device in device order; returns the
// number of devices.
int GetWaveInDeviceNames(CStringArray& names);

// Name iterators over the waveIn and waveOut devices: the name of device *index, and *index moved to
// the next device; past the last device *index becomes 0 and the name is empty.
void GetNextWaveInName(int* index, CString* name);
void GetNextWaveOutName(int* index, CString* name);
