// The long-term commands' side of a level measurement: the state of the channel analysers' loggers,
// their set-up for a start, their memory and disk needs, their header for the level dialogs, the
// export of a finished measurement, the overloads and the DIN 15905 rating intervals of the first
// channel's logger.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "logging/spl_longterm_commands.h"
#include "logging/spl_statistics_dialog_link.h"
#include "logging/terzanalyzer.h"
#include "platform/system/debug_output.h"

namespace {

// The index entry of one block in the binary index file.
constexpr int64_t kIndexEntryBytes = 8;

// The logger's header as the analyser's open will set it: the logger's counts, timing and file version
// with the analyser's widebands and bands (before the analyser is set up, the logger's own). The
// logger takes the analyser's tables only when it opens, so before a first start its header still
// describes another set-up.
void PlannedHeader(const CTerzanalyzer& a, CSPL_Statistics_data& plan) {
    // The plan is a separate header, so the estimates below can be worked out while the logger's
    // own header stays as it is.
    const CSPL_Statistics_data& d = a.logger.m_data;
    plan.copySettings(d);
    plan.m_nDataBlocks = d.m_nDataBlocks;
    plan.m_autosave_mode = d.m_autosave_mode;
    plan.m_dAutosaveInterval = d.m_dAutosaveInterval;
    plan.m_nBinaryFileVersion = d.m_nBinaryFileVersion;
    // One count above zero is enough to replace both tables: with 3 widebands and 0 bands the plan
    // gets no bands at all, instead of 3 widebands beside bands left from the logger's earlier
    // set-up.
    if (a.widebandCount > 0 || a.bandCount > 0) {
        plan.m_nWidebandBlocks = std::clamp(a.widebandCount, 0, CTerzanalyzer::kMaxWidebands);
        plan.m_bands.setNumberOfBands(a.bandCount);
    }
}

// The analyser's wideband meter of a weighting kind (Z, A or C) when it is among the meters the
// analyser feeds, else null.
const CSPL_Meter* WidebandMeter(const CTerzanalyzer* a, int kind) {
    // The range test relies on the kinds Z to C being consecutive numbers, with kMeterZ the lowest
    // and kMeterC the highest.
    if (!a || kind < CViewLoggerNeighbour::kMeterZ || kind > CViewLoggerNeighbour::kMeterC)
        return nullptr;
    // Slot 0 is refused like a slot past the end, so a kind that maps to it gives null.
    const int slot = CTerzanalyzer::MeterSlotOfKind(kind);
    const CSPL_Meter* meter =
        slot > 0 && slot < CTerzanalyzer::kMeterSlots ? a->meterSlots[slot].get() : nullptr;
    // A meter object in its slot is not enough. It must also be among the first widebandCount
    // entries of widebandMeters, and the clamp keeps the loop inside that table whatever the count
    // says.
    const int fed = std::clamp(a->widebandCount, 0, CTerzanalyzer::kMaxWidebands);
    for (int w = 0; meter && w < fed; ++w)
        if (a->widebandMeters[w] == meter)
            return meter;
    return nullptr;
}

} // namespace

bool CSPL_LongtermCommands::HasWidebandMeter(int channel, int kind) {
    return WidebandMeter(ChannelAnalyser(channel), kind) != nullptr;
}

// As in the other wideband getters, 0.0 is returned when there is no fed meter, so a caller that
// must tell this from a measured 0.0 asks HasWidebandMeter() first.
double CSPL_LongtermCommands::GetWidebandPeak(int channel, int kind) {
    const CSPL_Meter* m = WidebandMeter(ChannelAnalyser(channel), kind);
    return m ? m->getPeak() : 0.0;
}

double CSPL_LongtermCommands::GetWidebandHeldPeak(int channel, int kind) {
    const CSPL_Meter* m = WidebandMeter(ChannelAnalyser(channel), kind);
    return m ? m->getHeldPeak() : 0.0;
}

