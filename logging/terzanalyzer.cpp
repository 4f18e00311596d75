/*
 * Splits a sample stream into fractional-octave bands and weighted widebands, meters both and
 * stores the meters' values in the logger's ring at its block ends. init builds the band table,
 * the filters and the meter assignment; openAt hands the settings to the logger, start sets it
 * running, and process cuts the input into chunks, filters a run of them and meters the result.
 * The run state in m_run, m_bandWork and m_bandPieces carries the signal from the filter stage to
 * the meter stage, so filtering has to come first. Analysers that match and whose loggers are idle
 * can go through both stages as one group.
 */
#include "logging/terzanalyzer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "common/text_format.h"
#include "dsp/band_filters.h"
#include "engine/analyser_run_flag.h"
#include "engine/performance_timer.h"
#include "logging/channel_analyser_open_flag.h"
#include "logging/spl_range_evaluation.h"
#include "platform/framework/main_window.h"
#include "platform/framework/wnd.h"
#include "platform/system/clock.h"
#include "platform/system/debug_output.h"
#include "platform/system/message_box.h"
#include "texts/lang_string.h"

namespace {

constexpr int kAntiAliasOrder = 6;
constexpr int kBandOrder = 6;
// Corner of the anti-alias low-pass as a fraction of the rate before halving. The halved rate can
// carry frequencies up to 0.25 on this scale; at 48000 Hz the corner is 8640 Hz against a limit of
// 12000 Hz.
constexpr double kAntiAliasCorner = 0.18;
// At exactly 44.1 kHz the third-octave band near 16 Hz is raised by 0.4 dB.
constexpr double kCorrectedRate = 44100.0;
// Compared with a tolerance in endRun, because a computed band centre need not be exactly 16.
constexpr double kCorrectedCentre = 16.0;
// 0.4 dB as an amplitude factor, about 1.047; it multiplies samples, hence the division by 20.
const double kCorrectionGain = std::pow(10.0, 0.4 / 20.0);

// prepare takes no arguments, so every design parameter has to be in its field before the call. A
// low limit of 0 is how the anti-alias low-pass is requested.
void SetButterworth(CIIRfilter& f, double low, double high, int order, int cascade, double rate) {
    f.m_frequencyLow = low;
    f.m_frequencyHigh = high;
    f.m_order = order;
    f.m_prototype = 1;
    f.m_cascade = cascade;
    f.m_bandStop = 0;
    f.m_sampleRate = rate;
    f.setEnable(1);
    f.prepare();
    f.reset();
}

// Raw counter ticks, not seconds; the recording timer gets them unconverted.
int64_t PerformanceCount() {
    LARGE_INTEGER c{};
    QueryPerformanceCounter(&c);
    return c.QuadPart;
}

// The analysers of all channels share the engine's recording timer, and with the multithreaded runner
// they write it from threads of their own.
std::mutex g_recorderTimerMutex;

} // namespace

CTerzanalyzer::CTerzanalyzer() {
    // Slot 0 stays empty, which is why the loops over the slots start at 1 and a slot number must
    // be above 0 to be used.
    for (int s = 1; s < kMeterSlots; ++s)
        meterSlots[s] = std::make_unique<CSPL_Meter>();
    selectedMeter = meterSlots[1].get();
    // The logger keeps a pointer back to this object, so the analyser has to stay at its address
    // while the logger is in use.
    logger.m_owner = this;
}

void CTerzanalyzer::clearFileStats() {
    // The loop is bounded by the array size as well as by the count, and bands that have no meter
    // yet are skipped.
    for (int b = 0; b < bandCount && b < kMaxBands; ++b)
        if (bandMeters[b])
            bandMeters[b]->clearFileStats();
    for (int w = 0; w < widebandCount && w < kMaxWidebands; ++w)
        if (widebandMeters[w])
            widebandMeters[w]->clearFileStats();
}

CTerzanalyzer::~CTerzanalyzer() = default;

// Maps a weighting kind to its meter slot; the two numberings differ, for example kind 1 uses slot
// 3 and kind 3 uses slot 7. Kind 4 has no slot and gives -1, so the result must be checked before
// it is used as an index unless the kind is known to have one.
int CTerzanalyzer::MeterSlotOfKind(int kind) {
    switch (kind) {
    case 0:
        return 1;
    case 2:
        return 2;
    case 1:
        return 3;
    case 5:
        return 4;
    case 6:
        return 5;
    case 7:
        return 6;
    case 3:
        return 7;
    default:
        return -1;
    }
}

// Kinds 0 and 4 have no filter here and give null. filterRuns passes that null on in its filter
// list, so a null entry stands for a row without a weighting filter.
CWeightingFilter* CTerzanalyzer::filterOfKind(int kind) {
    switch (kind) {
    case 1:
        return &weightingA;
    case 2:
        return &weightingC;
    case 3:
        return &weightingITU468;
    case 5:
        return &weightingU;
    case 6:
        return &weightingAU;
    case 7:
        return &weightingUS1;
    default:
        return nullptr;
    }
}

// With refreshOnly the present list of weightings is kept and only the meter and filter pointers
// are looked up again. Otherwise the list is rebuilt from the sample rate, extendedWidebands and
// the display weighting, and every entry takes the analyser's frequency limits.
void CTerzanalyzer::configureWidebands(int refreshOnly) {
    if (refreshOnly) {
        widebandCount = std::clamp(widebandCount, 0, kMaxWidebands);
        for (int w = 0; w < widebandCount; ++w) {
            const int slot = MeterSlotOfKind(widebandConfig[w].weighting);
            // A kind without a slot leaves a null meter; beginRun then gives that wideband no row,
            // so it is neither weighted nor metered.
            widebandMeters[w] = slot > 0 ? meterSlots[slot].get() : nullptr;
            widebandFilters[w] = filterOfKind(widebandConfig[w].weighting);
        }
    } else {
        static const int kBasic[] = {0, 1, 2};
        static const int kExtended[] = {0, 1, 2, 6, 5, 7};
        const int* kinds = extendedWidebands ? kExtended : kBasic;
        int n = extendedWidebands ? 6 : 3;
        // Below the full-wideband rate only the first kind, the unweighted one, remains.
        if (sampleRate < kFullWidebandRate)
            n = 1;
        widebandCount = 0;
        for (int w = 0; w < n; ++w) {
            widebandConfig[widebandCount].weighting = kinds[w];
            widebandMeters[widebandCount++] = meterSlots[MeterSlotOfKind(kinds[w])].get();
        }
        // Only the n kinds in use are searched. At a low rate n is 1, so a display weighting of 1
        // counts as not listed although kBasic contains it, and it is added as the second
        // wideband.
        const bool listed = std::find(kinds, kinds + n, displayWeighting) != kinds + n;
        if (!listed && MeterSlotOfKind(displayWeighting) > 0) {
            // The display weighting joins the list on the last slot.
            widebandConfig[widebandCount].weighting = displayWeighting;
            widebandMeters[widebandCount++] = meterSlots[kMeterSlots - 1].get();
        }
        for (int w = 0; w < widebandCount; ++w) {
            widebandConfig[w].frequencyMin = frequencyLow;
            widebandConfig[w].frequencyMax = frequencyHigh;
            widebandFilters[w] = filterOfKind(widebandConfig[w].weighting);
        }
    }
    // Entries behind the count are cleared because updateResultRange and getLevelResult hand over
    // the whole array, where a stale pointer would pass for a live meter.
    for (int w = widebandCount; w < kMaxWidebands; ++w) {
        widebandMeters[w] = nullptr;
        widebandFilters[w] = nullptr;
    }
    // Slot 1, the unweighted meter, is the fallback when no wideband in the list carries the
    // display weighting.
    selectedMeter = meterSlots[1].get();
    for (int w = 0; w < widebandCount; ++w)
        if (widebandConfig[w].weighting == displayWeighting && widebandMeters[w]) {
            selectedMeter = widebandMeters[w];
            break;
        }
}

