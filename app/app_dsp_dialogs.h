#pragma once
// CAppDspDialogs: the channel processing dialogs (delay, hum filter, channel merge, RIAA, band filter)
// as the view's processing commands open them. The application installs it while it exists.
#include "view/view_dsp_dialogs_neighbour.h"

class CAppDspDialogs : public CViewDspDialogsNeighbour {
public:
    bool EditDelay(CSndView& view, DspDelayValues& values) override;
    bool EditHumFilter(CSndView& view, DspHumValues& values) override;
    bool EditChannelMerge(CSndView& view, DspChannelMergeValues& values) override;
    bool EditRiaa(CSndView& view, DspRiaaValues& values) override;
    bool EditBandFilter(CSndView& view, DspBandFilterValues& values) override;
};
