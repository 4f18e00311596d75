#pragma once
// The program's command line: switches begin with "-" or "/" and are compared without regard to case;
// a value switch takes the next argument whole (a leading "-" belongs to the value).
#include "platform/base/cstring.h"

class CCmdLineOptions {
public:
    // Fills the record from argv[1] .. argv[argc - 1]. A value switch as the last argument keeps the
    // preset its switch gave. Only the analysis flags, the net port and the wave gain are cleared first.
    void parse(int argc, char** argv);

    int m_autostart = 0;
    int m_slave = 0;
    int m_netPort = 50022; // -1 after parse without NET_PORT
    int m_interfaceChannel = 0;
    int m_waveInput = 0;
    int m_batchMode = 0; // set by start-up when wave input is 1
    CString m_waveFile;
    int m_soneA1 = 0;
    int m_soneISO532B = 0;
    int m_specLoudnessAvg = 0;
    int m_impulsiveness = 0;
    int m_roughness = 0;
    int m_sharpness = 0;
    int m_tonalDIN45681 = 0;
    int m_tonalISO61400 = 0;
    int m_rtaBin = 0;
    int m_rtaCsv = 0;
    int m_splAF = 0;
    int m_splCF = 0;
    int m_splAS = 0;
    int m_splCS = 0;
    int m_splZS = 0;
    CString m_outCsv;
    CString m_outBin;
    double m_waveGain = 0.0;
    int m_freqMinGiven = 0;
    int m_freqMaxGiven = 0;
    int m_levelMinGiven = 0;
    int m_levelMaxGiven = 0;
    int m_fftSizeGiven = 0;
    int m_fftOverlapGiven = 0;
    int m_logIntervalGiven = 0;
    double m_freqMin = 0.0;
    double m_freqMax = 0.0;
    double m_levelMin = 0.0;
    double m_levelMax = 0.0;
    double m_fftSize = 0.0;
    double m_fftOverlap = 0.0;
    double m_logInterval = 0.0; // not set until LOG_INTVL
};
