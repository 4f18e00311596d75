#include "audio/front_end_ranges.h"

#include <cmath>

#include "audio/input_dll.h"
#include "audio/spl_range_settings.h"

namespace {

// Level in dB SPL of a peak-to-peak voltage at the sensitivity (mV/Pa), taken as RMS by 0.7.
double VppToSPL(double vpp, double sensitivity) {
    return 20.0 * std::log10(vpp * 0.7 * 1000.0 / sensitivity) + 94.0;
}

int BuildRanges(CSPL_Range_settings& settings, CInputDLL& plugin, const char* description,
                bool needChannels) {
    settings.reset();
    settings.m_nAlternates = 1;
    int ranges = plugin.getNInputRanges(0);
    // The plug-in's count sizes the table: an absurd one builds none.
    if (ranges < 0 || ranges > CSPL_Range_settings::kMaxEntries)
        ranges = 0;
    settings.m_nRanges = ranges;
    if (needChannels && plugin.getNInputRangeChannels() <= 0) {
        settings.m_nRanges = 0;
        return 0;
    }
    settings.m_dXPoffset_dB = 0.0;
    settings.m_strDescription = description;
    settings.m_strComment = "";
    settings.makeTable(ranges, 1);
    const int scaleMode = plugin.getInputScaleMode(0);
    const double sensitivity = plugin.getInputSensitivity(0);
    for (int i = 0; i < ranges; ++i) {
        CSPL_Range* r = settings.getEntry(i);
        const double minVpp = plugin.getInputRangeMinVpp(0, i);
        const double maxVpp = plugin.getInputRangeMaxVpp(0, i);
        r->m_strUnit = "V";
        r->m_dMinLevel_dB = minVpp;
        r->m_dMaxLevel_dB = maxVpp;
        r->m_strNameMin = "";
        r->m_strNameMax.Format("%.2f", maxVpp);
        r->m_dMicVolumePercent = -1.0;
        r->m_dScaleOffset_dB = 0.0;
        r->m_nMicBoostOn = 0;
        // Without a sensitivity there is no sound-pressure level: the range stays in volts.
        if (scaleMode == 1 && sensitivity > 0.0) {
            r->m_strUnit = "dB";
            r->m_dMinLevel_dB = VppToSPL(minVpp, sensitivity);
            r->m_dMaxLevel_dB = VppToSPL(maxVpp, sensitivity);
            r->m_strNameMax.Format("%.0f", r->m_dMaxLevel_dB);
        }
    }
    return ranges;
}

} // namespace

void SetupDTRanges(CSPL_Range_settings& settings, CInputDLL& plugin) {
    BuildRanges(settings, plugin, "DT9837", true);
}

int SetupPicoscopeRanges(CSPL_Range_settings& settings, CInputDLL& plugin) {
    return BuildRanges(settings, plugin, "Picoscope 4000", false);
}
