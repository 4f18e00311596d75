// CSPL_Statistics: the worker thread that cuts a running measurement into auto-save files, and the
// trigger thread that evaluates finished recorder files.
//
// The file of the running period grows while it runs: at every poll with new blocks the worker appends
// them to the companions, flushes (and syncs them at most once a second), then replaces the header
// "<name>.part" atomically with one that counts exactly the blocks the companions hold. At the period
// end the header is completed and renamed to "<name>". A failed write leaves the disk as it was; the
// worker keeps the blocks in the ring and retries once a second until the backlog would pass the ring's
// margin, when the oldest unsaved period is given up.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "common/file_helpers.h"
#include "common/find_files.h"
#include "common/ini_reader.h"
#include "common/ini_text_capture.h"
#include "common/path_helpers.h"
#include "common/process_helpers.h"
#include "logging/logger_file_evaluation_link.h"
#include "logging/spl_growing_file.h"
#include "logging/spl_report_entry.h"
#include "logging/spl_report_thread_param.h"
#include "logging/spl_statistics.h"
#include "logging/spl_statistics_file_io.h"
#include "logging/terzanalyzer.h"
#include "noise_reports/records/level_result.h"
#include "platform/system/atomic_file.h"
#include "platform/system/checked_file.h"
#include "platform/system/clock.h"
#include "platform/system/debug_output.h"
#include "platform/system/handle.h"
#include "platform/system/last_error.h"
#include "platform/system/profile.h"
#include "platform/system/threads.h"

namespace {

constexpr DWORD kWorkerPollMs = 100;
constexpr DWORD kTriggerPollMs = 200;
// Applies just while saving fails; a working save is attempted at every poll.
constexpr uint64_t kRetryMs = 1000;
constexpr uint64_t kSyncIntervalMs = 1000;
constexpr size_t kSideThreadStack = 500000;

} // namespace

// A clock set in m_tickMs replaces the system tick count, and the retry and sync intervals then
// follow it.
uint64_t CSPL_Statistics::nowMs() const {
    return m_tickMs ? m_tickMs() : GetTickCount64();
}

// Logs just the change between working and failing, so repeated retries don't flood the output.
// The flag kept here also makes pollAutoSave wait between attempts.
void CSPL_Statistics::reportSaveResult(int err, const CString& file) {
    if (err != 0 && !m_saveFailing) {
        m_saveFailing = true;
        CString line;
        line.Format("Auto save: writing '%s' failed: %s\n", file.GetString(), std::strerror(err));
        OutputDebugString(line);
    } else if (err == 0 && m_saveFailing) {
        m_saveFailing = false;
        OutputDebugString("Auto save: saving resumed\n");
    }
}

// Evaluates blocks 0 to count - 1, so completePeriod calls it just for a period that starts at
// ring index 0.
int CSPL_Statistics::writeLevelFile(const CString& path, int64_t count) {
    CLevelResult result;
    evaluateRangeToLevelResult(0, count - 1, result);
    const CString rta = JoinPath(GetFolderOfPath(path), CLevelResult::getFileName(m_data.m_nChannel));
    int err = 0;
    {
        CIniTextCapture text(rta);
        result.save(rta, "");
        err = WriteFileAtomically(rta.GetString(), text.Text(), true);
    }
    ForgetPrivateProfile(rta);
    return err;
}

