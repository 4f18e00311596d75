#pragma once
// Seconds from now to the next multiple of an interval counted from local midnight.

// 0 for an interval that is not above 0.
double SecondsToNextInterval(double interval);
// The same for a given time of day.
double SecondsToNextIntervalAt(double interval, int hour, int minute, int second);
