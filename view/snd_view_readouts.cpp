// The value read-outs of a drawn refresh tick: the plot's level read-outs before the draw, and after it
// the view's value record, the texts of the two Measurements windows and the parameter windows.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

#include "common/text_format.h"
#include "dialogs/measurements_dlg.h"
#include "engine/engine_instance.h"
#include "engine/performance_monitor_dlg.h"
#include "engine/sound_in.h"
#include "plot/plot_engine.h"
#include "room/reverb_results.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/engine_input_lock.h"
#include "view/ir_plot_mode.h"
#include "view/param_view.h"
#include "view/snd_doc.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"
#include "view/view_logger_neighbour.h"

namespace {

// The engine's sample count since the last reset, which the capture thread advances and resets.
int64_t EngineTotalSamples(const CSoundIn& engine) {
    // The count is copied to the return value while the lock is held. The mutex is not recursive,
    // so a caller that already holds m_StatisticsLock would deadlock here; FillValueRecord unlocks
    // before it reaches this function through TrackLeqExtremes.
    std::lock_guard<std::mutex> statistics(engine.m_StatisticsLock);
    return engine.m_nTotalSamples;
}

// The quantity asked of the meters in place of the view's own time weighting when the logger is
// stopped but has stored data. It is the same index as kLeqRms.
constexpr int kStoredTimeWeighting = 5;
// A small positive level for a partner channel without a value; unlike zero it still has a finite
// logarithm, 20*log10(1e-5) = -100 dB.
constexpr double kNoLANLevel = 1e-5;
// The logger meters' quantities: Fast, Slow, LEQ (as RMS) and the largest Fast level.
constexpr int kFast = 2;
constexpr int kSlow = 3;
constexpr int kLeqRms = 5;
constexpr int kFastMaximum = 12;

// Measurements window items.
enum : UINT {
    kCursorGroup = 663,
    kPeakGroup = 664,
    kCursorXLabel = 266,
    kPeakXLabel = 268,
    kYLabel1 = 660,
    kYLabel2 = 661,
    kCursorX = 231,
    kCursorY = 234,
    kPeakX = 236,
    kPeakY = 239,
    // The names from here on give the usual content of the rows. UpdateValueTexts reuses them by
    // mode: the in-band row also shows a time difference or a loudness, the THD rows an IMD, an
    // RMS or a squared sum, and the sine row a reverberation time or a total energy.
    kInbandLabel = 297,
    kInband = 242,
    kThdNLabel = 302,
    kThdN = 248,
    kThdLabel = 306,
    kThd = 250,
    kSineLabel = 301,
    kSine = 246,
    kProgressCaption = 662
};

// Either flag switches off the interpolated peak and the in-band and distortion texts in
// UpdateValueTexts.
bool ImpulseFlagsOn(const CSoundIn& e) {
    return e.m_bSweep != 0 || e.m_bMLSFilter != 0;
}

double Sq(double v) {
    return v * v;
}

// The band levels a record holds: the rows of its shown channels when it has bands. The rest of its band
// table is zero (a record is made zero and filled only there), so only that part is cleared and copied:
// the table is 256 KB, the rows of one or two channels 4 KB each.
size_t UsedBands(const CValueRecord& r) {
    // The row length in floats. FillValueRecord writes channel c from index c * PLOT_BAND_VALUES,
    // so both lengths must agree or the used part would be measured wrongly.
    constexpr int kRow = CValueRecord::kBands / CValueRecord::kChannels;
    // With 4 KB rows a record of two channels uses 2 * 1024 = 2048 entries; one without bands uses
    // none, whatever its channel count. The clamp keeps a bad count from reaching beyond the
    // table.
    return r.bandCount > 0 ? static_cast<size_t>(std::clamp(r.channels, 0, CValueRecord::kChannels)) * kRow
                           : 0;
}

// to := from, for records whose band tables are zero beyond their used rows.
void CopyValues(CValueRecord& to, const CValueRecord& from) {
    // The old extent has to be taken first: the memcpy below overwrites the channel and band
    // counts of the target from which it is computed.
    const size_t before = UsedBands(to), used = UsedBands(from);
    // The bytes in front of the band table. Members declared after bands in CValueRecord would not
    // be copied, so the table must stay last, and the members before it must be plain data that
    // memcpy may copy.
    const size_t head = reinterpret_cast<const char*>(from.bands) - reinterpret_cast<const char*>(&from);
    std::memcpy(static_cast<void*>(&to), &from, head);
    std::copy_n(from.bands, used, to.bands);
    // Rows that the target used and the source does not are zeroed, which keeps the rule that the
    // table is zero beyond its used rows. Going from two channels to one clears entries 1024 to
    // 2047.
    if (before > used)
        std::fill(to.bands + used, to.bands + before, 0.0f);
}

// Copies the shared part through the base overload, which skips the unused bands, and then the
// live record's own members as one block.
void CopyValues(CLiveValueRecord& to, const CLiveValueRecord& from) {
    CopyValues(static_cast<CValueRecord&>(to), static_cast<const CValueRecord&>(from));
    // The own block runs from marker1 to the end of the object, so marker1 must remain the first
    // member that CLiveValueRecord declares; one placed before it would be left out of the copy.
    const size_t own = reinterpret_cast<const char*>(&from.marker1) - reinterpret_cast<const char*>(&from);
    std::memcpy(reinterpret_cast<char*>(&to) + own, reinterpret_cast<const char*>(&from) + own,
                sizeof(CLiveValueRecord) - own);
}

} // namespace

