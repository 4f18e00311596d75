#pragma once
// The average of the impulse waves of a measurement series: each sub-folder of the series folder holds
// one recorded impulse wave (the reverberation wizard's wave name); each wave is scaled by its peak and
// aligned at its loudest 100-sample block, the sum normalised to 0.9999 and written as one channel into
// the sub-folder "average" (which a later run leaves out). One read buffer serves every wave.
#include "platform/base/cstring.h"

// 0; -1 when no sub-folder holds the wave, -2 when a wave has no channel (or cannot be read), -3 when
// the sample rates differ (nothing written but the "average" folder). A silent wave adds nothing; when
// every wave is silent the average is written as zeros.
int AverageImpulseWaves(const CString& seriesFolder);
