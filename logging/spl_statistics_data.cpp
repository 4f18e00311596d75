/*
 * Holds the state of one sound level measurement and moves it to and from a section of an ini
 * file. saveHeader first settles the recorder file paths and then writes the keys that loadHeader
 * reads back. loadWithFileLists builds on loadHeader: it looks for the wave recordings the header
 * names and turns those it finds into time markers. The allocation methods work out how much block
 * memory a run needs from the intervals and band counts. Key and sub-section names are shared
 * between the save and load paths, so both sides must change together.
 */
#include "logging/spl_statistics_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/multi_file_reader.h"
#include "common/controls/measurement_folders.h"
#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "common/path_helpers.h"
#include "common/text_format.h"
#include "common/text_list_file.h"
#include "logging/channel_analyser_open_flag.h"
#include "platform/system/message_box.h"
#include "platform/system/profile.h"

namespace {

// Kept in the temp folder; its first line is the recording path the user declined to look for, and
// resolveRecorderFiles compares against it before asking.
constexpr const char* kIgnoredWaveFile = "last_ignored_wavfile.txt";
constexpr const char* kAutosaveTrace = "autosave_WavList.txt";

// Builds the name of a nested section: "Main" with ".RTA 0" gives "Main.RTA 0".
CString Sub(const CString& section, const char* suffix) {
    return section + suffix;
}

// Zero, negative, infinite and NaN values all yield the fallback. loadHeader relies on this for
// the intervals, since getBlocksToAllocate divides by the fast one.
double PositiveOr(double v, double fallback) {
    return std::isfinite(v) && v > 0.0 ? v : fallback;
}

} // namespace

CSPL_Statistics_data::CSPL_Statistics_data() {
    m_DIN15905_block_info.m_state = -1;
    m_DIN15905_block_info.m_ratingInterval = 120.0;
    m_analysisBlock.m_nFFTLength = 8192;
    resetCounters();
}

// Clears what a run accumulates: overloads, autosave progress and report lists. Settings such as
// sample rate, intervals and bands stay as they are, and so do the time markers and the data block
// count.
void CSPL_Statistics_data::resetCounters() {
    m_nClippingIndicator = 0;
    m_dOverloadLevel = 0.0;
    m_nOverloads = 0;
    m_fLastOverloadLevel = 0.0f;
    m_nLastOverloadTime = 0;
    m_nCurrentFileRingIndex = 0;
    m_nBlocksSavedEarlier = 0;
    m_nBlocksSinceLastSave = 0;
    std::fill(std::begin(m_workerWords), std::end(m_workerWords), 0);
    m_autosaveInProgress = 0;
    m_nAutosaveFileCnt = 0;
    m_autosaveFileWord = 0;
    m_autosaveFileList.RemoveAll();
    for (CStringArray& list : m_autosaveWorkList)
        list.RemoveAll();
    m_report_run_count = 0;
    // -2 can't be mistaken for a list position, whereas 0 would name the first entry.
    m_day_start_index = m_week_start_index = m_month_start_index = -2;
    m_day_start_time = m_week_start_time = m_month_start_time = CTime(0);
    // The loop runs over pointers so that the member lists themselves are emptied.
    for (CStringArray* list : {&m_day_files, &m_week_files, &m_month_files, &m_period_report_folders,
                               &m_day_report_folders, &m_week_report_folders, &m_month_report_folders})
        list->RemoveAll();
    for (std::vector<CTime>* times :
         {&m_period_report_times, &m_day_report_times, &m_week_report_times, &m_month_report_times})
        times->clear();
}