// Searches the bands downwards from frequencyHigh and then stores them in rising order. The count
// is zeroed first, so with bands switched off the table is empty and the loops over the bands do
// nothing.
void CTerzanalyzer::buildBandTable() {
    bandCount = 0;
    if (bandsPerOctave <= 0 || !bandsEnabled)
        return;
    const double half = HalfBandRatio(bandsPerOctave);
    double centres[kMaxBands], lower[kMaxBands], upper[kMaxBands];
    int found = 0;
    double f = frequencyHigh;
    // The bound protects the three local arrays; a very fine division simply loses its lowest
    // bands.
    while (found < kMaxBands) {
        double edge = 0.0;
        const double centre = FindFractionalOctaveBand(f, bandsPerOctave, &edge);
        if (centre <= 0.0)
            break;
        centres[found] = centre;
        upper[found] = edge;
        lower[found] = centre / half;
        ++found;
        // Tested after the band has been counted, so the band that reaches below frequencyLow is
        // still kept as the lowest one.
        if (lower[found - 1] < frequencyLow)
            break;
        // Starting slightly below the edge just found moves the search on to the next band down
        // instead of finding the same one again.
        f = 0.999 * edge;
    }
    // Found from the top down; index 0 is the lowest band.
    for (int i = 0; i < found; ++i) {
        bandCentre[i] = centres[found - 1 - i];
        bandLowerEdge[i] = lower[found - 1 - i];
        bandUpperEdge[i] = upper[found - 1 - i];
    }
    bandCount = found;
}

// Walks from the highest band down and halves the rate whenever a band lies low enough, with q as
// the total decimation so far. At 48000 Hz the first halving comes at the first band whose upper
// edge is below 6000 Hz; the next needs an edge below 3000 Hz. Narrow low bands are thus filtered
// at a rate closer to their own frequency and on fewer samples.
void CTerzanalyzer::designBandFilters() {
    int q = 1;
    for (int b = bandCount - 1; b >= 0; --b) {
        const double rate = sampleRate / q;
        // Designed at the rate before a possible halving, since the low-pass runs on the signal
        // that is about to be decimated. The corner of 0.18 lies above the 0.125 at which a band
        // may be halved, so the band itself stays inside the passband.
        SetButterworth(*antiAliasFilters[b], 0.0, kAntiAliasCorner * rate, kAntiAliasOrder, 1, rate);
        if (bandUpperEdge[b] < sampleRate / (8.0 * q)) {
            // init has set all decimators to factor 1 beforehand; only the bands that start a new
            // rate are changed here. A factor of 2 therefore marks the first band of a lower rate,
            // which lowestBandOfRate relies on.
            bandDecimator[b].init(2);
            q *= 2;
        }
        // Uses q after the halving, because the band filter sees the decimated signal.
        SetButterworth(*bandFilters[b], bandLowerEdge[b], bandUpperEdge[b], kBandOrder, 0, sampleRate / q);
        bandFactor[b] = q;
        CSPL_Meter& meter = *bandMeters[b];
        meter.sampleRate = sampleRate / q;
        meter.decimation = q;
        meter.bandIndex = b;
        meter.bandCentre = bandCentre[b];
        // Marks the meter as a band meter: wideband indexes start at 0, and beginRun gives
        // wideband meters a bandIndex of -1 in turn.
        meter.widebandIndex = -20;
    }
}

// Bands share a rate until the next band down has a halving decimator. With factors of 2 at bands
// 9 and 5, a call for band 9 stops at 6, since band 5 already belongs to the next rate.
int CTerzanalyzer::lowestBandOfRate(int b) const {
    int low = b;
    while (low > 0 && bandDecimator[low - 1].m_factor != 2)
        --low;
    return low;
}

