#pragma once
// The frequency-response page of a chirp measurement and the completion of a chirp run: the measured
// impulse response loaded back, its third-octave response written as a page with its chart.
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CSndView;
class CSpectralTransfer;

// Loads a wave file into the transfer; refuses (false) a file it cannot read or longer than 10 minutes.
bool LoadChirpWave(CSpectralTransfer& transfer, const CString& path);
// Writes the page folder/fileName ("Frequency Response via Chirp") with the settings lines, the
// third-octave response over fLow ... fHigh as "ChirpFreqResponse.png" and the run's "ChirpImpulse.png";
// returns the page's full path.
CString WriteChirpFrequencyResponseReport(const CString& folder, const CString& fileName, double fLow,
                                          double fHigh, CSpectralTransfer& transfer);
// The third-octave levels of the transfer's response over fLow ... fHigh in dB (20 log10 of the root of
// each band's power sum; -200 for a band without power); the band count.
int ChirpBandLevels(CSpectralTransfer& transfer, double fLow, double fHigh, std::vector<float>& centres,
                    std::vector<float>& levels);
// The sound level difference first - second per third-octave band over fLow ... fHigh; the band count
// both have.
int ChirpLevelDifference(CSpectralTransfer& first, CSpectralTransfer& second, double fLow, double fHigh,
                         std::vector<float>& centres, std::vector<float>& difference);
// The same, with both channels' levels (dB) of the bands.
int ChirpLevelDifference(CSpectralTransfer& first, CSpectralTransfer& second, double fLow, double fHigh,
                         std::vector<float>& centres, std::vector<float>& difference,
                         std::vector<float>& first_dB, std::vector<float>& second_dB);
// Message 0x41C after a chirp run: for the master and slave runs the page "ChirpMeasurement.htm" of the
// saved response; after the two-channel chirp of a master the slave's response (copied into the
// folder "CH2" by the slave), the level difference chart "SoundLevelDifference.png" and (unless remote)
// the question whether to save both channels as a level measurement; the run state
// becomes 100 in every case. 0.
LRESULT OnChirpMeasurementFinished(CSndView& view);
