#pragma once
// Room-acoustic figures of an impulse response (float samples at fs Hz): energy decay curve, decay
// times EDT, T20, T30 and a user range, C50/C80/D50/D80, the 30 ms ratio and the centre time, for the
// whole band and per octave or third-octave band. Free functions on the caller's buffers; temporaries
// live for one call, so every function is reentrant.
class CReverb_results;

// Method 0: Schroeder backward integration (limit <= 0 means count). Method 1: moving mean square over
// 4096 samples, normalised to its mean over the first 0.2 s. Any other method leaves dst. dst may be src.
void ComputeDecayCurve(const float* src, float* dst, int count, int method, double fs, int limit);
// The share of the energy (of the first limit samples) that arrives after sample i; values of 0 or
// less become 1e-12, so the curve ends at -120 dB.
void SchroederIntegrate(const float* src, float* dst, int count, int limit);
// dst[j] = mean of src[j .. j+window-1]^2, the window shrinking to what remains near the end.
void MovingMeanSquare(const float* src, float* dst, int count, int window);
// dst[i] = sqrt(sum of squares of block i) / number of whole blocks; returns that number.
int BlockRms(const float* src, float* dst, int count, int blockLength);
// C50, C80, D50, D80, the 30 ms ratio and the centre time, measured from the direct-sound onset.
void AnalyzeClarity(const float* values, int count, double fs, CReverb_results& record);
// Fourth-order Butterworth band-pass (low- or high-pass at an open edge) in place; unchanged when
// fLow <= 0 and fHigh >= fs/2.
void BandFilterFloatArray(float* p, int count, double fs, double fLow, double fHigh);
void AnalyzeBandFilteredToRecord(const float* src, int count, double fs, CReverb_results& record, double fLow,
                                 double fHigh, double userStart, double userEnd, int points, int method);
// Clear, clarity, then EDT (-0.1/-10.1 dB), T20 (-5/-25), T30 (-5/-35) and the user range (made last,
// so its non-linearity and intercept stay in the record).
void AnalyzeBandsToRecord(const float* p, int count, double fs, CReverb_results& record, double userStart,
                          double userEnd, int points, int method);
// The decay time of a copy, band-filtered when fLow > 0, on its Schroeder curve.
double AnalyzeFilteredCopy(const float* src, int count, double fs, double startDb, double endDb, int points,
                           double* xiOut, double* interceptOut, double fLow, double fHigh);
// Least-squares line through `points` (2..256) samples of the curve between the highest indices at or
// above the two levels; -60 / slope, or 0 without a usable range or for a slope >= 0. The
// non-linearity (per mille) and intercept (dB) are written only when a range was fitted; the
// intercept is set to 0 first.
double FitDecayTime(const float* decay, int length, double fs, double startDb, double endDb, int points,
                    double* xiOut, double* interceptOut);
// The fixed-table octave (1) or third-octave (3) band filter at the first centre at or above fCentre.
void FilterFixedBand(float* p, int count, double fs, double fCentre, int bandsPerOctave);
// Per band (octave 1 or third-octave 3) decay times into the record's band arrays; returns the number of
// bands. A band the fixed filters cannot filter at this rate is left unevaluated (its values 0).
int BandAnalysis(const float* src, int length, double fs, double userStart, double userEnd, int points,
                 int bandsPerOctave, double fMin, double fMax, CReverb_results& record, int method,
                 int truncate);
