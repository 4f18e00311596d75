/*
 * Manages the life of a level logger and its ring of blocks. prepare provides the blocks, startAt
 * resets the counters and starts the threads, startFastBlock and consumeSamples divide the sample
 * stream into blocks, finish saves what is left and close frees the ring. Blocks are addressed by
 * a running number that getBlock wraps into the ring. m_saveMutex guards the saving state shared
 * with the worker, and the gate's steps lock keeps a restart apart from report runs.
 */
#include "logging/spl_statistics.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "common/random_numbers.h"
#include "logging/spl_growing_file.h"
#include "logging/spl_meter.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/message_box.h"
#include "platform/system/physical_memory.h"
#include "platform/system/threads.h"

CSPL_Statistics::CSPL_Statistics() = default;

CSPL_Statistics::~CSPL_Statistics() {
    if (m_workerThread) {
        // In the control values 1 asks the thread to end and -1 says that it has ended or could
        // not be created. The worker goes first because it starts the report runs; after it no new
        // run can be announced while the gate is awaited. This wait has no limit, since the worker
        // uses this object.
        if (m_workerControl.load() != -1) {
            m_workerControl = 1;
            while (m_workerControl.load() != -1)
                Sleep(kWaitStepMs);
        }
        CloseHandle(m_workerThread);
    }
    // No report run may be inside its schedule steps once the logger is gone.
    m_reportGate.waitIdle();
    if (m_triggerThread) {
        if (m_triggerControl.load() != -1) {
            m_triggerControl = 1;
            for (int i = 0; i < kTriggerWaitSteps && m_triggerControl.load() != -1; ++i)
                Sleep(kWaitStepMs);
        }
        // A trigger thread that did not end in time is left to end by itself; its handle stays open
        // so that the thread never runs on a closed handle.
        if (m_triggerControl.load() == -1)
            CloseHandle(m_triggerThread);
    }
    close();
    for (CSPL_Meter*& m : m_bandMeters) {
        delete m;
        m = nullptr;
    }
    for (CSPL_Meter*& m : m_widebandMeters) {
        delete m;
        m = nullptr;
    }
    delete[] m_workBuffer;
    m_workBuffer = nullptr;
}

// All or nothing: on any failure the ring is dropped, a message is shown and 0 is returned. The
// allocated count is cleared first, so getBlock returns null until a new ring is complete.
int CSPL_Statistics::allocateBlocks() {
    m_blocks.reset();
    m_data.m_nBlocksAllocated = 0;
    const int64_t blocks = m_data.getBlocksToAllocate();
    const int64_t bytes = m_data.getBytesToAllocate();
    const uint64_t physical = GetPhysicalMemoryBytes();
    const int widebands = std::clamp(m_data.m_nWidebandBlocks, 0, CSPL_Statistics_data::kMaxWidebands);
    const int bands = std::clamp(m_data.getNumberOfBands(), 0, CSPL_Bands::kMaxBands);
    // The block count is also limited by itself, through a division so that no product can
    // overflow. When the physical memory size is unknown (0), 2^40 bytes stand in for it.
    bool ok = blocks > 0 && bytes >= 0 && (physical == 0 || static_cast<uint64_t>(bytes) < physical) &&
              static_cast<uint64_t>(blocks) < (physical ? physical : (1ULL << 40)) / sizeof(CSPL_Block);
    if (ok) {
        m_blocks.reset(new (std::nothrow) CSPL_Block[static_cast<size_t>(blocks)]);
        ok = m_blocks != nullptr;
        for (int64_t i = 0; ok && i < blocks; ++i)
            ok = m_blocks[static_cast<size_t>(i)].allocateLevels(widebands, bands);
    }
    if (!ok) {
        m_blocks.reset();
        AfxMessageBox("Failed to allocate Memory #3248456", MB_OK);
        return 0;
    }
    // These sizes are the bounds that getBlock and record use, so they are set only once every
    // block has its levels.
    m_data.m_nBlocksAllocated = blocks;
    m_data.m_nWidebandsAllocated = widebands;
    m_data.m_nBandsAllocated = bands;
    return 1;
}

