#pragma once
// The tables of the Zwicker loudness procedure for 28 third-octave bands (25 Hz to 12.5 kHz) and 20
// approximated critical bands, shared by the stationary functions and the time-varying chain.
class CBiquadState;

constexpr int kLoudnessBands = 28;
constexpr int kLowBands = 11;      // 25 Hz to 250 Hz, corrected at low levels
constexpr int kCriticalBands = 21; // core loudness values; the last is always 0
constexpr int kLowCriticalBands = 3;
constexpr int kPatternPoints = 240;            // specific loudness every 0.1 Bark
constexpr double kLoudnessInputRate = 48000.0; // the only rate the filter coefficients exist for

extern const float kRAP[8];
extern const float kDLL[8][kLowBands];
extern const float kLTQ[20];
extern const float kA0[20];
extern const float kDCB[20];
extern const float kDDF[20];
extern const float kZUP[kCriticalBands];
extern const float kRNS[18];
extern const float kUSL[18][8];
extern const float kBandAWeights[21];
extern const int kThirdOctaveCentres[kLoudnessBands];

// Section s (0..2) of band i: the reference section minus the band's differences, and its gain.
void SetupLoudnessSection(CBiquadState& section, int band, int s);
// Time constant of the three smoothers of a band after squaring.
double LoudnessSmoothingTau(int band);
// 1000 x 10^((band - 16) / 10) Hz.
double LoudnessBandCentre(int band);
