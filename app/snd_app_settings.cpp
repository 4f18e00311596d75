// The settings commands of the Options and File menus: each copies the engine's settings into its
// dialog, keeps the 3-D window paused while the dialog is open and, on OK, writes the values back and
// reopens the engine input where the change needs it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/snd_app.h"
#include "audio/audio_file_info.h"
#include "audio/device_info_dlg.h"
#include "audio/hid_device.h"
#include "audio/interface_eeprom_dlg.h"
#include "audio/mixer_dlg.h"
#include "audio/usb_device_presence.h"
#include "audio/vibro_range_presets_dlg.h"
#include "audio/wavread.h"
#include "common/controls/file_choosers.h"
#include "common/ini_writer.h"
#include "dialogs/advanced_setting_dlg.h"
#include "dialogs/directory_dlg.h"
#include "dialogs/dual_settings_dlg.h"
#include "dialogs/expert_performance_settings_dlg.h"
#include "dialogs/fft_properties_dlg.h"
#include "dialogs/impedance_dlg.h"
#include "dialogs/microphone_calibration_dlg.h"
#include "dialogs/reference_measurement_dlg.h"
#include "dialogs/sample_rate_conversion_dlg.h"
#include "dialogs/trigger_settings_dlg.h"
#include "engine/sound_in.h"
#include "generator/sig_gen_commands.h"
#include "generator/synth.h"
#include "platform/base/file_ptr.h"
#include "platform/framework/cmd_ui.h"
#include "platform/system/clock.h"
#include "platform/system/file_api.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {

// Bounds for GrowFFTSizeForMLS. Both are powers of two, 2^7 and 2^24, so doubling from the smaller
// one lands exactly on the larger one.
constexpr int kSmallestFFTSize = 128;
constexpr int kLargestFFTSize = 16777216;
constexpr int kMLSModeWaveform = 4;
// The value of the second dual-channel plot option that shows both channels.
constexpr int kDualChannelPlot = 3;

// The engine's input stops for a change of its block layout; the views stop drawing first.
void CloseForChange(CSoundIn& e) {
    // Clearing the flag does not wait for a drawing pass that is already under way. The fixed 100
    // ms gives it time to end before Close. ReopenAfterChange has to follow, or the display stays
    // off.
    e.m_bDisplayUpdate = 0;
    Sleep(100);
    e.Close();
}

void ReopenAfterChange(CSoundIn& e) {
    // Open reports success with 0, and Start runs in that case alone. The display is switched on
    // again even when opening failed, so the views do not stay frozen.
    if (e.Open() == 0)
        e.Start();
    e.m_bDisplayUpdate = 1;
    e.m_bSettingsChanged = 1;
}

// The mode of the input-mode boxes, the last set box in the dialog's order winning; -1 when none is set.
int CaptureModeOfBoxes(const CExpertPerformanceSettingsDlg& d) {
    const struct {
        int set, mode;
    } boxes[] = {{d.m_bCopydata, INPUT_COPYDATA},
                 {d.m_bDLLGenerator, CAPTURE_TEST_TONE},
                 {d.m_bMMEGenerator, CAPTURE_WAVE_IN_THREADED},
                 {d.m_bMMFGenerator, CAPTURE_SERVER_MMF},
                 {d.m_bTCPClient, CAPTURE_SERVER_LAST},
                 {d.m_bMME, CAPTURE_WAVE_IN},
                 {d.m_bDirectX, CAPTURE_DIRECTSOUND}};
    // The loop does not stop at a match, so the table order is the priority. With both the MME and
    // the DirectX box set, DirectX is the result because it comes last.
    int mode = -1;
    for (const auto& b : boxes)
        if (b.set)
            mode = b.mode;
    return mode;
}

} // namespace

// Doubles the size until it covers the window. At 44100 Hz and 1 second, 16384 grows through 32768
// to 65536. A size that is large enough already comes back unchanged, and 0 is treated as 128.
int CSndApp::GrowFFTSizeForMLS(int fftSize, double sampleRate, double windowSeconds) {
    // From at least the smallest offered size, doubling ends at the largest one.
    int n = std::max(fftSize, kSmallestFFTSize);
    const double needed = sampleRate * windowSeconds;
    // The bound is tested before doubling, so n stays below 2^25 and cannot overflow an int.
    while (n < kLargestFFTSize && static_cast<double>(n) < needed)
        n *= 2;
    return n;
}