// Takes over the configuration of another object, including its block times, but none of its
// counters, file lists or markers.
void CSPL_Statistics_data::copySettings(const CSPL_Statistics_data& source) {
    m_dSampleRate = source.m_dSampleRate;
    m_dCalibrationOffset = source.m_dCalibrationOffset;
    // The count is limited before the loop so that it can't index past the wideband array; surplus
    // entries of the source are dropped.
    m_nWidebandBlocks = std::clamp(source.m_nWidebandBlocks, 0, kMaxWidebands);
    for (int i = 0; i < m_nWidebandBlocks; ++i)
        m_widebandConfig[i] = source.m_widebandConfig[i];
    m_startTimeBlock = source.m_startTimeBlock;
    m_stopTimeBlock = source.m_stopTimeBlock;
    m_stopTime = source.m_stopTime;
    m_bands.copy(source.m_bands);
    m_dIntervalFast = source.m_dIntervalFast;
    m_dInterval = source.m_dInterval;
    m_nChannelsTotal = source.m_nChannelsTotal;
    m_nChannel = source.m_nChannel;
    m_nInputMode = source.m_nInputMode;
    m_vibroSettings = source.m_vibroSettings;
    // A pending override belongs to the source's situation, so it is switched off here and the
    // next saveHeader writes the real block count.
    m_nDataBlocksCntOverride = -1;
}

// Bytes for one time step: 30 bands and 3 widebands need 33 times kBlockLevelsBytes. The cast
// comes before the multiplication, so the product is formed in 64 bits.
int64_t CSPL_Statistics_data::getBlockBytes() const {
    return static_cast<int64_t>(m_bands.getNumberOfBands() + m_nWidebandBlocks) * kBlockLevelsBytes;
}

// Returns the larger of the configured block count and, in normal autosave mode, one autosave file
// plus a margin. It also updates m_nBlocksPerAutosaveFile, so a call is more than a query.
int64_t CSPL_Statistics_data::getBlocksToAllocate() {
    int64_t blocks = std::max<int64_t>(m_nDataBlocks, 0);
    if (m_autosave_mode == SPL_AUTOSAVE_MODE_NORMAL) {
        // An autosave interval of 3600 with a fast interval of 0.125 gives 28800 blocks per file.
        const double perFile = m_dAutosaveInterval / m_dIntervalFast;
        // A ratio beyond what a block count can hold leaves the allocation failing, never wrapping.
        m_nBlocksPerAutosaveFile = std::isfinite(perFile) && perFile > 0.0 && perFile < 4e18
                                       ? static_cast<int64_t>(perFile)
                                       : std::numeric_limits<int64_t>::max() / 2;
        // The margin is a twentieth of a file, but at least kMinMarginBlocks. For 28800 blocks
        // that is 1440, so 30240 are requested if the minimum is no larger. Even the fallback of
        // half the 64-bit range leaves room for this addition.
        const int64_t margin = std::max<int64_t>(m_nBlocksPerAutosaveFile / 20, kMinMarginBlocks);
        blocks = std::max(blocks, m_nBlocksPerAutosaveFile + margin);
    }
    return blocks;
}

// Returns -1 when the size doesn't fit in 64 bits, so callers must check for it before allocating.
int64_t CSPL_Statistics_data::getBytesToAllocate() {
    const int64_t blocks = getBlocksToAllocate();
    const int64_t bytes = getBlockBytes();
    // Dividing the limit avoids the overflow that a trial multiplication would cause. The test for
    // bytes above zero prevents a division by zero when there are neither bands nor widebands; the
    // result is then 0.
    if (bytes > 0 && blocks > std::numeric_limits<int64_t>::max() / bytes)
        return -1;
    return blocks * bytes;
}

// Joins prefix, channel, ID, file counter, block start time and extension. The counter is only
// read, so two calls without a change in between return the same name.
CString CSPL_Statistics_data::makeAutoSaveFileName() const {
    const CTime& t = m_startTimeBlock;
    CString stamp;
    // Numbers aren't padded: 9:07:00 becomes "9_7_0". Sorting by name therefore doesn't give the
    // order in time.
    stamp.Format("%i_%i_%i_%i_%i_%i", t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(),
                 t.GetSecond());
    CString name;
    name.Format("%s_ch%i_%i_%i_%s.%s", m_strAutosavePrefix.GetString(), m_nChannel, m_nIdMagic,
                m_nAutosaveFileCnt, stamp.GetString(), m_strAutosaveExtension.GetString());
    return name;
}