int CSndView::GetDecimals(double value) {
    const double a = std::fabs(value);
    if (a <= 1.0)
        return 4;
    if (a <= 10.0)
        return 3;
    if (a <= 100.0)
        return 2;
    if (a <= 1000.0)
        return 1;
    return 0;
}

// Finds the analysis results of a curve: an overlay curve has its own plot engine and uses that
// engine's first result, other curves index the main plot. Callers must handle null, which means
// that there is no such curve or that its overlay slot is empty.
const CPlotCurveResult* CSndView::GetCurveAxisRecord(int curve) const {
    if (curve < 0)
        return nullptr;
    const int slot = GetOverlaySlot(curve);
    if (slot >= 0)
        return m_pOverlayPlot[slot] ? &m_pOverlayPlot[slot]->m_results[0] : nullptr;
    // Both limits are needed, since the curve count comes from the plot while m_results is indexed
    // up to PLOT_MAX_CHANNELS.
    if (!m_pPlot || curve >= m_pPlot->GetCurveCount() || curve >= PLOT_MAX_CHANNELS)
        return nullptr;
    return &m_pPlot->m_results[curve];
}

// Copies levels from the engine, the logger's meters and the two-channel partner into members of
// the plot engine, so it has to run before the plot is drawn. It does nothing without an engine, a
// plot or settings.
void CSndView::UpdateLevelReadouts() {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pPlot || !m_pSettings)
        return;
    CPlotEngine& plot = *m_pPlot;
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    CViewAppNeighbour* app = GetViewAppNeighbour();
    int t = m_pSettings->timeWeighting;
    // A stopped logger with stored data has no running time weighting to follow, so the stored
    // quantity is requested instead.
    if (logger && !logger->IsLoggerRunning() && logger->HasStoredData())
        t = kStoredTimeWeighting;
    // The meter kind of the frequency weighting: 1 A, 2 C, otherwise Z.
    const int weighting = plot.m_frequencyWeighting;
    const int kind = weighting == 1   ? CViewLoggerNeighbour::kMeterA
                     : weighting == 2 ? CViewLoggerNeighbour::kMeterC
                                      : CViewLoggerNeighbour::kMeterZ;
    // One block's values, read under the lock that their writers and resets hold.
    std::unique_lock<std::mutex> statistics(engine->m_StatisticsLock);
    // 1: the level bars of channels 0 and 1 show the RMS of the last block.
    for (int c = 0; c < 2; ++c)
        plot.m_level[c] = std::sqrt(std::max(0.0, engine->m_dBlockMeanSquare[c].load()));
    // 3: the bars' two marks (one pair for both bars, from channel 0): the held peak over the floor of
    // a dB plot, or the block's maximum and minimum of a linear one.
    if (plot.m_data.m_valueLogMode == 1) {
        plot.m_barPeak = engine->m_dPeakHold[0];
        plot.m_barPeak2 = 0.0;
    } else {
        plot.m_barPeak = engine->m_dBlockMax[0];
        plot.m_barPeak2 = engine->m_dBlockMin[0];
    }
    // Released before the input lock is taken, so this method never holds both locks and sets no
    // order between them.
    statistics.unlock();
    // 4: the input ring's fill.
    {
        CEngineInputLock lock(*engine); // the capture thread fills the ring under it
        plot.m_bufferFill = static_cast<double>(engine->m_InputRing.GetCount());
    }
    // The plot's channel count is limited to the size of the level arrays before it is used as an
    // index.
    const int channels = std::clamp(plot.m_channelCount, 0, PLOT_MAX_CHANNELS);
    for (int c = 0; c < channels; ++c) {
        // With the second channel coming over the network, channel 1 takes its levels from the
        // application neighbour and skips the local meters. This also replaces the block RMS that
        // the first loop stored in m_level[1], so the order of the two loops matters.
        if (m_bLANSecondChannel && c == 1) {
            double w = kNoLANLevel, z = kNoLANLevel, third = kNoLANLevel;
            if (app && app->m_bTwoChannelPartnerStarted) {
                app->GetLANLevel(weighting, t, &w);
                app->GetLANLevel(0, t, &z);
                // The third level is always requested with weighting 1 and quantity 3, independent
                // of the view's settings, except when stored data is shown.
                app->GetLANLevel(1, t == kStoredTimeWeighting ? kStoredTimeWeighting : 3, &third);
            }
            plot.m_levelWeighted[c] = w;
            plot.m_levelZ[c] = z;
            plot.m_level[c] = third;
            continue;
        }
        // A channel without a meter of this kind reads 0 rather than keeping the value of an
        // earlier tick.
        plot.m_levelWeighted[c] =
            logger && logger->HasWidebandMeter(c, kind) ? logger->GetWidebandValue(c, kind, t) : 0.0;
        plot.m_levelZ[c] = logger && logger->HasWidebandMeter(c, CViewLoggerNeighbour::kMeterZ)
                               ? logger->GetWidebandValue(c, CViewLoggerNeighbour::kMeterZ, t)
                               : 0.0;
    }
    UpdateLoudnessRatingText();
}

// Creates the records on the first tick that needs them; the ring pointer stands for all four.
// They start zeroed, and CopyValues relies on that because it never touches bands outside the used
// rows.
void CSndView::EnsureValueRecords() {
    if (m_pValueRing)
        return;
    m_pValueRing = std::make_unique<CValueRecord[]>(kValueRing);
    m_pValueFirst = std::make_unique<CValueRecord>();
    m_pValueLive = std::make_unique<CLiveValueRecord>();
    m_pValueSnapshot = std::make_unique<CLiveValueRecord>();
}

