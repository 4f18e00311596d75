#pragma once
// Finding bands in a list of centre frequencies rising from index 0.

// The index of the first centre within 1 % of the frequency (|f - fc| / |f| < 0.01); -1 when none is, or
// when the count is 0 or less.
int findBandIndex(double frequency, int count, const float* centres);
// start: the first index whose centre is at least fmin; count: the consecutive bands from there whose
// centre is at most fmax. Both 0 when no band reaches fmin.
void findBandRange(int bands, const float* centres, double fmin, double fmax, int& start, int& count);