// Fills the dialog, repeats it until the chirp limits are valid or the user cancels, and then
// applies the values while the input is closed. The FFT and sequence sizes follow after the loop,
// since the FFT size may still have to grow.
void CSndApp::OnSettings() {
    CSoundIn* engine = Engine();
    if (!engine)
        return;
    CSoundIn& e = *engine;
    Pause3DView(1);
    CFFTPropertiesDlg dlg(m_pMainWnd);
    dlg.m_nAverage = e.m_nAverage;
    dlg.m_nVectorAverage = e.m_nSyncAverage;
    dlg.m_strFFTSize.Format("%i", e.fft_size);
    dlg.m_strSequenceSize.Format("%i", e.mls_size);
    dlg.m_nSampleRate = static_cast<int>(e.m_nSampleRate);
    dlg.m_nWindowType = e.m_nWindowType;
    // Chirp is tested first because chirp mode sets both engine flags. Testing the sweep flag
    // first would show a chirp as mode 1.
    dlg.m_nMLSChirpMode = e.m_bChirp ? 2 : (e.m_bSweep ? 1 : 0);
    dlg.m_dChirpStart = e.m_dChirpStart;
    dlg.m_dChirpStop = e.m_dChirpStop;
    dlg.m_bCalibration = e.m_bLevelOffset;
    dlg.m_dCalibrationOffset = e.m_fLevelOffset_dB;
    dlg.m_nWeighting = e.m_nWeightType;
    dlg.m_nDisplay = e.m_nSweepSubMode;
    // Kind 2 is the scope, and other kinds come from the FFT sub-mode. Choosing the scope leaves
    // that sub-mode as it was, so it is there again when the scope is switched off.
    dlg.m_nViewKind = e.m_bScope ? 2 : e.m_nFFTSubMode.load();
    // The engine keeps these times in seconds and the dialog shows milliseconds, so 0.005 appears
    // as 5.
    dlg.m_dDelay = e.m_dMLSPreGap * 1000.0;
    dlg.m_dLength = e.m_dMLSLength * 1000.0;
    dlg.m_dPhaseStartFrequency = e.m_nUnwrapStartFrequency;
    dlg.m_bPhaseUnwrap = e.m_bUnwrapPhase;

    bool accepted = false;
    while (dlg.DoModal() == IDOK) {
        const int fft = std::atoi(dlg.m_strFFTSize);
        const int mls = std::atoi(dlg.m_strSequenceSize);
        if (fft < 512 || mls < 511)
            AfxMessageBox(GetLangString(1000084));
        // Equal limits are refused too, and the negated form also catches a NaN. The continue
        // shows the dialog again with the entries kept.
        if (!(dlg.m_dChirpStart < dlg.m_dChirpStop)) {
            AfxMessageBox(GetLangString(1000081));
            continue;
        }
        // The stop frequency must lie strictly below half the sample rate. At 44100 Hz a stop of
        // 22050 is refused. The check applies in every mode, not just for a chirp.
        if (!(dlg.m_nSampleRate / 2 > dlg.m_dChirpStop)) {
            AfxMessageBox(GetLangString(1000082));
            continue;
        }
        accepted = true;
        // The input is closed before the first engine field changes, and it stays closed until
        // ReopenAfterChange at the end of the accepted branch.
        CloseForChange(e);
        e.m_bScope = dlg.m_nViewKind == 2 ? 1 : 0;
        e.m_nSampleRate = static_cast<unsigned>(dlg.m_nSampleRate);
        e.m_nAverage = dlg.m_nAverage;
        e.m_nSyncAverage = dlg.m_nVectorAverage;
        e.m_nWindowType = dlg.m_nWindowType;
        e.m_bSweep = dlg.m_nMLSChirpMode == 1 || dlg.m_nMLSChirpMode == 2 ? 1 : 0;
        e.m_bChirp = dlg.m_nMLSChirpMode == 2 ? 1 : 0;
        e.m_dChirpStart = dlg.m_dChirpStart;
        e.m_dChirpStop = dlg.m_dChirpStop;
        // A negative choice means that nothing is selected, and the engine keeps its present
        // value.
        if (dlg.m_nDisplay >= 0)
            e.m_nSweepSubMode = dlg.m_nDisplay;
        if (dlg.m_nViewKind == 0 || dlg.m_nViewKind == 1)
            e.m_nFFTSubMode = dlg.m_nViewKind;
        e.m_dMLSPreGap = dlg.m_dDelay / 1000.0;
        e.m_dMLSLength = dlg.m_dLength / 1000.0;
        e.m_bLevelOffset = dlg.m_bCalibration;
        e.m_fLevelOffset_dB = static_cast<float>(dlg.m_dCalibrationOffset);
        e.m_nWeightType = dlg.m_nWeighting;
        break;
    }
    if (accepted) {
        e.fft_size = std::atoi(dlg.m_strFFTSize);
        e.mls_size = std::atoi(dlg.m_strSequenceSize);
        e.m_nUnwrapStartFrequency = static_cast<int>(dlg.m_dPhaseStartFrequency);
        e.m_bUnwrapPhase = dlg.m_bPhaseUnwrap;
        if (e.m_bSweep || e.m_bChirp) {
            // One FFT block has to hold the whole measuring window. At 48000 Hz and 0.5 seconds
            // that is 24000 samples, so 16384 becomes 32768 and the user is told the new size.
            const int grown = GrowFFTSizeForMLS(e.fft_size, e.m_nSampleRate, e.m_dMLSLength);
            if (grown != e.fft_size) {
                e.fft_size = grown;
                CString text;
                text.Format(GetLangString(1000083), grown);
                AfxMessageBox(text);
            }
            CSigGen_settings record;
            // Starting from the generator's current settings keeps the fields that are not set
            // below. Without a generator the record holds its defaults.
            if (e.m_pSynth[0])
                e.m_pSynth[0]->GetSettings(record);
            if (e.m_bChirp) {
                record.m_flag = SG_CMD_SWEEP | SG_FLAG_UPDATE_PANEL;
                // A maximum length sequence has 2^n - 1 samples, so adding one gives a power of
                // two: 32767 becomes 32768.
                record.m_chirpSize = e.mls_size + 1;
                record.m_sweepStart = e.m_dChirpStart;
                record.m_sweepStop = e.m_dChirpStop;
            } else {
                record.m_flag = SG_CMD_MODE_MLS | SG_FLAG_UPDATE_PANEL;
                record.m_MLS_length = e.mls_size;
                record.m_mode = kMLSModeWaveform;
            }
            e.CheckSigGen(0);
            e.SetSigGen(record, m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr);
        }
        ReopenAfterChange(e);
    }
    // Cancel comes through here as well, so the pause set at the top is lifted on both paths.
    e.m_bSettingsChanged = 1;
    e.m_bDisplayUpdate = 1;
    Pause3DView(0);
}