// Brings the recordings into the recordings folder and rewrites the member paths to match, which
// is why saveHeader calls it before writing them.
void CSPL_Statistics_data::copyRecorderFiles() {
    // Without recorder files the recordings folder (read from the user's settings) is not needed.
    if (m_strWaveRecorderFile.IsEmpty() && m_waveRecorderFileList.GetSize() == 0)
        return;
    const CString folder = GetAppFolderTree().GetPath(FOLDER_WAVES);
    auto toFolder = [&folder](CString& path) {
        // A missing file keeps its old path, so that loadWithFileLists can still search for it by
        // name later.
        if (path.IsEmpty() || !FileExistsLong(path))
            return;
        const CString name = GetFileNameOfPath(path);
        // Only a plain file name may be joined to the folder; anything else could lead to a place
        // outside it.
        if (!IsSinglePathComponent(name))
            return;
        const CString target = JoinPath(folder, name);
        // A file already in the folder isn't copied onto itself, and an existing file of the same
        // name isn't overwritten. In both cases the path then refers to the one in the folder.
        if (!IsSameFileLong(path, target) && !FileExistsLong(target))
            CopyFileLong(path, target);
        path = target;
    };
    toFolder(m_strWaveRecorderFile);
    for (int i = 0; i < m_waveRecorderFileList.GetSize(); ++i) {
        toFolder(m_waveRecorderFileList[i]);
        // Entry 0 stands for the same recording as m_strWaveRecorderFile and is kept equal to it.
        // loadWithFileLists depends on this when it starts marking at entry 1.
        if (i == 0)
            m_waveRecorderFileList[0] = m_strWaveRecorderFile;
    }
}

// Writes the complete header, with nested objects in sub-sections of their own. It also changes
// the object: recorder paths may move, the block count override is used up and m_live is cleared.
void CSPL_Statistics_data::saveHeader(const CString& file, const CString& section) {
    if (!m_nKeepRecorderFilesInPlace)
        copyRecorderFiles();
    CIniWriter ini(file);
    const CString& s = section;
    ini.WriteInt(s, "Clipping indicator", m_nClippingIndicator);
    ini.WriteInt(s, "Binary file version", m_nBinaryFileVersion);
    ini.WriteDouble(s, "Samplerate", m_dSampleRate);
    // "Intervall" is the spelling stored in the files, and loadHeader and saveIntervals use it
    // too. With a corrected key, the values of existing files would no longer be found.
    ini.WriteDouble(s, "Intervall", m_dInterval);
    ini.WriteDouble(s, "Intervall fast", m_dIntervalFast);
    ini.WriteDouble(s, "Calibration offset", m_dCalibrationOffset);
    ini.WriteInt(s, "Channel", m_nChannel);
    ini.WriteInt(s, "N Channels total", m_nChannelsTotal);
    ini.WriteInt64(s, "Data blocks", m_nDataBlocks);
    // An override of 1 or more replaces the running counter in the file; anything lower selects
    // the counter itself.
    ini.WriteInt64(s, "Data blocks cnt",
                   m_nDataBlocksCntOverride >= 1 ? m_nDataBlocksCntOverride : m_nDataBlocksCnt.load());
    ini.WriteInt(s, "Wideband blocks", m_nWidebandBlocks);
    ini.WriteTime(s, "Start time", m_startTime);
    ini.WriteTime(s, "Stop time", m_stopTime);
    ini.WriteTime(s, "Start time block", m_startTimeBlock);
    ini.WriteTime(s, "Stop time block", m_stopTimeBlock);
    ini.WriteInt(s, "ID magic", m_nIdMagic);
    ini.WriteDouble(s, "Longterm duration", m_dLongtermDuration);
    ini.WriteInt(s, "Auto save mode", m_autosave_mode);
    ini.WriteInt(s, "Auto save file cnt", m_nAutosaveFileCnt);
    if (m_nAutosaveFileCnt > 0)
        ini.WriteStringArray(s, "Auto save file list", m_autosaveFileList);
    ini.WriteString(s, "Wave recorder file", m_strWaveRecorderFile);
    ini.WriteInt(s, "Wave recorder on", m_nWaveRecorderOn);
    ini.WriteStringArray(s, "Wave recorder file list", m_waveRecorderFileList);
    ini.WriteInt(s, "Auto save report", m_nAutosaveReport);
    ini.WriteDouble(s, "Auto save intervall", m_dAutosaveInterval);
    // The record size is derived from the file version being written, not from m_nSizeDataBlock,
    // which holds the value last loaded.
    ini.WriteInt(s, "Size Data block", RecordSizeOfVersion(m_nBinaryFileVersion));
    ini.WriteString(s, "Binary Data File", m_strBinaryDataFile);
    ini.WriteString(s, "Binary Data FileX", m_strBinaryDataFileX);
    ini.WriteString(s, "Binary Data idx File", m_strBinaryIdxFile);
    ini.WriteInt(s, "DIN15905 on", m_nDIN15905on);
    if (m_nDIN15905on) {
        m_DIN15905_protocol.saveEvent(file, Sub(s, ".DIN15905"));
        m_DIN15905_protocol.saveMeasurement(file, Sub(s, ".DIN15905"));
        ini.WriteStringArray(s, "Auto file list", m_DIN15905_block_info.m_autoFileList);
        ini.WriteInt(s, "DIN15905 Start Stop Write ms", m_DIN15905_block_info.m_startStopWriteMs);
    }
    ini.WriteInt(s, "Input Mode", m_nInputMode);
    if (m_nInputMode == 1)
        m_vibroSettings.writeIni(file, Sub(s, ".Vibrometer"));
    // Limits the index to the array, whatever the member count says.
    const int widebands = std::clamp(m_nWidebandBlocks, 0, kMaxWidebands);
    for (int i = 0; i < widebands; ++i) {
        CString sub;
        sub.Format("%s.Wideband config %i", s.GetString(), i);
        m_widebandConfig[i].save(file, sub);
    }
    m_bands.save(file, Sub(s, ".RTA 0"));
    m_markers.save(file, Sub(s, ".Time marker"));
    // The override applies to one save only; left in place, it would also hide the real count in
    // later saves.
    m_nDataBlocksCntOverride = -1;
    m_live = 0;
}

