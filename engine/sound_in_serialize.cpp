// CSoundIn: the engine block of the settings document. Both directions run through one transfer of a
// staging block, so the field order is written once. Loading reads the whole block into the staging
// block first and applies it only when every field has been read: a document refused part-way leaves
// the engine as it was and tells the generator program nothing.
#include <algorithm>
#include <cmath>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "dsp/iir_filter_settings.h"
#include "engine/engine_generator_matrix.h"
#include "engine/engine_value_ranges.h"
#include "engine/sound_in.h"
#include "generator/sig_gen_commands.h"
#include "generator/synth.h"
#include "platform/framework/archive.h"
#include "platform/framework/file.h"
#include "platform/framework/wnd.h"
#include "platform/system/message_box.h"
#include "platform/system/registry.h"
#include "settings/channel_settings.h"
#include "settings/ref_curve.h"

namespace {

// First word of the block and its format check: a load that finds another number stops before
// reading a single field. The same number goes into the registry as the file version, so changing
// it turns away every document saved before.
constexpr int32_t kBlockMagic = 121929;
constexpr int kAxisPresetsStored = 14;
// Preset index for each place in the stream: the second record stored is preset 4 and the fourth
// is preset 1. Saving and loading both index m_AxisProp through this table, so it must name each
// of 0 to 13 exactly once, and a reordering would put the axes of existing documents into the
// wrong presets.
constexpr int kAxisOrder[kAxisPresetsStored] = {0, 4, 3, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13};
constexpr const char* kFileVersionKey = "SOFTWARE\\Quorvex\\Vexmora\\Fileversion";
constexpr const char* kASIOInputKey = "Software\\Quorvex\\ASIO Input DLL";
// 10 slots times 64 channels make 640 records, laid out slot by slot: the record for a slot and
// channel is at slot * kChannels + channel, so slot 2, channel 5 is record 2 * 64 + 5 = 133.
constexpr int kFilterRecords = CSoundIn::kFreeFilters * CSoundIn::kChannels;

// A record's archive form copied into another record of its type (for records that cannot be copied).
template <class T> void CopyByArchive(T& from, T& to) {
    CMemFile mem;
    {
        // The storing archive buffers, so it is closed, and its scope ended, before the bytes are
        // taken from the memory file; otherwise the tail of the record could be missing.
        CArchive ar(&mem, CArchive::store);
        from.Serialize(ar);
        ar.Close();
    }
    // Declared before the file and the archive that read from it, so it is destroyed after both.
    std::vector<BYTE> bytes = mem.GetData();
    CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&in, CArchive::load);
    to.Serialize(ar);
}

