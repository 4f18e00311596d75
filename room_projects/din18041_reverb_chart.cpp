/*
 * Draws one channel's reverberation times in the measurement view, captures the picture and hands
 * over to the DIN 18041 report section. The view is driven by a sequence of commands, so their
 * order matters: mode and frequency range, the limit curves, the time range, a wait, the
 * screenshot, then the removal of the curves. A pause function runs between these steps and can
 * end the sequence early. The largest limit and the measured times together decide the height of
 * the chart.
 */
#include "room_projects/din18041_reverb_chart.h"

#include <algorithm>
#include <vector>

#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "plot/plot_engine.h"
#include "room/din18041_limits.h"
#include "room/din18041_report.h"
#include "room/reverb_results.h"
#include "room/wizard_reverb_settings.h"
#include "settings/report_curve_record.h"
#include "view/snd_view.h"

namespace {

// The default wait gives true whatever the duration, so a chart drawn with it runs to its end.
bool SleepPause(void*, int ms) {
    CSndView::s_pfnRCSleep(static_cast<DWORD>(ms));
    return true;
}

void SendLimitOverlay(CSndView& view, int slot, const std::vector<float>& x, const std::vector<float>& y,
                      const CString& name) {
    CReportCurveRecord record;
    record.points.ownsData = 0; // the vectors outlive the synchronous hand-over
    record.points.count = static_cast<int32_t>(x.size());
    record.points.xValues = const_cast<float*>(x.data());
    record.points.yValues = const_cast<float*>(y.data());
    record.m_word = slot;
    record.dbFactor = 10.0;
    record.name = name;
    view.RC_overlayMsg(&record);
}

} // namespace

double SendDIN18041LimitOverlays(CSndView& view, const CWizardReverb_settings& settings, const float* centres,
                                 int count) {
    const CDIN18041_limits& din = settings.m_din18041;
    std::vector<float> x, lower, upper;
    double yMax = 0.0;
    const double fMin = din.GetMinFrequency(), fMax = din.GetMaxFrequency();
    for (int i = 0; i < count; ++i) {
        const double f = centres[i];
        if (f < fMin || f > fMax)
            continue;
        x.push_back(static_cast<float>(f));
        lower.push_back(static_cast<float>(din.GetMinLimit(f)));
        upper.push_back(static_cast<float>(din.GetMaxLimit(f)));
        yMax = std::max(yMax, static_cast<double>(upper.back()));
    }
    // With no centre in range yMax stays 0, so this placeholder point does not raise the chart's
    // height.
    if (x.empty()) {
        x.assign(1, 1000.0f);
        lower.assign(1, 0.0f);
        upper.assign(1, 0.0f);
    }
    CString name;
    if (din.m_version == CDIN18041_limits::kVersion2004)
        name.Format("min. DIN18041:%s %s ", "2004", din.m_din2004.GetRoomTypeName().GetString());
    else
        name.Format("min. DIN18041:%s %s ", "2016", din.m_din2016.GetRoomGroupText().GetString());
    SendLimitOverlay(view, 0, x, lower, name);
    name.Format("max. DIN18041 V=%.0fm³  ", settings.m_dRoomVolume);
    SendLimitOverlay(view, 1, x, upper, name);
    return yMax;
}

void DrawRT60PlotDIN18041(CSndView& view, CHtmlWriter& writer, int channel,
                          const CWizardReverb_settings& settings) {
    DrawRT60PlotDIN18041Paused(view, writer, channel, settings, &SleepPause, nullptr);
}

void DrawRT60PlotDIN18041Paused(CSndView& view, CHtmlWriter& writer, int channel,
                                const CWizardReverb_settings& settings, bool (*pause)(void* context, int ms),
                                void* context) {
    if (!view.m_pReverbResults || channel < 0 || channel >= PLOT_MAX_CHANNELS)
        return;
    if (!pause)
        pause = &SleepPause;
    CReverb_results& r = view.m_pReverbResults[channel];
    const CDIN18041_limits& din = settings.m_din18041;
    const bool shown = din.m_show != 0;
    const double lowest = settings.m_dMinFrequency, highest = settings.m_dMaxFrequency;
    // The stored band count is clamped because it bounds the loops over the fixed arrays below.
    const int thirds = std::clamp(r.thirdOctaveBands, 0, CReverb_results::kThirdOctaveCapacity);

    // Cleared before the first exit, so that an older conversion is not taken for a current one:
    // FillReport_DIN3382 picks its table column by this flag.
    r.occupied = 0; // 1
    view.RC_setViewMode(262);
    if (!pause(context, 200))
        return;
    // The margin is a tenth at both ends: 100 to 5000 Hz is shown as 90 to 5500 Hz.
    view.RC_setXRange(0.9 * lowest, 1.1 * highest);

    if (shown && din.m_version == CDIN18041_limits::kVersion2016 && din.m_din2016.m_persons == 2) { // 2
        for (int i = 0; i < thirds; ++i)
            r.oct3RT60Occupied[i] =
                static_cast<float>(din.m_din2016.OccupiedReverbTime(r.oct3T20[i], r.oct3Fcenter[i]));
        r.occupied = 1;
    }

    double yMax = 0.0;
    if (shown) // 3
        yMax = SendDIN18041LimitOverlays(view, settings, r.oct3Fcenter, thirds);
    const bool overlays = shown;
    // The first pause returns directly because no overlay has been sent by then; the later exits
    // go through here so that the limits do not stay in the view.
    const auto stop = [&]() {
        if (overlays)
            view.RC_deleteAllOverlays();
    };

    // Bands outside the settings' range do not count for the height. A largest limit of 1.2 s and
    // a measured 1.5 s give an axis up to 1.95 s.
    for (int i = 0; i < thirds; ++i) // 4
        if (r.oct3Fcenter[i] >= lowest && r.oct3Fcenter[i] <= highest)
            yMax = std::max(yMax, static_cast<double>(r.oct3RT60[i]));
    view.SetCurveName(0, "RT60(T20)");
    view.RC_setYRange(0.0, 1.3 * yMax);
    if (!pause(context, 500))
        return stop();

    writer.BR(); // 5
    writer.BR();
    view.RC_screenshot(JoinPath(view.m_strReportFolder, "reverb.png"));
    writer.Image("reverb.png");
    if (!pause(context, 200))
        return stop();
    writer.HR();

    // This must follow the screenshot, or the picture would lack the limit curves.
    view.RC_deleteAllOverlays(); // 6
    view.RC_waitNewData(5000);

    createReport_DIN18041(writer, r, settings); // 7
}
