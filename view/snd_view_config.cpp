// CSndView: the readable configuration file (writeConfig, ReadConfigIni, loadConfig, the "Load config"
// and "Save config" commands) and the state dump for diagnosis (saveState).
#include <cmath>
#include <cstdio>

#include "common/build_tag.h"
#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "dsp/weighting_power.h"
#include "engine/engine_instance.h"
#include "engine/engine_value_ranges.h"
#include "engine/pulse_histogram.h"
#include "engine/sound_in.h"
#include "engine/tone_analyzer.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/main_window.h"
#include "platform/framework/win_app.h"
#include "platform/framework/wnd.h"
#include "platform/system/message_box.h"
#include "plot/plot_engine.h"
#include "settings/view_settings.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"

namespace {

// Carries the settings of the engine, the view and the main window to and from a text file of
// sections and keys, and writes a diagnostic dump. Writer and reader share the section names here
// but spell most keys separately, so a renamed key must change on both sides. The reader offers
// the current value as the default for nearly every key, so a partial file changes little beyond
// what it holds. Loading through the view puts OnStop before the read and OnStart after it. The
// dump writes its own log first and then calls the configuration writer for a matching settings
// file.
constexpr const char* kSettings = "Settings";
constexpr const char* kMLS = "MLS Settings";
constexpr const char* kTrigger = "Trigger Settings";
constexpr const char* kSweep = "Sweep Settings";
constexpr const char* kFilter = "Filter Settings";
constexpr const char* kDisplay = "Display Settings";
constexpr const char* kPhonetogram = "Phonetogram";
constexpr const char* kHistogram = "Histogram Settings";
constexpr const char* kGenerator = "Generator Settings";
constexpr const char* kLevelMonitor = "Level Monitor";
constexpr const char* kTHD = "THD Settings";
constexpr const char* kMainframe = "Mainframe";
// The file dialogs expect pairs of description and pattern separated by bars, with two bars at the
// end.
constexpr const char* kFilter_ = "Configuration files (*.ini) | *.ini||";
// The position in this table is the index into m_attenuators for both writing and reading.
// Reordering the names would load the values of existing files into other slots.
const char* const kAttenuatorKeys[CSigGen_settings::kAttenuators] = {
    "Attenuator 1dB",  "Attenuator 2dB",  "Attenuator 3dB", "Attenuator 5dB",
    "Attenuator 10dB", "Attenuator 20dB", "Attenuator 50dB"};

// An integer key kept only when the check accepts it; a missing key keeps the current value.
template <typename Check>
void ReadChecked(const CIniReader& ini, const char* section, const char* key, int& value, Check accept) {
    // The number lands in a local first, so a refused one never reaches the setting: an "Average"
    // of 0 fails its test of at least 1, and a current 4 stays 4.
    const int read = ini.ReadInt(section, key, value);
    if (accept(read))
        value = read;
}

// A double key kept only when it is a finite number.
void ReadFinite(const CIniReader& ini, const char* section, const char* key, double& value) {
    // Infinity and NaN are refused because they would spread through every later calculation.
    // Finite numbers pass whatever their size or sign, so a setting with a narrower range needs a
    // test of its own.
    const double read = ini.ReadDouble(section, key, value);
    if (std::isfinite(read))
        value = read;
}

// Stores the integer as it is and does not reduce it to 0 or 1, which is why it also serves for
// codes such as the trigger slope and the generator mode.
void ReadFlag(const CIniReader& ini, const char* section, const char* key, int& value) {
    value = ini.ReadInt(section, key, value);
}

// The pulse histograms of both channels take the same settings, each key that the file holds as a number
// (read as a double, the switch truncated, the scale and the thresholds narrowed to float).
void ReadHistogramSettings(const CIniReader& ini, CPulseHistogram (&histograms)[2]) {
    const auto apply = [&](const char* key, const auto& store) {
        // NaN marks a missing key, since it fails the finite test below. A current value could not
        // serve as the default, because the two histograms may hold different ones and a single
        // read feeds both.
        const double v = ini.ReadDoubleOrDefault(kHistogram, key, std::nan(""));
        if (std::isfinite(v))
            for (CPulseHistogram& h : histograms)
                store(h, v);
    };
    // Converting a double beyond the range of float is undefined, and the largest float is about
    // 3.4e38, so this limit stays just below it. Fields of type double need no such test.
    const auto inFloat = [](double v) { return std::fabs(v) <= 3.0e38; };
    apply("Auto scale factor", [](CPulseHistogram& h, double v) { h.m_dThresholdFactor = v; });
    apply("Enable", [](CPulseHistogram& h, double v) {
        // The bound keeps the conversion to int defined. Truncation goes toward zero, so 1.9
        // becomes 1 and 0.5 becomes 0, which is off.
        if (std::fabs(v) < 2147483647.0)
            h.m_bEnabled = static_cast<int>(v);
    });
    apply("Level threshold min", [&](CPulseHistogram& h, double v) {
        if (inFloat(v))
            h.m_fLower = static_cast<float>(v);
    });
    apply("Level threshold max", [&](CPulseHistogram& h, double v) {
        if (inFloat(v))
            h.m_fUpper = static_cast<float>(v);
    });
    apply("RMS threshold", [](CPulseHistogram& h, double v) { h.m_dMinSwing = v; });
    apply("Linear scale", [&](CPulseHistogram& h, double v) {
        if (inFloat(v))
            h.m_fInputGain = static_cast<float>(v);
    });
}

// Any nonzero flag prints as ON, not just 1.
const char* OnOff(int flag) {
    return flag ? "ON" : "OFF";
}

} // namespace

