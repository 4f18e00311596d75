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
    // 20 log10 of the LEQ energy of channel 1's A-weighted wideband level meter (-200 without the level
    // logging's meters or while the meter has no energy).
    virtual double NoiseLevelLAeq(CSndView& view);
    // The meter quantity of the LEQ energy.
    static constexpr int kQuantityLeq = 5;
};

CChirpMeasurement& GetChirpMeasurement();
// Null: the default.
void SetChirpMeasurement(CChirpMeasurement* measurement);
