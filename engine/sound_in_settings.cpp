// CSoundIn: the engine's keys in configuration files. Files come from outside: a value the engine
// cannot use keeps the current setting, as a missing key does.
#include <cfloat>
#include <climits>
#include <cmath>

#include "audio/wave_device_names.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/string_split.h"
#include "engine/engine_value_ranges.h"
#include "engine/sound_in.h"
#include "platform/framework/wnd.h"

namespace {

// Loads the engine's settings from an ini file into the CSoundIn members, and reads and writes the
// level calibration of one channel. Reads generally pass the current value as the default, so a
// missing key changes nothing, and several values with a limited range are tested before they are
// stored. Order matters in a load: the device list is filled before names are looked up in it, and
// the calibration offset is read before the linear factor is derived from it. The calibration
// reader and writer build their key names with the same suffix, so what one stores the other
// finds.
constexpr const char* kSettings = "Settings";
constexpr int kMissing = INT_MIN; // default that tells a missing key from any stored value

// An integer key kept only when the check accepts it.
template <typename Check>
void ReadChecked(const CIniReader& ini, const char* section, const char* key, int& value, Check accept) {
    // With the key missing, the current value comes back and is either stored over itself or
    // refused; both leave the setting as it was.
    const int read = ini.ReadInt(section, key, value);
    if (accept(read))
        value = read;
}

// The suffix is empty for channel 0, which uses the plain key names; channel 2 gives the key
// "Calibration CH2".
CString CalibrationSuffix(int channel) {
    CString suffix;
    if (channel != 0)
        suffix.Format(" CH%i", channel);
    return suffix;
}

bool IsCalibrationChannel(int channel) {
    return channel >= 0 && channel < CSoundIn::kChannels;
}

} // namespace

int CSoundIn::CalibrationChannel() const {
    return m_App.m_bSlave ? m_App.m_nSlaveChannel : 0;
}