// Appends the blocks up to target to the growing file and replaces its header; with complete the header
// is the whole file's and the file gets its final name. 0 or an errno.
int CSPL_Statistics::flushGrowing(int64_t target, bool complete) {
    // m_growing is used unchecked: both callers create it first. Progress is kept in two counters,
    // companionBlocks for the data and headerBlocks for the header, so either half can fail and be
    // retried alone.
    CSPL_Statistics_data& d = m_data;
    CSplGrowingFile& g = *m_growing;
    CCheckedFile* parts[3] = {&g.files.bin, &g.files.binX, &g.files.bin1};
    int err = 0;
    // With 40 blocks in the companions and a target of 55, blocks firstBlock + 40 to firstBlock +
    // 54 are appended. After a failed header alone the target may equal companionBlocks, and this
    // part is skipped.
    if (target > g.companionBlocks) {
        for (int64_t k = g.companionBlocks; k < target; ++k) {
            const CSPL_Block* block = getBlock(g.firstBlock + k);
            if (!block)
                return EINVAL;
            saveBlock(*block, g.partPath, "", g.files);
        }
        const uint64_t now = nowMs();
        // The first flush and the completing one sync regardless of the interval; those in between
        // do so when a second has passed.
        const bool sync = complete || !m_synced || now - m_lastSyncMs >= kSyncIntervalMs;
        for (CCheckedFile* f : parts) {
            if (!f->IsOpen())
                continue;
            // Without a sync the data is just handed to the system. Error() is still asked,
            // because an earlier write may have failed even when this flush succeeds.
            const int e = sync ? f->Sync() : (std::fflush(f->stream()) == 0 ? f->Error() : EIO);
            // The first error is kept, but the remaining files are still flushed.
            if (err == 0)
                err = e;
        }
        if (err != 0) {
            // Back to the last whole block: the next attempt appends from there.
            for (int i = 0; i < 3; ++i)
                if (parts[i]->IsOpen())
                    parts[i]->RewindTo(g.goodSize[i]);
            return err;
        }
        if (sync) {
            m_lastSyncMs = now;
            m_synced = true;
        }
        // Reached just when all open companions succeeded. The block count and the sizes advance
        // together, because they form the point to which a later failure rewinds.
        g.companionBlocks = target;
        for (int i = 0; i < 3; ++i)
            if (parts[i]->IsOpen())
                g.goodSize[i] = parts[i]->Size();
    }
    // Nothing new to count means no header to replace. A completing call goes on regardless, since
    // its header gets additional sections and the file must be renamed.
    if (!complete && g.headerBlocks == g.companionBlocks)
        return 0;
    // The header names the companions the growing file has open.
    const CString savedNames[3] = {d.m_strBinaryDataFile, d.m_strBinaryDataFileX, d.m_strBinaryIdxFile};
    if (!g.named) {
        g.names[0] = GetFileNameOfPath(SplCompanionPath(g.path, "bin"));
        g.names[1] = GetFileNameOfPath(SplCompanionPath(g.path, "binX"));
        g.names[2] = GetFileNameOfPath(SplCompanionPath(g.path, "bin1"));
        g.named = true;
    }
    d.m_strBinaryDataFile = g.files.bin.IsOpen() ? g.names[0] : CString();
    d.m_strBinaryDataFileX = g.files.binX.IsOpen() ? g.names[1] : CString();
    d.m_strBinaryIdxFile = g.files.bin1.IsOpen() ? g.names[2] : CString();
    // A growing file gets a stop time that fits its blocks: 480 blocks with an m_dIntervalFast of
    // 0.125 give the start plus 60 seconds, with fractions cut off. A complete one uses the stop
    // time set by completePeriod.
    const CTime stopBlock = d.m_stopTimeBlock;
    if (!complete)
        d.m_stopTimeBlock =
            d.m_startTimeBlock +
            CTimeSpan(static_cast<time_t>(static_cast<double>(g.companionBlocks) * d.m_dIntervalFast));
    {
        CIniTextCapture header(g.partPath, g.header);
        writeHeaderSections(g.partPath, "", g.companionBlocks);
        if (complete)
            writeDIN15905Sections(g.partPath, "");
        err = g.headerFile.Replace(g.partPath.GetString(), header.Text(), true);
    }
    ForgetPrivateProfile(g.partPath);
    d.m_stopTimeBlock = stopBlock;
    // After a completing call the names of the period's companions stay in m_data.
    if (!complete) {
        d.m_strBinaryDataFile = savedNames[0];
        d.m_strBinaryDataFileX = savedNames[1];
        d.m_strBinaryIdxFile = savedNames[2];
    }
    // headerBlocks now lags behind companionBlocks, so the next call writes the header again even
    // if no block has arrived.
    if (err != 0)
        return err;
    g.headerBlocks = g.companionBlocks;
    if (!complete)
        return 0;
    // The final name is given last, after the companions have closed without an error, so a file
    // under that name has its data complete.
    g.headerFile.Discard();
    for (CCheckedFile* f : parts) {
        const int e = f->Close();
        if (err == 0)
            err = e;
    }
    if (err == 0)
        err = RenameFileChecked(g.partPath.GetString(), g.path.GetString());
    // Syncing the folder makes the rename itself durable, not just the contents.
    if (err == 0)
        err = SyncFolder(GetFolderOfPath(g.path).GetString());
    return err;
}