// Many keys use the current member value as default, so a missing key leaves the earlier setting
// in force. Others, such as calibration offset and channel count, fall back to fixed values
// instead.
void CSPL_Statistics_data::loadHeader(const CString& file, const CString& sectionIn) {
    // A header just written would otherwise be parsed again for every key of its file list.
    ProfileReadBatch reads;
    const CString s = sectionOrDefault(sectionIn);
    CIniReader ini(file);
    m_nClippingIndicator = ini.ReadInt(s, "Clipping indicator", 0);
    m_nBinaryFileVersion = ini.ReadInt(s, "Binary file version", 0);
    const double rate = ini.ReadDouble(s, "Samplerate", m_dSampleRate);
    if (std::isfinite(rate))
        m_dSampleRate = rate;
    m_dInterval = PositiveOr(ini.ReadDouble(s, "Intervall", m_dInterval), m_dInterval);
    m_dIntervalFast = PositiveOr(ini.ReadDouble(s, "Intervall fast", m_dIntervalFast), m_dIntervalFast);
    m_dCalibrationOffset = ini.ReadDouble(s, "Calibration offset", 0.0);
    m_nChannel = ini.ReadInt(s, "Channel", m_nChannel);
    m_nChannelsTotal = ini.ReadInt(s, "N Channels total", 1);
    m_nDataBlocks = std::max<long long>(ini.ReadInt64(s, "Data blocks", m_nDataBlocks), 0);
    m_nDataBlocksCnt = std::max<long long>(ini.ReadInt64(s, "Data blocks cnt", m_nDataBlocksCnt.load()), 0);
    // Must be limited here because the loop further down uses this count to index
    // m_widebandConfig.
    m_nWidebandBlocks = std::clamp(ini.ReadInt(s, "Wideband blocks", m_nWidebandBlocks), 0, kMaxWidebands);
    m_startTime = ini.ReadTime(s, "Start time", m_startTime);
    m_stopTime = ini.ReadTime(s, "Stop time", m_stopTime);
    m_startTimeBlock = ini.ReadTime(s, "Start time block", m_startTimeBlock);
    m_stopTimeBlock = ini.ReadTime(s, "Stop time block", m_stopTimeBlock);
    m_nIdMagic = ini.ReadInt(s, "ID magic", m_nIdMagic);
    m_dLongtermDuration = ini.ReadDouble(s, "Longterm duration", m_dLongtermDuration);
    m_autosave_mode = ini.ReadInt(s, "Auto save mode", m_autosave_mode);
    m_nAutosaveFileCnt = ini.ReadInt(s, "Auto save file cnt", m_nAutosaveFileCnt);
    // Without autosaved files the list is emptied and a negative count becomes 0, so nothing
    // remains from an earlier load.
    if (m_nAutosaveFileCnt >= 1) {
        ini.ReadStringArray(s, "Auto save file list", m_autosaveFileList);
    } else {
        m_nAutosaveFileCnt = std::max(m_nAutosaveFileCnt, 0);
        m_autosaveFileList.RemoveAll();
    }
    m_strWaveRecorderFile = ini.ReadString(s, "Wave recorder file", m_strWaveRecorderFile);
    m_nWaveRecorderOn = ini.ReadInt(s, "Wave recorder on", m_nWaveRecorderOn);
    m_waveRecorderFileList.RemoveAll();
    ini.ReadStringArray(s, "Wave recorder file list", m_waveRecorderFileList);
    m_nAutosaveReport = ini.ReadInt(s, "Auto save report", m_nAutosaveReport);
    m_dAutosaveInterval = ini.ReadDouble(s, "Auto save intervall", m_dAutosaveInterval);
    m_nSizeDataBlock = ini.ReadInt(s, "Size Data block", 0);
    m_strBinaryDataFile = ini.ReadString(s, "Binary Data File", "");
    m_strBinaryDataFileX = ini.ReadString(s, "Binary Data FileX", "");
    m_strBinaryIdxFile = ini.ReadString(s, "Binary Data idx File", "");
    m_nDIN15905on = ini.ReadInt(s, "DIN15905 on", m_nDIN15905on);
    if (m_nDIN15905on) {
        m_DIN15905_protocol.loadEvent(file, Sub(s, ".DIN15905"));
        m_DIN15905_protocol.loadMeasurement(file, Sub(s, ".DIN15905"));
        ini.ReadStringArray(s, "Auto file list", m_DIN15905_block_info.m_autoFileList);
    }
    for (int i = 0; i < m_nWidebandBlocks; ++i) {
        CString sub;
        sub.Format("%s.Wideband config %i", s.GetString(), i);
        m_widebandConfig[i].load(file, sub);
    }
    m_bands.load(file, Sub(s, ".RTA 0"));
    m_nInputMode = ini.ReadInt(s, "Input Mode", 0);
    if (m_nInputMode == 1)
        m_vibroSettings.readIni(file, Sub(s, ".Vibrometer"));
    m_markers.load(file, Sub(s, ".Time marker"));
    // saveHeader stores all markers, including those for recordings. They are dropped here because
    // loadWithFileLists creates them anew from the files it finds, and would otherwise double
    // them.
    m_markers.removeType(kWaveMarkerType);
}