// The width in the file follows from the deduced type of the member: an int32_t takes four bytes,
// a double eight. Changing a member's type in EngineBlock therefore shifts each field after it and
// breaks existing documents.
template <class T> void Field(CArchive& ar, T& value) {
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

// Every field of the block, in the engine's units where the block's differ.
struct EngineBlock {
    // Stored as a constant and read back only to keep the stream in step: the loops over channels
    // run to kChannels whatever this says. filterSlots and curveSlots are treated the same way.
    int32_t channelCount = CSoundIn::kChannels;
    CAxisProp axis[kAxisPresetsStored];
    CPlotColors colors;
    CLineStyle styles[CSoundIn::kLineStyles];
    Cchannel_settings channels[CSoundIn::kChannels];
    CPulseHistogram histograms[2];
    int32_t displayEnabled = 0, viewUpdate = 0, backgroundMode = 0;
    float calibration = 1.0f, levelOffset = 0.0f;
    int32_t levelOffsetOn = 0, priority = 0, weighting = 0;
    uint32_t sampleRate = 0;
    int32_t callbackBlock = 0, inputBuffers = 0, average = 0, fftSize = 0, mlsSize = 0, refCompensation = 0;
    CString deviceText2;
    int32_t mlsWord = 0, scope = 0, sweepSubMode = 0, fftSubMode = 0, impedance = 0, mode6 = 0, window = 0;
    int32_t deviceWord = 0, lineStyleWord = 0, src = 0;
    double srcFactor = 1.0;
    int32_t channelMode = 0, minBuffer = 0, dualPlot[2] = {0, 0}, dualTime = 0, dualFreq = 0, post = 0;
    int32_t exchangeRL = 0, reserved43 = 0;
    double linScaleR = 1.0, linScaleL = 1.0;
    int32_t linScale = 0;
    double triggerLevel = 0.0;
    int32_t triggerRun = 0, triggerSlope = 0, triggerScopeOnly = 0, triggerChannel = 0, triggerMode = 0;
    double resistor = 0.0;
    // reserved55 is always stored as 0 and dropped after a load, whereas reserved43 and reserved91
    // are kept by the engine and go back into the next document unchanged.
    int32_t colorWord = 0, reserved55 = 0, dcBlock = 0, notch = 0, riaa = 0, riaaInvert = 0;
    int32_t filterSlots = CSoundIn::kFreeFilters;
    std::unique_ptr<CIIRfilterSettings[]> filters{new CIIRfilterSettings[kFilterRecords]};
    // Cleared on creation and filled only by a load. It records what each filter's Serialize
    // returned, which later decides whether that filter is applied to the engine.
    std::unique_ptr<bool[]> filterTaken{new bool[kFilterRecords]()};
    int32_t sweepLogStep = 0, sweepSteps = 0;
    double sweepStart = 0, sweepStop = 0, sweepStartLevel = 0, sweepStopLevel = 0, sweepTimePerStep = 0;
    double sweepFrequency = 0, mlsPreGap = 0;
    int32_t reverb = 0, fft64 = 0, markers = 0, markerCount = 0;
    double markerPositions[CSoundIn::kMarkers] = {};
    int32_t captureMode = 0;
    double sweepReport[2] = {0, 0};
    int32_t smoothing = 0, smoothingOctaves = 0, peakInterpolate = 0;
    int32_t thirdOctave = 0, thirdOctaveTable = 0, thirdOctaveBand = 0;
    int32_t octave = 0, octaveTable = 0, octaveBand = 0, rawRecorder = 0;
    CString recorderFile;
    int32_t viewFlags = 0, reserved91 = 0, dataExport = 0, displayOption = 0, correlation = 0;
    // Unlike the other counts this one matters on loading: it sets how many generator records
    // follow in the stream. A save always writes kDocumentGenerators.
    int32_t recorderBits = 0, generatorCount = CSoundIn::kDocumentGenerators;
    std::vector<CSigGen_settings> generators;
    int32_t generatorProgram = 0;
    int32_t curveSlots = CSoundIn::kChannels;
    int32_t curvePresent[CSoundIn::kChannels] = {};
    CRefCurve* curves[CSoundIn::kChannels] = {}; // the engine's when storing, owned when loading
    // Owns the curves read so far, so that a load that throws part-way frees them together with
    // the block. A curve leaves this list only when the engine takes it over.
    std::vector<std::unique_ptr<CRefCurve>> loadedCurves;
    CSoundIn::GeneratorMatrixStream matrix;
};

// The fields 2 to 101 of the block (the magic is the caller's). afterGenerators runs between the
// generator records and the generator program flag; matrix, when given, carries the matrix record.
void TransferBlock(CArchive& ar, EngineBlock& b, const std::function<void()>& afterGenerators,
                   CEngineGeneratorMatrix* matrix) {
    // Most fields need no test of direction, because Field and the Serialize methods ask the
    // archive themselves. This flag covers the steps that only a load has: noting taken filters,
    // cutting the generator list and creating curves.
    const bool loading = ar.IsLoading() != 0;
    // The order of the calls from here on is the file format. A field added, removed or moved
    // changes where everything after it is read from, in documents already saved as well.
    Field(ar, b.channelCount);
    for (CAxisProp& axis : b.axis)
        axis.Serialize(ar);
    b.colors.Serialize(ar);
    for (CLineStyle& style : b.styles)
        style.Serialize(ar);
    for (Cchannel_settings& channel : b.channels)
        channel.Serialize(ar);
    for (CPulseHistogram& histogram : b.histograms)
        histogram.Serialize(ar);
    Field(ar, b.displayEnabled);
    Field(ar, b.viewUpdate);
    Field(ar, b.backgroundMode);
    Field(ar, b.calibration);
    Field(ar, b.levelOffset);
    Field(ar, b.levelOffsetOn);
    Field(ar, b.priority);
    Field(ar, b.weighting);
    Field(ar, b.sampleRate);
    Field(ar, b.callbackBlock);
    Field(ar, b.inputBuffers);
    Field(ar, b.average);
    Field(ar, b.fftSize);
    Field(ar, b.mlsSize);
    Field(ar, b.refCompensation);
    Field(ar, b.deviceText2);
    Field(ar, b.mlsWord);
    Field(ar, b.scope);
    Field(ar, b.sweepSubMode);
    Field(ar, b.fftSubMode);
    Field(ar, b.impedance);
    Field(ar, b.mode6);
    Field(ar, b.window);
    Field(ar, b.deviceWord);
    Field(ar, b.lineStyleWord);
    Field(ar, b.src);
    Field(ar, b.srcFactor);
    Field(ar, b.channelMode);
    Field(ar, b.minBuffer);
    Field(ar, b.dualPlot[0]);
    Field(ar, b.dualPlot[1]);
    Field(ar, b.dualTime);
    Field(ar, b.dualFreq);
    Field(ar, b.post);
    Field(ar, b.exchangeRL);
    Field(ar, b.reserved43);
    Field(ar, b.linScaleR);
    Field(ar, b.linScaleL);
    Field(ar, b.linScale);
    Field(ar, b.triggerLevel);
    Field(ar, b.triggerRun);
    Field(ar, b.triggerSlope);
    Field(ar, b.triggerScopeOnly);
    Field(ar, b.triggerChannel);
    Field(ar, b.triggerMode);
    Field(ar, b.resistor);
    Field(ar, b.colorWord);
    Field(ar, b.reserved55);
    Field(ar, b.dcBlock);
    Field(ar, b.notch);
    Field(ar, b.riaa);
    Field(ar, b.riaaInvert);
    Field(ar, b.filterSlots);
    // Always ten slots of 64 channels, whatever the slot count says.
    for (int i = 0; i < kFilterRecords; ++i) {
        // The call must be made for each record in both directions, since it moves the archive on;
        // only its result is ignored when storing.
        const bool taken = b.filters[i].Serialize(ar);
        if (loading)
            b.filterTaken[i] = taken;
    }
    Field(ar, b.sweepLogStep);
    Field(ar, b.sweepSteps);
    Field(ar, b.sweepStart);
    Field(ar, b.sweepStop);
    Field(ar, b.sweepStartLevel);
    Field(ar, b.sweepStopLevel);
    Field(ar, b.sweepTimePerStep);
    Field(ar, b.sweepFrequency);
    Field(ar, b.mlsPreGap);
    Field(ar, b.reverb);
    Field(ar, b.fft64);
    Field(ar, b.markers);
    Field(ar, b.markerCount);
    for (double& x : b.markerPositions)
        Field(ar, x);
    Field(ar, b.captureMode);
    Field(ar, b.sweepReport[0]);
    Field(ar, b.sweepReport[1]);
    Field(ar, b.smoothing);
    Field(ar, b.smoothingOctaves);
    Field(ar, b.peakInterpolate);
    Field(ar, b.thirdOctave);
    Field(ar, b.thirdOctaveTable);
    Field(ar, b.thirdOctaveBand);
    Field(ar, b.octave);
    Field(ar, b.octaveTable);
    Field(ar, b.octaveBand);
    Field(ar, b.rawRecorder);
    Field(ar, b.recorderFile);
    Field(ar, b.viewFlags);
    Field(ar, b.reserved91);
    Field(ar, b.dataExport);
    Field(ar, b.displayOption);
    Field(ar, b.correlation);
    Field(ar, b.recorderBits);
    Field(ar, b.generatorCount);
    // At most ten records; a negative count reads none.
    const int records = std::max(0, std::min<int>(b.generatorCount, CSoundIn::kDocumentGenerators));
    // The caller has filled the list with ten records. Cutting it to the number in the document
    // makes the apply step skip generators the document does not carry: with a count of 3,
    // generators 3 to 9 keep their settings; with 25, ten are read; with -1, none.
    if (loading)
        b.generators.resize(std::min<size_t>(b.generators.size(), static_cast<size_t>(records)));
    for (int g = 0; g < records; ++g)
        b.generators[static_cast<size_t>(g)].Serialize(ar);
    // The callback runs here because it may set b.generatorProgram, which is the very next field.
    // Called any later, the flag would already have been written with its old value.
    if (afterGenerators)
        afterGenerators();
    Field(ar, b.generatorProgram);
    Field(ar, b.curveSlots);
    for (int slot = 0; slot < CSoundIn::kChannels; ++slot) {
        // A curve record follows only after a 1; after any other value the next item is the next
        // slot's flag. When loading, this overwrites the flag that was set from the engine's own
        // curve.
        Field(ar, b.curvePresent[slot]);
        if (b.curvePresent[slot] != 1)
            continue;
        // The slot still points at the engine's curve at this time. It is redirected to a new
        // object before the read, so the engine's curve stays intact if a later field fails.
        if (loading) {
            b.loadedCurves.push_back(std::make_unique<CRefCurve>());
            b.curves[slot] = b.loadedCurves.back().get();
        }
        b.curves[slot]->Serialize(ar);
    }
    // An installed matrix handles its own record. Without one the six values pass through the
    // block, and the engine keeps them after a load, so opening and saving a document with no
    // matrix installed does not lose them.
    if (matrix) {
        matrix->Serialize(ar);
    } else {
        Field(ar, b.matrix.masterVolume);
        Field(ar, b.matrix.masterFrequency);
        Field(ar, b.matrix.linkMode);
        Field(ar, b.matrix.reserved);
        Field(ar, b.matrix.masterIndex);
        Field(ar, b.matrix.generatorCount);
    }
}

// Gives 0 when the key or value is absent, when the value is not a DWORD, or when it is too large
// for the four-byte buffer, because the query then fails. A caller cannot tell these cases from a
// stored 0.
int32_t ReadASIOInputDevice() {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kASIOInputKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD value = 0, size = sizeof value, type = 0;
    if (RegQueryValueEx(key, "device", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        value = 0;
    RegCloseKey(key);
    return static_cast<int32_t>(value);
}

// Creates the key if needed. Failure is silent: the load that calls this goes on and the registry
// keeps its former device.
void WriteASIOInputDevice(DWORD device) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kASIOInputKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueEx(key, "device", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&device), sizeof device);
    RegCloseKey(key);
}

void WriteFileVersion() {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kFileVersionKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    const DWORD version = kBlockMagic;
    // A null value name writes the default value of the key.
    RegSetValueEx(key, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&version), sizeof version);
    RegCloseKey(key);
}

