// CSndView: the one-step measurement presets (stop, engine settings, generator record, restart), the
// quick measurement reports and the production-test set-up (message 0x407).
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "generator/sig_gen_settings.h"
#include "platform/framework/cmd_ui.h"
#include "platform/system/message_box.h"
#include "settings/view_settings.h"
#include "view/measured_param_view.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"
#include "view/view_sweep_neighbour.h"

namespace {

constexpr char kNoGenerator[] = "Failed Finding Signal Generator Application";
constexpr char kDelayInfo[] = "This wizard configures Vexmora to measure delays.\nPlease look at the help "
                              "information for the connections.\n";
constexpr UINT kHelpButton = 0x4000; // the box's Help button
constexpr UINT kDelayHelp = 102;
constexpr int kParamDelay = 15, kParamDelayMeter = 16;

// Indices of the generator record's attenuators (1, 2, 3, 5, 10, 20, 50 dB).
constexpr int kAtt3dB = 2, kAtt10dB = 4, kAtt20dB = 5;

// One row of the preset table; -1 leaves an engine setting unchanged.
struct EngineRow {
    // The rows are filled by position, so the order of these fields matters. The values of
    // mlsMode, mlsSubmode and stimulus go to the engine's m_bSweep, m_nSweepSubMode and m_bChirp.
    // The distortion row {-1, 2048, 2, -1, -1, -1, -1} sets only the FFT size and the window type.
    int mlsSize, fftSize, windowType, mlsMode, mlsSubmode, weightType, stimulus;
};

void WriteEngineRow(CSoundIn& engine, const EngineRow& row) {
    // Zero is a real setting and is written; only a negative number skips the field.
    if (row.mlsSize >= 0)
        engine.mls_size = row.mlsSize;
    if (row.fftSize >= 0)
        engine.fft_size = row.fftSize;
    if (row.windowType >= 0)
        engine.m_nWindowType = row.windowType;
    if (row.mlsMode >= 0)
        engine.m_bSweep = row.mlsMode;
    if (row.mlsSubmode >= 0)
        engine.m_nSweepSubMode = row.mlsSubmode;
    if (row.weightType >= 0)
        engine.m_nWeightType = row.weightType;
    if (row.stimulus >= 0)
        engine.m_bChirp = row.stimulus;
}

// Defaults, flag 0x400 and the MLS length of the engine.
CSigGen_settings MLSRecord(const CSoundIn& engine) {
    CSigGen_settings gen;
    gen.SetDefaults();
    gen.m_flag = 0x400;
    gen.m_mode = 4;
    // Copied from the engine, so WriteEngineRow has to run first: a row with 65535 gives the
    // generator the same length of 65535.
    gen.m_MLS_length = engine.mls_size;
    return gen;
}

} // namespace

// Returns false after telling the user that the generator was not found. The presets then skip
// their restart, so the engine stays stopped and closed with the new settings already written.
bool CSndView::RunPreset(CSigGen_settings& record) {
    if (!CheckSigGen(1)) {
        ::MessageBox(GetSafeHwnd(), kNoGenerator, "Error", MB_OK);
        return false;
    }
    SetSigGen(record);
    return true;
}

void CSndView::RestartAfterPreset() {
    OnStart();
    SndViewUpdate();
}

// Stop, close and reset come first, before any setting is written.
#define QVX_PRESET_PROLOGUE                                                                                  \
    CSoundIn* engine = GetSoundIn();                                                                         \
    if (!engine)                                                                                             \
        return;                                                                                              \
    OnStop();                                                                                                \
    engine->Close();                                                                                         \
    ResetViewMode()

void CSndView::OnPresetMLSEnergyDecay() {
    // The macro declares the local engine pointer and returns from the calling method if there is
    // none, so it fits only methods without a return value.
    QVX_PRESET_PROLOGUE;
    WriteEngineRow(*engine, {65535, 16384, 1, 1, 2, 0, -1});
    if (m_pSettings)
        m_pSettings->roomBandPlot = 0;
    CSigGen_settings gen = MLSRecord(*engine);
    gen.m_attenuators[kAtt3dB] = 1;
    // This preset hands over to the energy decay command instead of calling RestartAfterPreset
    // like the others.
    if (RunPreset(gen))
        OnEnergyDecay();
}