int CSoundIn::ReadSettings(const CString& path) {
    const CIniReader ini(path);

    ReadChecked(ini, kSettings, "Channel mode", m_nChannelMode,
                [](int v) { return v >= CHANNEL_MONO && v <= CHANNEL_TWO_DEVICE; });
    const int rate = ini.ReadInt(kSettings, "Sample rate", static_cast<int>(m_nSampleRate));
    // The sign is tested before the cast, because a negative rate turned unsigned would become a
    // huge number.
    if (rate > 0 && static_cast<unsigned>(rate) <= kMaxSampleRate)
        m_nSampleRate = static_cast<unsigned>(rate);
    m_nCaptureDevice = ini.ReadInt(kSettings, "Capture Device", m_nCaptureDevice);
    m_nPlaybackDevice = ini.ReadInt(kSettings, "Playback Device", m_nPlaybackDevice);
    // Read again with -1 as the default: the read into m_nCaptureDevice returns the current index
    // for a missing key and cannot show whether the file holds one. An index in the file takes
    // precedence over the names below.
    const int explicitDevice = ini.ReadInt(kSettings, "Capture Device", -1);
    ReadChecked(ini, kSettings, "Capture Mode", m_nCaptureMode, IsCaptureModeCode);
    ReadChecked(ini, kSettings, "Bits per sample", m_nBitsPerSample,
                [](int v) { return v == 8 || v == 16 || v == 24 || v == 32; });
    m_strCaptureDeviceName = ini.ReadString(kSettings, "Capture Device Name", m_strCaptureDeviceName);
    const CString names[3] = {m_strCaptureDeviceName, ini.ReadStringSz(kSettings, "Capture Device Name1", ""),
                              ini.ReadStringSz(kSettings, "Capture Device Name2", "")};

    if (!(m_App.m_nInterfaceChannels >= 2 && !m_App.m_bSlave))
        m_ChannelSettings.readIni(path);

    GetWaveInDeviceNames(m_DeviceList);

    if (explicitDevice == -1 && !m_strCaptureDeviceName.IsEmpty()) {
        for (const CString& name : names) {
            if (name.IsEmpty())
                continue;
            // The position in the list becomes the device index. A name that is not found leaves
            // the index alone, and a later name that is found replaces an earlier match.
            const int found = FindSubstringNoCase(m_DeviceList, name);
            if (found >= 0)
                m_nCaptureDevice = found;
        }
    }

    ReadChecked(ini, kSettings, "FFT size", fft_size, [](int v) { return IsPowerOfTwoSize(v, kMaxFFTSize); });
    ReadChecked(ini, kSettings, "Average", m_nAverage, [](int v) { return v >= 1; });
    m_bSmoothing = ini.ReadInt(kSettings, "Smoothing", m_bSmoothing);
    const double octaves = ini.ReadDouble(kSettings, "Smoothing Octaves", m_dSmoothingOctaves);
    if (std::isfinite(octaves) && octaves >= 0.0)
        m_dSmoothingOctaves = octaves;
    m_bSmoothSweep = ini.ReadInt(kSettings, "Smooth Sweep Results", m_bSmoothSweep);
    // This key and "Average" both set m_nAverage, and this one is read last: 4 there and 8 here
    // give 8, while 0 here is refused and leaves 4.
    ReadChecked(ini, "Average Settings", "Number of blocks", m_nAverage, [](int v) { return v >= 1; });
    m_bRecursiveAverage = ini.ReadInt("Average Settings", "Recursive", m_bRecursiveAverage);
    // Only a stored mode is applied: re-applying the current code would turn the reported-only codes
    // (36, the mode-6 flag) into spectrum mode for a file that does not name a mode.
    const int mode = ini.ReadInt(kSettings, "Mode", kMissing);
    if (mode != kMissing)
        SetMeasureMode(mode);
    m_bPeakInterpolate = ini.ReadInt(kSettings, "Peak interpolate", m_bPeakInterpolate);
    m_nWindowType = ini.ReadInt(kSettings, "Window type", m_nWindowType);
    m_nWeightType = ini.ReadInt(kSettings, "Weight type", m_nWeightType);

    // An offset of 20 dB gives the factor 10 below, and 0 dB gives 1.
    ReadChannelCalibration(path, CalibrationChannel(), &m_bLevelOffset, &m_fLevelOffset_dB);
    // The linear factor follows the offset read: a recording's trailer carries it as its calibration.
    m_fCalibrationFactor = std::pow(10.0f, m_fLevelOffset_dB / 20.0f);

    m_nFFTSubMode = ini.ReadInt(kSettings, "FFT submode", m_nFFTSubMode);
    m_bFFT64 = ini.ReadInt(kSettings, "FFT 64Bit", m_bFFT64);
    m_bFilterEQ = ini.ReadInt(kSettings, "FilterEQ enable", m_bFilterEQ);
    m_bDCBlock = ini.ReadInt("Filter Settings", "DC block", m_bDCBlock);

    if (m_App.m_pMainWnd) {
        // r refers to the application's own rectangle, so the edges read stay there even when the
        // window is not moved.
        CRect& r = m_App.m_rectMainWnd;
        r.left = ini.ReadInt("Mainframe", "left", r.left);
        r.top = ini.ReadInt("Mainframe", "top", r.top);
        r.bottom = ini.ReadInt("Mainframe", "bottom", r.bottom);
        r.right = ini.ReadInt("Mainframe", "right", r.right);
        if (r.left != r.right)
            m_App.m_pMainWnd->MoveWindow(&r, TRUE);
    }
    return 0;
}

void CSoundIn::WriteChannelCalibration(const CString& path, int channel, int enable, double offset_dB) {
    if (!IsCalibrationChannel(channel))
        return;
    const CString suffix = CalibrationSuffix(channel);
    CIniWriter ini(path);
    ini.WriteInt(kSettings, CString("Calibration") + suffix, enable);
    ini.WriteDouble(kSettings, CString("Calibration offset") + suffix, offset_dB);
}

void CSoundIn::ReadChannelCalibration(const CString& path, int channel, int* enable, float* offset_dB) {
    // For a channel out of range the outputs keep what the caller put in them.
    if (!IsCalibrationChannel(channel))
        return;
    const CString suffix = CalibrationSuffix(channel);
    const CIniReader ini(path);
    *enable = ini.ReadInt(kSettings, CString("Calibration") + suffix, *enable);
    const double offset = ini.ReadDouble(kSettings, CString("Calibration offset") + suffix, *offset_dB);
    // The limit keeps the cast to float defined: 1e39 is finite as a double but lies above
    // FLT_MAX, about 3.4e38, so it is dropped and the old offset stays.
    if (std::isfinite(offset) && std::fabs(offset) <= FLT_MAX)
        *offset_dB = static_cast<float>(offset);
}
