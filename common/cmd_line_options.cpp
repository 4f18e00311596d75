#include "common/cmd_line_options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <strings.h>

namespace {

// An integer as atoi reads it, but out-of-range text saturates instead of being undefined.
int ToInt(const char* text) {
    errno = 0;
    long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

void CCmdLineOptions::parse(int argc, char** argv) {
    int* flags[] = {&m_soneA1, &m_soneISO532B, &m_specLoudnessAvg, &m_impulsiveness, &m_roughness,
                    &m_sharpness, &m_tonalDIN45681, &m_tonalISO61400, &m_rtaBin, &m_rtaCsv,
                    &m_splAF, &m_splCF, &m_splAS, &m_splCS, &m_splZS};
    for (int* flag : flags)
        *flag = 0;
    m_netPort = -1;
    m_waveGain = 0.0;

    struct FlagSwitch {
        const char* name;
        int* flag;
    };
    const FlagSwitch flagSwitches[] = {
        {"AUTOSTART", &m_autostart},          {"SLAVE", &m_slave},
        {"SONEA1", &m_soneA1},                {"SONE_ISO532B", &m_soneISO532B},
        {"IMPULSIVENESS", &m_impulsiveness},  {"SHARPNESS", &m_sharpness},
        {"ROUGHNESS", &m_roughness},          {"SPL_AF", &m_splAF},
        {"SPL_CF", &m_splCF},                 {"SPL_AS", &m_splAS},
        {"SPL_CS", &m_splCS},                 {"SPL_ZS", &m_splZS},
        {"SPEC_LOUDNESS_AVG", &m_specLoudnessAvg}, {"TONAL_DIN45681", &m_tonalDIN45681},
        {"TONAL_ISO61400", &m_tonalISO61400}, {"RTA_BIN", &m_rtaBin},
        {"RTA_CSV", &m_rtaCsv},
    };
    struct NumberSwitch {
        const char* name;
        double* value;
        int* given;
        double preset;
    };
    const NumberSwitch numberSwitches[] = {
        {"FREQ_MIN", &m_freqMin, &m_freqMinGiven, 1.0},
        {"FREQ_MAX", &m_freqMax, &m_freqMaxGiven, 1.0},
        {"LEVEL_MIN_DB", &m_levelMin, &m_levelMinGiven, 1.0},
        {"FFTSIZE", &m_fftSize, &m_fftSizeGiven, 1.0},
        {"LEVEL_MAX_DB", &m_levelMax, &m_levelMaxGiven, 100.0},
        {"FFT_OVERLAP", &m_fftOverlap, &m_fftOverlapGiven, 0.0},
        {"LOG_INTVL", &m_logInterval, &m_logIntervalGiven, 125.0},
    };

    int* pendingInt = nullptr;
    double* pendingDouble = nullptr;
    CString* pendingText = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i] ? argv[i] : "";
        if (pendingInt || pendingDouble || pendingText) {
            if (pendingInt)
                *pendingInt = ToInt(arg);
            else if (pendingDouble)
                *pendingDouble = std::atof(arg);
            else
                *pendingText = arg;
            pendingInt = nullptr;
            pendingDouble = nullptr;
            pendingText = nullptr;
            continue;
        }
        if (arg[0] != '-' && arg[0] != '/')
            continue;
        const char* name = arg + 1;
        for (const FlagSwitch& s : flagSwitches)
            if (strcasecmp(name, s.name) == 0)
                *s.flag = 1;
        if (strcasecmp(name, "NET_PORT") == 0)
            pendingInt = &m_netPort;
        else if (strcasecmp(name, "Nerix4S_CH") == 0)
            pendingInt = &m_interfaceChannel;
        else if (strcasecmp(name, "WAV") == 0) {
            m_waveInput = 1;
            m_waveFile.Empty();
            pendingText = &m_waveFile;
        } else if (strcasecmp(name, "OUT_CSV") == 0) {
            m_outCsv.Empty();
            pendingText = &m_outCsv;
        } else if (strcasecmp(name, "OUT_BIN") == 0) {
            m_outBin.Empty();
            pendingText = &m_outBin;
        } else if (strcasecmp(name, "WAV_GAIN") == 0) {
            m_waveGain = 0.0;
            pendingDouble = &m_waveGain;
        }
        for (const NumberSwitch& s : numberSwitches)
            if (strcasecmp(name, s.name) == 0) {
                *s.value = s.preset;
                *s.given = 1;
                pendingDouble = s.value;
            }
    }
}