void CSndView::TrackLeqExtremes(int channel, double energy, double* minimum, double* maximum) {
    const CSoundIn* engine = GetSoundIn();
    if (!engine || channel < 0 || channel >= CSoundIn::kChannels)
        return;
    const int64_t samples = EngineTotalSamples(*engine);
    // A sample count that went back means the measurement was reset.
    if (samples < m_nLeqSamplesSeen)
        for (int c = 0; c < CSoundIn::kChannels; ++c)
            m_dLeqMin[c] = m_dLeqMax[c] = -1.0;
    // The seen count is shared by the channels. The first call after a reset therefore clears them
    // all, and the calls for the other channels in the same tick do not clear again what was just
    // recorded.
    m_nLeqSamplesSeen = samples;
    // Directly after a reset the block energy may still be that of the old measurement, so nothing
    // is recorded until samples are counted. NaN and infinity would stay in the extremes until the
    // next reset and are refused.
    if (samples > 0 && std::isfinite(energy) && energy >= 0.0) {
        if (m_dLeqMin[channel] < 0.0 || energy < m_dLeqMin[channel])
            m_dLeqMin[channel] = energy;
        if (energy > m_dLeqMax[channel])
            m_dLeqMax[channel] = energy;
    }
    *minimum = std::max(0.0, m_dLeqMin[channel]);
    *maximum = std::max(0.0, m_dLeqMax[channel]);
}