int CSPL_Statistics::prepare() {
    m_data.m_live = 0;
    m_data.m_waveRecorderFileList.RemoveAll();
    m_data.m_markers.clear();
    m_data.m_strAutosaveFolder = GetAppFolderTree().GetPath(FOLDER_SPL_LONGTERM);
    {
        // The growing file a kill left of this channel becomes an ordinary file of its whole blocks.
        CString pattern;
        pattern.Format("%s_ch%i_*.%s", m_data.m_strAutosavePrefix.GetString(), m_data.m_nChannel,
                       m_data.m_strAutosaveExtension.GetString());
        RecoverPartFiles(m_data.m_strAutosaveFolder, pattern);
    }
    const int64_t needed = m_data.getBlocksToAllocate();
    // A ring that is large enough is kept, even if larger than needed, provided that its wideband
    // and band counts match.
    if (!m_blocks || m_data.m_nBlocksAllocated < needed ||
        m_data.m_nWidebandsAllocated != m_data.m_nWidebandBlocks ||
        m_data.m_nBandsAllocated != m_data.getNumberOfBands()) {
        // A new ring resets the first three weightings to their own index, so findWideband(i)
        // returns i for those in use.
        if (allocateBlocks())
            for (int i = 0; i < 3; ++i)
                m_data.m_widebandConfig[i].weighting = i;
    }
    m_data.resetCounters();
    m_data.m_nDataBlocksCnt = 0;
    return m_blocks ? 1 : 0;
}

// Shortens the first period so that it ends on a multiple of the period counted from midnight. A
// start at 10:17:30 with 3600 s gives s = 37050, of which 1050 lie past the last multiple, so the
// length is 2550 s and the period ends at 11:00:00. A start exactly on a multiple gets a full
// period.
double CSPL_Statistics::FirstPeriodLength(const CTime& start, double period) {
    const double s = start.GetHour() * 3600.0 + start.GetMinute() * 60.0 + start.GetSecond();
    // Written as a negation so that NaN is returned here too, along with zero and negative
    // periods, before the division.
    if (!(period > 0.0))
        return period;
    const double length = period - (s - period * std::floor(s / period));
    return length <= 0.0 ? period : length;
}

void CSPL_Statistics::startThread(HANDLE& handle, std::atomic<int>& control, DWORD (*proc)(LPVOID),
                                  DWORD* id) {
    // A thread from an earlier start is kept, and its control value stays untouched.
    if (handle)
        return;
    control = 0;
    // Created suspended so that the handle, the id and the priority are set before the procedure
    // runs. If creation fails, control goes back to -1 so that nobody waits for a thread that does
    // not exist.
    handle = CreateThread(nullptr, kThreadStack, proc, this, CREATE_SUSPENDED, id);
    if (!handle) {
        control = -1;
        return;
    }
    SetThreadPriority(handle, THREAD_PRIORITY_BELOW_NORMAL);
    ResumeThread(handle);
}

void CSPL_Statistics::start() {
    startAt(CTime::GetCurrentTime());
}

void CSPL_Statistics::startAt(const CTime& now) {
    CSPL_Statistics_data& d = m_data;
    d.m_nIdMagic = Random32();
    m_samplesProcessed = 0;
    d.m_nDataBlocksCnt = 0;
    m_samplesLeft = 0;
    m_fractionCarry = 0.0;
    d.m_nAnalyserBlockCounter = 0;
    {
        // A report run of the previous start still inside its schedule steps finishes them first.
        std::lock_guard<std::mutex> lock(m_reportGate.steps());
        d.resetCounters();
    }
    d.m_startTime = now;
    d.m_startTimeBlock = d.m_stopTimeBlock = now;
    // A started rating interval is saved automatically at its end.
    CDIN15905_block_info& din = d.m_DIN15905_block_info;
    if (din.m_state >= 0)
        din.m_auto_next_save_time = din.m_intervalEnd;
    d.m_dFirstPeriodLength = FirstPeriodLength(now, d.m_dAutosaveInterval);
    const double intervals = d.m_dFirstPeriodLength / d.m_dIntervalFast;
    // 2550 s at 0.125 s per block gives 20400 blocks. A quotient that is not finite, as with an
    // interval of 0, gives -1.
    d.m_nFastIntervalsToFirstPeriodEnd = std::isfinite(intervals) ? static_cast<int64_t>(intervals) : -1;
    const double durationSamples = d.m_dLongtermDuration * d.m_dSampleRate;
    // Converting NaN, infinity or a value beyond the int64_t range is undefined, hence the tests;
    // 9e18 lies just below 2^63. Anything rejected becomes 0.
    d.m_nLongtermDurationSamples =
        std::isfinite(durationSamples) && durationSamples > 0.0 && durationSamples < 9e18
            ? static_cast<int64_t>(durationSamples)
            : 0;
    // Must come after m_samplesLeft and m_fractionCarry are cleared, because both flow into the
    // length of the new block.
    startFastBlock();
    {
        std::lock_guard<std::mutex> lock(m_saveMutex);
        m_growing.reset();
        m_saveFailing = false;
        m_synced = false;
        m_blocksGivenUp = 0;
    }
    m_blocksOverrun = 0;
    // Threads created here find the counters already reset; the state turns to running only after
    // them.
    if (m_startThreads) {
        startThread(m_workerThread, m_workerControl, &ThreadFuncSPL_Statistics, &m_workerThreadId);
        startThread(m_triggerThread, m_triggerControl, &ThreadFuncSPL_Trigger, nullptr);
    }
    m_state = kStateRunning;
}