void CSndView::OnPresetRoomImpulseMLS() {
    QVX_PRESET_PROLOGUE;
    // The final 0 clears the engine's chirp flag, which the chirp preset may have left set; the
    // other values are the same in both room impulse presets.
    WriteEngineRow(*engine, {65535, 65536, 1, 1, 2, 0, 0});
    CSigGen_settings gen = MLSRecord(*engine);
    gen.m_attenuators[kAtt10dB] = 1;
    // Cleared explicitly, so the 10 dB attenuator is not joined by the 3 dB one whatever the
    // defaults hold.
    gen.m_attenuators[kAtt3dB] = 0;
    gen.m_mute = 1;
    if (RunPreset(gen))
        RestartAfterPreset();
}

void CSndView::OnPresetRoomImpulseChirp() {
    QVX_PRESET_PROLOGUE;
    WriteEngineRow(*engine, {65535, 65536, 1, 1, 2, 0, 1});
    CSigGen_settings gen;
    gen.SetDefaults();
    gen.m_flag = 0x408;
    // One more than the MLS length: 65535 + 1 = 65536, a power of two and the same as the FFT size
    // in the row above.
    gen.m_chirpSize = engine->mls_size + 1;
    // Both sweep limits come from the engine, so the generator plays the range that the engine is
    // set to.
    gen.m_sweepStart = engine->m_dChirpStart;
    gen.m_sweepStop = engine->m_dChirpStop;
    gen.m_attenuators[kAtt10dB] = 1;
    gen.m_attenuators[kAtt3dB] = 0;
    gen.m_mute = 1;
    if (RunPreset(gen))
        RestartAfterPreset();
}

void CSndView::OnPresetDelay() {
    // The help and the message box come before the test for an engine, so they appear even if the
    // preset then ends without doing anything.
    if (CViewAppNeighbour* app = GetViewAppNeighbour())
        app->ShowHelp(kDelayHelp);
    AfxMessageBox(kDelayInfo, MB_OK | MB_ICONINFORMATION | kHelpButton, kDelayHelp);
    QVX_PRESET_PROLOGUE;
    WriteEngineRow(*engine, {65535, 65536, 1, 1, 2, 0, 0});
    // The delay is taken between two channels, so dual mode is set and channels 0 and 1 are both
    // made active.
    engine->m_nChannelMode = CHANNEL_DUAL;
    if (m_pSettings) {
        m_pSettings->channels.get(0).active = 1;
        m_pSettings->channels.get(1).active = 1;
    }
    CSigGen_settings gen = MLSRecord(*engine);
    gen.m_attenuators[kAtt3dB] = 1;
    gen.m_mute = 1;
    if (!RunPreset(gen))
        return;
    RestartAfterPreset();
    // The parameter views are replaced only once the generator has accepted the preset; a failed
    // start leaves the user's views alone. They are aligned after both new ones have been added.
    m_ParamViews.RemoveAll();
    AddParamViewOfKind(kParamDelay);
    AddParamViewOfKind(kParamDelayMeter);
    OnAlignParamViews();
}

void CSndView::OnPresetDistortion() {
    QVX_PRESET_PROLOGUE;
    // Only the FFT size and window type change, so the engine keeps its MLS length, sweep flag and
    // weighting.
    WriteEngineRow(*engine, {-1, 2048, 2, -1, -1, -1, -1});
    CSigGen_settings gen;
    gen.SetDefaults();
    gen.m_flag = 0x400;
    // Mode 0 takes the place of the mode 4 that MLSRecord sets, which is why the record is built
    // by hand here.
    gen.m_mode = 0;
    gen.m_attenuators[kAtt3dB] = 1;
    gen.m_mute = 1;
    if (RunPreset(gen))
        RestartAfterPreset();
}