// Writes the period file of count blocks: the growing file completed (binary form), or one whole save
// (text form); the second-folder copy and the level file follow. 0 or an errno.
int CSPL_Statistics::completePeriod(int64_t count, double length) {
    CSPL_Statistics_data& d = m_data;
    d.m_stopTimeBlock = d.m_startTimeBlock + CTimeSpan(static_cast<time_t>(length));
    const CString name = d.makeAutoSaveFileName();
    const CString path = JoinPath(d.m_strAutosaveFolder, name);
    int err = 0;
    if (m_binaryRecordsOn || m_binarySamplesOn) {
        // No growing file exists yet when the whole period became available before a poll could
        // start one; it is then created and filled in a single step.
        if (!m_growing) {
            m_growing = std::make_unique<CSplGrowingFile>();
            m_growing->path = path;
            m_growing->partPath = path + "." + kSplPartExtension;
            m_growing->firstBlock = d.m_nBlocksSavedEarlier;
            openCompanions(path, m_growing->files, true);
        }
        err = flushGrowing(count, true);
        if (err == 0 && d.m_nCurrentFileRingIndex == 0)
            err = writeLevelFile(path, count);
        if (err == 0)
            m_reportFolder = GetFolderOfPath(path);
    } else {
        OutputDebugString("Auto save: text form, the period file is written at its end\n");
        // The text form has no partial state, so a failed save is repeated as a whole. The result
        // carries no errno, and EIO stands for any failure.
        err = SaveToIni_SPL(path, "", d.m_nCurrentFileRingIndex, count) == 0 ? 0 : EIO;
    }
    if (err == 0 && !m_strSecondFolder.IsEmpty())
        err = SaveToIni_SPL(JoinPath(m_strSecondFolder, name), "", d.m_nCurrentFileRingIndex, count) == 0
                  ? 0
                  : EIO;
    reportSaveResult(err, path);
    if (err == 0)
        m_growing.reset();
    return err;
}

// Moves the bookkeeping to the next period, after a save as well as after a loss. The start time
// is computed before the file counter is raised: with a first period of 600 s and an interval of
// 3600 s, the second period starts at 600 and the third at 4200.
void CSPL_Statistics::advancePeriod(int64_t count, const CString& name) {
    CSPL_Statistics_data& d = m_data;
    // Subtracts instead of resetting, so blocks that arrived during the save stay counted for the
    // next period.
    d.m_nBlocksSinceLastSave.fetch_sub(count, std::memory_order_acq_rel);
    d.m_startTimeBlock =
        d.m_startTime +
        CTimeSpan(static_cast<time_t>(d.m_nAutosaveFileCnt * d.m_dAutosaveInterval + d.m_dFirstPeriodLength));
    // giveUpPeriod passes an empty name: the period isn't listed but still counts as a file, which
    // keeps later start times right.
    if (!name.IsEmpty())
        d.m_autosaveFileList.Add(name);
    d.m_nBlocksSavedEarlier += count;
    d.m_nCurrentFileRingIndex += count;
    // The index wraps at the ring's end: 900 + 300 in a ring of 1000 becomes 200. One subtraction
    // is enough as long as a period isn't longer than the ring.
    if (d.m_nBlocksAllocated > 0 && d.m_nCurrentFileRingIndex >= d.m_nBlocksAllocated)
        d.m_nCurrentFileRingIndex -= d.m_nBlocksAllocated;
    ++d.m_nAutosaveFileCnt;
}

