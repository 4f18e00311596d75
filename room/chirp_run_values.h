#pragma once
// CChirpRunValues: what a chirp reverberation run fixes when it starts — the report band, the chirp's
// length and band, the analyser sizes, the settling time, the limits and which steps the run's mode
// takes — worked out from the reverberation settings, the sample rate and how the run was started.
class CWizardReverb_settings;

class CChirpRunValues {
public:
    // The run's mode is the settings' method code, its remote flag the method record's subtype;
    // calibrationLevel: the input's full-scale level when it is calibrated. Mode 2 is the automatic room
    // report: first chirp 65536, 8 averages, level FFT 8192, W 0.5 s, no checks but its noise step.
    CChirpRunValues(const CWizardReverb_settings& settings, double fs, bool calibrated,
                    double calibrationLevel);

    // At least 3 s: averages x 1.5 x length / fs.
    static double MeasuringTimeS(int averages, int length, double fs);
    // averages x 1.5 x length / fs.
    static double NoiseTimeS(int averages, int length, double fs);
    // The automatic room report's noise time: 8 x 1.5 x 8192 / fs, at least 3 s.
    static double RoomReportNoiseTimeS(double fs);

    int m_nMode;
    double m_dSampleRate;
    double m_dLowFrequency;  // report band, 100 Hz for a negative setting
    double m_dHighFrequency; // 10000 Hz for a negative setting
    int m_nChirpLength;      // N
    double m_dChirpStart;    // Hz
    double m_dChirpStop;     // Hz
    int m_nLevelFFTSize;
    int m_nSineFFTSize;
    int m_nAverages;
    double m_dSettleS;        // W = N / 65536 x 0.5 s
    double m_dReferenceTone;  // Hz
    double m_dClippingMargin; // dB below full scale
    double m_dTHDNLimit;
    double m_dHeadroomLimit;
    double m_dChirpLevel;
    double m_dFullScale; // L_cal
    bool m_bQuiet;
    bool m_bDrivesGenerator;
    bool m_bWritesReports;
    bool m_bNoiseStep;
    bool m_bSkipChecks;
    bool m_bSineStep;
    bool m_bBackgroundLogging;
};