double CSPL_LongtermCommands::GetWidebandValue(int channel, int kind, int quantity) {
    const CSPL_Meter* m = WidebandMeter(ChannelAnalyser(channel), kind);
    return m ? m->getValue(quantity) : 0.0;
}

double CSPL_LongtermCommands::GetWidebandTaktMaximum(int channel, int kind) {
    const CSPL_Meter* m = WidebandMeter(ChannelAnalyser(channel), kind);
    return m ? m->getTaktMaximum() : 0.0;
}

bool CSPL_LongtermCommands::HasAnalyserMeter(int channel) {
    const CTerzanalyzer* a = ChannelAnalyser(channel);
    return a && a->selectedMeter;
}

// Reads the analyser's selected meter, which is chosen independently of the weighting kinds above;
// HasAnalyserMeter() tells a missing meter from a value of 0.0.
double CSPL_LongtermCommands::GetAnalyserMeterValue(int channel, int quantity) {
    const CTerzanalyzer* a = ChannelAnalyser(channel);
    return a && a->selectedMeter ? a->selectedMeter->getValue(quantity) : 0.0;
}

double CSPL_LongtermCommands::GetAnalyserMeterPeak(int channel) {
    const CTerzanalyzer* a = ChannelAnalyser(channel);
    return a && a->selectedMeter ? a->selectedMeter->getPeak() : 0.0;
}

int64_t CSPL_LongtermCommands::GetLoggerSampleCount(int channel) {
    const CTerzanalyzer* a = ChannelAnalyser(channel);
    const CSPL_Meter* m = a ? a->selectedMeter : nullptr;
    // The meter's count is scaled back up by its decimation: 1000 counted samples at decimation 4
    // give 4000. A decimation of 0 or below counts as 1, so it cannot turn the result into zero.
    return m ? m->getSampleCount() * std::max<int64_t>(1, m->decimation) : 0;
}

// Turns the two dB settings into linear factors: 0 dB gives 1, 20 dB gives 10 and -20 dB gives
// 0.1. When calibration is off the result is false and both outputs keep what the caller had in
// them.
bool CSPL_LongtermCommands::GetLoggerCalibration(int channel, double* a, double* b) {
    const CTerzanalyzer* t = ChannelAnalyser(channel);
    if (!t || !t->calibrationOn)
        return false;
    *a = std::pow(10.0, t->calibrationA_dB / 20.0);
    *b = std::pow(10.0, t->calibrationB_dB / 20.0);
    return true;
}

bool CSPL_LongtermCommands::IsLoggerRunning() {
    CTerzanalyzer* a = ChannelAnalyser(0);
    return a && a->logger.isRunning();
}

// Looks at the analyser's own opened flag, while IsLoggerRunning() asks the logger of channel 0.
bool CSPL_LongtermCommands::IsAnalyserLogging(int channel) {
    CTerzanalyzer* a = ChannelAnalyser(channel);
    return a && a->opened != 0;
}

bool CSPL_LongtermCommands::IsLongtermMeasurement(int channel) {
    CTerzanalyzer* a = ChannelAnalyser(channel);
    return a && a->logger.m_data.m_autosave_mode != SPL_AUTOSAVE_MODE_NONE;
}

int64_t CSPL_LongtermCommands::GetBlockCount(int channel) {
    CTerzanalyzer* a = ChannelAnalyser(channel);
    return a ? a->logger.m_data.m_nDataBlocksCnt.load() : 0;
}

