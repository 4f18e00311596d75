#pragma once
// Tick-step rules of the chart axes and the value-to-pixel formula they share.

// A rounded step for n divisions of minimum..maximum (mantissas 1, 1.25, 2, 2.5, 5, 10) and the first and
// last multiple of it inside the range. Returns 0 and leaves the results unchanged when n < 1 or the
// range is empty or not finite.
int NiceStep(double minimum, double maximum, int n, double* step, double* first, double* last);
// The step of a time axis (seconds) from the step list that the span selects, the first and last
// multiple of it, and the duration style of its labels. Returns 0 and leaves the results unchanged
// for spans below 0, of 691,200,000 s or more, or not a number.
int TimeStep(double minimum, double maximum, int n, int clockTime, double* step, double* first, double* last,
             int* labelCode);
// value's pixel between pixelStart (at minimum) and pixelEnd (at maximum), linear or logarithmic.
double MapValue(double value, double minimum, double maximum, double pixelStart, double pixelEnd,
                int logScale);
// trunc(v) limited to the 64-bit range (0 for NaN): time and label arithmetic on values from files.
long long TruncToInt64(double v);