void CSPL_Statistics::giveUpPeriod(int64_t count, double length) {
    CSPL_Statistics_data& d = m_data;
    // The file keeps what it was last flushed with; its header says so. Under its final name the
    // database finds it.
    int64_t kept = 0;
    if (m_growing) {
        CSplGrowingFile& g = *m_growing;
        for (CCheckedFile* f : {&g.files.bin, &g.files.binX, &g.files.bin1})
            f->Close();
        // A negative headerBlocks means that no header was written, so there is nothing to rename
        // and all blocks count as lost.
        if (g.headerBlocks >= 0) {
            kept = g.headerBlocks;
            RenameFileChecked(g.partPath.GetString(), g.path.GetString());
        }
        m_growing.reset();
    }
    // Blocks covered by the last header aren't lost: with 600 in the period and 450 in the header,
    // 150 are added.
    m_blocksGivenUp += count - kept;
    CString line;
    line.Format("Auto save: %lld blocks could not be saved and were given up\n",
                static_cast<long long>(count - kept));
    OutputDebugString(line);
    d.m_stopTimeBlock = d.m_startTimeBlock + CTimeSpan(static_cast<time_t>(length));
    advancePeriod(count, CString());
}

// Returns the number of periods completed in this call. The mutex is held throughout, including
// the disk writes, so another caller waits for a running save.
int CSPL_Statistics::pollAutoSave() {
    CSPL_Statistics_data& d = m_data;
    std::lock_guard<std::mutex> lock(m_saveMutex);
    if (!isRunning() || d.m_autosave_mode != SPL_AUTOSAVE_MODE_NORMAL || d.m_autosaveInProgress.load())
        return 0;
    int completed = 0;
    // Each continue moves one period on, so a backlog of several periods is worked off in one
    // call. The loop ends when less than a period is left or a save fails.
    for (;;) {
        const bool firstFile = d.m_nAutosaveFileCnt == 0;
        const int64_t count = firstFile ? d.m_nFastIntervalsToFirstPeriodEnd : d.m_nBlocksPerAutosaveFile;
        const double length = firstFile ? d.m_dFirstPeriodLength : d.m_dAutosaveInterval;
        // Any backlog would satisfy a count of 0 and saving it would not shrink the backlog, so
        // the loop would never end.
        if (count <= 0)
            return completed;
        const int64_t available = d.m_nBlocksSinceLastSave.load(std::memory_order_acquire);
        // The ring holds the newest allocated blocks; a backlog that would reach the blocks of this
        // file gives them up before the analyser overwrites them.
        const int64_t margin = d.m_nBlocksAllocated - count;
        // With 1000 allocated blocks and 300 per file the margin is 700, and the period is given
        // up from 999 unsaved blocks on. The second condition lets a period that has just become
        // full be saved even in a ring barely larger than the period.
        if (available - count >= margin - 1 && available > count) {
            giveUpPeriod(count, length);
            continue;
        }
        const uint64_t now = nowMs();
        // Comes after the test for giving up, so waiting for a retry can't delay that decision.
        if (m_saveFailing && now - m_lastAttemptMs < kRetryMs)
            return completed;
        m_lastAttemptMs = now;
        if (available >= count) {
            // While this is set, pollAutoSave returns at once; both outcomes below must clear it.
            d.m_autosaveInProgress = 1;
            if (m_owner)
                m_owner->clearFileStats();
            const CString name = d.makeAutoSaveFileName();
            const int err = completePeriod(count, length);
            if (err == 0) {
                advancePeriod(count, name);
                ++completed;
                d.m_autosaveInProgress = 0;
                // Started after advancePeriod, so the file is already in the auto-save list when
                // the report thread begins.
                startReport(name);
                continue;
            }
            // The period isn't advanced, so the next attempt, a second later at the earliest,
            // takes the same blocks again.
            d.m_autosaveInProgress = 0;
            return completed;
        }
        // Less than a period is available. Just the binary form can grow; the text form waits for
        // the period's end.
        if ((m_binaryRecordsOn || m_binarySamplesOn) && available > 0) {
            if (!m_growing) {
                const CString path = JoinPath(d.m_strAutosaveFolder, d.makeAutoSaveFileName());
                m_growing = std::make_unique<CSplGrowingFile>();
                m_growing->path = path;
                m_growing->partPath = path + "." + kSplPartExtension;
                // m_nBlocksSavedEarlier includes periods given up, so it stays the index of the
                // period's first block after a loss.
                m_growing->firstBlock = d.m_nBlocksSavedEarlier;
                openCompanions(path, m_growing->files, true);
                // Just the companion of each enabled form is required; a missing binX is
                // tolerated. On failure the object is dropped, so the next attempt opens the files
                // afresh.
                if (!(m_growing->files.bin.IsOpen() || !m_binaryRecordsOn) ||
                    !(m_growing->files.bin1.IsOpen() || !m_binarySamplesOn)) {
                    reportSaveResult(errno ? errno : EIO, path);
                    m_growing.reset();
                    return completed;
                }
            }
            reportSaveResult(flushGrowing(available, false), m_growing->path);
        }
        return completed;
    }
}

