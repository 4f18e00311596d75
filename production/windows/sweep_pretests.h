#pragma once
// The frequency sweep's quick tests before its steps (polarity and left/right routing on the live
// input block) and its per-frequency tables of FFT size and settling time, as the limit folder of the
// production test asks for them.
#include <vector>

#include "platform/base/win_types.h"
#include "production/limit_table.h"

class CProductionTest_settings;
class CSndView;
class CSoundIn;

// The engine's current time block: FFT-size samples per channel, channel after channel.
struct SweepInputBlock {
    int samples = 0;
    int channels = 0;
    std::vector<float> data;
    const float* Channel(int c) const { return data.data() + static_cast<size_t>(c) * static_cast<size_t>(samples); }
};
SweepInputBlock CopySweepInputBlock(CSoundIn& engine);

// N - 2 x the number of samples strictly above the block's mean (summed in double precision).
double PolarityCount(const float* x, int n);
double BlockRms(const float* x, int n);
// The expected polarity of the file's first integer: 1 above 0, else -1; 0 when there is none.
int ReadExpectedPolarity(const CString& path);

// The polarity test when its file exists and its type is active: false when a channel's polarity is
// not the expected one (the view's QC error is then 9).
bool RunPolarityPreTest(CSndView* view, CSoundIn& engine, double amplitude);
// The routing test when two input channels, its file and its active type are there.
void RunRoutingPreTest(CSndView* view, CSoundIn& engine, double amplitude);

// A per-frequency table of the limit folder; empty when its type is not active or it has no points.
void ReadSweepTable(const CProductionTest_settings& settings, int type, CLimitTable& table);
// The FFT size of the table at f: the interpolated value truncated, raised to the next power of two and
// held within the sizes the engine accepts (2 .. its largest); 0 for a table without points.
int SweepTableFFTSize(const CLimitTable& table, double f);
// The settling time of the table at f in whole ms, a negative or non-finite value giving 0; the
// fallback for a table without points.
DWORD SweepTableWaitMs(const CLimitTable& table, double f, DWORD fallback);
