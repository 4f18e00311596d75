#include "room/chirp_run_values.h"

#include <algorithm>

#include "room/wizard_reverb_settings.h"

CChirpRunValues::CChirpRunValues(const CWizardReverb_settings& settings, double fs, bool calibrated,
                                 double calibrationLevel) {
    const int mode = settings.m_method.m_nMethod;
    const bool externalMode = mode == 3 || mode == 4 || mode == 5;
    m_nMode = mode;
    m_dSampleRate = fs;
    m_dLowFrequency = settings.m_dMinFrequency < 0 ? 100.0 : settings.m_dMinFrequency;
    m_dHighFrequency = settings.m_dMaxFrequency < 0 ? 10000.0 : settings.m_dMaxFrequency;
    m_nChirpLength = externalMode ? settings.m_openLoop.m_nChirpSize : settings.m_nBlockSize;
    if (mode == 1) {
        m_dChirpStart = m_dLowFrequency / 1.5;
        m_dChirpStop = m_dHighFrequency / 1.5;
    } else {
        m_dChirpStart = 80.0;
        m_dChirpStop = 0.9999 * fs / 2.0;
    }
    m_nLevelFFTSize = mode == 1 ? 65536 : 4096;
    m_nSineFFTSize = mode == 1 ? m_nChirpLength : 65536;
    m_nAverages = 1;
    m_dSettleS = m_nChirpLength / 65536.0 * 0.5;
    m_dReferenceTone = 1000.0;
    m_dClippingMargin = -2.9;
    m_dTHDNLimit = settings.m_dTHDNThreshold;
    m_dHeadroomLimit = settings.m_dHeadroomThreshold;
    m_dChirpLevel = settings.m_dSignalLevel;
    m_dFullScale = calibrated ? calibrationLevel : 0.0;
    m_bQuiet = !settings.IsMethodNot3or4NoSubtype(); // remote, or modes 3 and 4
    m_bDrivesGenerator = mode == 0 || mode == 1 || mode == 3;
    m_bWritesReports = mode == 0 || mode == 1 || mode == 5;
    m_bNoiseStep = settings.m_bMeasureBackgroundNoise && !externalMode;
    m_bSkipChecks = settings.m_bSkipLevelling || externalMode;
    m_bSineStep = !externalMode;
    m_bBackgroundLogging = !externalMode;
    if (mode == 2) {
        // The automatic room report: its first chirp and level steps are fixed, it always drives the
        // generator and writes its reports, and it has no tone checks.
        m_nChirpLength = 65536;
        m_nLevelFFTSize = 8192;
        m_nSineFFTSize = 8192;
        m_nAverages = 8;
        m_dSettleS = 0.5;
        m_bDrivesGenerator = true;
        m_bWritesReports = true;
        m_bSkipChecks = false;
        m_bSineStep = false;
    }
}

double CChirpRunValues::RoomReportNoiseTimeS(double fs) {
    return std::max(NoiseTimeS(8, 8192, fs), 3.0);
}

double CChirpRunValues::NoiseTimeS(int averages, int length, double fs) {
    return fs > 0 ? averages * 1.5 * length / fs : 0.0;
}

double CChirpRunValues::MeasuringTimeS(int averages, int length, double fs) {
    return std::max(NoiseTimeS(averages, length, fs), 3.0);
}
