#pragma once
// The frequency-response page of a chirp measurement and the completion of a chirp run: the measured
// impulse response loaded back, its third-octave response written as a page with its chart.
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
// Message 0x41C after a chirp run: for the master and slave runs the page "ChirpMeasurement.htm" of the
// saved response; the run state becomes 100 in every case. 0.
LRESULT OnChirpMeasurementFinished(CSndView& view);
