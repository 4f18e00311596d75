#pragma once
// CRoomReportRunValues: what the impulse and interrupted-noise room report runs fix when they start —
// the report band, the block, the averages, the background time and the calibration offset — from the
// reverberation settings, the view's sample rate and the engine's calibration.
class CWizardReverb_settings;

class CRoomReportRunValues {
public:
    CRoomReportRunValues(const CWizardReverb_settings& settings, double fs, bool calibrated,
                         double calibrationDb);

    // 4, or 2 for blocks above 66000 samples.
    static int Averages(int blockSize);

    double m_dSampleRate;
    double m_dMinFrequency; // 100 Hz for a negative setting
    double m_dMaxFrequency; // 10000 Hz for a negative setting
    int m_nBlockSize;       // N
    int m_nAverages;        // a
    double m_dBackgroundS;  // Tb = a x 1.5 x N / fs (not finite for a sample rate that is not positive)
    double m_dCalibration;  // c, dB
    // The noise run's signal band: 80 Hz for a negative minimum, fs / 2 for a maximum below the minimum.
    double m_dMinSignalFrequency;
    double m_dMaxSignalFrequency;
};