// Brings filters, meters and buffers in line with the sample rate and settings. The order matters:
// the band table gives the number of objects to create, the decimators go back to 1 before
// designBandFilters sets the halving ones, and the rate lanes are grouped by those factors.
void CTerzanalyzer::init(int refreshOnly) {
    if (m_configured)
        sampleRate = m_dSampleRate;
    const double fs = sampleRate;
    // Written as a negation so that a NaN limit is replaced too. At 48000 Hz a limit of 24000 Hz
    // or more becomes 22800 Hz. The member itself is overwritten, so a later init at a higher rate
    // starts from the lowered value unless it has been set again.
    if (!(frequencyHigh < fs / 2.0))
        frequencyHigh = 0.95 * fs / 2.0;
    if (!(frequencyLow < fs / 2.0))
        frequencyLow = 0.8 * fs / 2.0;

    resultState = 2;
    configureWidebands(refreshOnly);
    for (int s = 1; s < kMeterSlots; ++s)
        meterSlots[s]->sampleRate = fs;
    // The weighting filters get the rate cut to whole hertz, while the meters and band filters
    // keep the exact value.
    for (CWeightingFilter* w : std::initializer_list<CWeightingFilter*>{
             &weightingA, &weightingC, &weightingAU, &weightingU, &weightingUS1, &weightingITU468})
        w->m_sampleRate = static_cast<double>(static_cast<int>(fs));
    levelChannel.m_dSampleRate = fs;
    if (m_configured) {
        levelChannel.m_dBandLow = m_levelMonitor.fMin;
        levelChannel.m_dBandHigh = m_levelMonitor.fMax;
        levelChannel.m_bBandBypass = m_levelMonitor.fullSpan;
        levelChannel.m_nWeighting = m_levelMonitor.weighting;
        // A zero or negative average time leaves the bin duration as it is.
        if (m_levelMonitor.averageTime > 0.0)
            levelChannel.m_dBinDuration = m_levelMonitor.averageTime;
    }
    levelChannel.init();
    // Points into levelChannel itself, so it is valid only as long as this analyser. Switching the
    // monitor off hides the ring but does not stop the level channel, which filterRuns feeds in
    // any case.
    m_pLevelOutput = m_levelMonitor.enable ? &levelChannel.m_ring : nullptr;
    m_dLevelInterval = levelChannel.m_dActualBinDuration;

    buildBandTable();
    for (int b = 0; b < bandCount; ++b) {
        // Objects from an earlier init are reused, so pointers to them stay valid when the
        // settings change; bands that are no longer counted keep theirs as well.
        if (!bandMeters[b])
            bandMeters[b] = std::make_unique<CSPL_Meter>();
        if (!antiAliasFilters[b])
            antiAliasFilters[b] = std::make_unique<CIIRfilter>();
        if (!bandFilters[b])
            bandFilters[b] = std::make_unique<CIIRfilter>();
        bandMeters[b]->reset();
        bandDecimator[b].init(1);
    }
    for (std::vector<float>& s : m_scratch)
        if (s.size() < static_cast<size_t>(kScratchSamples))
            s.assign(kScratchSamples, 0.0f);
    if (m_levelCopy.size() < static_cast<size_t>(kChunkSamples))
        m_levelCopy.assign(kChunkSamples, 0.0f);
    // One chunk per band or wideband, made here rather than by the first block on the analysing thread.
    const size_t rows = static_cast<size_t>(std::max(bandCount, widebandCount));
    if (m_bandWork.size() < rows * kChunkSamples)
        m_bandWork.assign(rows * kChunkSamples, 0.0f);
    designBandFilters();
    // Designed here, as the input opens, rather than by the first block on the analysing thread.
    for (int b = 0; b < bandCount; ++b) {
        bandFilters[b]->prepare();
        antiAliasFilters[b]->prepare();
    }
    // The bands of one rate and the anti-alias low-pass of the next filter the same signal: laid out
    // side by side once, so that a chunk sets nothing up.
    for (CFilterLanes& l : m_rateLanes)
        l.clear();
    // Fills one lane set per rate, stored under the highest band of that rate; the sets of the
    // other bands stay empty. The filters go in from the highest band down with the next
    // anti-alias low-pass last, and filterBandPieces and filterBandsSideBySide must list their
    // outputs in this same order.
    for (int b = bandCount - 1; b >= 0;) {
        const int low = lowestBandOfRate(b);
        CIIRfilter* filters[kMaxBands + 1];
        int count = 0;
        for (int k = b; k >= low; --k)
            filters[count++] = bandFilters[k].get();
        // A band below low exists only because its decimator halves the rate, so its low-pass
        // belongs at the end of this group. This is the one extra place in the array.
        if (low > 0)
            filters[count++] = antiAliasFilters[low - 1].get();
        m_rateLanes[b].assign(filters, count);
        b = low - 1;
    }

    m_nBands = bandCount;
    for (int b = 0; b < kMaxBands; ++b)
        m_dBandCenter[b] = b < bandCount ? bandCentre[b] : 0.0;
    for (int pass = 0; pass < 2; ++pass)
        resetBands();
    // 9. An open measurement's logger follows the new rate and tables.
    if (opened) {
        transferSettingsToLogger();
        // Compared after the transfer, which has just written the new counts. The ring is
        // allocated again only when its layout changed or it is too short; otherwise the stored
        // blocks are kept.
        const CSPL_Statistics_data& d = logger.m_data;
        if (d.m_nWidebandsAllocated != d.m_nWidebandBlocks || d.m_nBandsAllocated != d.getNumberOfBands() ||
            d.m_nBlocksAllocated < logger.m_data.m_nDataBlocks)
            logger.allocateBlocks();
    }
}

// Clears the meters and the level channel but not the filters, whose histories run on; init resets
// those through SetButterworth.
void CTerzanalyzer::resetBands() {
    for (int b = 0; b < bandCount; ++b)
        if (bandMeters[b])
            bandMeters[b]->reset();
    for (int s = 1; s < kMeterSlots; ++s)
        meterSlots[s]->reset();
    levelChannel.reset();
}

int CTerzanalyzer::hasBandMeter(int band) {
    return band >= 0 && band < bandCount && bandMeters[band] ? 1 : 0;
}

float CTerzanalyzer::getBandMeterValue(int band, int quantity) {
    // A missing band reads as 0, which the caller can tell from a real value of 0 only through
    // hasBandMeter.
    if (!hasBandMeter(band))
        return 0.0f;
    return static_cast<float>(bandMeters[band]->getValue(quantity));
}

// Entry point for one analyser: applies the start delay, feeds the recorder, then analyses the
// block in runs that stop at the logger's block ends. Empty input is ignored.
void CTerzanalyzer::process(float* samples, int count) {
    if (!samples || count < 1)
        return;
    // 1. The start delay swallows whole blocks; a straddling block is analysed after the delay.
    if (startDelaySamples > 0) {
        // With 1000 samples of delay left and a block of 1024, the counter falls to -24: the first
        // 1000 samples are skipped and the last 24 are used. A delay that ends exactly with the
        // block swallows the whole block.
        startDelaySamples -= count;
        if (startDelaySamples >= 0)
            return;
        const int64_t rest = -startDelaySamples;
        samples += count - rest;
        count = static_cast<int>(rest);
        startDelaySamples = 0;
    }
    // 2. The recorder is fed while the logger runs, with the calibration taken out.
    if (logger.isRunning() && logger.m_data.m_nWaveRecorderOn && recorder.isOpen()) {
        // Worked out for each block, so a changed calibration applies from the next one. An offset
        // of 20 dB gives a scale of 0.1.
        recorder.m_scale = 1.0 / std::pow(10.0, logger.m_data.m_dCalibrationOffset / 20.0);
        const int64_t started = m_pRecorderTimer ? PerformanceCount() : 0;
        recorder.write(samples, count);
        if (m_pRecorderTimer) {
            const int64_t stopped = PerformanceCount();
            // The two time stamps are taken outside the lock and only the timer update is inside,
            // so one channel's file write does not hold up the others, while start and stop stay
            // together as a pair.
            std::lock_guard<std::mutex> lock(g_recorderTimerMutex);
            m_pRecorderTimer->StartAt(started);
            m_pRecorderTimer->StopAt(stopped, count);
        }
    }
    if (!enabled)
        return;
    if (m_pAnalyserPause) {
        // Relaxed order is enough, since only the number itself is used and no other data depends
        // on it.
        const int pause = m_pAnalyserPause->load(std::memory_order_relaxed);
        if (pause > 0)
            Sleep(static_cast<DWORD>(pause));
    }
    // 3. Chunks of at most 256 samples that end at the logger's block ends, analysed a run of chunks
    // at a time up to the next block end (the meters' set-up is made once per run).
    if (!fftAverager.m_framers.empty())
        fftAverager.process(samples, count);
    int lengths[kRunChunks];
    for (int p = 0; p < count;) {
        int chunks = 0, run = 0;
        bool blockEnd = false;
        while (p + run < count && chunks < kRunChunks && !blockEnd) {
            int n = std::min(kChunkSamples, count - p - run);
            const bool clocked = opened && logger.isRunning();
            // Shortens the chunk so that no chunk crosses a block end. With 300 samples left and
            // 512 to process, the chunks are 256 and 44; the run ends there, endOfBlock is called,
            // and the remaining 212 samples start a new run.
            if (clocked && logger.getSamplesLeft() > 0)
                n = static_cast<int>(std::min<int64_t>(n, logger.getSamplesLeft()));
            lengths[chunks++] = n;
            run += n;
            // 6. The logger's block clock.
            if (clocked) {
                // The clock is moved on while the run is still being put together, because the
                // next chunk's length depends on what is left.
                logger.consumeSamples(n);
                blockEnd = logger.getSamplesLeft() <= 0;
            }
        }
        // The run has to be metered before endOfBlock, which reads the meters; otherwise the last
        // samples of a block would be counted in the next one.
        processChunks(samples + p, lengths, chunks);
        if (blockEnd)
            endOfBlock();
        p += run;
    }
}