void CSndView::OnPresetFreqResponseMLS() {
    QVX_PRESET_PROLOGUE;
    // The short length of 4095 also reaches the generator through MLSRecord. The last -1 keeps the
    // engine's present chirp flag.
    WriteEngineRow(*engine, {4095, 1024, 2, 1, 0, 0, -1});
    CSigGen_settings gen = MLSRecord(*engine);
    gen.m_attenuators[kAtt20dB] = 1;
    gen.m_attenuators[kAtt3dB] = 0;
    gen.m_mute = 1;
    if (RunPreset(gen))
        RestartAfterPreset();
}

#undef QVX_PRESET_PROLOGUE

void CSndView::OnEnergyDecay() {
    OnReverbPlot(kEnergyDecayCommand);
}

void CSndView::OnResizeAxis() {
    OnCmdZoomReset();
}

// Once the engine has a limit folder its own settings name the file; before that the path is put
// together here from the folder tree.
CString CSndView::GetProductionTestIniPath() {
    CSoundIn* engine = GetSoundIn();
    if (engine && !engine->m_ProductionTest_settings.m_strLimitFolder.IsEmpty())
        return engine->m_ProductionTest_settings.GetIniPath();
    // Before start-up has given the production test its limit folder: the folder it gives by default.
    CString folder = GetAppFolderTree().GetPath(FOLDER_PRODUCTION_TEST);
    // Several trailing slashes are removed, so "/data/test//" becomes "/data/test" before the file
    // name is added. The length test keeps a lone "/" from becoming empty.
    while (folder.GetLength() > 1 && folder[folder.GetLength() - 1] == '/')
        folder = folder.Left(folder.GetLength() - 1);
    return folder + "/ProductionTest.ini";
}

LRESULT CSndView::OnProductionTestSetup(WPARAM, LPARAM) {
    CSoundIn* engine = GetSoundIn();
    if (!engine)
        return 0;
    OnStop(); // 1
    engine->Close();
    ResetViewMode();
    // These fixed values are written before the settings file is read, so a value that the file
    // supplies wins over them.
    WriteEngineRow(*engine, {4095, 4096, 2, 1, 0, 0, -1});
    engine->m_bSmoothing = 1;
    engine->m_dSmoothingOctaves = 3.0;
    engine->m_bPeakInterpolate = 1;
    engine->m_nAverage = 2;
    engine->m_nSweepLogStep = 3;
    engine->m_nSweepSteps = 5;
    engine->m_dSweepStart = 100.0;
    engine->m_dSweepStop = 1000.0;
    engine->m_nSweepTimePerStep = 700;

    const CString path = GetProductionTestIniPath(); // 2
    // A missing file gives only a warning; the set-up goes on with the values written above.
    if (!FileExistsLong(path)) {
        CString text;
        text.Format("Warning: No default setting file found. Please check:\n%s",
                    static_cast<const char*>(path));
        AfxMessageBox(text, MB_OK);
    } else {
        ReadConfigIni(path);
    }

    CSigGen_settings gen; // 3
    gen.SetDefaults();
    // Starts from the engine's stored generator settings, so what is not overwritten below is
    // kept. This comes after the file has been read, so the MLS length below is the engine's final
    // one.
    gen.CopyFrom(engine->m_SigGenSettings);
    gen.m_flag = 0x400;
    gen.m_MLS_length = engine->mls_size;
    gen.m_mode = 4;
    gen.m_attenuators[kAtt3dB] = 1;
    gen.m_mute = 1;

    // As in RunPreset, a missing generator ends the set-up without a restart, but the engine
    // settings stay changed.
    if (!CheckSigGen(1)) { // 4
        ::MessageBox(GetSafeHwnd(), kNoGenerator, "Error", MB_OK);
        return 0;
    }
    SetSigGen(gen); // 5
    OnStart();
    SndViewUpdate();
    OnResizeAxis();
    return 0;
}