// Builds one record from three sources: the plot's results per curve, the engine's block
// statistics and the logger's meters. The caller must have checked the engine, the plot and the
// settings, as UpdateValueTexts does. The flag selects the interpolated peak instead of the
// largest point.
void CSndView::FillValueRecord(CValueRecord& rec, bool interpolated) {
    CSoundIn* engine = GetSoundIn();
    const CPlotEngine& plot = *m_pPlot;
    // 3.1: header, spectrum, band table and channel table cleared.
    std::fill_n(rec.bands, UsedBands(rec), 0.0f);
    rec.peakLevel = rec.peakPosition = rec.thdNdB = rec.thddB = rec.inband = 0.0;
    // The counts may be reset only after the band table is cleared, because UsedBands reads them
    // to find the rows of the previous filling.
    rec.channels = rec.bandCount = 0;
    std::fill(std::begin(rec.spectrum), std::end(rec.spectrum), 0.0f);
    std::fill(std::begin(rec.frequencies), std::end(rec.frequencies), 0.0f);
    std::fill(std::begin(rec.ch), std::end(rec.ch), CChannelValues());

    const int curves = std::min(plot.GetCurveCount(), PLOT_MAX_CHANNELS);
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    for (int c = 0; c < curves; ++c) {
        // The record and the plot's results are indexed by curve, the engine and logger by
        // channel. A curve without a valid channel keeps its cleared engine and meter values.
        const int channel = plot.GetChannelOfCurve(c);
        const CPlotCurveResult& r = plot.m_results[c];
        CChannelValues& v = rec.ch[c];
        v.thd = r.m_thd;
        v.thdN = r.m_thdN;
        v.inband = r.m_total;
        v.peakLevel = interpolated ? r.m_peak : r.m_maximum;
        v.peakPosition = r.m_peakX;
        v.extremum2 = r.m_minimum;
        v.extremum2Position = r.m_minimumX;
        if (channel >= 0 && channel < CSoundIn::kChannels) {
            // One block's values, read under the lock that their writers and resets hold.
            std::unique_lock<std::mutex> statistics(engine->m_StatisticsLock);
            v.rms = std::sqrt(std::max(0.0, engine->m_dBlockMeanSquare[channel].load()));
            v.peak = engine->m_dBlockPeak[channel];
            v.blockMax = engine->m_dBlockMax[channel];
            v.blockMin = engine->m_dBlockMin[channel];
            v.longMax = engine->m_dMaxHold[channel];
            v.longMin = engine->m_dMinHold[channel];
            v.longSumSquares = engine->m_dEnergy[channel];
            v.cPeak = engine->m_dPeakHoldC[channel];
            // Read under the same lock as the energy sum, so that the quotient below is the mean
            // of one consistent state: a sum of 480 over 48000 samples gives 0.01.
            const int64_t samples = engine->m_nTotalSamples;
            // Must be released before TrackLeqExtremes, which takes the same non-recursive lock to
            // read the sample count.
            statistics.unlock();
            // The engine keeps the energy since the last reset and that of the block; the view keeps
            // the smallest and largest block energy since then.
            v.leq = v.leqLong = samples > 0 ? v.longSumSquares / samples : 0.0;
            v.leqShort = v.leqBlock = engine->m_dBlockMeanSquare[channel];
            TrackLeqExtremes(channel, v.leqShort, &v.leqMin, &v.leqMax);
            if (logger) {
                using L = CViewLoggerNeighbour;
                // Reads one quantity of one wideband meter, with 0 for a meter that the channel
                // does not have.
                auto meter = [&](int kind, int quantity) {
                    return logger->HasWidebandMeter(channel, kind)
                               ? logger->GetWidebandValue(channel, kind, quantity)
                               : 0.0;
                };
                v.spl = meter(L::kMeterA, m_pSettings->timeWeighting);
                v.splZ = meter(L::kMeterZ, m_pSettings->timeWeighting);
                v.max5s = logger->HasWidebandMeter(channel, L::kMeterA)
                              ? logger->GetWidebandTaktMaximum(channel, L::kMeterA)
                              : 0.0;
                // These three have fixed time weightings and do not follow the view's setting as
                // spl and splZ do.
                v.splAFast = meter(L::kMeterA, kFast);
                v.splASlow = meter(L::kMeterA, kSlow);
                v.splAFastMax = meter(L::kMeterA, kFastMaximum);
                // An active analyser measures with its own meter, in its weighting, whether or not it
                // logs: the engine's own energy is unweighted. The C peak is that of its C meter where
                // it feeds one (its own meter's weighting is the display's, often A).
                if (logger->HasAnalyserMeter(channel)) {
                    v.cPeak = logger->HasWidebandMeter(channel, L::kMeterC)
                                  ? logger->GetWidebandPeak(channel, L::kMeterC)
                                  : logger->GetAnalyserMeterPeak(channel);
                    // The meter gives an RMS value while leq holds an energy, hence the square: an
                    // RMS of 0.1 becomes 0.01. leqLong keeps the engine's own mean.
                    v.leq = Sq(logger->GetAnalyserMeterValue(channel, kLeqRms));
                }
                // Factors of 1 leave the values unchanged if the logger has no calibration. a
                // scales an amplitude, so energies take its square: a = 2 doubles spl and
                // multiplies leq by 4, about 6 dB for both. The C peak has its own factor b.
                double a = 1.0, b = 1.0;
                if (logger->GetLoggerCalibration(channel, &a, &b)) {
                    v.cPeak *= b;
                    v.leq *= a * a;
                    v.leqMin *= a * a;
                    v.leqMax *= a * a;
                    v.spl *= a;
                }
            }
        }
        const double scaled = plot.GetScaledArrayValue(0, c);
        // The scaled value is taken as decibels and turned back into a linear amplitude: -20 gives
        // 0.1.
        v.amplitude = std::pow(10.0, scaled / 20.0);
        // The record's header values are those of the first curve; the others are found in their
        // channel entries.
        if (c == 0) {
            rec.peakLevel = v.peakLevel;
            rec.peakPosition = v.peakPosition;
            // A ratio of zero has no logarithm, so -300 dB stands for it.
            rec.thdNdB = v.thdN > 0.0 ? 10.0 * std::log10(v.thdN) : -300.0;
            rec.thddB = v.thd > 0.0 ? 10.0 * std::log10(v.thd) : -300.0;
            rec.inband = v.inband;
        }
        // 3.6: the harmonics (the last shown channel wins) or the bands.
        if (plot.m_bandDisplayMode < 1) {
            // Entry 0 is the amplitude of the peak and the harmonics follow from entry 1. Their
            // powers are converted to amplitudes by the root, so the whole array has one scale.
            // frequencies[0] stays 0.
            rec.spectrum[0] = static_cast<float>(std::max(0.0, r.m_peakAmplitude));
            for (int h = 0; h < PLOT_HARMONICS; ++h) {
                rec.spectrum[h + 1] = std::sqrt(std::max(0.0f, r.m_harmonics[h].m_power));
                rec.frequencies[h + 1] = r.m_harmonics[h].m_frequency;
            }
        }
    }
    rec.channels = curves;
    if (plot.m_bandDisplayMode >= 1) {
        // Limited to the length of one row, so that a channel's bands cannot run into the row of
        // the next.
        rec.bandCount = std::clamp(plot.m_data.m_pointCount, 0, PLOT_BAND_VALUES);
        // With bands shown, the spectrum array holds the band centres that the channels share, not
        // harmonics.
        for (int b = 0; b < rec.bandCount; ++b)
            rec.spectrum[b] = m_fBandCentre[b];
        for (int c = 0; c < curves; ++c)
            for (int b = 0; b < rec.bandCount; ++b)
                rec.bands[c * PLOT_BAND_VALUES + b] = plot.m_results[c].m_bandValues[b];
    }
    // 3.5 and 3.7.
    // The logger counts the measurement's samples while its first analyser logs.
    const double engineSamples = static_cast<double>(EngineTotalSamples(*engine));
    const double samples = logger && logger->IsAnalyserLogging(0)
                               ? static_cast<double>(logger->GetLoggerSampleCount(0))
                               : engineSamples;
    // 96000 samples at 48000 Hz give 2 seconds; an unset sample rate gives 0 instead of a division
    // by zero.
    rec.measurementTime = engine->m_nSampleRate > 0 ? samples / engine->m_nSampleRate : 0.0;
    // Stays the engine's count even when the measurement time above comes from the logger's.
    rec.longTermSamples = engineSamples;
    rec.engineValue = engine->m_dEstimatedFrequency;
}