void CSPL_Statistics::startFastBlock() {
    const double n = m_data.m_dIntervalFast * m_data.m_dSampleRate;
    const double whole = std::isfinite(n) && n > 0.0 ? std::floor(n) : 0.0;
    int64_t samples = static_cast<int64_t>(whole);
    // The fraction is carried on so that block lengths stay right on average: 0.125 s at 44100 Hz
    // is 5512.5 samples, which gives blocks of 5512 and 5513 in turn.
    m_fractionCarry += n - whole;
    if (m_fractionCarry >= 1.0) {
        const double carried = std::floor(m_fractionCarry);
        samples += static_cast<int64_t>(carried);
        m_fractionCarry -= carried;
    }
    // Samples taken beyond the end of the last block shorten this one: with -20 left over, 5512
    // becomes 5492. A positive rest is dropped.
    m_samplesLeft = samples + std::min<int64_t>(m_samplesLeft, 0);
    m_samplesInBlock = 0;
}

// May take m_samplesLeft below zero; the next startFastBlock settles the excess.
void CSPL_Statistics::consumeSamples(int64_t n) {
    m_samplesLeft -= n;
    m_samplesInBlock += n;
    m_samplesProcessed += n;
}

void CSPL_Statistics::stop() {
    // A repeated call keeps the first stop time.
    if (m_state.load() == kStateStopped)
        return;
    m_state = kStateStopped;
    m_data.m_stopTime = CTime::GetCurrentTime();
}

void CSPL_Statistics::finish() {
    stop();
    CSPL_Statistics_data& d = m_data;
    CDIN15905_block_info& din = d.m_DIN15905_block_info;
    if (din.m_blockLogging && din.m_state >= 0) {
        if (m_writeDIN15905Interval)
            m_writeDIN15905Interval(*this);
        else
            writeDIN15905Interval();
        // A negative state marks the interval as written, so a second finish does not write it
        // again.
        din.m_state = -2;
    }
    if (d.m_autosave_mode == SPL_AUTOSAVE_MODE_NORMAL) {
        // The worker's poll and this final save never overlap.
        std::lock_guard<std::mutex> lock(m_saveMutex);
        if (!d.m_autosaveInProgress.load()) {
            const int64_t stored = d.m_nDataBlocksCnt.load();
            // Only blocks that no earlier file holds are saved: 21000 stored with 20400 saved
            // earlier leaves 600. Before the first file all stored blocks count, and the shorter
            // first period applies.
            const int64_t count = d.m_nAutosaveFileCnt > 0 ? stored - d.m_nBlocksSavedEarlier : stored;
            const double period = d.m_nAutosaveFileCnt > 0 ? d.m_dAutosaveInterval : d.m_dFirstPeriodLength;
            d.m_autosaveInProgress = 1;
            d.m_stopTimeBlock = d.m_startTimeBlock + CTimeSpan(static_cast<time_t>(period));
            if (m_saveToIni) {
                if (count > 0)
                    m_saveToIni(*this, JoinPath(d.m_strAutosaveFolder, d.makeAutoSaveFileName()),
                                d.m_nCurrentFileRingIndex, count);
            } else if (count > 0) {
                completePeriod(count, period);
            }
            d.m_nBlocksSavedEarlier += count;
            d.m_nCurrentFileRingIndex += count;
            // The index wraps with the ring: 950 plus 100 blocks in a ring of 1000 gives 50. The
            // test avoids a division by zero when nothing is allocated.
            if (d.m_nBlocksAllocated > 0)
                d.m_nCurrentFileRingIndex %= d.m_nBlocksAllocated;
            d.m_autosaveInProgress = 0;
        }
    }
    d.m_nIdMagic = 0;
}