// Writes the live values section by section. Without an engine it returns before the writer is
// created, and since it returns nothing, callers cannot tell whether a file was written.
void CSndView::writeConfig(const CString& path) {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return;
    CIniWriter ini(path);
    ini.WriteInt(kSettings, "Channel mode", engine->m_nChannelMode);
    ini.WriteInt(kSettings, "Sample rate", static_cast<int>(engine->m_nSampleRate));
    ini.WriteInt(kSettings, "Capture Device", engine->m_nCaptureDevice);
    ini.WriteInt(kSettings, "Playback Device", engine->m_nPlaybackDevice);
    ini.WriteInt(kSettings, "Capture Mode", engine->m_nCaptureMode);
    ini.WriteInt(kSettings, "Bits per sample", engine->m_nBitsPerSample);
    ini.WriteInt(kSettings, "FFT size", engine->fft_size);
    ini.WriteInt(kSettings, "Average", engine->m_nAverage);
    ini.WriteInt(kSettings, "Smoothing", engine->m_bSmoothing);
    ini.WriteInt(kSettings, "Smoothing Octaves", static_cast<int>(engine->m_dSmoothingOctaves));
    ini.WriteInt(kSettings, "Smooth Sweep Results", engine->m_bSmoothSweep);
    ini.WriteInt(kSettings, "Peak interpolate", engine->m_bPeakInterpolate);
    ini.WriteInt(kSettings, "Window type", engine->m_nWindowType);
    ini.WriteInt(kSettings, "Weight type", engine->m_nWeightType);
    ini.WriteInt(kSettings, "Calibration", engine->m_bLevelOffset);
    ini.WriteDouble(kSettings, "Calibration offset", engine->m_fLevelOffset_dB);
    ini.WriteInt(kSettings, "FFT submode", engine->m_nFFTSubMode);
    ini.WriteInt(kSettings, "FFT 64Bit", engine->m_bFFT64);

    // Two switches share one number: bit 0 is the sweep and bit 1 the chirp, so 0 means neither
    // and 3 means both. ReadConfigIni takes the same bits apart.
    ini.WriteInt(kMLS, "MLS mode", (engine->m_bSweep ? 1 : 0) | (engine->m_bChirp ? 2 : 0));
    ini.WriteInt(kMLS, "MLS size", engine->mls_size);
    ini.WriteDouble(kMLS, "MLS pregap", engine->m_dMLSPreGap);
    ini.WriteDouble(kMLS, "MLS length", engine->m_dMLSLength);
    ini.WriteInt(kMLS, "MLS submode", engine->m_nSweepSubMode);

    ini.WriteDouble(kTrigger, "Level", engine->m_dTriggerLevel);
    ini.WriteInt(kTrigger, "Slope", engine->m_nTriggerSlope);
    ini.WriteInt(kTrigger, "Below", engine->m_nTriggerBelow);
    ini.WriteInt(kTrigger, "Run mode", engine->m_nTriggerRepeat);
    ini.WriteInt(kTrigger, "Mode", engine->m_nTriggerMode);
    ini.WriteDouble(kTrigger, "RMS weight", engine->m_dTriggerRMSWeight);
    ini.WriteInt(kTrigger, "Channel", engine->m_nTriggerChannel);
    ini.WriteInt(kTrigger, "Scope only", engine->m_bTriggerScopeOnly);

    ini.WriteInt(kSweep, "Steps", engine->m_nSweepSteps);
    ini.WriteDouble(kSweep, "Start frequency", engine->m_dSweepStart);
    ini.WriteDouble(kSweep, "Stop frequency", engine->m_dSweepStop);
    ini.WriteDouble(kSweep, "Time per step", engine->m_nSweepTimePerStep);
    ini.WriteInt(kSweep, "Log step", engine->m_nSweepLogStep);
    ini.WriteDouble(kSweep, "Start level", engine->m_dSweepStartLevel);
    ini.WriteDouble(kSweep, "Stop level", engine->m_dSweepStopLevel);
    ini.WriteDouble(kSweep, "Frequency", engine->m_dSweepFrequency);

    ini.WriteInt(kFilter, "DC block", engine->m_bDCBlock);
    ini.WriteInt(kFilter, "1kHz", engine->m_bNotch1kHz);
    // Channel 0 stands for all channels here, because the reader copies this one pair to every
    // filter.
    ini.WriteInt(kFilter, "RIAA", engine->m_RIAA[0].m_section.m_enable);
    ini.WriteInt(kFilter, "RIAA invert", engine->m_RIAA[0].m_section.m_inverse);

    // The refresh rate belongs to the view's settings; when there are none, 100 is written so that
    // the key is still present.
    ini.WriteInt(kDisplay, "Refresh rate", m_pSettings ? m_pSettings->refreshMs : 100);
    ini.WriteDouble(kDisplay, "Min level", engine->m_dDisplayLevelMinLin);
    ini.WriteDouble(kDisplay, "Max level", engine->m_dDisplayLevelMaxLin);
    ini.WriteDouble(kDisplay, "Min level dB", engine->m_dDisplayLevelMin_dB);
    ini.WriteDouble(kDisplay, "Max level dB", engine->m_dDisplayLevelMax_dB);
    ini.WriteDouble(kDisplay, "Min frequency", engine->m_dDisplayFreqMin);
    ini.WriteDouble(kDisplay, "Max frequency", engine->m_dDisplayFreqMax);

    const CSigGen_settings& gen = engine->m_SigGenSettings;
    ini.WriteInt(kGenerator, "Mode", gen.m_mode);
    ini.WriteDouble(kGenerator, "Frequency", gen.m_frequency);
    ini.WriteInt(kGenerator, "MLS length", gen.m_MLS_length);
    ini.WriteDouble(kGenerator, "Volume", gen.m_volume);
    ini.WriteDouble(kGenerator, "Balance", gen.m_balance);
    ini.WriteInt(kGenerator, "Mute", gen.m_mute);
    ini.WriteInt(kGenerator, "Invert Phase", gen.m_invertPhase);
    // One key per attenuator, paired by index with the name table.
    for (int i = 0; i < CSigGen_settings::kAttenuators; ++i)
        ini.WriteInt(kGenerator, kAttenuatorKeys[i], gen.m_attenuators[i]);

    const CSoundIn::LevelMonitorSettings& lm = engine->m_LevelMonitor;
    // This key holds the view's levelView and not lm.enable, although the rest of the section
    // comes from lm. The reader puts it back into the same view field.
    ini.WriteInt(kLevelMonitor, "Enable", m_pSettings ? m_pSettings->levelView : 0);
    ini.WriteDouble(kLevelMonitor, "Average time", lm.averageTime);
    ini.WriteInt64(kLevelMonitor, "Number of samples", lm.samples);
    ini.WriteDouble(kLevelMonitor, "Min frequency", lm.fMin);
    ini.WriteDouble(kLevelMonitor, "Max frequency", lm.fMax);
    ini.WriteInt(kLevelMonitor, "Full span", lm.fullSpan);
    ini.WriteInt(kLevelMonitor, "Weight_type", lm.weightType);

    if (m_pSettings) {
        // The mask keeps even harmonics in bit 0 and odd ones in bit 1, but the file has a key for
        // each: a mask of 2 is written as even 0 and odd 1.
        ini.WriteInt(kTHD, "Even harmonics", m_pSettings->harmonicsMask & 1);
        ini.WriteInt(kTHD, "Odd harmonics", (m_pSettings->harmonicsMask >> 1) & 1);
        ini.WriteInt(kTHD, "Number of harmonics", m_pSettings->maxHarmonics);
        ini.WriteInt(kTHD, "Plot percent", m_pSettings->thdPlotPercent);
        ini.WriteInt(kTHD, "Enable THD", m_pSettings->thdMarking);
        ini.WriteInt(kTHD, "Enable IMD", m_pSettings->intermodulation);
    }

    // The zeros stand in when there is no main window or its handle does not exist, so the four
    // edge keys are written in every case.
    CRect frame{0, 0, 0, 0};
    CWnd* main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd())
        main->GetWindowRect(&frame);
    ini.WriteInt(kMainframe, "left", frame.left);
    ini.WriteInt(kMainframe, "top", frame.top);
    ini.WriteInt(kMainframe, "bottom", frame.bottom);
    ini.WriteInt(kMainframe, "right", frame.right);
    CRect desktop{0, 0, 0, 0};
    if (CWnd* screen = CWnd::GetDesktopWindow())
        screen->GetWindowRect(&desktop);
    ini.WriteInt(kMainframe, "ScreenDX", desktop.Width());
    ini.WriteInt(kMainframe, "ScreenDY", desktop.Height());

    // The tool bars belong to the application's main frame.
    if (CViewAppNeighbour* app = GetViewAppNeighbour())
        app->WriteToolbarConfig(path);
}

