// CSndView: the plot data binding. Just before the plot is drawn the view points its plot engine at the
// arrays of the current mode (engine results, logger curves, reverberation results, the view's own
// arrays) and fills its band tables for the octave and third-octave bar display.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "audio/input_device.h"
#include "audio/spl_range.h"
#include "audio/spl_range_settings.h"
#include "engine/engine_capture_client.h"
#include "engine/engine_channel_analyser.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "plot/plot_engine.h"
#include "room/reverb_results.h"
#include "settings/view_settings.h"
#include "view/engine_display_lock.h"
#include "view/snd_view.h"
#include "view/view_app_neighbour.h"
#include "view/view_logger_neighbour.h"

namespace {

constexpr double kDefaultClipLevel_dB = -0.2;
constexpr double kNoClipLevel_dB = 160.0;
constexpr int kMaxLANBands = 256;
constexpr int kQuantityMaximum = 12;
constexpr int kQuantityA = 3;
constexpr int kStoredTimeWeighting = 5;

// 20 log10 of a linear value; a value of 0 or less is far below every limit.
double ToDb(double v) {
    return v > 0.0 ? 20.0 * std::log10(v) : -1e9;
}

const CSPL_Range* CurrentRange(const CSoundIn& engine) {
    const CSPL_Range_settings* ranges = engine.m_App.m_pRangeSettings;
    if (!ranges || ranges->getEntryCount() <= 0)
        return nullptr;
    return ranges->getCurrentRange();
}

// Device kinds, front-ends and channel modes that bring their own overload indication.
bool HasOwnClipIndication(const CSoundIn& engine) {
    const int kind = engine.m_App.m_nInterfaceType;
    return kind == 11 || kind == 12 || CInputDevice::isDTdevice(engine.m_InputDevice) ||
           engine.m_nChannelMode == 4;
}

} // namespace