// The suffix is added to the full path without removing the document's extension: demo.wst gives
// demo.wst.sgs. An archive with no file gives just .sgs. Saving and loading must build the name in
// the same way, or the generator program would be sent to a different file.
CString SettingsPathOf(CArchive& ar) {
    CString path;
    path.Format("%s.sgs", ar.GetFile() ? static_cast<const char*>(ar.GetFile()->GetFilePath()) : "");
    return path;
}

} // namespace

void CSoundIn::Serialize(CArchive& ar) {
    // Kept on the heap because the block holds arrays of records for every channel. Its owner
    // frees it on each way out, including an exception.
    auto block = std::make_unique<EngineBlock>();
    EngineBlock& b = *block;
    // The staging block starts from the engine's values: records that a load takes only in part keep
    // the rest, and storing writes exactly these.
    for (int i = 0; i < kAxisPresetsStored; ++i)
        b.axis[i] = m_AxisProp[kAxisOrder[i]];
    b.colors = m_PlotColors;
    for (int i = 0; i < kLineStyles; ++i)
        b.styles[i] = m_LineStyle[i];
    for (int c = 0; c < kChannels; ++c)
        CopyByArchive(m_ChannelSettings.get(c), b.channels[c]);
    for (int h = 0; h < 2; ++h)
        CopyByArchive(m_PulseHistogram[h], b.histograms[h]);
    b.displayEnabled = m_bDisplayEnabled;
    b.viewUpdate = m_nViewUpdateRequest;
    b.backgroundMode = m_nBackgroundColorMode;
    b.calibration = m_fCalibrationFactor;
    b.levelOffset = m_fLevelOffset_dB;
    b.levelOffsetOn = m_bLevelOffset;
    b.priority = m_nWorkThreadPriority;
    b.weighting = m_nWeightType;
    b.sampleRate = m_nSampleRate;
    b.callbackBlock = m_NbMaxSamples;
    b.inputBuffers = m_nInputBuffers;
    b.average = m_nAverage;
    b.fftSize = fft_size;
    b.mlsSize = mls_size;
    b.refCompensation = m_bRefCompensation;
    b.deviceText2 = m_strDeviceText2;
    // Two flags share one word: bit 0 is the sweep and bit 1 the chirp, so 1 means sweep only, 2
    // chirp only and 3 both. The load splits the word with the same masks.
    b.mlsWord = (m_bSweep ? 1 : 0) | (m_bChirp ? 2 : 0);
    b.scope = m_bScope;
    b.sweepSubMode = m_nSweepSubMode;
    b.fftSubMode = m_nFFTSubMode;
    b.impedance = m_bImpedance;
    b.mode6 = m_bMode6;
    b.window = m_nWindowType;
    b.lineStyleWord = m_nLineStyleWord;
    b.src = m_bSRC;
    b.srcFactor = m_dSRCFactor;
    b.channelMode = m_nChannelMode;
    b.minBuffer = m_nMinBufferSize;
    b.dualPlot[0] = m_nDualPlotOption[0];
    b.dualPlot[1] = m_nDualPlotOption[1];
    b.dualTime = m_nDualTimeOp;
    b.dualFreq = m_nDualFreqOp;
    b.post = m_nDualPostProcessing;
    b.exchangeRL = m_bExchangeRL;
    b.reserved43 = m_nReserved43;
    b.linScaleR = m_dLinScaleR;
    b.linScaleL = m_dLinScaleL;
    b.linScale = m_bLinScale;
    b.triggerLevel = m_dTriggerLevel;
    b.triggerRun = m_nTriggerRepeat;
    b.triggerSlope = m_nTriggerSlope;
    b.triggerScopeOnly = m_bTriggerScopeOnly;
    b.triggerChannel = m_nTriggerChannel;
    b.triggerMode = m_nTriggerMode;
    b.resistor = m_dResistor;
    b.colorWord = m_nColorWord;
    b.dcBlock = m_bDCBlock;
    b.notch = m_bNotch1kHz;
    b.riaa = m_RIAA[0].m_section.m_enable;
    b.riaaInvert = m_RIAA[0].m_section.m_inverse;
    // Reads each channel's filters into the slot-first layout of the stream, although the engine
    // indexes them by channel first. The apply loop uses the same index expression, and the two
    // must stay alike.
    for (int slot = 0; slot < kFreeFilters; ++slot)
        for (int c = 0; c < kChannels; ++c)
            m_FreeFilter[c][slot].getParams(b.filters[slot * kChannels + c]);
    b.sweepLogStep = m_nSweepLogStep;
    b.sweepSteps = m_nSweepSteps;
    b.sweepStart = m_dSweepStart;
    b.sweepStop = m_dSweepStop;
    b.sweepStartLevel = m_dSweepStartLevel;
    b.sweepStopLevel = m_dSweepStopLevel;
    b.sweepTimePerStep = m_nSweepTimePerStep;
    b.sweepFrequency = m_dSweepFrequency;
    b.mlsPreGap = m_dMLSPreGap;
    b.reverb = m_bReverb;
    b.fft64 = m_bFFT64;
    b.markers = m_bMarkers;
    b.markerCount = m_nMarkerCount;
    for (int i = 0; i < kMarkers; ++i)
        b.markerPositions[i] = m_dMarker[i];
    b.captureMode = m_nCaptureMode;
    b.sweepReport[0] = m_dSweepReport[0];
    b.sweepReport[1] = m_dSweepReport[1];
    b.smoothing = m_bSmoothing;
    // The block has a whole number here, so a setting of 2.6 is stored as 3 and comes back as 3.0.
    b.smoothingOctaves = static_cast<int32_t>(std::lround(m_dSmoothingOctaves));
    b.peakInterpolate = m_bPeakInterpolate;
    b.thirdOctave = m_bThirdOctaveFilter;
    b.thirdOctaveTable = m_nThirdOctaveTable;
    b.thirdOctaveBand = m_nThirdOctaveBand;
    b.octave = m_bOctaveFilter;
    b.octaveTable = m_nOctaveTable;
    b.octaveBand = m_nOctaveBand;
    b.rawRecorder = m_bRawRecorder;
    b.recorderFile = m_strRecorderFile;
    b.viewFlags = m_nViewFlags;
    b.reserved91 = m_nReserved91;
    b.dataExport = m_nDataExportOption;
    b.displayOption = m_nDisplayOption;
    b.correlation = m_bCorrelation;
    b.recorderBits = m_nRecorderBits;
    b.generators.resize(kDocumentGenerators);
    // A running synth holds the current settings of its generator. Where there is none, the
    // engine's own copy from an earlier load is used, so those settings survive being saved again.
    // The load makes the same choice in reverse.
    for (int g = 0; g < kDocumentGenerators; ++g) {
        if (m_pSynth[g])
            m_pSynth[g]->GetSettings(b.generators[static_cast<size_t>(g)]);
        else
            b.generators[static_cast<size_t>(g)] = m_DocumentGenerators[g];
    }
    for (int slot = 0; slot < kChannels; ++slot) {
        // These pointers are only borrowed from the engine. The block has no ownership of them,
        // and its destruction leaves the curves alone.
        b.curvePresent[slot] = m_pRefCurve[slot] ? 1 : 0;
        b.curves[slot] = m_pRefCurve[slot];
    }
    b.matrix = m_GeneratorMatrixStream;
    const HWND reply = m_App.m_pMainWnd ? m_App.m_pMainWnd->GetSafeHwnd() : nullptr;

    if (ar.IsStoring()) {
        // Done before the first byte is written, so the registry entry is set even if the save
        // fails afterwards.
        WriteFileVersion();
        // The low byte is the capture device and the next byte the ASIO input device from the
        // registry: capture device 2 with ASIO device 3 gives 3 * 256 + 2 = 770. Only the low
        // eight bits of each are kept.
        b.deviceWord = (m_nCaptureDevice & 0xFF) | ((ReadASIOInputDevice() & 0xFF) << 8);
        ar << kBlockMagic;
        TransferBlock(
            ar, b,
            [&] {
                // The generator program saves its own settings beside the document.
                CSigGen_settings record = b.generators[0];
                // The command and path are set on a copy of the first record, after the records
                // have been written, so neither reaches the document.
                record.m_flag = SG_CMD_SAVE;
                record.m_settingsFile = SettingsPathOf(ar);
                CheckSigGen(FALSE);
                SetSigGen(record, reply);
                // Handle values 0 and 1 both count as no generator window. The result is stored
                // right after this callback returns, and a later load passes it to CheckSigGen.
                b.generatorProgram = reinterpret_cast<uintptr_t>(m_hWndGenerator) > 1 ? 1 : 0;
            },
            m_pGeneratorMatrix);
        return;
    }

    int32_t magic = 0;
    ar >> magic;
    // This refusal throws nothing: the call returns normally with the rest of the engine
    // untouched, and the resistor value is the only sign of it. The test must stay ahead of
    // TransferBlock, which would otherwise read unrelated data as settings.
    if (magic != kBlockMagic) {
        AfxMessageBox("This Vexmora setting file (*.wst) is not supported. Please delete all old *.wst files");
        m_dResistor = -10.0; // the document refuses the file on this marker
        return;
    }
    // The installed matrix reads straight into itself: its state before is kept for a refused load.
    CMemFile matrixBefore;
    // All the other fields land in the staging block, so the matrix is the only object that a
    // half-finished read could leave changed, and the only one that needs a copy.
    if (m_pGeneratorMatrix) {
        CArchive keep(&matrixBefore, CArchive::store);
        m_pGeneratorMatrix->Serialize(keep);
        keep.Close();
    }
    try {
        TransferBlock(ar, b, nullptr, m_pGeneratorMatrix);
    } catch (...) {
        // Puts the matrix back from the saved bytes and then passes the same exception on, so the
        // caller still learns that the load failed. Nothing else has to be undone, since the apply
        // step has not begun.
        if (m_pGeneratorMatrix) {
            std::vector<BYTE> bytes = matrixBefore.GetData();
            CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
            CArchive restore(&in, CArchive::load);
            m_pGeneratorMatrix->Serialize(restore);
        }
        throw;
    }

    // Every field is read: the block becomes the engine's.
    for (int i = 0; i < kAxisPresetsStored; ++i)
        m_AxisProp[kAxisOrder[i]] = b.axis[i];
    m_PlotColors = b.colors;
    for (int i = 0; i < kLineStyles; ++i)
        m_LineStyle[i] = b.styles[i];
    // These are the same copies as at the start with source and target exchanged.
    for (int c = 0; c < kChannels; ++c)
        CopyByArchive(b.channels[c], m_ChannelSettings.get(c));
    for (int h = 0; h < 2; ++h)
        CopyByArchive(b.histograms[h], m_PulseHistogram[h]);
    m_bDisplayEnabled = b.displayEnabled;
    m_nViewUpdateRequest = b.viewUpdate;
    m_nBackgroundColorMode = b.backgroundMode;
    m_fCalibrationFactor = b.calibration;
    m_fLevelOffset_dB = b.levelOffset;
    m_bLevelOffset = b.levelOffsetOn;
    m_nWorkThreadPriority = b.priority;
    m_nWeightType = b.weighting;
    // Sizes and codes the engine cannot use keep the current value; the document still loads.
    if (IsSampleRateValue(b.sampleRate))
        m_nSampleRate = b.sampleRate;
    if (IsCallbackBlockSize(b.callbackBlock))
        m_NbMaxSamples = b.callbackBlock;
    m_nInputBuffers = b.inputBuffers;
    m_nAverage = b.average;
    if (IsPowerOfTwoSize(b.fftSize, kMaxFFTSize))
        fft_size = b.fftSize;
    if (IsMLSSize(b.mlsSize))
        mls_size = b.mlsSize;
    m_bRefCompensation = b.refCompensation;
    m_strDeviceText2 = b.deviceText2;
    m_bSweep = (b.mlsWord & 1) ? 1 : 0;
    m_bChirp = (b.mlsWord & 2) ? 1 : 0;
    m_bScope = b.scope;
    m_nSweepSubMode = b.sweepSubMode;
    m_nFFTSubMode = b.fftSubMode;
    m_bImpedance = b.impedance;
    m_bMode6 = b.mode6;
    m_nWindowType = b.window;
    m_nLineStyleWord = b.lineStyleWord;
    m_bSRC = b.src;
    m_dSRCFactor = b.srcFactor;
    if (IsChannelModeCode(b.channelMode))
        m_nChannelMode = b.channelMode;
    m_nMinBufferSize = b.minBuffer;
    m_nDualPlotOption[0] = b.dualPlot[0];
    m_nDualPlotOption[1] = b.dualPlot[1];
    m_nDualTimeOp = b.dualTime;
    m_nDualFreqOp = b.dualFreq;
    m_nDualPostProcessing = b.post;
    m_bExchangeRL = b.exchangeRL;
    m_nReserved43 = b.reserved43;
    m_dLinScaleR = b.linScaleR;
    m_dLinScaleL = b.linScaleL;
    m_bLinScale = b.linScale;
    m_dTriggerLevel = b.triggerLevel;
    m_nTriggerRepeat = b.triggerRun;
    m_nTriggerSlope = b.triggerSlope;
    m_bTriggerScopeOnly = b.triggerScopeOnly;
    m_nTriggerChannel = b.triggerChannel;
    m_nTriggerMode = b.triggerMode;
    m_dResistor = b.resistor;
    m_nColorWord = b.colorWord;
    m_bDCBlock = b.dcBlock;
    m_bNotch1kHz = b.notch;
    // Channel 0's RIAA setting goes to every channel, each recomputed on its next block.
    for (CRIAAfilter& riaa : m_RIAA) {
        riaa.m_section.m_enable = b.riaa;
        riaa.m_section.m_inverse = b.riaaInvert;
        riaa.m_reset = 1;
    }
    // Filters whose record was not taken are passed over, and the engine's filter keeps its
    // present parameters.
    for (int slot = 0; slot < kFreeFilters; ++slot)
        for (int c = 0; c < kChannels; ++c)
            if (b.filterTaken[slot * kChannels + c])
                m_FreeFilter[c][slot].setParams(b.filters[slot * kChannels + c]);
    m_nSweepLogStep = b.sweepLogStep;
    m_nSweepSteps = b.sweepSteps;
    m_dSweepStart = b.sweepStart;
    m_dSweepStop = b.sweepStop;
    m_dSweepStartLevel = b.sweepStartLevel;
    m_dSweepStopLevel = b.sweepStopLevel;
    // The block holds a double but the engine an int. NaN, infinity and anything beyond the int
    // range leave the current value, as converting them would give no meaningful result; 2.5 is
    // rounded to 3.
    if (std::isfinite(b.sweepTimePerStep) && std::fabs(b.sweepTimePerStep) <= INT_MAX)
        m_nSweepTimePerStep = static_cast<int>(std::lround(b.sweepTimePerStep));
    m_dSweepFrequency = b.sweepFrequency;
    m_dMLSPreGap = b.mlsPreGap;
    m_bReverb = b.reverb;
    m_bFFT64 = b.fft64;
    m_bMarkers = b.markers;
    // Limits the count to 0 through kMarkers - 1, so a negative or oversized number from the
    // document cannot become the engine's count. The positions are copied in full whatever the
    // count is.
    m_nMarkerCount = std::max(0, std::min<int>(b.markerCount, kMarkers - 1));
    for (int i = 0; i < kMarkers; ++i)
        m_dMarker[i] = b.markerPositions[i];
    // A document never reopens a wave-file input.
    if (IsCaptureModeCode(b.captureMode))
        m_nCaptureMode = b.captureMode == CAPTURE_WAVE_FILE ? CAPTURE_WAVE_IN : b.captureMode;
    m_dSweepReport[0] = b.sweepReport[0];
    m_dSweepReport[1] = b.sweepReport[1];
    m_bSmoothing = b.smoothing;
    m_dSmoothingOctaves = b.smoothingOctaves;
    m_bPeakInterpolate = b.peakInterpolate;
    m_bThirdOctaveFilter = b.thirdOctave;
    m_nThirdOctaveTable = b.thirdOctaveTable;
    m_nThirdOctaveBand = b.thirdOctaveBand;
    m_bOctaveFilter = b.octave;
    m_nOctaveTable = b.octaveTable;
    m_nOctaveBand = b.octaveBand;
    m_bRawRecorder = b.rawRecorder;
    m_strRecorderFile = b.recorderFile;
    m_nViewFlags = b.viewFlags;
    m_nReserved91 = b.reserved91;
    m_nDataExportOption = b.dataExport;
    m_nDisplayOption = b.displayOption;
    m_bCorrelation = b.correlation;
    m_nRecorderBits = b.recorderBits;
    // Ends up as the last record in the document and is sent to the generator program below. If
    // the document has no records, it stays as default-constructed.
    CSigGen_settings last;
    for (size_t g = 0; g < b.generators.size(); ++g) {
        CSigGen_settings& record = b.generators[g];
        // A synth is given the settings first and then told to apply them. The index stays within
        // the engine's arrays because the list was cut to at most kDocumentGenerators entries.
        if (CSynth* synth = m_pSynth[g]) {
            synth->SetSettings(record);
            synth->ApplySettings();
        } else {
            m_DocumentGenerators[g] = record;
        }
        last = record;
    }
    if (!m_pGeneratorMatrix)
        m_GeneratorMatrixStream = b.matrix;
    // Takes the device word apart again: 770 gives capture device 770 & 0xFF = 2 and ASIO device
    // 770 >> 8 = 3. The second goes to the registry, from where the next save reads it.
    m_nCaptureDevice = b.deviceWord & 0xFF;
    WriteASIOInputDevice(static_cast<DWORD>((b.deviceWord >> 8) & 0xFF));
    // Each slot is emptied first, so a slot for which the document has no curve ends up with none
    // instead of keeping the old one. The engine owns these objects, hence the delete.
    for (int slot = 0; slot < kChannels; ++slot) {
        delete m_pRefCurve[slot];
        m_pRefCurve[slot] = nullptr;
    }
    for (auto& curve : b.loadedCurves) {
        // Finds the slot by comparing pointers, as the list itself does not record it. Slots
        // without a curve in the document still hold the engine's former pointer, which cannot
        // match: the new curves were allocated while the old ones were still alive.
        for (int slot = 0; slot < kChannels; ++slot) {
            if (b.curves[slot] == curve.get()) {
                // Called while the list still owns the curve, so an exception here would free it.
                // The release on the next line hands it to the engine, which deletes it when
                // another document is loaded.
                curve->loadText(curve->name);
                m_pRefCurve[slot] = curve.release();
                break;
            }
        }
    }
    // The generator program loads its own settings from beside the document.
    last.m_flag = SG_CMD_LOAD;
    last.m_settingsFile = SettingsPathOf(ar);
    // Comes last, when the engine already has all the document's values. As in the save,
    // CheckSigGen goes before SetSigGen, but here it receives the flag from the document where the
    // save passes FALSE.
    CheckSigGen(b.generatorProgram);
    SetSigGen(last, reply);
}