// Writes the settings into the logger's header ahead of a start. Channel 0 must already hold its
// recorder switch, recorder decimation and long-term duration, because the other channels copy
// these from it and nothing here sets them for channel 0.
void CSPL_LongtermCommands::PrepareLogger(int channel, double averageTime, int64_t samples,
                                          double levelOffset_dB, double sampleRate) {
    CTerzanalyzer* a = ChannelAnalyser(channel);
    if (!a)
        return;
    CSPL_Statistics_data& d = a->logger.m_data;
    d.m_dInterval = averageTime;
    d.m_dIntervalFast = averageTime;
    d.m_nDataBlocks = samples;
    d.m_nDataBlocksCntOverride = -1;
    d.m_dCalibrationOffset = levelOffset_dB;
    if (channel > 0)
        if (CTerzanalyzer* first = ChannelAnalyser(0)) {
            d.m_nWaveRecorderOn = first->logger.m_data.m_nWaveRecorderOn;
            a->recorder.m_decimation = first->recorder.m_decimation;
            d.m_dLongtermDuration = first->logger.m_data.m_dLongtermDuration;
        }
    // The rate is kept both in the analyser and in the logger's header, and the two have to change
    // together.
    a->sampleRate = sampleRate;
    d.m_dSampleRate = sampleRate;
    // The kind of input the measurement takes: sound, or the vibration input with its settings, which
    // the level report of the measurement follows.
    const CSoundIn* engine = GetSoundIn();
    d.m_nInputMode = engine && engine->m_bVibration ? 1 : 0;
    // Mode 1 is set only with an engine present, so engine needs no second null test here. For
    // sound, the vibration settings from before stay in the header.
    if (d.m_nInputMode == 1)
        d.m_vibroSettings = engine->m_VibroProcessor.m_settings;
}

int64_t CSPL_LongtermCommands::GetMemoryEstimate(int channel) {
    CTerzanalyzer* a = ChannelAnalyser(channel);
    if (!a)
        return 0;
    CSPL_Statistics_data plan;
    PlannedHeader(*a, plan);
    const int64_t bytes = plan.getBytesToAllocate();
    // A negative size is reported as the largest possible number, so a comparison with the
    // available memory finds it too big instead of taking it for a tiny need.
    return bytes < 0 ? std::numeric_limits<int64_t>::max() : bytes;
}

int64_t CSPL_LongtermCommands::GetBlockRecordSize(int channel) {
    CTerzanalyzer* a = ChannelAnalyser(channel);
    if (!a)
        return 0;
    CSPL_Statistics_data plan;
    PlannedHeader(*a, plan);
    // One block takes one record for each wideband and each band, plus its index entry. With 3
    // widebands, 30 bands and a record of 40 bytes that is 33 * 40 + 8 = 1328 bytes. The record
    // size depends on the file version, which is why the plan carries it.
    const int64_t records = static_cast<int64_t>(plan.m_nWidebandBlocks) + plan.getNumberOfBands();
    return records * CSPL_Statistics_data::RecordSizeOfVersion(plan.m_nBinaryFileVersion) + kIndexEntryBytes;
}

std::unique_ptr<CMeasurementPointsMemory> CSPL_LongtermCommands::GetLoggerHeader(int channel) {
    CTerzanalyzer* a = ChannelAnalyser(channel);
    if (!a)
        return nullptr;
    return std::make_unique<CSPL_StatisticsDialogLink>(a->logger);
}

bool CSPL_LongtermCommands::ExportAll(int channel, const CString& path) {
    CTerzanalyzer* a = ChannelAnalyser(channel);
    return a && a->logger.exportAll(path, "") == 0;
}

// The outputs get their defaults first, so without an analyser the caller reads recording off,
// decimation 1 and duration 0 rather than unset variables.
void CSPL_LongtermCommands::GetRecordingSettings(int* on, int* decimation, double* duration) {
    *on = 0;
    *decimation = 1;
    *duration = 0.0;
    if (CTerzanalyzer* a = ChannelAnalyser(0)) {
        *on = a->logger.m_data.m_nWaveRecorderOn;
        *decimation = a->recorder.m_decimation;
        *duration = a->logger.m_data.m_dLongtermDuration;
    }
}

bool CSPL_LongtermCommands::HasStoredData() {
    CTerzanalyzer* a = ChannelAnalyser(0);
    return a && a->logger.hasStoredData();
}

int CSPL_LongtermCommands::GetStoredBandType() {
    CTerzanalyzer* a = ChannelAnalyser(0);
    return a ? a->logger.getBandsPerOctave() : 0;
}

