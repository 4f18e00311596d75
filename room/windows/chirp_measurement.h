#pragma once
// CChirpMeasurement: where a chirp run reads what the input measured — the chirp's impulse response
// taken into the view's plug-in, whether the input's chirp buffer is still empty, and the ambient noise
// level, and for the automatic room report the input's response itself. The default reads the view and the
// engine; tests install their own.
#include <vector>

class CSndView;

class CChirpMeasurement {
public:
    virtual ~CChirpMeasurement() = default;
    // Takes the measured response into the view's impulse-response plug-in.
    virtual void TakeResponse(CSndView& view);
    // True while the input's chirp buffer starts with two zero samples.
    virtual bool ChirpBufferEmpty(CSndView& view);
    // Up to count samples of the input's chirp impulse response (channel 1) into out.
    virtual void CopyChirpResponse(CSndView& view, std::vector<float>& out, int count);
    // Channel 1's A-weighted energy mean over the samples the input holds, in dB (-200 without any).
    virtual double NoiseLevelLAeq(CSndView& view);
};

CChirpMeasurement& GetChirpMeasurement();
// Null: the default.
void SetChirpMeasurement(CChirpMeasurement* measurement);