// Runs both stages for this analyser alone, as a group of one, so that single and grouped analysis
// share the same code.
void CTerzanalyzer::processChunks(const float* x, const int* chunkLengths, int chunks) {
    filterRun(x, chunkLengths, chunks);
    CTerzanalyzer* self = this;
    meterRun(&self, 1, chunkLengths, chunks);
}

void CTerzanalyzer::filterRun(const float* x, const int* chunkLengths, int chunks) {
    CTerzanalyzer* self = this;
    filterRuns(&self, 1, &x, chunkLengths, chunks);
}

// Filter stage for a group of analysers, all fed runs of the same chunk lengths. The first
// analyser's wideband and band layout is used for the whole group, so the others must have passed
// runsBeside against it, and n must not exceed kMaxGroup.
void CTerzanalyzer::filterRuns(CTerzanalyzer* const* group, int n, const float* const* x,
                               const int* chunkLengths, int chunks) {
    int total = 0;
    for (int c = 0; c < chunks; ++c)
        total += chunkLengths[c];
    CLevelChannel* levels[kMaxGroup];
    float* copies[kMaxGroup];
    for (int a = 0; a < n; ++a) {
        group[a]->beginRun(x[a], chunks, total);
        levels[a] = &group[a]->levelChannel;
        // Fetched after beginRun, which may allocate the buffer anew and leave an earlier pointer
        // dangling.
        copies[a] = group[a]->m_levelCopy.data();
    }
    CLevelChannel::processSideBySide(levels, copies, n, chunkLengths, chunks);
    // Each wideband's weighting of all analysers side by side.
    for (int w = 0; w < group[0]->m_run.widebands; ++w) {
        CWeightingFilter* filters[kMaxGroup];
        float* rows[kMaxGroup];
        for (int a = 0; a < n; ++a) {
            filters[a] = group[a]->m_run.widebandFilters[w];
            rows[a] = group[a]->m_run.widebandRows[w];
        }
        // The weighting works in place on the rows. They are copies made by beginRun, so the bands
        // still get the unweighted input.
        CWeightingFilter::processSideBySide(filters, rows, n, total);
    }
    // 5. The bands over the whole run, each band's pieces (the chunks decimated to its rate) one after
    // the other in its row.
    if (n == 1)
        group[0]->filterBandPieces(x[0], chunkLengths, chunks, group[0]->m_run.bandRows,
                                   group[0]->m_run.bandLengths, group[0]->m_bandPieces.data());
    else
        filterBandsSideBySide(group, n, x, chunkLengths, chunks);
    for (int a = 0; a < n; ++a)
        group[a]->endRun();
}

// Prepares the buffers and the row pointers of one run. Buffers only grow, and they are enlarged
// here when a run is longer than init allowed for.
void CTerzanalyzer::beginRun(const float* x, int chunks, int total) {
    if (m_scratch[0].size() < static_cast<size_t>(total) ||
        m_scratch[1].size() < static_cast<size_t>(total)) {
        for (std::vector<float>& s : m_scratch)
            s.assign(std::max(total, kScratchSamples), 0.0f);
    }

    // 4. The level channel weights its own copy (filterRuns runs it); each wideband weights a copy.
    if (m_levelCopy.size() < static_cast<size_t>(total))
        m_levelCopy.assign(total, 0.0f);
    std::copy(x, x + total, m_levelCopy.data());
    // The rows of the band work: one per wideband at the full rate, then one per band, long enough for
    // the run decimated to the band's rate (a chunk's decimated length may round up).
    size_t rows[kMaxBands];
    // Offsets are collected first and turned into pointers at the end, because enlarging
    // m_bandWork would leave pointers into the old memory.
    size_t needed = static_cast<size_t>(std::max(widebandCount, 0)) * static_cast<size_t>(total);
    int decimated = total;
    for (int b = bandCount - 1; b >= 0; --b) {
        // Upper bound for the decimated length when each chunk may round up by itself. Two chunks
        // of 256 give (512 + 2) / 2 + 1 = 258 places for 256 samples. The bound carries over from
        // rate to rate.
        if (bandDecimator[b].m_factor == 2)
            decimated = (decimated + chunks) / 2 + 1;
        rows[b] = needed;
        needed += static_cast<size_t>(decimated);
    }
    if (m_bandWork.size() < needed)
        m_bandWork.assign(needed, 0.0f);
    m_run.widebands = 0;
    for (int w = 0; w < widebandCount; ++w) {
        // Rows are packed: a wideband without a meter takes none, so a position in m_run can
        // differ from the wideband's own index. The meter gets that index, w, directly.
        CSPL_Meter* meter = widebandMeters[w];
        if (!meter)
            continue;
        float* row = m_bandWork.data() + static_cast<size_t>(m_run.widebands) * static_cast<size_t>(total);
        std::copy(x, x + total, row);
        meter->bandIndex = -1;
        meter->widebandIndex = w;
        m_run.widebandMeters[m_run.widebands] = meter;
        m_run.widebandFilters[m_run.widebands] = widebandFilters[w];
        m_run.widebandRows[m_run.widebands++] = row;
    }
    for (int b = 0; b < bandCount; ++b)
        m_run.bandRows[b] = m_bandWork.data() + rows[b];
}

// Applies the 16 Hz correction to the filtered, decimated samples and labels the band meters
// before they are fed.
void CTerzanalyzer::endRun() {
    const bool corrected = sampleRate == kCorrectedRate && bandsPerOctave == 3;
    for (int k = 0; k < bandCount; ++k) {
        // The deviation is measured against the band's own centre. Third-octave neighbours near
        // 12.6 and 20 Hz are about 27 and 20 percent away, so the limit of 10 percent picks a
        // single band.
        if (corrected && std::fabs(bandCentre[k] - kCorrectedCentre) / bandCentre[k] <= 0.1)
            for (int i = 0; i < m_run.bandLengths[k]; ++i)
                m_run.bandRows[k][i] = static_cast<float>(m_run.bandRows[k][i] * kCorrectionGain);
        CSPL_Meter& meter = *bandMeters[k];
        meter.bandIndex = k;
        meter.bandCentre = bandCentre[k];
        meter.widebandIndex = -20;
    }
}