// Returns 0 after reading and -1 when the path is too long or there is no engine; in both refused
// cases nothing has changed. Values go straight into the live objects one by one, so a refused key
// keeps its old value while its neighbours still take theirs. A few keys depend on their order, as
// with the two that set the average.
int CSndView::ReadConfigIni(const CString& path) {
    // The path used to be copied into a fixed buffer of this size; a longer one is refused.
    if (path.GetLength() >= kConfigPathBuffer)
        return -1;
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return -1;
    const CIniReader ini(path);

    ReadChecked(ini, kSettings, "Channel mode", engine->m_nChannelMode, IsChannelModeCode);
    const int rate = ini.ReadInt(kSettings, "Sample rate", static_cast<int>(engine->m_nSampleRate));
    // The sign is tested before the cast, because a negative number would turn into a huge
    // unsigned rate.
    if (rate > 0 && IsSampleRateValue(static_cast<unsigned>(rate)))
        engine->m_nSampleRate = static_cast<unsigned>(rate);
    // Minus one is accepted as well as the device numbers from 0 up; anything lower keeps the
    // current device.
    ReadChecked(ini, kSettings, "Capture Device", engine->m_nCaptureDevice, [](int v) { return v >= -1; });
    ReadChecked(ini, kSettings, "Capture Mode", engine->m_nCaptureMode, IsCaptureModeCode);
    ReadChecked(ini, kSettings, "Bits per sample", engine->m_nBitsPerSample,
                [](int v) { return v == 8 || v == 16 || v == 24 || v == 32; });
    ReadChecked(ini, kSettings, "FFT size", engine->fft_size,
                [](int v) { return IsPowerOfTwoSize(v, CSoundIn::kMaxFFTSize); });
    ReadChecked(ini, kSettings, "Average", engine->m_nAverage, [](int v) { return v >= 1; });
    ReadFlag(ini, kSettings, "Smoothing", engine->m_bSmoothing);
    const double octaves = ini.ReadDouble(kSettings, "Smoothing Octaves", engine->m_dSmoothingOctaves);
    // Zero is allowed, while a negative or non-finite width keeps the current one.
    if (std::isfinite(octaves) && octaves >= 0.0)
        engine->m_dSmoothingOctaves = octaves;
    ReadFlag(ini, kSettings, "Smooth Sweep Results", engine->m_bSmoothSweep);
    ReadFlag(ini, kSettings, "Peak interpolate", engine->m_bPeakInterpolate);
    ReadChecked(ini, kSettings, "Window type", engine->m_nWindowType,
                [](int v) { return v >= 0 && v <= 17; });
    ReadChecked(ini, kSettings, "Weight type", engine->m_nWeightType, [](int v) { return v >= 0 && v <= 7; });
    ReadFlag(ini, kSettings, "Calibration", engine->m_bLevelOffset);
    // The engine keeps this offset as a float, so it is read through a double and narrowed only
    // when it is below 1e30 in size, well inside float range. A stored 1e35 leaves the old offset
    // in place.
    double offset = engine->m_fLevelOffset_dB;
    ReadFinite(ini, kSettings, "Calibration offset", offset);
    if (std::fabs(offset) < 1e30)
        engine->m_fLevelOffset_dB = static_cast<float>(offset);
    // ReadFlag needs a reference to an int, so the value passes through a local and the field's
    // own type does not matter. The sweep submode further down is read the same way.
    int fftSubMode = engine->m_nFFTSubMode;
    ReadFlag(ini, kSettings, "FFT submode", fftSubMode);
    engine->m_nFFTSubMode = fftSubMode;
    ReadFlag(ini, kSettings, "FFT 64Bit", engine->m_bFFT64);
    // Only a stored mode goes through the setter: re-applying the current code would change it.
    constexpr int kMissing = -2147483647 - 1;
    const int mode = ini.ReadInt(kSettings, "Mode", kMissing);
    if (mode != kMissing)
        engine->SetMeasureMode(mode);

    // This key sets the same field as "Average" above and comes later, so it wins: "Average" 4
    // with "Number of blocks" 10 ends at 10. When it is missing, the 4 stays.
    ReadChecked(ini, "Average Settings", "Number of blocks", engine->m_nAverage,
                [](int v) { return v >= 1; });
    ReadFlag(ini, "Average Settings", "Recursive", engine->m_bRecursiveAverage);

    // The current switches form the default, so a missing key puts both back unchanged. A stored 2
    // turns the sweep off and the chirp on, and bits above the lowest two are ignored.
    int mlsMode = (engine->m_bSweep ? 1 : 0) | (engine->m_bChirp ? 2 : 0);
    mlsMode = ini.ReadInt(kMLS, "MLS mode", mlsMode);
    engine->m_bSweep = (mlsMode & 1) ? 1 : 0;
    engine->m_bChirp = (mlsMode & 2) ? 1 : 0;
    ReadChecked(ini, kMLS, "MLS size", engine->mls_size, IsMLSSize);
    ReadFinite(ini, kMLS, "MLS pregap", engine->m_dMLSPreGap);
    ReadFinite(ini, kMLS, "MLS length", engine->m_dMLSLength);
    int sweepSubMode = engine->m_nSweepSubMode;
    ReadFlag(ini, kMLS, "MLS submode", sweepSubMode);
    engine->m_nSweepSubMode = sweepSubMode;

    ReadFinite(ini, kTrigger, "Level", engine->m_dTriggerLevel);
    ReadFlag(ini, kTrigger, "Slope", engine->m_nTriggerSlope);
    ReadFlag(ini, kTrigger, "Below", engine->m_nTriggerBelow);
    ReadFlag(ini, kTrigger, "Run mode", engine->m_nTriggerRepeat);
    ReadChecked(ini, kTrigger, "Mode", engine->m_nTriggerMode, [](int v) { return v >= 0 && v <= 3; });
    ReadFinite(ini, kTrigger, "RMS weight", engine->m_dTriggerRMSWeight);
    // The number must be a valid channel index, so kChannels itself is already refused.
    ReadChecked(ini, kTrigger, "Channel", engine->m_nTriggerChannel,
                [](int v) { return v >= 0 && v < CSoundIn::kChannels; });
    ReadFlag(ini, kTrigger, "Scope only", engine->m_bTriggerScopeOnly);

    ReadChecked(ini, kSweep, "Steps", engine->m_nSweepSteps, [](int v) { return v >= 1; });
    ReadFinite(ini, kSweep, "Start frequency", engine->m_dSweepStart);
    ReadFinite(ini, kSweep, "Stop frequency", engine->m_dSweepStop);
    // The file holds this time as a decimal number but the engine keeps an int, so 250.7 becomes
    // 250. The range test has to come before the cast, which is undefined for values an int cannot
    // hold.
    const double perStep = ini.ReadDouble(kSweep, "Time per step", engine->m_nSweepTimePerStep);
    if (std::isfinite(perStep) && perStep >= 0.0 && perStep <= 2147483647.0)
        engine->m_nSweepTimePerStep = static_cast<int>(perStep);
    ReadFlag(ini, kSweep, "Log step", engine->m_nSweepLogStep);
    ReadFinite(ini, kSweep, "Start level", engine->m_dSweepStartLevel);
    ReadFinite(ini, kSweep, "Stop level", engine->m_dSweepStopLevel);
    ReadFinite(ini, kSweep, "Frequency", engine->m_dSweepFrequency);

    ReadFlag(ini, kFilter, "DC block", engine->m_bDCBlock);
    ReadFlag(ini, kFilter, "1kHz", engine->m_bNotch1kHz);
    const int riaa = ini.ReadInt(kFilter, "RIAA", engine->m_RIAA[0].m_section.m_enable);
    const int riaaInvert = ini.ReadInt(kFilter, "RIAA invert", engine->m_RIAA[0].m_section.m_inverse);
    // The filters are touched only when the file differs from channel 0, so loading the same
    // setting again does not reset filters that are already set up.
    if (riaa != engine->m_RIAA[0].m_section.m_enable || riaaInvert != engine->m_RIAA[0].m_section.m_inverse) {
        // Channel 0's setting goes to every channel, each recomputed on its next block.
        for (CRIAAfilter& filter : engine->m_RIAA) {
            filter.m_section.m_enable = riaa;
            filter.m_section.m_inverse = riaaInvert;
            filter.m_reset = 1;
        }
    }

    // The refresh rate lives in the view's settings, so it is skipped without them; zero and
    // negative values are refused.
    if (m_pSettings)
        ReadChecked(ini, kDisplay, "Refresh rate", m_pSettings->refreshMs, [](int v) { return v >= 1; });
    ReadFinite(ini, kDisplay, "Min level", engine->m_dDisplayLevelMinLin);
    ReadFinite(ini, kDisplay, "Max level", engine->m_dDisplayLevelMaxLin);
    ReadFinite(ini, kDisplay, "Min level dB", engine->m_dDisplayLevelMin_dB);
    ReadFinite(ini, kDisplay, "Max level dB", engine->m_dDisplayLevelMax_dB);
    ReadFinite(ini, kDisplay, "Min frequency", engine->m_dDisplayFreqMin);
    ReadFinite(ini, kDisplay, "Max frequency", engine->m_dDisplayFreqMax);
    ReadFlag(ini, kDisplay, "Color mode background", engine->m_nBackgroundColorMode);

    // The phonetogram's tone settings: how long a tone must be held to count, and how periodic a block
    // must be to be voiced.
    CToneAnalyzer& tones = engine->m_ToneAnalyzer;
    ReadFinite(ini, kPhonetogram, "Min ON time", tones.m_dSegmentLength);
    ReadFinite(ini, kPhonetogram, "xcorr threshold", tones.m_dVoicingThreshold);

    CSigGen_settings& gen = engine->m_SigGenSettings;
    ReadFlag(ini, kGenerator, "Mode", gen.m_mode);
    ReadFinite(ini, kGenerator, "Frequency", gen.m_frequency);
    ReadChecked(ini, kGenerator, "MLS length", gen.m_MLS_length, IsMLSSize);
    ReadFinite(ini, kGenerator, "Volume", gen.m_volume);
    ReadFinite(ini, kGenerator, "Balance", gen.m_balance);
    ReadFlag(ini, kGenerator, "Mute", gen.m_mute);
    ReadFlag(ini, kGenerator, "Invert Phase", gen.m_invertPhase);
    // Uses the same name table and index as the writer, so each value returns to the slot it came
    // from.
    for (int i = 0; i < CSigGen_settings::kAttenuators; ++i)
        ReadFlag(ini, kGenerator, kAttenuatorKeys[i], gen.m_attenuators[i]);

    CSoundIn::LevelMonitorSettings& lm = engine->m_LevelMonitor;
    if (m_pSettings) {
        ReadFlag(ini, kLevelMonitor, "Enable", m_pSettings->levelView);
        // In this view mode the monitor is switched on whatever the file says, since the key above
        // sets only levelView. In other modes lm.enable keeps its value; nothing here turns it
        // off.
        if (GetViewMode() == MODE_ENERGY_TIME)
            lm.enable = 1;
    }
    ReadFinite(ini, kLevelMonitor, "Average time", lm.averageTime);
    ReadChecked(ini, kLevelMonitor, "Number of samples", lm.samples, [](int v) { return v >= 1; });
    ReadFinite(ini, kLevelMonitor, "Min frequency", lm.fMin);
    ReadFinite(ini, kLevelMonitor, "Max frequency", lm.fMax);
    ReadFlag(ini, kLevelMonitor, "Full span", lm.fullSpan);
    ReadChecked(ini, kLevelMonitor, "Weight_type", lm.weightType, [](int v) { return v >= 0 && v <= 7; });

    // writeConfig does not write the histogram keys, nor those of the Phonetogram, Locale and
    // Debug sections. Loading a file that holds only its output therefore leaves these settings as
    // they are.
    ReadHistogramSettings(ini, engine->m_PulseHistogram);

    ReadFlag(ini, "Locale", "Use comma", engine->m_bDecimalComma);
    ReadFlag(ini, "Debug", "Dump IO", engine->m_bDumpIO);

    if (m_pSettings) {
        // Each default comes from its own bit of the current mask, so a file with only one of the
        // two keys leaves the other kind of harmonics unchanged.
        const int even = ini.ReadInt(kTHD, "Even harmonics", m_pSettings->harmonicsMask & 1);
        const int odd = ini.ReadInt(kTHD, "Odd harmonics", (m_pSettings->harmonicsMask >> 1) & 1);
        // The mask is rebuilt from the two answers alone: even 1 and odd 0 give 1, both give 3,
        // and any higher bit is cleared.
        m_pSettings->harmonicsMask = (odd ? 2 : 0) | (even ? 1 : 0);
        ReadChecked(ini, kTHD, "Number of harmonics", m_pSettings->maxHarmonics,
                    [](int v) { return v >= 1; });
        ReadFlag(ini, kTHD, "Plot percent", m_pSettings->thdPlotPercent);
        ReadFlag(ini, kTHD, "Enable THD", m_pSettings->thdMarking);
        ReadFlag(ini, kTHD, "Enable IMD", m_pSettings->intermodulation);
    }

    CWnd* main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd()) {
        CRect r;
        main->GetWindowRect(&r);
        // Every edge falls back to the window's present one by itself. A window from 100 to 900
        // and a file with only "left" at 200 ends at 200 to 900, so its width shrinks from 800 to
        // 700.
        r.left = ini.ReadInt(kMainframe, "left", r.left);
        r.top = ini.ReadInt(kMainframe, "top", r.top);
        r.bottom = ini.ReadInt(kMainframe, "bottom", r.bottom);
        r.right = ini.ReadInt(kMainframe, "right", r.right);
        // GetWindowRect delivers screen coordinates, and MoveWindow takes the same for a top-level
        // window, so no conversion is needed.
        main->MoveWindow(&r, TRUE);
    }
    if (CViewAppNeighbour* app = GetViewAppNeighbour())
        app->ReadToolbarConfig(path);
    return 0;
}