// Switches that do not affect the input are applied while it runs. The input is closed and
// reopened when the multithread switch, a buffer length, a test frequency or the capture mode has
// changed.
void CSndApp::OnExpertPerformance() {
    CSoundIn* engine = Engine();
    if (!engine)
        return;
    CSoundIn& e = *engine;
    CSoundIn::ExpertSettings& x = e.m_Expert;
    CExpertPerformanceSettingsDlg dlg(m_pMainWnd);
    dlg.m_bDisableAnalyser = x.analyserDisabled;
    dlg.m_bMultithreadAnalyser = x.analyserMultithreaded;
    dlg.m_bBufferedAnalyser = x.analyserInWorkThread;
    dlg.m_bSimpleScope = x.simpleScope;
    dlg.m_dSleepDelay = x.delay;
    dlg.m_dBufferSinglethread = x.values[0] * 1000.0;
    dlg.m_dBufferMultithread = x.values[1] * 1000.0;
    dlg.m_dTestFrequency1 = x.values[2];
    dlg.m_dTestFrequency2 = x.values[3];
    // Kept in a local because the engine field is overwritten later, while the comparison still
    // needs the old mode.
    const int mode = e.m_nCaptureMode;
    dlg.m_bCopydata = mode == INPUT_COPYDATA;
    dlg.m_bDLLGenerator = mode == CAPTURE_TEST_TONE;
    dlg.m_bMMEGenerator = mode == CAPTURE_WAVE_IN_THREADED;
    // The shared-memory generator box stands for both shared-memory modes and stores the integer one.
    dlg.m_bMMFGenerator = mode == CAPTURE_SERVER_FIRST || mode == CAPTURE_SERVER_MMF;
    dlg.m_bTCPClient = mode == CAPTURE_SERVER_LAST;
    dlg.m_bMME = mode == CAPTURE_WAVE_IN;
    dlg.m_bDirectX = mode == CAPTURE_DIRECTSOUND;
    Pause3DView(1);
    if (dlg.DoModal() == IDOK) {
        const int boxMode = CaptureModeOfBoxes(dlg);
        // An active mode that has no box of its own leaves all boxes clear, and this keeps it.
        const int newMode = boxMode >= 0 ? boxMode : mode;
        const double single = dlg.m_dBufferSinglethread / 1000.0;
        const double multi = dlg.m_dBufferMultithread / 1000.0;
        // Compared before anything is stored, since the old values are gone afterwards. The buffer
        // lengths are already converted from milliseconds to seconds here.
        const bool reopen = dlg.m_bMultithreadAnalyser != x.analyserMultithreaded || single != x.values[0] ||
                            multi != x.values[1] || dlg.m_dTestFrequency1 != x.values[2] ||
                            dlg.m_dTestFrequency2 != x.values[3] || newMode != mode;
        // Close comes before the writes and the reopening after them, so the input does not run on
        // half-changed settings.
        if (reopen)
            CloseForChange(e);
        x.analyserDisabled = dlg.m_bDisableAnalyser;
        x.analyserMultithreaded = dlg.m_bMultithreadAnalyser;
        x.analyserInWorkThread = dlg.m_bBufferedAnalyser;
        x.simpleScope = dlg.m_bSimpleScope;
        x.delay = dlg.m_dSleepDelay;
        x.values[0] = single;
        x.values[1] = multi;
        x.values[2] = dlg.m_dTestFrequency1;
        x.values[3] = dlg.m_dTestFrequency2;
        e.m_nCaptureMode = newMode;
        if (reopen)
            ReopenAfterChange(e);
    }
    Pause3DView(0);
}