void CTerzanalyzer::meterRun(CTerzanalyzer* const* analysers, int n, const int* chunkLengths, int chunks) {
    // The widebands, then the bands rate by rate: the meters of one kind side by side, those of all
    // analysers after each other (the analysers share their set-up and the pieces of the run).
    const CTerzanalyzer& first = *analysers[0];
    // One call takes either all widebands or the bands of one rate, so the larger of the two
    // limits, times the group size, is enough.
    constexpr int rows = std::max(kMaxBands, kMaxWidebands) * kMaxGroup;
    CSPL_Meter* meters[rows];
    const float* blocks[rows];
    int metered = 0;
    for (int w = 0; w < first.m_run.widebands; ++w)
        for (int a = 0; a < n; ++a) {
            meters[metered] = analysers[a]->m_run.widebandMeters[w];
            blocks[metered++] = analysers[a]->m_run.widebandRows[w];
        }
    // Widebands stay at the full rate, so the original chunk lengths apply to them.
    CSPL_Meter::processSideBySide(meters, blocks, metered, chunkLengths, chunks);
    for (int b = first.bandCount - 1; b >= 0;) {
        const int low = first.lowestBandOfRate(b);
        // At low rates a short run may leave no sample after decimation, and the whole rate is
        // skipped then. Testing the top band is enough, as bands of one rate have the same length.
        if (first.m_run.bandLengths[b] >= 1) {
            metered = 0;
            for (int k = b; k >= low; --k)
                for (int a = 0; a < n; ++a) {
                    meters[metered] = analysers[a]->bandMeters[k].get();
                    blocks[metered++] = analysers[a]->m_run.bandRows[k];
                }
            // The first analyser's piece lengths are used for all meters in the call;
            // processSideBySide lets in only analysers whose pieces are equal.
            CSPL_Meter::processSideBySide(meters, blocks, metered,
                                          first.m_bandPieces.data() + static_cast<size_t>(b) * kRunChunks,
                                          chunks);
        }
        b = low - 1;
    }
}

// Tells whether this analyser can share a run with the other. A running logger rules it out, since
// its block ends would cut the chunks differently, and so do a pending start delay and a pause,
// which are handled only in process. The first analyser is also checked against itself, which
// covers its own state.
bool CTerzanalyzer::runsBeside(const CTerzanalyzer& other) const {
    if (!enabled || startDelaySamples > 0 || logger.isRunning())
        return false;
    if (m_pAnalyserPause && m_pAnalyserPause->load(std::memory_order_relaxed) > 0)
        return false;
    if (sampleRate != other.sampleRate || bandCount != other.bandCount ||
        widebandCount != other.widebandCount || bandsPerOctave != other.bandsPerOctave)
        return false;
    // Widebands without a meter get no row, so the gaps must be in the same places or row w would
    // mean different widebands in the group.
    for (int w = 0; w < widebandCount; ++w)
        if (!widebandMeters[w] != !other.widebandMeters[w])
            return false;
    for (int b = 0; b < bandCount; ++b)
        if (!bandMeters[b] || !other.bandMeters[b] ||
            bandDecimator[b].m_factor != other.bandDecimator[b].m_factor ||
            lowestBandOfRate(b) != other.lowestBandOfRate(b))
            return false;
    return true;
}

// Analyses one block for up to kMaxGroup analysers at once. All checks come before anything is
// processed, so after false no state has changed and each analyser can still be run through
// process.
bool CTerzanalyzer::processSideBySide(CEngineChannelAnalyser* const* analysers, const float* const* samples,
                                      int n, int count) {
    if (!analysers || !samples || n < 1 || n > kMaxGroup || count < 1)
        return false;
    CTerzanalyzer* group[kMaxGroup];
    for (int a = 0; a < n; ++a) {
        // The cast gives null for an analyser of another class or a null entry, and the group is
        // refused.
        group[a] = dynamic_cast<CTerzanalyzer*>(analysers[a]);
        if (!group[a] || !samples[a] || !group[a]->runsBeside(*group[0]))
            return false;
    }
    // 3. As process takes them without a running logger: runs of whole chunks.
    for (int a = 0; a < n; ++a)
        if (!group[a]->fftAverager.m_framers.empty())
            group[a]->fftAverager.process(samples[a], count);
    int lengths[kRunChunks];
    for (int p = 0; p < count;) {
        int chunks = 0, run = 0;
        while (p + run < count && chunks < kRunChunks) {
            lengths[chunks] = std::min(kChunkSamples, count - p - run);
            run += lengths[chunks++];
        }
        const float* inputs[kMaxGroup];
        for (int a = 0; a < n; ++a)
            inputs[a] = samples[a] + p;
        filterRuns(group, n, inputs, lengths, chunks);
        // An analyser whose bands were cut into other pieces (its decimators in another phase) meters
        // its run alone.
        CTerzanalyzer* beside[kMaxGroup];
        int together = 0;
        for (int a = 0; a < n; ++a) {
            // Equal total lengths are not enough, because the meters work piece by piece. The
            // first analyser matches itself, so it leads the shared group, and its pieces then
            // hold for every member.
            bool same = true;
            for (int b = 0; b < group[0]->bandCount && same; ++b) {
                const size_t row = static_cast<size_t>(b) * kRunChunks;
                same = std::equal(group[a]->m_bandPieces.begin() + row,
                                  group[a]->m_bandPieces.begin() + row + chunks,
                                  group[0]->m_bandPieces.begin() + row);
            }
            if (same)
                beside[together++] = group[a];
            else
                meterRun(&group[a], 1, lengths, chunks);
        }
        meterRun(beside, together, lengths, chunks);
        p += run;
    }
    return true;
}

// Filters a single chunk into the caller's buffers without metering. It uses the same filters and
// decimators as process, so a call moves their histories on. On empty input the lengths are left
// unwritten.
void CTerzanalyzer::filterBands(const float* x, int n, float* const* outputs, int* lengths) {
    if (x && n >= 1)
        filterBandPieces(x, &n, 1, outputs, lengths, nullptr);
}

void CTerzanalyzer::filterBandPieces(const float* x, const int* chunkLengths, int chunks,
                                     float* const* outputs, int* lengths, int* bandPieces) {
    int total = 0;
    for (int c = 0; c < chunks; ++c)
        total += chunkLengths[c];
    if (m_scratch[1].size() < static_cast<size_t>(total))
        m_scratch[1].assign(std::max(total, kScratchSamples), 0.0f);
    // From the highest band down on a running signal that is decimated on the way. The bands of one
    // rate and the anti-alias low-pass of the next rate filter the same signal, so they run side by
    // side; each gives what it gives on its own. Every filter runs over all chunks at once (it carries
    // its state from sample to sample whatever the calls) and each decimator chunk by chunk, so that
    // a band's pieces are the chunks' own.
    float* running = m_scratch[1].data();
    // The input is const and the low-pass and decimation work in place, so they run on a copy.
    std::copy(x, x + total, running);
    int pieces[kRunChunks];
    std::copy(chunkLengths, chunkLengths + chunks, pieces);
    int length = total;
    bool aliasFiltered = false; // the anti-alias low-pass of band b ran with the bands above it
    for (int b = bandCount - 1; b >= 0;) {
        if (bandDecimator[b].m_factor == 2) {
            // Needed only when the topmost band itself halves the rate. For each later rate the
            // low-pass has already run as the last filter of the group above.
            if (!aliasFiltered)
                antiAliasFilters[b]->process(running, length);
            int in = 0;
            length = 0;
            // Each chunk is decimated where it lies and then moved down to close the gap. With
            // pieces of 256 and 44 the first leaves 128 samples, so the second one's result moves
            // from position 256 to 128. The read position must advance by the old length before
            // pieces[c] is overwritten.
            for (int c = 0; c < chunks; ++c) {
                const int kept = bandDecimator[b].process(running + in, pieces[c]);
                if (length != in)
                    std::copy(running + in, running + in + kept, running + length);
                in += pieces[c];
                length += kept;
                pieces[c] = kept;
            }
        }
        const int low = lowestBandOfRate(b);
        float* outs[kMaxBands + 1];
        int count = 0;
        for (int k = b; k >= low; --k) {
            outs[count++] = outputs[k];
            lengths[k] = length;
            // Later stages need the piece lengths for every band, so they are copied to each band
            // of the rate; filterBands passes null and does without.
            if (bandPieces)
                std::copy(pieces, pieces + chunks, bandPieces + static_cast<ptrdiff_t>(k) * kRunChunks);
        }
        aliasFiltered = low > 0;
        // The low-pass output replaces the running signal, ready to be decimated for the next
        // rate.
        if (aliasFiltered)
            outs[count++] = running;
        if (length >= 1)
            m_rateLanes[b].process(running, outs, length);
        b = low - 1;
    }
}