// Keeps the highest level and the latest one apart: overloads of 100, 104 and 102 dB leave 104 as
// the overload level, 102 as the last level and a count of 3.
void CSPL_LongtermCommands::NoteOverload(float level_dB) {
    CTerzanalyzer* a = ChannelAnalyser(0);
    if (!a)
        return;
    CSPL_Statistics_data& d = a->logger.m_data;
    // The first overload is taken whatever its level, since the stored value belongs to no counted
    // overload yet. The test therefore has to come before the counter goes up.
    if (d.m_nOverloads == 0 || level_dB > d.m_dOverloadLevel)
        d.m_dOverloadLevel = level_dB;
    ++d.m_nOverloads;
    d.m_nClippingIndicator = 1;
    d.m_fLastOverloadLevel = level_dB;
    d.m_nLastOverloadTime = static_cast<int64_t>(CTime::GetCurrentTime().GetTime());
}

bool CSPL_LongtermCommands::IsBlockSaveDue(const CTime& now) {
    CTerzanalyzer* a = ChannelAnalyser(0);
    if (!a)
        return false;
    const CDIN15905_block_info& din = a->logger.m_data.m_DIN15905_block_info;
    // A save is due only while block logging is on, the logger runs and the state is not negative;
    // the save time itself already counts as due.
    return din.m_blockLogging && a->logger.isRunning() && din.m_state >= 0 &&
           now >= din.m_auto_next_save_time;
}

void CSPL_LongtermCommands::StopBlockLogger() {
    if (CTerzanalyzer* a = ChannelAnalyser(0))
        a->logger.stop();
}

// Only writes the interval. Stopping and restarting the logger are separate calls, so their order
// is up to the caller.
void CSPL_LongtermCommands::SaveBlock() {
    CTerzanalyzer* a = ChannelAnalyser(0);
    if (a && a->logger.writeDIN15905Interval() != 0)
        OutputDebugString("DIN 15905: the rating interval could not be written to " +
                          a->logger.m_data.m_DIN15905_block_info.m_folder + "\n");
}

void CSPL_LongtermCommands::StartBlockLogger() {
    if (CTerzanalyzer* a = ChannelAnalyser(0))
        a->logger.start();
}

void CSPL_LongtermCommands::NoteRestartDuration(uint32_t ms) {
    CViewLoggerNeighbour::NoteRestartDuration(ms);
    // The duration is capped before the cast to int: 3000000000 ms is stored as 2147483647 and not
    // as a negative number.
    if (CTerzanalyzer* a = ChannelAnalyser(0))
        a->logger.m_data.m_DIN15905_block_info.m_startStopWriteMs =
            static_cast<int>(std::min<uint32_t>(ms, std::numeric_limits<int>::max()));
}

bool CSPL_LongtermCommands::HasDIN15905Reports() {
    return ChannelAnalyser(0) != nullptr;
}

void CSPL_LongtermCommands::WriteDIN15905Report(const CString& folder) {
    CTerzanalyzer* a = ChannelAnalyser(0);
    if (!a)
        return;
    // exportDIN15905() takes no folder, so it has to be set in the logger before the call, and it
    // stays set afterwards.
    a->logger.m_reportFolder = folder;
    a->logger.exportDIN15905();
}

void CSPL_LongtermCommands::ExportDIN15905Levels(const CString& folder) {
    CTerzanalyzer* a = ChannelAnalyser(0);
    // Without an analyser the result is 0, which ends without a message.
    const int result = a ? a->logger.exportBlocksCsv(folder) : 0;
    if (result == -1)
        OutputDebugString("DIN 15905 export: no listed file in " + folder + "\n");
    else if (result == -2)
        OutputDebugString("DIN 15905 export: cannot write export.csv in " + folder + "\n");
}

CString CSPL_LongtermCommands::ExtractWaveFileList(const CString& path) {
    return listRecorderFiles(path);
}
