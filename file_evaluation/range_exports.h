#pragma once
// Names and block arithmetic of the range exports of the level-time view.
#include <cstdint>

#include "platform/base/cstring.h"

class CSoundIn;

// "rectangle32bitFloat.wav" with one input channel, else "rectangle32bitFloat_CH<channel + 1>.wav", in
// the temporary-data folder.
CString RangeFloatExportPath(int channel, int inputs);
// The range of the channel as calibrated 32-bit float samples into its export file (an older file of
// that name is deleted first); 1 when the file was written.
int ExportRangeFloatChannel(CSoundIn& engine, int channel, double start, double end);
// chosen/name, and below it "CH<channel + 1>" for channels above 0; the folders are created.
CString RangeReportFolder(const CString& chosen, const CString& name, int channel);

// The blocks of start .. end s: from trunc(start / block) on, trunc((end - start) / block) of them; none
// for a block duration or a range that is not positive and finite.
struct RangeBlocks {
    int64_t first = 0;
    int64_t count = 0;
};
RangeBlocks RangeBlocksToCopy(double start, double end, double block);
// trunc of the seconds, bounded so that a clock time can hold them; 0 for no number.
double WholeSeconds(double seconds);