// The group version of filterBandPieces. Decimation stays separate for each analyser, while the
// filters of a rate share vectors where possible. The choice is made afresh for each rate, so one
// rate can fall back to single runs without affecting the others.
void CTerzanalyzer::filterBandsSideBySide(CTerzanalyzer* const* group, int n, const float* const* x,
                                          const int* chunkLengths, int chunks) {
    int total = 0;
    for (int c = 0; c < chunks; ++c)
        total += chunkLengths[c];
    // As filterBandPieces for each analyser, rate by rate in step: a filter of the rate runs for all
    // analysers in the lanes of one vector, each lane on its analyser's running signal, when they all
    // hold the rate's filters in lanes and their decimators left runs of one length.
    struct Road {
        float* running;
        int pieces[kRunChunks];
        int length;
    } roads[kMaxGroup];
    for (int a = 0; a < n; ++a) {
        CTerzanalyzer& t = *group[a];
        if (t.m_scratch[1].size() < static_cast<size_t>(total))
            t.m_scratch[1].assign(std::max(total, kScratchSamples), 0.0f);
        roads[a].running = t.m_scratch[1].data();
        std::copy(x[a], x[a] + total, roads[a].running);
        std::copy(chunkLengths, chunkLengths + chunks, roads[a].pieces);
        roads[a].length = total;
    }
    const CTerzanalyzer& first = *group[0];
    bool aliasFiltered = false;
    for (int b = first.bandCount - 1; b >= 0;) {
        const int low = first.lowestBandOfRate(b);
        bool together = true;
        for (int a = 0; a < n; ++a) {
            CTerzanalyzer& t = *group[a];
            Road& r = roads[a];
            if (t.bandDecimator[b].m_factor == 2) {
                if (!aliasFiltered)
                    t.antiAliasFilters[b]->process(r.running, r.length);
                int in = 0;
                r.length = 0;
                for (int c = 0; c < chunks; ++c) {
                    const int kept = t.bandDecimator[b].process(r.running + in, r.pieces[c]);
                    if (r.length != in)
                        std::copy(r.running + in, r.running + in + kept, r.running + r.length);
                    in += r.pieces[c];
                    r.length += kept;
                    r.pieces[c] = kept;
                }
            }
            for (int k = b; k >= low; --k) {
                t.m_run.bandLengths[k] = r.length;
                std::copy(r.pieces, r.pieces + chunks,
                          t.m_bandPieces.data() + static_cast<ptrdiff_t>(k) * kRunChunks);
            }
            // Only the total length has to agree here, not the pieces, since a filter carries its
            // state from sample to sample. One analyser that differs sends the whole group down
            // the single path for this rate.
            together = together && r.length == roads[0].length && t.m_rateLanes[b].allLaned() &&
                       t.m_rateLanes[b].size() == first.m_rateLanes[b].size();
        }
        aliasFiltered = low > 0;
        // The rate's filters: its bands from the highest down, then the next rate's anti-alias
        // low-pass, which writes over the running signal the bands read.
        const int members = b - low + 1 + (aliasFiltered ? 1 : 0);
        if (roads[0].length >= 1 && together) {
            // The filters are the outer loop, so all bands of all analysers have read the running
            // signals before the last filter overwrites them.
            for (int i = 0; i < members; ++i) {
                // Analysers are taken in groups of the lane width; if that were 4, six analysers
                // would go as 4 and then 2.
                for (int a0 = 0; a0 < n; a0 += section_kernel::kLaneWidth) {
                    const int lanes = std::min(section_kernel::kLaneWidth, n - a0);
                    section_kernel::LaneGroup channels;
                    section_kernel::ClearLanes(channels);
                    section_kernel::LaneGroup* own[section_kernel::kLaneWidth];
                    int ownLane[section_kernel::kLaneWidth];
                    const float* inputs[section_kernel::kLaneWidth];
                    float* outputs[section_kernel::kLaneWidth];
                    for (int l = 0; l < lanes; ++l) {
                        CTerzanalyzer& t = *group[a0 + l];
                        own[l] = t.m_rateLanes[b].laneOf(i, &ownLane[l]);
                        // Gathers filter i of each analyser into one shared lane group, one lane
                        // per analyser.
                        section_kernel::CopyLane(*own[l], ownLane[l], channels, l);
                        inputs[l] = roads[a0 + l].running;
                        // With b = 9 and low = 6, i from 0 to 3 writes bands 9 to 6, and i = 4,
                        // the low-pass, writes back to the running signal.
                        outputs[l] = i <= b - low ? t.m_run.bandRows[b - i] : roads[a0 + l].running;
                    }
                    section_kernel::RunLanesApart(channels, inputs, outputs, roads[0].length);
                    // The histories go back to each analyser's own lanes; without this the next
                    // run, grouped or alone, would start from old filter states.
                    for (int l = 0; l < lanes; ++l)
                        section_kernel::CopyHistories(channels, l, *own[l], ownLane[l]);
                }
            }
        } else {
            for (int a = 0; a < n; ++a) {
                CTerzanalyzer& t = *group[a];
                float* outs[kMaxBands + 1];
                int count = 0;
                for (int k = b; k >= low; --k)
                    outs[count++] = t.m_run.bandRows[k];
                if (aliasFiltered)
                    outs[count++] = roads[a].running;
                if (roads[a].length >= 1)
                    t.m_rateLanes[b].process(roads[a].running, outs, roads[a].length);
            }
        }
        b = low - 1;
    }
}

// Copies rate, widebands and band table into the logger's data. It has to run before the logger
// allocates its blocks, since the counts set here decide their layout.
void CTerzanalyzer::transferSettingsToLogger() {
    CSPL_Statistics_data& d = logger.m_data;
    d.m_dSampleRate = sampleRate;
    d.m_nWidebandBlocks = std::clamp(widebandCount, 0, kMaxWidebands);
    for (int w = 0; w < d.m_nWidebandBlocks; ++w) {
        d.m_widebandConfig[w] = widebandConfig[w];
        // The logged limits are the analyser's own, whatever the wideband's configuration holds.
        d.m_widebandConfig[w].frequencyMin = frequencyLow;
        d.m_widebandConfig[w].frequencyMax = frequencyHigh;
    }
    CSPL_Bands& bands = d.m_bands;
    bands.bandsPerOctave = bandsPerOctave;
    bands.frequencyMin = frequencyLow;
    bands.frequencyMax = frequencyHigh;
    bands.setNumberOfBands(bandCount);
    for (int b = 0; b < bandCount; ++b)
        bands.setCenter(b, bandCentre[b]);
}