// Position and length are in seconds; the marker's name carries the path of the recording.
void CSPL_Statistics_data::addWaveMarker(const CString& path, double position, double length) {
    CTimeMarker marker;
    marker.m_type = kWaveMarkerType;
    marker.m_enable = 1;
    marker.m_name = path;
    marker.m_start = position;
    marker.m_duration = length;
    m_markers.add(marker);
}

// Tries to make m_strWaveRecorderFile point to an existing file, first by searching known folders
// and then by asking the user. With noQuestions set, both steps are skipped and the path stays
// unchanged.
void CSPL_Statistics_data::resolveRecorderFiles(const CString& file, const CString& section,
                                                int noQuestions) {
    CIniWriter writer(file);
    CIniReader reader(file);
    CFolderTree& tree = GetAppFolderTree();
    m_strWaveRecorderUserPath =
        reader.ReadString(section, "Wave recorder USR path", m_strWaveRecorderUserPath);
    // The same list serves the search and the message that tells the user where was searched.
    CStringArray search;
    search.Add(tree.GetPath(FOLDER_WAVES));
    search.Add(GetFolderOfPath(m_strWaveRecorderFile));
    search.Add(m_strWaveRecorderUserPath);
    search.Add(GetFolderOfPath(file));
    search.Add(tree.GetPath(FOLDER_USER_WAVES));
    if (!noQuestions) {
        const CString found = FindFileInFolders(m_strWaveRecorderFile, search);
        if (!found.IsEmpty())
            m_strWaveRecorderFile = found;
    }
    const CString ignoredList = JoinPath(tree.GetPath(FOLDER_TEMP), kIgnoredWaveFile);
    bool ignored = false;
    if (FileExistsLong(ignoredList)) {
        CStringArray lines;
        LoadStringArray(ignoredList, lines);
        // The whole path is compared, so a refusal silences the question for this one recording
        // and not for others.
        ignored = lines.GetSize() > 0 && lines[0] == m_strWaveRecorderFile;
    }
    // Ends when the file is there, the user declines, or the folder dialog is cancelled. A folder
    // without the file leads to another question.
    while (!FileExistsLong(m_strWaveRecorderFile) && !noQuestions && !ignored) {
        CString text;
        text.Format("Die .wav Datei '%s' konnte nicht gefunden werden.\n\n",
                    m_strWaveRecorderFile.GetString());
        text += "Gesucht wurde in folgenden Verzeichnissen:\n";
        for (int i = 0; i < search.GetSize(); ++i)
            text += "'" + search[i] + "'\n";
        text += "\nMöchten Sie ein anderes Verzeichnis angeben?\n";
        // Emptied after the text is built, so the next message names only the folder tried last.
        search.RemoveAll();
        if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
            // Remembers the refusal, so loading the same header again doesn't repeat the question.
            // Cancelling the folder dialog below stores nothing, and the question returns next
            // time.
            CStringArray lines;
            lines.Add(m_strWaveRecorderFile);
            SaveStringArray(ignoredList, lines);
            break;
        }
        const CString chosen = BrowseForFolderSimple(".wav Dateien", m_strWaveRecorderUserPath);
        if (chosen.IsEmpty())
            break;
        m_strWaveRecorderUserPath = chosen;
        const CString candidate = JoinPath(chosen, GetFileNameOfPath(m_strWaveRecorderFile));
        if (FileExistsLong(candidate)) {
            m_strWaveRecorderFile = candidate;
            // Later searches of this program run look in the folder the user pointed at.
            tree.m_strUserWaveFolder = GetFolderOfPath(candidate);
            // Written only after a hit, so the next load of this section includes a folder that
            // really held the recording.
            writer.WriteString(section, "Wave recorder USR path", m_strWaveRecorderUserPath);
        } else {
            search.Add(chosen);
        }
    }
}