void CSndApp::OnImpedanceSettings() {
    CSoundIn* engine = Engine();
    if (!engine)
        return;
    Pause3DView(1);
    CImpedanceDlg dlg(m_pMainWnd);
    // The dialog works in float while the engine holds a double, so the value passes through float
    // precision on OK.
    dlg.m_fResistor = static_cast<float>(engine->m_dResistor);
    if (dlg.DoModal() == IDOK)
        engine->m_dResistor = dlg.m_fResistor;
    Pause3DView(0);
}

// Trigger settings are written while the input keeps running. Nothing here closes or reopens it.
void CSndApp::OnTriggerSettings() {
    CSoundIn* engine = Engine();
    if (!engine)
        return;
    CSoundIn& e = *engine;
    Pause3DView(1);
    CTriggerSettingsDlg dlg(m_pMainWnd);
    dlg.m_dThreshold = e.m_dTriggerLevel;
    // The repeat count is reduced to three states: negative selects neither button, 0 is the first
    // and a positive count the second. A count of 3 shows as 1.
    dlg.m_nOneShot = e.m_nTriggerRepeat < 0 ? -1 : (e.m_nTriggerRepeat == 0 ? 0 : 1);
    // The engine stores 0 for a falling slope, the reverse of the check box, so the value is
    // inverted here and again on the way back.
    dlg.m_bNegativeSlope = e.m_nTriggerSlope == 0 ? 1 : 0;
    dlg.m_bScopeOnly = e.m_bTriggerScopeOnly;
    dlg.m_nChannel = e.m_nTriggerChannel;
    dlg.m_nMode = e.m_nTriggerMode;
    dlg.m_bBelowThreshold = e.m_nTriggerBelow;
    // The offset is held in samples and shown in milliseconds: 441 samples at 44100 Hz give 10 ms.
    // The test avoids a division by a sample rate of zero.
    dlg.m_dDelayMs = e.m_nSampleRate > 0 ? e.m_nTriggerOffset * 1000.0 / e.m_nSampleRate : 0.0;
    if (dlg.DoModal() == IDOK) {
        e.m_dTriggerLevel = dlg.m_dThreshold;
        if (dlg.m_nOneShot >= 0)
            e.m_nTriggerRepeat = dlg.m_nOneShot;
        e.m_nTriggerSlope = dlg.m_bNegativeSlope ? 0 : 1;
        e.m_bTriggerScopeOnly = dlg.m_bScopeOnly;
        if (dlg.m_nChannel >= 0)
            e.m_nTriggerChannel = dlg.m_nChannel;
        if (dlg.m_nMode >= 0)
            e.m_nTriggerMode = dlg.m_nMode;
        e.m_nTriggerBelow = dlg.m_bBelowThreshold;
        // The cast cuts towards zero. At 44100 Hz, 1 ms is 44.1 samples and is stored as 44.
        e.m_nTriggerOffset = static_cast<int>(dlg.m_dDelayMs / 1000.0 * e.m_nSampleRate);
        // Called after the new trigger level is stored, so that it works with that level.
        e.UpdateLevelReference();
        Pause3DView(0);
        e.m_bSettingsChanged = 1;
        return;
    }
    Pause3DView(0);
}