// Puts the end of the first interval on a round clock time, so that interval is usually shorter.
// At 20:17:42 with 1800 seconds the sum is 20:47:42; dropping the seconds and 47 % 30 = 17 minutes
// gives 20:30:00. From one hour upwards only the seconds are dropped, and below a minute nothing
// is.
CTime CTerzanalyzer::DIN15905IntervalEnd(const CTime& now, double interval) {
    const time_t seconds = std::isfinite(interval) ? static_cast<time_t>(interval) : 0;
    CTime end = now + CTimeSpan(seconds);
    if (interval >= 60.0) {
        end -= CTimeSpan(static_cast<time_t>(end.GetSecond()));
        const int minutes = static_cast<int>(interval / 60.0);
        if (interval < 3600.0 && minutes > 0)
            end -= CTimeSpan(static_cast<time_t>((end.GetMinute() % minutes) * 60));
    }
    return end;
}

// Seconds until the next multiple of the split length, counted from the full hour. At 20:17:42
// with 900 seconds, t is 1062, 162 of them into the current part, which leaves 738 up to 20:30:00.
// Exactly on a boundary the full length is returned; a length that is not positive, or NaN, gives
// -1.
double CTerzanalyzer::SecondsToFirstSplit(const CTime& now, double splitLength) {
    if (!(splitLength > 0.0))
        return -1.0;
    const double t = now.GetMinute() * 60.0 + now.GetSecond();
    const double seconds = splitLength - (t - splitLength * std::floor(t / splitLength));
    return seconds > 0.0 ? seconds : -1.0;
}

int CTerzanalyzer::open() {
    return openAt(CTime::GetCurrentTime());
}

// Opens a measurement and returns 0 only if the logger refuses. The time is a parameter, so rating
// intervals, file names and the first split all use the same moment.
int CTerzanalyzer::openAt(const CTime& now) {
    // 1. Nothing evaluated yet; a measurement is open in this process.
    resultRange[0] = resultRange[1] = -10;
    logger.m_loaded = 0;
    ChannelAnalyserOpenFlag() = 1;
    g_AnalyserRunFlag.m_nFlag = 1;

    // 2. The logger takes the analyser's settings; it refuses when its ring cannot be allocated.
    transferSettingsToLogger();
    if (!logger.prepare()) {
        // Nothing is open after a refusal: the flags do not stay raised for a measurement that never ran.
        ChannelAnalyserOpenFlag() = 0;
        g_AnalyserRunFlag.m_nFlag = 0;
        return 0;
    }
    CSPL_Statistics_data& d = logger.m_data;

    // 3.
    resetBands();
    // Lets process run the block clock, which also needs the logger to be running.
    opened = 1;
    d.m_live = 1;

    // 4. Start delay and discarded blocks.
    if (startDelay > 0.0) {
        // The delay serves one measurement: it is turned into samples here and then set to -1, so
        // the next open has none unless it is set again.
        startDelaySamples = static_cast<int64_t>(startDelay * sampleRate);
        startDelay = -1.0;
    }
    // Cut to whole blocks; 5 seconds at 0.125 seconds per block are 40 blocks.
    if (discardTime > 0.0 && d.m_dIntervalFast > 0.0)
        discardBlocks = static_cast<int64_t>(discardTime / d.m_dIntervalFast);

    // 5. The DIN 15905 rating intervals start on the clock.
    CDIN15905_block_info& din = d.m_DIN15905_block_info;
    // Only a negative state starts the rating afresh. When it has already begun, a further open
    // keeps its file list, interval and folder.
    if (din.m_state < 0) {
        din.m_autoFileList.RemoveAll();
        logger.m_DIN15905_blocks.clear();
        din.m_auto_next_save_time = now;
        din.m_intervalEnd = DIN15905IntervalEnd(now, din.m_ratingInterval);
        din.m_state = 0;
        din.m_intervalStart = din.m_auto_next_save_time;
        din.m_folder = JoinPath(GetAppFolderTree().GetPath(FOLDER_DIN15905_AUTOLOG), FormatTimeStamp(now));
        if (d.m_nDIN15905on)
            CreateDirectoryRecursive(din.m_folder);
    }

    // 6. The recorder, when the logger records.
    recorder.close();
    if (!d.m_nWaveRecorderOn)
        return 1;
    recorder.setMono();
    recorder.m_ownerTag = d.m_nChannel;
    recorder.m_inputRate = sampleRate;
    recorder.m_align = d.m_nWaveRecorderOptions;
    // 32 bits or more means float samples even when the float option is off; PCM is used for
    // smaller sizes.
    if (d.m_nWaveRecorderFloat || d.m_nWaveRecorderBits >= 32) {
        recorder.setFormatFloat32();
    } else {
        recorder.setFormatPCM();
        recorder.m_bits = d.m_nWaveRecorderBits;
    }

    // 7. A new name with the channel, the calibration and the time; the first split on the clock.
    if (recorderNewName || recorder.m_recordingName.IsEmpty()) {
        CString name;
        name.Format("Recorder_ch%i_%.0fdBE_%s.wav", d.m_nChannel, 10.0 * d.m_dCalibrationOffset,
                    now.Format("%Y_%m_%d_%H_%M_%S").GetString());
        recorder.m_recordingName = JoinPath(GetAppFolderTree().GetPath(FOLDER_WAVES), name);
    }
    recorder.m_firstFileDuration = SecondsToFirstSplit(now, recorder.m_splitInterval);

    // 8. The recording's head file.
    d.m_strWaveRecorderFile = recorder.m_recordingName;
    // A failure is reported but the measurement still opens; process checks isOpen and goes on
    // without recording.
    if (!recorder.open(recorder.m_recordingName))
        AfxMessageBox(GetLangString(18) + ":'" + recorder.m_recordingName + "'");
    return 1;
}

void CTerzanalyzer::start() {
    CSPL_Statistics_data& d = logger.m_data;
    // The settings are copied before init, so the averaging uses those of the measurement being
    // started.
    fftAverager.m_settings = d.m_analysisBlock;
    fftAverager.m_nChannels = 1;
    fftAverager.init();
    logger.start();
    // Read after logger.start, so that the recording chain carries the start time of this
    // measurement.
    recorder.m_chain.recordingStart.fromCTime(d.m_startTime);
}

// Closes the measurement: the block clock is switched off first, then the recorder is closed so
// that its file list is complete when it is copied to the logger's data ahead of finish.
void CTerzanalyzer::stop() {
    opened = 0;
    recorder.close();
    logger.m_data.m_waveRecorderFileList = recorder.m_fileList;
    logger.finish();
    logger.m_fftAverage.clear();
    const int n = fftAverager.m_settings.m_nFFTLength;
    if (n > 0 && !fftAverager.m_framers.empty()) {
        // Running out of memory costs only the averaged spectrum, which stays empty; the rest of
        // the shutdown still takes place.
        try {
            logger.m_fftAverage.assign(static_cast<size_t>(n), 0.0f);
            fftAverager.getAverage(logger.m_fftAverage.data());
        } catch (const std::bad_alloc&) {
            logger.m_fftAverage.clear();
        }
    }
    ChannelAnalyserOpenFlag() = 0;
    g_AnalyserRunFlag.m_nFlag = 0;
}