void CSPL_Statistics::startReport(const CString& name) {
    const SplReportEntry entry = GetSplReportEntry();
    if (!entry)
        return;
    // The new thread takes over param; it is deleted here just when the thread could not be
    // started.
    auto* param = new CSPL_ReportThreadParam(*this, name);
    HANDLE h = CreateThread(nullptr, kSideThreadStack, entry, param, 0, nullptr);
    if (!h) {
        delete param;
        GetSystemErrorText(GetLastError());
        return;
    }
    // Closing the handle doesn't stop the thread, it just gives up the means to wait for it.
    CloseHandle(h);
}

// m_workerControl carries the handshake: 1 asks the thread to stop, -1 tells that its loop has
// ended. The request is seen after the current poll and sleep.
DWORD CSPL_Statistics::ThreadFuncSPL_Statistics(LPVOID self) {
    auto* logger = static_cast<CSPL_Statistics*>(self);
    while (logger->m_workerControl.load() != 1) {
        logger->pollAutoSave();
        Sleep(kWorkerPollMs);
    }
    logger->m_workerControl = -1;
    return 0;
}

// False ends the trigger thread, true keeps it polling even when there is nothing to do. Without a
// running measurement the position is reset, so the next one starts at its first file.
bool CSPL_Statistics::pollTrigger() {
    if (!m_owner || m_triggerOn == 0)
        return false;
    if (!isRunning()) {
        m_triggerNext = 0;
        return true;
    }
    if (m_triggerOn <= 0 || m_data.m_autosave_mode != SPL_AUTOSAVE_MODE_NORMAL)
        return true;
    const CStringArray& files = m_owner->recorder.m_fileList;
    const int64_t written = files.GetSize();
    // The two newest files are held back: with 5 in the list, files 0 to 2 are started and 3 and 4
    // wait for later ones.
    while (written > 2 && m_triggerNext < written - 2) {
        auto* path = new CString(files[static_cast<int>(m_triggerNext)]);
        HANDLE h = CreateThread(nullptr, kSideThreadStack, &ThreadFuncSPL_TriggerWork, path, 0, nullptr);
        // m_triggerNext isn't raised, so the next poll tries the same file again.
        if (!h) {
            delete path;
            GetSystemErrorText(GetLastError());
            break;
        }
        CloseHandle(h);
        ++m_triggerNext;
    }
    return true;
}

DWORD CSPL_Statistics::ThreadFuncSPL_Trigger(LPVOID self) {
    auto* logger = static_cast<CSPL_Statistics*>(self);
    while (logger->m_triggerControl.load() != 1 && logger->pollTrigger())
        Sleep(kTriggerPollMs);
    // Also set when pollTrigger ended the loop by itself, without a stop request.
    logger->m_triggerControl = -1;
    return 0;
}