void CSndApp::OnAnalyzeWaveFile() {
    CSoundIn* engine = Engine();
    if (!engine)
        return;
    CSoundIn& e = *engine;
    Pause3DView(1);
    const CString path = AskOpenWaveFileName();
    if (path.IsEmpty()) {
        Pause3DView(0);
        return;
    }
    CAudioFileInfo info;
    ReadAudioFileInfoWithScales(path, info);
    const double scale = info.getChannelScale(0);
    // The question is asked only for a positive scale that differs from 1. The positive test also
    // keeps the division and the logarithm below defined.
    if (std::fabs(scale - 1.0) > 1e-8 && scale > 0.0 &&
        AfxMessageBox(GetLangString(1000851), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        e.m_bLevelOffset = 1;
        e.m_fCalibrationFactor = static_cast<float>(1.0 / scale);
        // A scale of 0.5 gives a factor of 2 and an offset of 20 * log10(2), about 6.02 dB.
        e.m_fLevelOffset_dB = static_cast<float>(20.0 * std::log10(1.0 / scale));
    }
    e.m_WaveReader.m_info.m_fileName = path;
    // A file that cannot be read leaves the input as it is.
    FilePtr probe(std::fopen(path, "rb"));
    if (!probe) {
        Pause3DView(0);
        return;
    }
    // The probe only tests whether the file can be opened, and it is closed before the engine
    // opens the input.
    probe.reset();
    e.Close();
    // The mode changes between Close and Open, so the old input is closed under its own mode and
    // the file is opened under the new one.
    e.m_nCaptureMode = CAPTURE_WAVE_FILE;
    const int opened = e.Open();
    e.m_bSettingsChanged = 1;
    if (opened == 0)
        e.Start();
    Pause3DView(0);
}

void CSndApp::OnUpdateAnalyzeWaveFile(CCmdUI* pCmdUI) {
    CSoundIn* engine = Engine();
    // While a file is the input the item is checked and disabled. Without an engine it is
    // unchecked and enabled, and the command then returns at once.
    const bool fileInput = engine && engine->m_nCaptureMode == CAPTURE_WAVE_FILE;
    pCmdUI->SetCheck(fileInput ? 1 : 0);
    pCmdUI->Enable(!fileInput);
}

void CSndApp::OnMicCalibration() {
    CSoundIn* engine = Engine();
    if (!engine)
        return;
    Pause3DView(1);
    CMicrophoneCalibrationDlg dlg(m_pMainWnd);
    // The dialog receives the engine itself, and its result is not used here. No values are copied
    // back after it closes.
    dlg.m_pSoundIn = engine;
    dlg.DoModal();
    Pause3DView(0);
}

void CSndApp::OnReference() {
    CSoundIn* engine = Engine();
    if (!engine)
        return;
    Pause3DView(1);
    CReferenceMeasurementDlg dlg(m_pMainWnd);
    dlg.m_pSoundIn = engine;
    dlg.m_strFileName = engine->m_strReferenceFile;
    dlg.m_bDisplayReference = engine->m_bDisplayReference;
    dlg.m_bCompensation = engine->m_bRefCompensation;
    if (dlg.DoModal() == IDOK) {
        // File name and both switches are taken over together on OK, and Cancel leaves all three
        // as they were.
        engine->m_strReferenceFile = dlg.m_strFileName;
        engine->m_bDisplayReference = dlg.m_bDisplayReference;
        engine->m_bRefCompensation = dlg.m_bCompensation;
    }
    Pause3DView(0);
}

// Works on the mixer state of the application and needs no engine, so it is available without one.
void CSndApp::OnAudioMixer() {
    CMixerDlg dlg(m_pMainWnd);
    // A negative device number would turn into a huge one in the unsigned field, so it is raised
    // to 0 first.
    dlg.m_nDeviceNumber = static_cast<UINT>(std::max(m_mixer.m_deviceId, 0));
    dlg.m_dLevel = m_mixer.m_micVolume;
    dlg.m_dLevel2 = m_mixer.m_micVolumeCh2;
    dlg.m_dBalance = m_mixer.m_spare;
    dlg.m_nAGC = m_mixer.m_agc;
    dlg.m_strDeviceName = m_mixer.m_deviceName;
    dlg.m_nSave = m_mixerSave;
    dlg.m_nMute = m_mixerMute;
    Pause3DView(1);
    if (dlg.DoModal() == IDOK) {
        m_mixer.m_deviceId = static_cast<int>(dlg.m_nDeviceNumber);
        m_mixer.m_micVolume = dlg.m_dLevel;
        m_mixer.m_micVolumeCh2 = dlg.m_dLevel2;
        m_mixer.m_spare = dlg.m_dBalance;
        m_mixer.m_agc = dlg.m_nAGC;
        m_mixer.m_deviceName = dlg.m_strDeviceName;
        m_mixerSave = dlg.m_nSave;
        m_mixerMute = dlg.m_nMute;
        // The new values go to the mixer at once, whether or not they are also to be saved.
        ApplyMixerSettings(m_mixer.m_micVolume, m_mixerMute, m_mixer.m_agc, m_mixer.m_micVolumeCh2);
        // Saving is optional and goes to the default calibration file. Volumes and balance are
        // written as whole numbers, so 72.8 becomes 72. The mute state is not written.
        if (m_mixerSave) {
            CIniWriter ini(m_folders.GetPath(FILE_DEFAULT_CAL));
            ini.WriteInt("Mixer", "Device ID", m_mixer.m_deviceId);
            ini.WriteInt("Mixer", "Mic Volume", static_cast<int>(m_mixer.m_micVolume));
            ini.WriteInt("Mixer", "Mic Volume CH2", static_cast<int>(m_mixer.m_micVolumeCh2));
            ini.WriteInt("Mixer", "Mic Balance", static_cast<int>(m_mixer.m_spare));
            ini.WriteString("Mixer", "Device Name", m_mixer.m_deviceName);
            ini.WriteInt("Mixer", "Mic AGC", m_mixer.m_agc);
        }
    }
    Pause3DView(0);
}

void CSndApp::OnDirectories() {
    // The dialog gets a pointer to the folder table and its result is not examined.
    CDirectoryDlg dlg(m_pMainWnd, &m_folders);
    dlg.DoModal();
}

// Writes an image file to the device's memory. The checks run first, the device's presence and
// then the file size, so a wrong choice is refused before anything is written.
void CSndApp::OnWriteEEPROM() {
    CInterfaceEepromDlg dlg(m_pMainWnd);
    if (dlg.DoModal() != IDOK)
        return;
    if (!IsUSBDevicePresent(dlg.m_nVID, dlg.m_nPID)) {
        AfxMessageBox("Das USB Gerät mit der ID ist nicht angeschlossen");
        return;
    }
    // The size stays 0 when the file cannot be opened or measured, so that case fails the same
    // test as a file of the wrong length. The inner block closes the file before the device code
    // is given its path.
    ULONGLONG size = 0;
    {
        FilePtr f(std::fopen(dlg.m_strImagePath, "rb"));
        if (!f || !QvxGetStreamFileSize(f.get(), &size))
            size = 0;
    }
    if (size != 256) {
        AfxMessageBox("Ungültige Datei");
        return;
    }
    CHIDDevice device;
    device.m_nVID = dlg.m_nVID;
    device.m_nPID = dlg.m_nPID;
    // Success is a result of exactly 256, the same number as the required file size. Any other
    // result counts as a failure.
    if (device.writeImageFile(dlg.m_strImagePath) != 256) {
        // The program goes on running: ending it here would lose every unsaved measurement.
        CString text;
        text.Format("Die Datei '%s' wurde nicht gefunden", dlg.m_strImagePath.GetString());
        AfxMessageBox(text);
        return;
    }
    AfxMessageBox("Schreiben erfolgreich. Bitte schlieesen Sie das Gerät neu an");
}

void CSndApp::OnAdvancedSettings() {
    CSoundIn* engine = Engine();
    if (!engine)
        return;
    CSoundIn& e = *engine;
    // Drawing stops before the dialog opens, so the Cancel path has to switch it on again itself.
    // After OK this is done by ReopenAfterChange.
    e.m_bDisplayUpdate = 0;
    Pause3DView(1);
    CAdvancedSettingDlg dlg(m_pMainWnd);
    dlg.m_pEngine = &e;
    dlg.m_nInputBuffers = static_cast<UINT>(std::max(1, e.m_nInputBuffers));
    dlg.m_nInputDevice = e.m_nCaptureDevice;
    dlg.m_nOutputDevice = e.m_nPlaybackDevice;
    dlg.m_strMinBufferSize.Format("%i", e.m_nMinBufferSize);
    dlg.m_nChannelSelect = e.m_nChannelMode;
    dlg.m_bRemoveDC = e.m_bDCBlock;
    dlg.m_strResolution.Format("%i", e.m_nRecorderBits);
    dlg.m_bConvertToMp3 = e.m_bConvertToMp3;
    // The engine keeps the split interval in seconds and the dialog shows minutes, so 300 appears
    // as 5.
    dlg.m_dFileLength = e.m_WaveWriter.m_splitInterval / 60.0;
    dlg.m_bSyncClock = e.m_WaveWriter.m_align;
    dlg.m_bDirectX = e.m_nCaptureMode == CAPTURE_DIRECTSOUND ? 1 : 0;
    dlg.m_strSampleWidth.Format("%i", e.m_nBitsPerSample);
    dlg.m_bTestGenerator = e.m_AudioInDX.m_TestSignal;
    if (dlg.DoModal() != IDOK) {
        e.m_bDisplayUpdate = 1;
        Pause3DView(0);
        return;
    }
    Sleep(100);
    e.Close();
    e.m_nInputBuffers = static_cast<int>(dlg.m_nInputBuffers);
    e.m_nCaptureDevice = dlg.m_nInputDevice;
    e.m_nPlaybackDevice = dlg.m_nOutputDevice;
    // An empty name means that the dialog supplied none, and the stored one is kept.
    if (!dlg.m_strInputDevice.IsEmpty())
        e.m_strCaptureDeviceName = dlg.m_strInputDevice;
    e.m_nMinBufferSize = std::atoi(dlg.m_strMinBufferSize);
    e.m_nChannelMode = dlg.m_nChannelSelect;
    e.m_bDCBlock = dlg.m_bRemoveDC;
    e.m_nRecorderBits = std::atoi(dlg.m_strResolution);
    e.m_bConvertToMp3 = dlg.m_bConvertToMp3;
    e.m_WaveWriter.m_splitInterval = dlg.m_dFileLength * 60.0;
    e.m_WaveWriter.m_align = dlg.m_bSyncClock;
    // The box speaks for DirectSound alone. Clearing it resets the mode only if DirectSound was
    // active, so a file or network input survives this dialog.
    if (dlg.m_bDirectX)
        e.m_nCaptureMode = CAPTURE_DIRECTSOUND;
    else if (e.m_nCaptureMode == CAPTURE_DIRECTSOUND)
        e.m_nCaptureMode = 0;
    // Widths below 16 bits are raised to 16. Text without a number converts to 0 and ends at 16
    // too, while 24 stays 24.
    e.m_nBitsPerSample = std::max(16, std::atoi(dlg.m_strSampleWidth));
    e.m_AudioInDX.m_TestSignal = dlg.m_bTestGenerator ? 1 : 0;
    // The two-channel plots need both channels.
    if (e.m_nChannelMode != CHANNEL_DUAL && e.m_nDualPlotOption[1] == kDualChannelPlot) {
        // Other values of this plot option are left alone, as only the display of both channels
        // depends on the second one.
        e.m_nDualPlotOption[1] = 0;
        AfxMessageBox(
            "Sampling mode has been set to single channel.\nDual channel plots have been disabled.");
    }
    ReopenAfterChange(e);
    // The views take the new channel layout over from the start.
    e.m_nViewUpdateRequest = 1;
    Pause3DView(0);
}

// The engine goes to the dialog's constructor and nothing is copied here. The 3-D view stays
// paused for as long as the dialog is open.
void CSndApp::OnSynchronize() {
    CSoundIn* engine = Engine();
    if (!engine)
        return;
    Pause3DView(1);
    CSampleRateConversionDlg dlg(engine, m_pMainWnd);
    dlg.DoModal();
    Pause3DView(0);
}

// These options are written straight into the running engine after OK, without closing the input
// or pausing the 3-D view.
void CSndApp::OnDualSettings() {
    CSoundIn* engine = Engine();
    if (!engine)
        return;
    CSoundIn& e = *engine;
    CDualSettingsDlg dlg(m_pMainWnd);
    dlg.m_bExchangeRL = e.m_bExchangeRL;
    dlg.m_nTimeOp = e.m_nDualTimeOp;
    dlg.m_nFreqOp = e.m_nDualFreqOp;
    dlg.m_dFactorR = e.m_dLinScaleR;
    dlg.m_dFactorL = e.m_dLinScaleL;
    dlg.m_bLinearScaling = e.m_bLinScale;
    dlg.m_nPostProcessing = e.m_nDualPostProcessing;
    if (dlg.DoModal() != IDOK)
        return;
    e.m_bExchangeRL = dlg.m_bExchangeRL;
    e.m_nDualTimeOp = dlg.m_nTimeOp;
    e.m_nDualFreqOp = dlg.m_nFreqOp;
    e.m_dLinScaleR = dlg.m_dFactorR;
    e.m_dLinScaleL = dlg.m_dFactorL;
    e.m_bLinScale = dlg.m_bLinearScaling;
    e.m_nDualPostProcessing = dlg.m_nPostProcessing;
}

void CSndApp::OnVibroRangePresets() {
    // The dialog is given the address of the application's preset table, not a copy.
    CVibroRangePresetsDlg dlg(&m_axisPresets, m_pMainWnd);
    dlg.DoModal();
}

void CSndApp::OnUsbDeviceInfo() {
    // The interface's sheet wins when both are present.
    CDeviceInfoSheet* sheet = nullptr;
    if (m_micCalSheet.m_bValid == 1)
        sheet = &m_micCalSheet;
    if (m_interfaceInfo.m_bValid == 1)
        sheet = &m_interfaceInfo;
    // The pointer refers to a member of the application, so it stays valid while the dialog is
    // open and must not be deleted.
    if (!sheet) {
        AfxMessageBox("No known device detected");
        return;
    }
    CDeviceInfoDlg dlg(m_pMainWnd);
    dlg.m_pDevice = sheet;
    dlg.DoModal();
}