// Stops before the settings change and starts again afterwards. The result of the read is not
// looked at, so a refused path still ends in OnStart, with the previous settings in force.
void CSndView::loadConfig(const CString& path) {
    OnStop();
    ReadConfigIni(path);
    OnStart();
}

void CSndView::OnLoadConfig() {
    // TRUE makes this an open dialog, and ".ini" is the extension added to a name typed without
    // one. Cancelling leaves everything running as it was, because the stop happens inside
    // loadConfig.
    CFileDialog dlg(TRUE, ".ini", nullptr, OFN_EXPLORER | OFN_LONGNAMES | OFN_HIDEREADONLY, kFilter_, this);
    if (dlg.DoModal() == IDOK)
        loadConfig(dlg.GetPathName());
}

void CSndView::OnSaveConfig() {
    // FALSE makes this a save dialog, and the overwrite flag has it ask before an existing file is
    // chosen.
    CFileDialog dlg(FALSE, ".ini", nullptr,
                    OFN_EXPLORER | OFN_LONGNAMES | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter_, this);
    if (dlg.DoModal() == IDOK)
        writeConfig(dlg.GetPathName());
}

// Builds one base name in the temporary folder, to which WriteStateDump adds ".log" and ".ini".
// The message shows that base without an extension, and appears only when the log could be opened.
void CSndView::saveState() {
    const CString base = GetAppFolderTree().GetPath(FOLDER_TEMP) + "/TessavoDump";
    if (!WriteStateDump(base))
        return;
    CString message;
    message.Format("Settings are saved to '%s'", base.GetString());
    AfxMessageBox(message);
}