// Shows how far the latest tones stray from their mean: the RMS deviation in cents as the value
// and the signed deviation of the last tone as the marker. The piano window gets the last tone
// even if the pitch window is missing.
void CSndView::UpdatePitchDeviation() {
    CSoundIn* engine = GetSoundIn();
    auto* pitch = dynamic_cast<CParamView*>(m_pOwned[VIEW_WND_PITCH_PARAM]);
    if (!engine)
        return;
    const CToneAnalyzer& tones = engine->m_ToneAnalyzer;
    // The point count is limited to the number of points that the buffer really has.
    const int stored = std::min(tones.m_nPointCount, static_cast<int>(tones.m_Points.size()));
    // More than two points are required, which also makes n below at least 1, so the divisions by
    // it are valid.
    if (!tones.m_bOn || stored <= 2)
        return;
    const int size = static_cast<int>(tones.m_Points.size());
    auto tone = [&](int back) { // back 0: the last tone
        // The points form a ring whose last entry lies just before the write index. The remainder
        // of a negative number is negative in C++, so the size is added and the remainder taken
        // again: with size 100 and write index 0, back 0 gives -1 and then 99.
        const int i = ((tones.m_nWriteIndex - 1 - back) % size + size) % size;
        return static_cast<double>(tones.m_Points[i].pitch);
    };
    CWnd* piano = m_pOwned[VIEW_WND_PIANO];
    CViewWindowsNeighbour* windows = GetViewWindowsNeighbour();
    if (piano && windows)
        windows->ShowPianoFrequency(piano, tone(0));
    if (!pitch)
        return;
    // At most ten tones are averaged, and two fewer than are stored: 3 points give 1 tone, 12 or
    // more give 10.
    const int n = std::min(10, stored - 2);
    double mean = 0.0;
    for (int i = 0; i < n; ++i)
        mean += tone(i);
    mean /= n;
    // Written as a negation so that a NaN mean is refused along with zero and negative ones before
    // it divides.
    if (!(mean > 0.0))
        return;
    // The relative step of one semitone, about 0.0595. Cents are interpolated linearly over it,
    // which is exact at the mean and a semitone above it: for a mean of 440 Hz, a tone of 444.4 Hz
    // is 1 percent higher and reads about 16.8 cents.
    const double semitone = std::pow(2.0, 1.0 / 12.0) - 1.0;
    auto cents = [&](double f) { return (f / mean - 1.0) * 100.0 / semitone; };
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += Sq(cents(tone(i)));
    pitch->m_value = std::sqrt(sum / n);
    pitch->m_valueValid = 1;
    pitch->m_markerValue = cents(tone(0));
    // The bar covers one semitone to either side of the mean.
    pitch->m_barMin = -100.0;
    pitch->m_barMax = 100.0;
    pitch->m_barThr = 100.0;
    pitch->ShowValue();
}