// State 2 makes the next updateResultRange evaluate again even if the range has not changed.
void CTerzanalyzer::invalidateResults() {
    resultState = 2;
    logger.m_data.m_live = 1;
}

// Evaluates a block range into the meters unless the logger is running or the same range is still
// valid. State 0 means valid and 1 means evaluation under way.
void CTerzanalyzer::updateResultRange(int64_t first, int64_t last) {
    if (logger.isRunning())
        return;
    if (resultState == 0 && resultRange[0] == first && resultRange[1] == last)
        return;
    resultState = 1;
    // With no widebands the refresh adds none; it clears the pointers and puts selectedMeter back
    // on slot 1.
    if (widebandCount == 0)
        configureWidebands(1);
    CSPL_Meter* bands[kMaxBands];
    for (int i = 0; i < kMaxBands; ++i)
        bands[i] = bandMeters[i].get();
    setResultDataMarkerGain(first, last, logger, widebandMeters, bands, false);
    // If invalidateResults set the state to 2 in the meantime, it stays there and the next call
    // evaluates again.
    if (resultState == 1)
        resultState = 0;
    resultRange[0] = first;
    resultRange[1] = last;
}

// Collects what the meters hold at the moment and starts no evaluation, so updateResultRange has
// to come first when a certain range is wanted.
void CTerzanalyzer::getLevelResult(CLevelResult& result) const {
    fillLevelResultFromMeters(widebandMeters, widebandCount, result);
    CSPL_Meter* bands[kMaxBands];
    for (int i = 0; i < kMaxBands; ++i)
        bands[i] = bandMeters[i].get();
    fillLevelResultBands(logger, bands, result);
}

int CTerzanalyzer::getBandLevels(CRtaDisplayRecord& record) const {
    // A stopped logger that has bands supplies the count and the centres, which can differ from
    // this analyser's table; the values come from the meters either way.
    const bool fromLogger = logger.getNumberOfBands() > 0 && !logger.isRunning();
    const int count = std::max(0, std::min(fromLogger ? logger.getNumberOfBands() : bandCount,
                                           static_cast<int>(CRtaDisplayRecord::kMaxBands)));
    for (int b = 0; b < count; ++b) {
        record.centres[b] = static_cast<float>(fromLogger ? logger.getBandCenter(b) : bandCentre[b]);
        record.values[b] =
            b < kMaxBands && bandMeters[b] ? static_cast<float>(bandMeters[b]->getValue(3)) : -1e-30f;
    }
    record.bandCount = count;
    return count;
}

// Compares distances in hertz, not ratios: between 1000 and 1250, a frequency of 1120 goes to
// 1000. Ties go to the lower band, and an empty table gives -1.
int CTerzanalyzer::findNearestBand(double frequency) const {
    int best = -1;
    double distance = 0.0;
    for (int b = 0; b < bandCount; ++b) {
        const double d = std::fabs(bandCentre[b] - frequency);
        if (best < 0 || d < distance) {
            best = b;
            distance = d;
        }
    }
    return best;
}

// Stores the finished block and starts the next. process calls it after the block's last samples
// have been metered.
void CTerzanalyzer::endOfBlock() {
    CSPL_Statistics_data& d = logger.m_data;
    // End of measurement.
    const bool ended =
        d.m_autosave_mode != SPL_AUTOSAVE_MODE_NONE
            ? logger.m_samplesProcessed.load() >= d.m_nLongtermDurationSamples
            : d.m_nDataBlocksCnt.load() >= d.m_nDataBlocks - 1 && !d.m_DIN15905_block_info.m_blockLogging;
    if (ended) {
        // The function does not return here, so the final block is still stored below.
        logger.stop();
        if (notifyStop)
            if (CWnd* main = AfxGetMainWnd())
                main->PostMessage(WM_COMMAND, kStopCommand);
    }
    // The worker owns the unsaved blocks until its save of them ends (it then lowers the count with
    // release order): when they fill the ring, this block is lost rather than written into them.
    if (d.m_autosave_mode == SPL_AUTOSAVE_MODE_NORMAL && d.m_nBlocksAllocated > 0 &&
        d.m_nBlocksSinceLastSave.load(std::memory_order_acquire) >= d.m_nBlocksAllocated) {
        if (logger.m_blocksOverrun.fetch_add(1) == 0)
            OutputDebugString("Logger: the ring is full of blocks not yet saved; new blocks are lost\n");
        // The block's values are thrown away here, or they would run on into the next block.
        for (int w = 0; w < std::min(widebandCount, static_cast<int>(kMaxWidebands)); ++w)
            if (widebandMeters[w])
                widebandMeters[w]->clearBlockValues();
        for (int b = 0; b < std::min(bandCount, static_cast<int>(kMaxBands)); ++b)
            if (bandMeters[b])
                bandMeters[b]->clearBlockValues();
        logger.startFastBlock();
        return;
    }
    // The meters' block values into the current ring position.
    const int64_t position = d.m_nAnalyserBlockCounter;
    if (position >= 0 && position < d.m_nBlocksAllocated) {
        CSPL_Block* block = logger.getBlock(position);
        // The ring may have been laid out for another number of widebands, so the smaller count
        // limits the access.
        const int widebands = std::min(d.m_nWidebandsAllocated, widebandCount);
        for (int w = 0; w < widebands; ++w) {
            CSPL_Meter* meter = widebandMeters[w];
            if (!meter)
                continue;
            meter->addBlockToFileStats();
        }
        if (block && block->levels) {
            for (int w = 0; w < widebands; ++w)
                if (widebandMeters[w])
                    block->levels[w].takeFromMeter(*widebandMeters[w]);
            const int bands = std::min(d.m_nBandsAllocated, bandCount);
            for (int b = 0; b < bands; ++b)
                if (bandMeters[b])
                    block->levels[d.m_nWidebandsAllocated + b].takeFromMeter(*bandMeters[b]);
            block->samples = logger.getSamplesInBlock();
        }
    }
    // Discarded blocks are overwritten by the next one.
    if (discardBlocks > 0) {
        --discardBlocks;
    } else {
        // Raised only after the values are in the ring, so a reader of the counts does not meet a
        // block that is still being filled.
        ++d.m_nDataBlocksCnt;
        ++d.m_nBlocksSinceLastSave;
        // The write position wraps to the start of the ring, while m_nDataBlocksCnt keeps
        // counting.
        if (++d.m_nAnalyserBlockCounter >= d.m_nBlocksAllocated)
            d.m_nAnalyserBlockCounter = 0;
    }
    // Without a restart no samples would be left on the clock, and process would end a block after
    // every chunk.
    logger.startFastBlock();
}

// Takes effect at the next open, which replaces the path if recorderNewName is set or the path is
// empty.
void CTerzanalyzer::setRecordingFile(const CString& path, double splitSeconds) {
    recorder.m_recordingName = path;
    recorder.m_splitInterval = splitSeconds;
}

// Counts the logger's samples, not clock time, and gives 0 while no sample rate is set.
double CTerzanalyzer::getElapsedSeconds() {
    const double rate = logger.m_data.m_dSampleRate;
    return rate > 0.0 ? static_cast<double>(logger.m_samplesProcessed.load()) / rate : 0.0;
}