// Returns false when there is no engine or the log cannot be opened, and in both cases no settings
// file is written either. True says that the log was opened and the steps ran; the outcome of
// writeConfig is not part of it.
bool CSndView::WriteStateDump(const CString& base) {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return false;
    const CString logPath = base + ".log";
    // Mode "w" empties an existing log, so a dump replaces the previous one with the same base.
    FILE* log = std::fopen(logPath.GetString(), "w");
    if (!log)
        return false;
    // The text goes out through fputs, which does not interpret it, so a percent sign inside a
    // mode or window name is harmless. Each text brings its own line end.
    auto line = [log](const CString& text) { std::fputs(text.GetString(), log); };
    CString s;
    // Engine and view each keep their own mode, so both are recorded and a difference between them
    // shows up in the log.
    const int engineMode = engine->GetMeasureMode();
    const int viewMode = GetViewMode();
    s.Format("Vexmora Version %s %s\n", GetBuildTag().GetString(), GetBuildTag().GetString());
    line(s);
    s.Format("DSP (SoundIn) mode=%i %s\n", engineMode, GetModeName(engineMode).GetString());
    line(s);
    s.Format("View mode=%i %s\n", viewMode, GetModeName(viewMode).GetString());
    line(s);
    s.Format("Time domain processing mode=%i\n", engine->m_nDualTimeOp);
    line(s);
    s.Format("Freq domain processing mode=%i\n", engine->m_nDualFreqOp);
    line(s);
    s.Format("FFT size=%i\n", engine->fft_size);
    line(s);
    s.Format("MLS size=%i\n", engine->mls_size);
    line(s);
    s.Format("Sample rate=%i\n", static_cast<int>(engine->m_nSampleRate));
    line(s);
    s.Format("Input channels=%i\n", engine->m_nChannels);
    line(s);
    s.Format("Channel mode=%i\n", engine->m_nChannelMode);
    line(s);
    s.Format("Window type=%s\n", engine->m_FFTWindow[0].getName(engine->m_nWindowType).GetString());
    line(s);
    s.Format("Weight type=%s\n", GetWeightingName(engine->m_nWeightType).GetString());
    line(s);
    s.Format("Average=%i\n", engine->m_nAverage);
    line(s);
    s.Format("Smoothing=%s\n", OnOff(engine->m_bSmoothing));
    line(s);
    s.Format("Smoothing type=%i octaves\n", static_cast<int>(engine->m_dSmoothingOctaves));
    line(s);
    s.Format("Peak interpolate=%s\n", OnOff(engine->m_bPeakInterpolate));
    line(s);
    s.Format("Calibration=%s\n", OnOff(engine->m_bLevelOffset));
    line(s);
    s.Format("Calibration offset=%fdB\n", static_cast<double>(engine->m_fLevelOffset_dB));
    line(s);
    // The axis limits are printed with %e because they can be very small: 1e-9 would appear as
    // 0.000000 with %f.
    const CAxisProp& axis = CurrentAxis();
    s.Format("Axis xmin=%e\n", axis.xMin);
    line(s);
    s.Format("Axis xmax=%e\n", axis.xMax);
    line(s);
    s.Format("Axis ymin=%e\n", axis.yMin);
    line(s);
    s.Format("Axis ymax=%e\n", axis.yMax);
    line(s);
    s.Format("Axis xlog=%i\n", axis.logX);
    line(s);
    s.Format("Axis ylog=%i\n", axis.dbY);
    line(s);
    // Without a plot both mappings keep their initial state, so the log has the same lines either
    // way. The first is the visible section and the second the extent of the data.
    CPlotXYMapping zoom, data;
    if (m_pPlot) {
        zoom = m_pPlot->m_view;
        data = m_pPlot->m_data;
    }
    s.Format("Plot zoom xcount=%i\n", zoom.m_pointCount);
    line(s);
    s.Format("Plot zoom xmin=%e\n", zoom.m_xMin);
    line(s);
    s.Format("Plot zoom xmax=%e\n", zoom.m_xMax);
    line(s);
    s.Format("Plot zoom ymin=%e\n", zoom.m_yMin);
    line(s);
    s.Format("Plot zoom ymax=%e\n", zoom.m_yMax);
    line(s);
    s.Format("Plot zoom xcount=%i\n", zoom.m_pointCount);
    line(s);
    s.Format("Plot xmin=%e\n", data.m_xMin);
    line(s);
    s.Format("Plot xmax=%e\n", data.m_xMax);
    line(s);
    s.Format("Plot ymin=%e\n", data.m_yMin);
    line(s);
    s.Format("Plot ymax=%e\n", data.m_yMax);
    line(s);
    s.Format("Plot xcount=%i\n", data.m_pointCount);
    line(s);
    s.Format("Plot y logview=%i\n", data.m_yLog);
    line(s);
    s.Format("Plot y log scale=%f\n", data.m_logFactor);
    line(s);
    s.Format("Plot x logview=%i\n", data.m_xLog);
    line(s);
    s.Format("Sweep Steps=%i\n", engine->m_nSweepSteps);
    line(s);
    s.Format("Sweep Start frequency=%f\n", engine->m_dSweepStart);
    line(s);
    s.Format("Sweep Stop frequency=%f\n", engine->m_dSweepStop);
    line(s);
    // The engine keeps this time as an int, and %f needs a double in a variable argument list,
    // hence the cast.
    s.Format("Sweep Time per step=%f\n", static_cast<double>(engine->m_nSweepTimePerStep));
    line(s);
    s.Format("Sweep Log step=%i\n", engine->m_nSweepLogStep);
    line(s);
    s.Format("Skipped frames=%i\n", engine->m_nSkippedFrames);
    line(s);
    s.Format("MME in m_max_packets=%i\n", engine->m_nMMEMaxPackets);
    line(s);
    // Closing flushes the log, so it is complete on disk before the settings file is started.
    std::fclose(log);

    writeConfig(base + ".ini");
    return true;
}