DWORD CSPL_Statistics::ThreadFuncSPL_TriggerWork(LPVOID p) {
    // Takes ownership of the string that pollTrigger allocated, so it is freed on return.
    std::unique_ptr<CString> path(static_cast<CString*>(p));
    CLevelSummary summary;
    // Without a link the summary keeps its initial values and the line is still printed.
    if (CLoggerFileEvaluationLink* link = GetLoggerFileEvaluationLink())
        link->EvaluateWaveFileLevels(*path, &summary);
    CString line;
    line.Format("Trigger: %s LAEQ=%g LCEQ=%g LZEQ=%g LAFMAX=%g LAFTEQ=%g CPEAK=%g LASMAX=%g\n",
                path->GetString(), summary.LAEQ, summary.LCEQ, summary.LZEQ, summary.LAFMAX, summary.LAFTEQ,
                summary.CPEAK, summary.LASMAX);
    OutputDebugString(line);
    return 0;
}

// A file without markers gives an empty string; one with markers but no wave marker gives the
// count line with 0.
CString listRecorderFiles(const CString& path) {
    CSPL_Statistics_data data;
    data.loadHeader(path, "info");
    data.m_markers.load(path, "info.Time marker");
    if (data.m_markers.getCount() == 0)
        return CString();
    CString text;
    int wave = 0;
    // Counted in a pass of its own because the count line comes before the entries. Two wave
    // markers give Cnt=2 and entries numbered 1 and 2.
    for (int i = 0; i < data.m_markers.getCount(); ++i)
        if (data.m_markers[i].m_type == CSPL_Statistics_data::kWaveMarkerType)
            ++wave;
    text.Format("Wave recorder file list.Cnt=%i\n", wave);
    int k = 0;
    for (int i = 0; i < data.m_markers.getCount(); ++i) {
        const CTimeMarker& m = data.m_markers[i];
        if (m.m_type != CSPL_Statistics_data::kWaveMarkerType)
            continue;
        CString line;
        line.Format("Wave recorder file list.%i=", ++k);
        text += line + m.m_name + "\n";
    }
    return text;
}

// Returns just the number of renamed files. No measurement may be writing to the folder, since its
// live ".part" would be renamed too. The renames come first, so the companion check below finds
// the recovered files under their final names.
int CSPL_Statistics::RecoverPartFiles(const CString& folder, const CString& pattern) {
    const CString files = pattern.IsEmpty() ? CString("*") : pattern;
    auto find = [&](const CString& p) {
        CStringArray found;
        FindFiles(folder, &found, p);
        std::vector<CString> paths;
        for (int i = 0; i < found.GetSize(); ++i)
            paths.push_back(JoinPath(folder, GetFileNameOfPath(found[i])));
        return paths;
    };
    int recovered = 0, removed = 0;
    for (const CString& part : find(files + "." + kSplPartExtension)) {
        const CString target = RemoveExtension(part);
        // An existing final file is never overwritten; the ".part" then stays as it is.
        if (FileExistsLong(target))
            continue;
        // The header counts whole blocks only; the loader reads no further.
        if (RenameFileChecked(part.GetString(), target.GetString()) == 0)
            ++recovered;
    }
    // A header replacement that a kill interrupted leaves its temporary file.
    for (const CString& tmp : find(files + "." + kSplPartExtension + ".tmp*"))
        removed += DeleteFileLong(tmp) ? 1 : 0;
    // Companions made before the first header of their period hold nothing and belong to no file.
    const CString extension = GetExtensionNoDot(files);
    for (const char* ext : {"bin", "binX", "bin1"})
        for (const CString& companion :
             extension.IsEmpty() ? std::vector<CString>() : find(ChangeExtension(files, ext))) {
            const CString owner = ChangeExtension(companion, extension);
            // All three conditions must hold: a companion with data, or with either form of its
            // owner present, is kept.
            if (GetFileSizeBytes(companion.GetString()) == 0 && !FileExistsLong(owner) &&
                !FileExistsLong(owner + "." + kSplPartExtension))
                removed += DeleteFileLong(companion) ? 1 : 0;
        }
    if (recovered > 0 || removed > 0) {
        SyncFolder(folder.GetString());
        CString line;
        line.Format(
            "Auto save: %i growing file(s) of a stopped run recovered, %i leftover file(s) removed in '%s'\n",
            recovered, removed, folder.GetString());
        OutputDebugString(line);
    }
    return recovered;
}