// Runs one tick of read-outs in a fixed order: the value record is filled and copied, the live
// copy gets its own values, then the windows and texts take theirs from these. Some live values
// are computed only along with the texts, so the parameter windows come last.
void CSndView::UpdateValueTexts() {
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pPlot || !m_pSettings)
        return;
    EnsureValueRecords();
    CPlotEngine& plot = *m_pPlot;
    const CViewSettings& settings = *m_pSettings;
    const int mode = GetViewMode();
    auto* meas1 = dynamic_cast<CMeasurementsDlg*>(m_pOwned[VIEW_WND_MEASUREMENTS1]);
    auto* meas2 = dynamic_cast<CMeasurementsDlg*>(m_pOwned[VIEW_WND_MEASUREMENTS2]);
    // The setters ignore a missing window, so the code below can write its texts without checking.
    // The texts are applied to the windows together in step 15.
    auto set1 = [&](UINT id, const CString& text) {
        if (meas1)
            meas1->setItemText(id, text);
    };
    auto set2 = [&](UINT id, const CString& text) {
        if (meas2)
            meas2->setItemText(id, text);
    };
    auto setBoth = [&](UINT id, const CString& text) {
        set1(id, text);
        set2(id, text);
    };

    // 1. Curves.
    const int s = GetSelectedCurve();
    // Curve s and channel A feed the first Measurements window, curve 1 and channel B the second.
    // Curves without a channel fall back to channels 0 and 1.
    const int A = std::max(0, GetCurveChannel(s));
    const int chB = GetCurveChannel(1);
    const int B = chB < 0 ? 1 : chB;
    // A curve without a scale of its own is read on the main plot's.
    CPlotEngine* scaleS = GetCurveScale(s) ? GetCurveScale(s) : m_pPlot;
    CPlotEngine* scale1 = GetCurveScale(1) ? GetCurveScale(1) : m_pPlot;

    // 2. Captions.
    if (meas1 && meas1->GetSafeHwnd())
        meas1->SetWindowText(FormatText("%s V:%i %s", GetLangString(1000024).GetString(), m_nView + 1,
                                        GetCurveName(s).GetString()));
    if (meas2 && meas2->GetSafeHwnd())
        meas2->SetWindowText(FormatText("%s V:%i %s", GetLangString(1000024).GetString(), m_nView + 1,
                                        GetCurveName(1).GetString()));
    set1(kPeakGroup, GetLangString(1000025));
    set1(kCursorGroup, GetLangString(1000042));
    set1(kYLabel2, GetLangString(1000078));
    set1(kYLabel1, GetLangString(1000078));
    set1(kProgressCaption, GetLangString(1000045));
    set2(kPeakGroup, GetLangString(1000025));
    set2(kCursorGroup, GetLangString(1000042));
    set2(kYLabel1, GetLangString(1000078));
    set2(kYLabel2, GetLangString(1000078));

    // 3. The ring slot, the first copy and the live copy.
    const bool freqAxis = IsFrequencyXAxis() != 0;
    // The interpolated peak is used just for spectra on a frequency axis; sweeps, polar plots and
    // impulse measurements use the largest point even if interpolation is switched on.
    const bool interpolated = freqAxis && !ImpulseFlagsOn(*engine) && mode != MODE_FREQ_SWEEP &&
                              mode != MODE_LEVEL_SWEEP && mode != MODE_PLOT_POLAR &&
                              engine->m_bPeakInterpolate;
    CValueRecord& slot = m_pValueRing[m_nValueIndex];
    FillValueRecord(slot, interpolated);
    // The first copy stays as filled and supplies the second channel's values below, while the
    // live copy is changed further during this tick.
    CopyValues(*m_pValueFirst, slot);
    CLiveValueRecord& live = *m_pValueLive;
    CopyValues(static_cast<CValueRecord&>(live), *m_pValueFirst);
    const CValueRecord& first = *m_pValueFirst;

    // 4. The live copy's own values: the levels at the first two markers, the measuring resistor and
    // the sender's buffer fill of the last remote sample packet.
    for (int c = 0; c < 2; ++c) {
        live.marker1[c] = plot.GetScaledArrayValue(0, c);
        live.marker2[c] = plot.GetScaledArrayValue(1, c);
    }
    // Copying the base part does not touch these members, so without the reset a mode that does
    // not compute them would keep showing those of an earlier tick.
    live.delay = 0.0;
    live.phaseDiff = 0.0;
    live.tonalityFlag = 0;
    live.loadResistance = engine->m_dResistor;
    live.remoteBufferLevel = engine->m_fRemoteBufferFill;
    // The parameter windows get a pointer, not a copy, so the phase difference and delay written
    // to the live record further down reach them as well.
    m_ParamViews.m_source = &live;
    // Remembers the slot just filled; the write index then moves on and wraps to 0 after the last
    // slot.
    m_nValuePrevIndex = m_nValueIndex;
    m_nValueIndex = (m_nValueIndex + 1) % kValueRing;

    // 5. The tonality of the first curve.
    UpdateTonality(live);

    // 6. The snapshot.
    CopyValues(*m_pValueSnapshot, live);

    // 7. The room-acoustics window.
    UpdateRoomAcousticWindow();

    // 8. The Performance Monitor: the engine's losses, its input ring and the stage timers.
    if (auto* monitor = dynamic_cast<CPerformanceMonitorDlg*>(m_pOwned[VIEW_WND_PERFORMANCE])) {
        {
            CEngineInputLock lock(*engine); // the capture thread counts and fills under it
            // The engine's counters are limited to INT_MAX, so after very large losses the int
            // field stays at its maximum instead of wrapping to a negative number.
            monitor->m_nDroppedBlocks =
                static_cast<int>(std::min<long long>(engine->m_nDroppedBlocks, INT_MAX));
            monitor->m_nLostSamples = static_cast<int>(std::min<long long>(engine->m_nLostSamples, INT_MAX));
            const int size = engine->m_InputRing.m_nFramesPerChannel;
            monitor->m_nRingSize = size;
            // The fill in percent: 512 frames in a ring of 2048 give 25. A ring without a size
            // reads 0.
            monitor->m_dRingFill = size < 1 ? 0.0 : 100.0 * engine->m_InputRing.GetCount() / size;
        }
        for (int t = 0; t < CPerformanceMonitorDlg::kTimers; ++t) {
            // One reading supplies the four values below, so they are not gathered by separate
            // calls.
            const CPerformanceTimer::Reading timer = engine->m_PerformanceMonitor.m_Timer[t].Read();
            monitor->m_dAverageRate[t] = timer.averageRate;
            monitor->m_dMinRate[t] = timer.minRate;
            monitor->m_nLastCount[t] = timer.lastCount;
            monitor->m_dSlowTime[t] = timer.slowTime;
        }
        monitor->Update();
    }

    // 9. The Measurements texts.
    const CPlotCurveResult* r = GetCurveAxisRecord(s);
    // A selected curve without results ends the tick here: the windows keep their last texts, and
    // the steps below, up to the parameter windows, are left out.
    if (!r)
        return;
    // The same choice as in FillValueRecord, so the text agrees with the record.
    const double peak = interpolated ? r->m_peak : r->m_maximum;
    const double inband = r->m_total;
    const double peakX = r->m_peakX;
    const double thd = r->m_thd;
    const double thdN = r->m_thdN;
    const double imd = r->m_imd;
    const double sumSquares1 = r->m_sum, sumSquares2 = r->m_sumSquares;
    const int count = r->m_count;
    const bool dB = plot.m_data.m_valueLogMode == 1;
    // Formats a level with the Y unit, or gives a fixed text for one below -300 on a dB plot. The
    // decimals must match the format: a value of 0 or more is passed for the * in it, while -1 is
    // for a format that has its own precision.
    auto level = [&](double v, const char* format, int decimals) {
        if (v < -300.0 && dB)
            return GetLangString(1000362);
        return decimals >= 0 ? FormatText(format, decimals, v, m_strYUnit.GetString())
                             : FormatText(format, v, m_strYUnit.GetString());
    };

    setBoth(kCursorXLabel, m_strXLabel); // 9.1
    setBoth(kPeakXLabel, m_strXLabel);
    const double cursor1 = scaleS->m_cursorY; // 9.2
    set1(kCursorY, FormatText("%4.*f%s", GetDecimals(cursor1), cursor1, m_strYUnit.GetString()));
    const double cursor2 = scale1->m_cursorChannel1;
    set2(kCursorY, FormatText("%4.*f%s", GetDecimals(cursor2), cursor2, m_strYUnit.GetString()));
    // The second window's rows start empty and are filled again only by the modes below that have
    // a value for them.
    for (UINT id : {kInband, kInbandLabel, kThdN, kThdNLabel, kThd, kThdLabel})
        set2(id, "");
    set1(kPeakY, level(peak, "%4.*f%s", GetDecimals(peak))); // 9.3
    // B comes from the curve assignment and may exceed the record's channel table, so it is
    // checked before each use as an index.
    const double peakB = B < CValueRecord::kChannels ? first.ch[B].peakLevel : 0.0;
    set2(kPeakY, level(peakB, "%4.*f%s", GetDecimals(peakB)));

    const bool irPlot = IsIRPlotMode(mode) != 0;
    const bool analysisMode = mode != MODE_LOUDNESS_BARK && mode != MODE_FREQ_SWEEP &&
                              mode != MODE_LEVEL_SWEEP && mode != MODE_PLOT_POLAR && !irPlot;
    const bool severalCurves = plot.m_enabledCount > 1;
    if (freqAxis && !ImpulseFlagsOn(*engine) && analysisMode && severalCurves && A < CSoundIn::kChannels &&
        B < CSoundIn::kChannels) { // 9.4
        // The work thread writes one block's peak phases under the FFT size lock.
        EnterCriticalSection(&engine->m_csFFTSize);
        live.phaseDiff = engine->m_dPeakPhase[A] - engine->m_dPeakPhase[B];
        LeaveCriticalSection(&engine->m_csFFTSize);
    }

    if (freqAxis && !ImpulseFlagsOn(*engine) && analysisMode) { // 9.5
        CString t = level(inband, "%4.1f%s", -1);
        // On a plain dB scale the level is also given as a voltage, -20 dB as 0.1 V. Levels under
        // the floor already show the fixed text and get no voltage.
        if (!(inband < -300.0 && dB) && m_strYUnit == "dB")
            t += "/" + FormatEngineering(std::pow(10.0, inband / 20.0), 4, "V");
        set1(kInband, t);
        const double inbandB = B < CValueRecord::kChannels ? first.ch[B].inband : 0.0;
        set2(kInband, level(inbandB, "%4.1f%s", -1));
        setBoth(kInbandLabel, GetLangString(1000043));
        const int decimals = GetDecimals(100.0 * thdN);
        // Ratios outside 1e-8 to 1 are shown as dashes, which also keeps zero away from the
        // logarithm. A ratio of 0.01 is 1 percent, gets four decimals and reads 1.0000%=-40.00dB.
        set1(kThdN, thdN < 1e-8 || thdN > 1.0
                        ? CString("--")
                        : FormatText("%4.*f%%=%4.2fdB", decimals, 100.0 * thdN, 20.0 * std::log10(thdN)));
        set1(kThdNLabel, "THD+N");
        if (settings.thdMarking) {
            set1(kThd, thd < 0.0 || thd > 4.0
                           ? CString("invalid")
                           : FormatText("%4.*f%%=%4.2fdB", decimals, 100.0 * thd, 20.0 * std::log10(thd)));
            set1(kThdLabel, "THD");
        } else {
            set1(kThd, "");
            set1(kThdLabel, "");
        }
        // Has to follow the THD texts because it takes over their row and empties that of THD+N.
        if (settings.intermodulation) {
            // The intermodulation is a power ratio, so the percentage needs its root while the
            // decibels use 10*log10: 0.0001 reads as 1 percent and -40 dB.
            const double q = std::max(0.0, imd);
            set1(kThd, FormatText("%4.*f%%=%4.2fdB", GetDecimals(100.0 * std::sqrt(q)), 100.0 * std::sqrt(q),
                                  10.0 * std::log10(q)));
            set1(kThdLabel, "IMD");
            set1(kThdN, "");
            set1(kThdNLabel, "");
        }
    } else {
        for (UINT id : {kInband, kInbandLabel, kThdN, kThdNLabel, kThd, kThdLabel})
            set1(id, "");
    }

    const CString u = GetXUnit(mode); // 9.6
    // The spectrogram has no peak to report, so the peak group gets the cursor caption and its X
    // row shows the spectrogram time in seconds.
    if (mode == MODE_SPECTROGRAM) {
        setBoth(kCursorX, FormatText("%4.1f%s", plot.m_cursorX, u.GetString()));
        setBoth(kCursorY, FormatText("%4.1f%s", plot.m_cursorY, "dB"));
        setBoth(kPeakY, GetLangString(1000026));
        setBoth(kPeakGroup, GetLangString(1000042));
        setBoth(kPeakX, FormatText("%4.3f%s", plot.m_spectrogramTime, "s"));
        setBoth(kPeakXLabel, GetLangString(1000031));
        for (UINT id : {kPeakY, kInbandLabel, kInband, kThdNLabel, kThdN, kThd, kThdLabel, kYLabel1})
            setBoth(id, "");
    } else if (freqAxis || mode == MODE_FREQ_SWEEP || mode == MODE_LEVEL_SWEEP || mode == MODE_PLOT_POLAR) {
        setBoth(kCursorX, FormatText("%4.1f%s", scaleS->m_cursorX, u.GetString()));
        set1(kPeakX, FormatText("%4.1f%s", peakX, u.GetString()));
        const double peakXB = B < CValueRecord::kChannels ? first.ch[B].peakPosition : 0.0;
        set2(kPeakX, FormatText("%4.1f%s", peakXB, u.GetString()));
    } else if (IsTimeXAxis()) {
        // The impulse response's time plots count in seconds too (x scale 1, step 1/fs).
        const bool seconds = mode == MODE_ENERGY_TIME || mode == MODE_SCOPE || mode == MODE_MLS_IRESP ||
                             mode == MODE_SIMPLE_SCOPE || mode == MODE_SPL_VIEWER || mode == MODE_TIMEDATA ||
                             mode == MODE_ETCDATA || mode == MODE_SCHROEDERDATA || mode == MODE_STEPDATA;
        // The remaining time plots count in milliseconds and are divided by 1000: a cursor at 250
        // with an x factor of 1 is formatted as 0.25 s.
        const double d = seconds ? 1.0 : 1000.0;
        // A factor of zero is treated as 1, since the cursor position is divided by it.
        const double xScale = plot.m_view.m_xFactor != 0.0 ? plot.m_view.m_xFactor : 1.0;
        set1(kCursorX, FormatDuration(scaleS->m_cursorX / d / xScale));
        set1(kPeakX, FormatDuration(peakX));
        if (severalCurves && mode != MODE_ENERGY_TIME) {
            // Takes the position of the extreme with the larger magnitude, so a channel of
            // inverted polarity is timed by its negative peak: with 0.5 at 2 ms and -0.8 at 3 ms
            // the result is 3 ms. The channel is clamped to the record's table.
            auto extremeTime = [&](int channel) {
                const CChannelValues& v = first.ch[std::clamp(channel, 0, CValueRecord::kChannels - 1)];
                return std::fabs(v.extremum2) > std::fabs(v.peakLevel) ? v.extremum2Position : v.peakPosition;
            };
            // The order of the channels is lost in the absolute value; the delay says how far
            // apart they are, not which one leads.
            live.delay = std::fabs(extremeTime(A) - extremeTime(B));
            set1(kInband, FormatDuration(live.delay));
            set1(kInbandLabel, "Time diff ch A/B");
        }
    }
    // Comes after the in-band texts, whose row it replaces in both windows.
    if (mode == MODE_LOUDNESS_BARK) { // 9.7
        setBoth(kInbandLabel, "Loudness");
        set1(kInband, FormatText("%4.1f%s", engine->m_fLoudness[0], m_strYUnit.GetString()));
        set2(kInband, FormatText("%4.1f%s", engine->m_fLoudness[1], m_strYUnit.GetString()));
    }
    // Emptied first, so that a mode without a reverberation time or energy does not keep the text
    // of the previous mode.
    set1(kSine, ""); // 9.8
    set1(kSineLabel, "");
    // Null without results or for a channel beyond the table; the texts below then show dashes.
    const CReverb_results* rtA = m_pReverbResults && A < 64 ? &m_pReverbResults[A] : nullptr;
    // Times of 0 or less and of 20 s or more count as not determined, so the -1 passed for missing
    // results gives dashes.
    auto rtText = [](double rt) { return rt > 0.0 && rt < 20.0 ? FormatText("%2.2fs", rt) : CString("--"); };
    // The label follows the lower evaluation limit: -30 dB gives RT30.
    const CString rtLabel =
        FormatText("%s RT%2.0f", GetLangString(1000284).GetString(), -1.0 * engine->m_dEvalLower_dB);
    if (mode == MODE_REVERBDATA_OCT3 || mode == MODE_SCHROEDERDATA) { // 9.10
        set1(kSine, rtText(rtA ? rtA->RT60 : -1.0));
        set1(kSineLabel, rtLabel);
        setBoth(kInbandLabel, "");
    }
    // A positive count is required because the squared sum is divided by it for the RMS.
    if ((mode == MODE_TIMEDATA || mode == MODE_ETCDATA) && count > 0) { // 9.11
        // Time data uses the sum of squares, the ETC mode the plain sum. A sum of 4 over 400
        // points gives an RMS of -20.0 dB and a squared sum of 6.0 dB.
        const double sq = mode == MODE_TIMEDATA ? sumSquares2 : sumSquares1;
        const double energy = rtA ? rtA->totalEnergy : -1.0;
        set1(kSine, energy >= 0.0 ? FormatText("%2.2f", energy) : CString("--"));
        set1(kSineLabel, "Total Energy");
        set1(kThdN, FormatText("%4.1fdB", 10.0 * std::log10(sq / count)));
        set1(kThdNLabel, "RMS");
        set1(kThd, FormatText("%4.1fdB", 10.0 * std::log10(sq)));
        set1(kThdLabel, "Squared sum");
        set2(kInbandLabel, "");
    }
    // This mode takes the time from the engine, not from the view's reverberation results.
    if (mode == MODE_MLS_ERESP) { // 9.12
        set1(kSine, rtText(engine->m_dReverbTime));
        set1(kSineLabel, rtLabel);
    }

    UpdateWowFlutterWindow(); // 10
    UpdateStipaWindow();      // 11
    UpdateWavefileWindow();   // 12
    UpdateRecordingTime();    // 13
    UpdatePitchDeviation();   // 14

    // 15. Apply the texts and update the parameter windows. A hidden Measurements window keeps its texts
    // and shows them when it shows.
    for (CMeasurementsDlg* meas : {meas1, meas2})
        if (meas && meas->GetSafeHwnd() && meas->IsWindowVisible())
            meas->applyItemTexts();
    // Must stay behind the text steps: the phase difference of 9.4 and the delay of 9.6 are
    // written to the live record there, and an earlier update would find them still at zero.
    m_ParamViews.UpdateAll();
}
