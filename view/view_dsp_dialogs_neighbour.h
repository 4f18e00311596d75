#pragma once
// CViewDspDialogsNeighbour: the channel processing dialogs (delay, hum filter, channel merge, RIAA,
// band filter) that the view's DSP commands open. The dialogs live above the view and are installed
// at start-up; without them these commands are disabled and change nothing. Each call runs its dialog
// modally on the values given and returns true on OK, with the values as the user left them.
#include "platform/base/win_types.h"

class CSndView;

struct DspDelayValues {
    int channel = 0; // 0-based
    int delaySamples = 0;
    int enabled = 0;
};

struct DspHumValues {
    int enabled = 0;
    double baseFrequency = 50.0;      // Hz
    double maximumFrequency = 1000.0; // Hz
};

struct DspChannelMergeValues {
    int active = 0;
    double hiSenseThreshold_dBFS = -4.0;
    double channelOffset_dB = 40.0;
    int blockLength = 30; // samples
    int algorithm = 3;
};

struct DspRiaaValues {
    int enabled = 0;
    int inverse = 0;
};

// kind 1: third octave (bands of the 40 centres from 10 Hz); kind 0: octave (8 centres from 63 Hz).
struct DspBandFilterValues {
    int kind = 1;
    int band = 0;
    int enabled = 0;
    int stopBand = 0;
};

class CViewDspDialogsNeighbour {
public:
    virtual ~CViewDspDialogsNeighbour() = default;
    virtual bool EditDelay(CSndView& view, DspDelayValues& values) = 0;
    virtual bool EditHumFilter(CSndView& view, DspHumValues& values) = 0;
    virtual bool EditChannelMerge(CSndView& view, DspChannelMergeValues& values) = 0;
    virtual bool EditRiaa(CSndView& view, DspRiaaValues& values) = 0;
    virtual bool EditBandFilter(CSndView& view, DspBandFilterValues& values) = 0;
};

CViewDspDialogsNeighbour* GetViewDspDialogsNeighbour();
void SetViewDspDialogsNeighbour(CViewDspDialogsNeighbour* neighbour);
