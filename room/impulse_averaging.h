#pragma once
// The averaging of the impulse waves of a measurement series: the series folder's sub-folders hold one
// recorded impulse wave each, and the average is written into its sub-folder "average". The room
// projects install it; until then there is none.
#include "platform/base/cstring.h"

// 0, or -1 (no sub-folder holds the impulse wave), -2 (a wave reports no channel), -3 (the sample rates
// differ).
using AverageImpulseResponsesFunc = int (*)(const CString& seriesFolder);

AverageImpulseResponsesFunc GetAverageImpulseResponses();
void SetAverageImpulseResponses(AverageImpulseResponsesFunc averaging);