void CSndView::BindPlotData() {
    CSoundIn* engine = GetSoundIn();
    if (!m_pPlot || !m_pSettings || !engine)
        return;
    CPlotEngine& plot = *m_pPlot;
    CPlotXYMapping& d = plot.m_data;
    const CViewSettings& s = *m_pSettings;
    // Report and polar threads read the curves through the binding under the display lock.
    CEngineDisplayLock display(engine);

    const int remembered = d.m_pointCount; // 1
    const int m = GetViewMode();
    plot.m_xArray = nullptr;
    if (m != MODE_FFT)
        plot.m_thdMarker[0] = plot.m_thdMarker[1] = 0;

    if (m == MODE_MAN_XY) { // 2
        d.m_pointCount = m_nManualPoints;
        plot.m_xSpacing = m_dManualXStep;
        plot.m_xArray = m_pManualX;
        plot.m_yData = m_pManualY;
    }
    if (m < 256) { // 3
        plot.m_yData = engine->m_pDisplayBuffer[0];
        if (m == MODE_PLOT_POLAR) {
            d.m_pointCount = m_nPolarPoints;
            plot.m_xSpacing = 0.0;
            plot.m_xArray = m_pSweepX;
            plot.m_yData = m_pSweepY;
        }
        plot.m_curve1 = engine->m_pDisplayBuffer[1];
    }
    // The vectorscope draws two rows of the display buffer against each other, with the view's own
    // vectorscope settings.
    plot.m_vectorscopeSettings = &m_pSettings->vectorscope;
    plot.m_vectorscopeData = m < 256 ? engine->m_pDisplayBuffer[0] : nullptr;
    if (m == MODE_ENERGY_TIME) { // 4
        plot.m_yData = nullptr;
        for (int i = 0; i < PLOT_MAX_CHANNELS; ++i)
            plot.m_channelData[i] = engine->m_LevelHistory[i].history;
        // The histories hold the length of the engine's last open: a longer span set since then is
        // drawn from the next open on, never read beyond them. Their points not yet measured hold the
        // fill value far below the axis, so the trace ends at its newest point.
        const long long written =
            std::min<long long>(engine->m_nLevelWritePos, engine->m_nLevelHistoryAllocated);
        d.m_pointCount = static_cast<int>(std::clamp<long long>(engine->m_LevelMonitor.samples, 0,
                                                                std::min<long long>(written, INT32_MAX)));
    }
    if (m == MODE_SIMPLE_SCOPE) { // 5
        const int N = engine->fft_size;
        d.m_pointCount = N;
        plot.m_yData = nullptr;
        std::fill(plot.m_channelData, plot.m_channelData + PLOT_MAX_CHANNELS, nullptr);
        // The time copy of the last block (N samples a channel): the analysis buffer holds the block's
        // spectra once a spectrum mode has transformed it, and the engine keeps its mode here.
        float* samples = N <= engine->m_nFFTBufferLength ? engine->m_pFFTBuffer[1] : nullptr;
        const int channels = std::min(engine->m_nFFTInputChannels, PLOT_MAX_CHANNELS);
        for (int i = 0; samples && i < channels; ++i)
            plot.m_channelData[i] = samples + static_cast<ptrdiff_t>(i) * N;
    }
    if ((s.mode96 || s.mode128) && s.resultCount > 0) { // 6
        d.m_pointCount = m_nSweepPoints;
        plot.m_xSpacing = 0.0;
        plot.m_xArray = m_pSweepX;
        plot.m_yData = m_pSweepY;
    }
    if (m == MODE_SPL_VIEWER) { // 7
        CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
        const int channels = logger ? std::min(logger->GetLoggerChannelCount(), PLOT_MAX_CHANNELS) : 0;
        d.m_pointCount = logger ? logger->GetRecordCount() : 0;
        plot.m_xSpacing = 0.0;
        plot.m_xArray = logger ? logger->GetRecordTimes() : nullptr;
        plot.m_yData = logger ? logger->GetViewerCurve(0) : nullptr;
        for (int i = 0; i < channels; ++i)
            plot.m_channelData[i] = logger->GetViewerCurve(i);
        if (channels < 2)
            plot.m_channelData[0] = nullptr;
        else
            plot.m_yData = nullptr;
    }
    if (s.specificLoudness) { // 8: the bands lie 0.1 bark apart, whatever x array a sweep had bound
        d.m_pointCount = CEngineLoudnessModel::kSpecificPoints;
        plot.m_xSpacing = 0.1;
        plot.m_xArray = nullptr;
        plot.m_yData = engine->m_fSpecificLoudness[0];
    }
    if (m == MODE_PLOT_REVERB) { // 9: the engine keeps its band frequencies as doubles
        const int bands = std::min(engine->m_nBandCount, kBandCentres);
        for (int b = 0; b < bands; ++b)
            m_fBandCentre[b] = static_cast<float>(engine->m_dBandCentre[b]);
        d.m_pointCount = bands > 0 ? bands : 1;
        plot.m_xSpacing = 0.0;
        plot.m_xArray = m_fBandCentre;
        plot.m_yData = engine->m_fBandReverbTime;
    }
    if (m == MODE_REVERBDATA_OCT3) { // 10
        CReverb_results& first = m_pReverbResults[0];
        d.m_pointCount = std::max(0, std::min(first.thirdOctaveBands, CReverb_results::kThirdOctaveCapacity));
        plot.m_yData = nullptr;
        plot.m_xArray = first.oct3Fcenter;
        const int channels = std::max(0, std::min(plot.m_channelCount, PLOT_MAX_CHANNELS));
        for (int i = 0; i < channels; ++i) {
            CReverb_results& r = m_pReverbResults[i];
            plot.m_channelData[i] = r.occupied == 1 ? r.oct3RT60Occupied : r.oct3RT60;
        }
        for (int i = channels; i < PLOT_MAX_CHANNELS; ++i)
            plot.m_channelData[i] = nullptr;
        plot.m_xSpacing = 0.0;
    }
    if (m == MODE_TONE_ANALYZER) { // 11
        CToneAnalyzer& tones = engine->m_ToneAnalyzer;
        const int count = std::max(0, std::min(tones.m_nPointCount, static_cast<int>(tones.m_Points.size())));
        d.m_pointCount = std::min(count, kTonePoints);
        // Zeroed, so that the first two points of the single-tone display never show unset memory.
        if (!m_pToneX)
            m_pToneX = new float[kTonePoints]();
        if (!m_pToneY)
            m_pToneY = new float[kTonePoints]();
        for (int i = 0; i < d.m_pointCount; ++i) {
            m_pToneX[i] = tones.m_Points[static_cast<size_t>(i)].pitch;
            m_pToneY[i] = tones.m_Points[static_cast<size_t>(i)].level;
        }
        if (tones.m_nDisplayMode == 1) {
            tones.Segment();
            const int n = std::max(0, std::min({tones.m_nSegmentCount, kTonePoints - 2,
                                                static_cast<int>(tones.m_Segments.size())}));
            d.m_pointCount = n + 2;
            for (int k = 0; k < n; ++k) {
                m_pToneX[k + 2] = tones.m_Segments[static_cast<size_t>(k)].pitch;
                m_pToneY[k + 2] = tones.m_Segments[static_cast<size_t>(k)].level;
            }
        }
        plot.m_xArray = m_pToneX;
        plot.m_yData = m_pToneY;
        plot.m_xSpacing = 0.0;
    }
    const int barType = s.barGraph ? s.bandFraction : 0; // 12
    if (barType == 1 || barType == 3)
        BindBandDisplay();
    else
        plot.m_extBandCount = 0;
    // The impulse-response plots' processed curves.
    BindImpulseResponseData();
    // The average curve of hold kind 2 is the reference channel's row of the engine's running average
    // of the display, while it holds a row of the point count for every channel.
    const size_t rows = static_cast<size_t>(std::max(engine->m_nChannels, 1));
    const size_t need = rows * static_cast<size_t>(std::max(d.m_pointCount, 0));
    plot.m_averageMatrix = m < 256 && need > 0 && engine->m_LongTermAverage.size() >= need
                               ? engine->m_LongTermAverage.data()
                               : nullptr;
    if (d.m_pointCount != remembered) // 13
        plot.m_bModeChanged = 1;
}