// Loads the header and then adds one marker per usable recording. Without autosave the files come
// from the stored list; otherwise they come from the chain that starts at the head file.
void CSPL_Statistics_data::loadWithFileLists(const CString& file, const CString& sectionIn, int noQuestions) {
    const CString section = sectionOrDefault(sectionIn);
    loadHeader(file, section);
    m_markers.removeType(kWaveMarkerType);
    // With the recorder off, an empty path prevents both the search and its questions.
    if (!m_nWaveRecorderOn)
        m_strWaveRecorderFile.Empty();
    if (!ChannelAnalyserOpenFlag().load() && !m_strWaveRecorderFile.IsEmpty())
        resolveRecorderFiles(file, section, noQuestions);

    CString recordings = GetAppFolderTree().GetPath(FOLDER_WAVES);
    // Tested after resolveRecorderFiles, which may have changed the path. The folder of a head
    // file that was found then becomes the place to look for the others.
    const bool headExists = !m_strWaveRecorderFile.IsEmpty() && FileExistsLong(m_strWaveRecorderFile);
    if (headExists)
        recordings = GetFolderOfPath(m_strWaveRecorderFile);

    if (m_autosave_mode == SPL_AUTOSAVE_MODE_NONE) {
        // Redirects a path only if its file is gone and one of the same name lies in the
        // recordings folder. If a/x2.wav is missing and the head file was found in b, the entry
        // becomes b/x2.wav, provided that exists.
        auto relocate = [&recordings](CString& path) {
            if (path.IsEmpty() || FileExistsLong(path))
                return;
            const CString name = GetFileNameOfPath(path);
            const CString there = JoinPath(recordings, name);
            if (IsSinglePathComponent(name) && FileExistsLong(there))
                path = there;
        };
        relocate(m_strWaveRecorderFile);
        for (int i = 0; i < m_waveRecorderFileList.GetSize(); ++i)
            relocate(m_waveRecorderFileList[i]);
        auto mark = [this](const CString& path) {
            if (path.IsEmpty() || !FileExistsLong(path) || IsFileLocked(path))
                return;
            CMultiFileReader reader;
            reader.openFile(path);
            // Without chain information the recording is placed at 0. Otherwise the first frame
            // gives the start: frame 480000 at 48000 per second lies at 10 s.
            double start = 0.0;
            if (!reader.m_infos.empty() && reader.m_infos[0].m_chaiPresent && reader.m_sampleRate > 0.0)
                start = static_cast<double>(reader.m_infos[0].m_chain.firstFrame) / reader.m_sampleRate;
            addWaveMarker(path, start, reader.m_totalDuration);
        };
        mark(m_strWaveRecorderFile);
        // Entry 0 is the head file, which has just been marked.
        for (int i = 1; i < m_waveRecorderFileList.GetSize(); ++i)
            mark(m_waveRecorderFileList[i]);
    } else {
        // The trace is a diagnostic extra: if it can't be opened, the pointer is null, each write
        // is skipped and loading goes on. Each run replaces the previous trace.
        FILE* trace = std::fopen(JoinPath(GetAppFolderTree().GetPath(FOLDER_DEBUG), kAutosaveTrace), "w");
        auto line = [trace](const CString& text) {
            if (trace)
                std::fputs(text.GetString(), trace);
        };
        line("m_autosave_mode==SPL_AUTOSAVE_MODE_NORMAL || m_autosave_mode==SPL_AUTOSAVE_MODE_OVERVIEW\n");
        CString text;
        text.Format("head file: %s\n", m_strWaveRecorderFile.GetString());
        line(text);
        if (headExists && !IsFileLocked(m_strWaveRecorderFile)) {
            CMultiFileReader reader;
            reader.openSeries(m_strWaveRecorderFile);
            text.Format("head file count: %i\n", reader.m_fileCount);
            line(text);
            // Seconds from the start of the measurement to the start of this block. Subtracting it
            // makes positions relative to the block: with an offset of 3600, a file starting at
            // 3000 s lands at -600, before the block begins.
            const double offset = static_cast<double>((m_startTimeBlock - m_startTime).GetTotalSeconds());
            // Names and infos are separate lists read with the same index, so the shorter one sets
            // the limit.
            const int files =
                std::min<int>(reader.m_files.GetSize(), static_cast<int>(reader.m_infos.size()));
            for (int i = 0; i < files; ++i) {
                const CAudioFileInfo& info = reader.m_infos[static_cast<size_t>(i)];
                const double position =
                    reader.m_sampleRate > 0.0
                        ? static_cast<double>(info.m_chain.firstFrame) / reader.m_sampleRate - offset
                        : -offset;
                addWaveMarker(reader.m_files[i], position, info.m_duration);
                text.Format("chain file %i: %s Position: %fs Length: %fs\n", i, reader.m_files[i].GetString(),
                            position, info.m_duration);
                line(text);
            }
        }
        if (trace)
            std::fclose(trace);
    }
    // The stored clipping state is discarded here; calling loadHeader alone keeps it.
    m_nClippingIndicator = 0;
}

// Writes just the two intervals, without the copying of recordings and the resets that saveHeader
// brings. saveIdMagic does the same for the ID.
void CSPL_Statistics_data::saveIntervals(const CString& file, const CString& section) const {
    CIniWriter ini(file);
    const CString s = sectionOrDefault(section);
    ini.WriteDouble(s, "Intervall", m_dInterval);
    ini.WriteDouble(s, "Intervall fast", m_dIntervalFast);
}

void CSPL_Statistics_data::saveIdMagic(const CString& file, const CString& section) const {
    CIniWriter ini(file);
    ini.WriteInt(sectionOrDefault(section), "ID magic", m_nIdMagic);
}

// Both ends count as inside, so a time equal to the stop of one block and the start of the next
// belongs to both.
bool CSPL_Statistics_data::containsTime(const CTime& time) const {
    return m_startTimeBlock <= time && time <= m_stopTimeBlock;
}