// With the sizes at zero, getBlock and record return null, so later reads yield zeros or default
// records instead of touching freed memory.
void CSPL_Statistics::close() {
    m_blocks.reset();
    m_data.m_nBlocksAllocated = 0;
    m_data.m_nWidebandsAllocated = 0;
    m_data.m_nBandsAllocated = 0;
    m_data.m_nDataBlocksCnt = 0;
    m_data.m_bands.setNumberOfBands(0);
    m_curve.Free();
    m_state = kStateClosed;
}

// Returns the first match, or -1 when no wideband in use has this weighting.
int CSPL_Statistics::findWideband(int weighting) const {
    const int n = std::clamp(m_data.m_nWidebandBlocks, 0, CSPL_Statistics_data::kMaxWidebands);
    for (int i = 0; i < n; ++i)
        if (m_data.m_widebandConfig[i].weighting == weighting)
            return i;
    return -1;
}

CSPL_Block* CSPL_Statistics::getBlock(int64_t k) {
    const int64_t n = m_data.m_nBlocksAllocated;
    if (!m_blocks || n <= 0 || k < 0)
        return nullptr;
    // In a ring of 1000, block 2350 is in slot 350. There is no check that the slot still holds
    // block k, so callers must keep to the newest n blocks.
    return &m_blocks[static_cast<size_t>(k % n)];
}

const CSPL_Block* CSPL_Statistics::getBlock(int64_t k) const {
    return const_cast<CSPL_Statistics*>(this)->getBlock(k);
}

int64_t CSPL_Statistics::getBlockSamples(int64_t k) const {
    const CSPL_Block* b = getBlock(k);
    return b ? b->samples : 0;
}

// Each block stores its widebands first and the bands behind them: with 3 widebands, band 4 is at
// index 7. A band of 0 or more takes precedence over wideband. A wideband out of range falls back
// to 0, while a band out of range gives null.
const CSPL_BlockLevels* CSPL_Statistics::record(int64_t k, int wideband, int band) const {
    const CSPL_Block* b = getBlock(k);
    if (!b || !b->levels)
        return nullptr;
    const int widebands = m_data.m_nWidebandsAllocated;
    if (band >= 0)
        return band < m_data.m_nBandsAllocated ? &b->levels[widebands + band] : nullptr;
    if (wideband < 0 || wideband >= widebands)
        wideband = 0;
    return widebands > 0 ? &b->levels[wideband] : nullptr;
}

CSPL_BlockLevels CSPL_Statistics::getBlockRecord(int64_t k, int wideband, int band) const {
    const CSPL_BlockLevels* r = record(k, wideband, band);
    // A missing record reads as a default one, so callers need no null test.
    return r ? *r : CSPL_BlockLevels();
}

void CSPL_Statistics::setBlockRecord(int64_t k, int wideband, int band, const CSPL_BlockLevels& value) {
    // A write to a missing record is dropped. The cast is allowed because this method itself is
    // not const.
    if (CSPL_BlockLevels* r = const_cast<CSPL_BlockLevels*>(record(k, wideband, band)))
        *r = value;
}

int64_t CSPL_Statistics::sumSamples(int64_t first, int64_t last) const {
    if (!ClampRange(m_data.m_nDataBlocksCnt.load() - 1, first, last))
        return 0;
    int64_t sum = 0;
    for (int64_t k = first; k <= last; ++k)
        sum += getBlockSamples(k);
    return sum;
}

double CSPL_Statistics::getBandRms(int64_t k, int band) const {
    // A negative band would make record fall back to wideband 0.
    const CSPL_BlockLevels* r = record(k, -1, band);
    const int64_t samples = getBlockSamples(k);
    if (!r || samples <= 0)
        return 0.0;
    // energyBlock is a sum over the block's samples: 220.48 over 5512 samples is a mean of 0.04
    // and an RMS of 0.2.
    return std::sqrt(r->energyBlock / static_cast<double>(samples));
}