void CSndView::BindBandDisplay() {
    CSoundIn* engine = GetSoundIn();
    CPlotEngine& plot = *m_pPlot;
    const CViewSettings& s = *m_pSettings;
    CViewAppNeighbour* app = GetViewAppNeighbour();
    CViewLoggerNeighbour* logger = GetViewLoggerNeighbour();
    const CSPL_Range* range = CurrentRange(*engine);

    plot.m_overload = 0; // 1
    plot.m_signalState = 0;
    if (engine->IsRunning()) { // 2
        const double peak = logger && logger->HasWidebandMeter(0, CViewLoggerNeighbour::kMeterZ)
                                ? logger->GetWidebandHeldPeak(0, CViewLoggerNeighbour::kMeterZ)
                                : 0.0;
        const double L = ToDb(peak);
        const double Lc = engine->m_bLevelOffset == 1 ? L - engine->m_fLevelOffset_dB : L;
        double T = HasOwnClipIndication(*engine) ? kNoClipLevel_dB : kDefaultClipLevel_dB;
        if (app && app->m_clipLevelUser_dB < 10000.0)
            T = app->m_clipLevelUser_dB;
        if (Lc > T)
            plot.m_overload = 1;
        if (range) {
            if (std::atof(range->m_strNameMax.GetString()) + 2.5 < L)
                plot.m_overload = 1;
            const double a = logger && logger->HasWidebandMeter(0, CViewLoggerNeighbour::kMeterA)
                                 ? logger->GetWidebandValue(0, CViewLoggerNeighbour::kMeterA, kQuantityA)
                                 : 0.0;
            if (ToDb(a) < std::atof(range->m_strNameMin.GetString()) + 15.0)
                plot.m_signalState = 3;
        }
        if (engine->IsCaptureServerMode() && engine->m_pCaptureClient &&
            engine->m_pCaptureClient->GetServerStatus() == 3) {
            plot.m_overload = 0;
            plot.m_signalState = 0;
        }
        if (logger && logger->IsLoggerRunning() && plot.m_overload)
            logger->NoteOverload(static_cast<float>(L));
    }

    int t = s.timeWeighting; // 3
    plot.m_bandType = s.bandFraction;
    const int lanSwitch = m_bLANSecondChannel;
    if (logger && logger->HasStoredData()) {
        t = kStoredTimeWeighting;
        plot.m_bandType = logger->GetStoredBandType();
        if (!lanSwitch)
            plot.m_channelCount = std::max(0, std::min(logger->GetLoggerChannelCount(), PLOT_MAX_CHANNELS));
        if (range) {
            const double a = logger->HasWidebandMeter(0, CViewLoggerNeighbour::kMeterA)
                                 ? logger->GetWidebandValue(0, CViewLoggerNeighbour::kMeterA, t)
                                 : 0.0;
            if (ToDb(a) < std::atof(range->m_strNameMin.GetString()) + 15.0)
                plot.m_signalState = 3;
        }
    }

    plot.m_timeWeighting = t; // 4
    const int B = std::max(0, std::min(engine->GetNumberOfBands(0), kBandCentres));
    plot.m_data.m_pointCount = B;
    for (int b = 0; b < B; ++b)
        m_fBandCentre[b] = engine->GetBandCenter(0, b);

    // 5: the second channel from the first LAN slave instance.
    float lanLevels[kMaxLANBands] = {};
    float lanMax[kMaxLANBands] = {};
    int k = 0;
    if (app && app->m_bTwoChannelPartnerStarted && lanSwitch == 1) {
        const int received = app->GetLANBandLevels(t, lanLevels, kMaxLANBands);
        const int receivedMax = app->GetLANBandLevels(kQuantityMaximum, lanMax, kMaxLANBands);
        // More values than the bands a slave has count as none received.
        k = received > kMaxLANBands || receivedMax > kMaxLANBands
                ? 0
                : std::max(0, std::min(received, receivedMax));
        double nameMin = 0.0, nameMax = 0.0;
        if (app->GetLANRangeLimits(&nameMin, &nameMax) && ToDb(plot.m_levelWeighted[1]) < nameMin + 15.0)
            plot.m_signalState = std::max(3, plot.m_signalState);
    }

    // 6: the tables hold at most 65,536 values, so the channels are limited to what fits.
    if (!m_pBandLevel)
        m_pBandLevel = new float[kBandValues]();
    if (!m_pBandMax)
        m_pBandMax = new float[kBandValues]();
    int channels = std::max(0, std::min(plot.m_channelCount, PLOT_MAX_CHANNELS));
    if (B > 0)
        channels = std::min(channels, kBandValues / B);
    for (int c = 0; c < channels; ++c) {
        CEngineChannelAnalyser* analyser = c < CSoundIn::kChannels ? engine->m_pAnalyser[c] : nullptr;
        for (int b = 0; b < B; ++b) {
            double level = b == 2 ? 1.0 : 0.0;
            double maximum = 0.0;
            if ((!lanSwitch || c == 0) && analyser && analyser->hasBandMeter(b)) {
                level = analyser->getBandMeterValue(b, t);
                maximum = analyser->getBandMeterValue(b, kQuantityMaximum);
            }
            if (lanSwitch && c == 1) {
                level = b < k ? lanLevels[b] : 1e-5;
                maximum = b < k ? lanMax[b] : 1e-5;
            }
            if (level <= 0.0)
                level = 1e-9;
            m_pBandLevel[c * B + b] = static_cast<float>(level);
            m_pBandMax[c * B + b] = static_cast<float>(maximum);
        }
    }

    plot.m_extBandCount = B; // 7
    plot.m_extBandX = m_fBandCentre;
    plot.m_extBandValues = m_pBandLevel;
    plot.m_extBandHold = m_pBandMax;
}
