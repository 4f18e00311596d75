/*
 * Writes the reverberation report's band tables, PDF link and reverberation-time chart into a page
 * that the caller provides. Each block first looks up a table of replacement functions and hands
 * the whole call over when its member is set; otherwise the plain form here runs, except that the
 * PDF link then writes nothing. The tables of a view's channel come from that channel's result,
 * passed on to the form for one result. The chart works on the live view, so it changes the view's
 * mode and ranges and waits between the steps.
 */
#include "room/windows/reverb_report.h"

#include <algorithm>
#include <atomic>

#include "common/decimal_comma.h"
#include "common/html_tables.h"
#include "common/html_writer.h"
#include "plot/plot_engine.h"
#include "room/din18041_report.h"
#include "room/reverb_results.h"
#include "room/wizard_reverb_settings.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

// Only the pointer is atomic, so a job thread can read it while another installs a table; the
// table itself has to stay alive and unchanged as long as a call may use it.
std::atomic<const CReverbReportBlocks*> g_blocks{nullptr};

CString LimitTable(double lower, double upper, const float* x, const float* y, const float* z, int count,
                   bool marked) {
    CString frequency;
    frequency.Format("%s [Hz]", GetLangString(1000030).GetString());
    CString table = HtmlTableWithLimitColours(lower, upper, x, y, z, count, frequency, "RT60(T20) [s]",
                                              GetLangString(1000074), marked ? TRUE : FALSE);
    ApplyDecimalComma(table);
    return table;
}

CString BandHeading(int fraction) {
    CString h;
    h.Format("%s in 1/%i %s", GetLangString(1000035).GetString(), fraction, GetLangString(1000073).GetString());
    return h;
}

} // namespace

void SetReverbReportBlocks(const CReverbReportBlocks* blocks) {
    g_blocks = blocks;
}

const CReverbReportBlocks* GetReverbReportBlocks() {
    return g_blocks.load();
}

void CReverbReport::WritePdfLink(CHtmlWriter& writer) {
    // Loaded once into a local, so the null test and the call see the same table even if it is
    // replaced in between.
    const CReverbReportBlocks* blocks = GetReverbReportBlocks();
    if (blocks && blocks->writePdfLink)
        blocks->writePdfLink(writer);
}

void CReverbReport::WriteBandTablesOfResults(const CReverb_results& r, CHtmlWriter& writer,
                                             const CWizardReverb_settings& settings, CString& thirdOctaves,
                                             CString& bandTable, CString& octaves, bool marked) {
    const CReverbReportBlocks* blocks = GetReverbReportBlocks();
    if (blocks && blocks->writeBandTablesOfResults)
        return blocks->writeBandTablesOfResults(r, writer, settings, thirdOctaves, bandTable, octaves,
                                                marked);
    const double lowest = settings.m_dMinFrequency, highest = settings.m_dMaxFrequency;
    // The band counts come with the result; clamping them to the capacities keeps reads inside the
    // fixed arrays, and a negative count becomes 0.
    const int thirds = std::clamp(r.thirdOctaveBands, 0, CReverb_results::kThirdOctaveCapacity);
    const int octs = std::clamp(r.octaveBands, 0, CReverb_results::kOctaveCapacity);
    bandTable.Empty();
    writer.WriteLine("<BR>");
    writer.H3(BandHeading(3));
    writer.WriteLine("<BR>");
    // Both calls get the complete third-octave arrays; the split at 1000 Hz lies only in the
    // limits, from the lowest set frequency to 1000 and from 1000 to the highest.
    const CString low = LimitTable(lowest, 1000.0, r.oct3Fcenter, r.oct3RT60, r.oct3Nonlinearity, thirds, marked);
    const CString high =
        LimitTable(1000.0, highest, r.oct3Fcenter, r.oct3RT60, r.oct3Nonlinearity, thirds, marked);
    for (const CString* t : {&low, &high}) {
        writer.WriteLine("<BR>");
        writer.WriteLine(*t);
        writer.WriteLine("<BR>");
    }
    thirdOctaves = low + "<BR>\n<BR>\n" + high;
    writer.H3(BandHeading(1));
    octaves = LimitTable(lowest, highest, r.octFcenter, r.octRT60, r.octNonlinearity, octs, marked);
    writer.WriteLine("<BR>");
    writer.WriteLine(octaves);
    writer.WriteLine("<BR>");
}

void CReverbReport::WriteBandTables(CSndView& view, CHtmlWriter& writer, int channel,
                                    const CWizardReverb_settings& settings, CString& thirdOctaves,
                                    CString& bandTable, CString& octaves, bool marked) {
    const CReverbReportBlocks* blocks = GetReverbReportBlocks();
    if (blocks && blocks->writeBandTables)
        return blocks->writeBandTables(view, writer, channel, settings, thirdOctaves, bandTable, octaves,
                                       marked);
    // The channel indexes the view's result array, so it is checked first; emptying all three
    // texts keeps a caller from reusing those of an earlier channel.
    if (!view.m_pReverbResults || channel < 0 || channel >= PLOT_MAX_CHANNELS) {
        bandTable.Empty();
        thirdOctaves.Empty();
        octaves.Empty();
        return;
    }
    WriteBandTablesOfResults(view.m_pReverbResults[channel], writer, settings, thirdOctaves, bandTable, octaves,
                             marked);
}

void DrawRT60PlotDIN18041(CSndView& view, CHtmlWriter& writer, int channel,
                          const CWizardReverb_settings& settings, bool (*pause)(void* context, int ms),
                          void* context) {
    const CReverbReportBlocks* blocks = GetReverbReportBlocks();
    if (blocks && blocks->drawRT60Plot)
        return blocks->drawRT60Plot(view, writer, channel, settings, pause, context);
    if (!view.m_pReverbResults || channel < 0 || channel >= PLOT_MAX_CHANNELS)
        return;
    CReverb_results& r = view.m_pReverbResults[channel];
    r.occupied = 0;
    view.RC_setViewMode(262);
    if (!pause(context, 200))
        return;
    const double lowest = settings.m_dMinFrequency, highest = settings.m_dMaxFrequency;
    view.RC_setXRange(0.9 * lowest, 1.1 * highest);
    // Only bands inside the set range count, so a long time in an excluded low band does not
    // squash the chart: a highest time of 0.8 s gives an axis up to 1.04 s.
    double yMax = 0.0;
    const int thirds = std::clamp(r.thirdOctaveBands, 0, CReverb_results::kThirdOctaveCapacity);
    for (int i = 0; i < thirds; i++)
        if (r.oct3Fcenter[i] >= lowest && r.oct3Fcenter[i] <= highest)
            yMax = std::max(yMax, static_cast<double>(r.oct3RT60[i]));
    view.SetCurveName(0, "RT60(T20)");
    view.RC_setYRange(0.0, 1.3 * yMax);
    // The wait gives the view time to draw the new name and ranges before the screenshot is taken.
    if (!pause(context, 500))
        return;
    writer.BR();
    writer.BR();
    view.RC_screenshot(view.m_strReportFolder + "/reverb.png");
    writer.Image("reverb.png");
    if (!pause(context, 200))
        return;
    writer.HR();
    createReport_DIN18041(writer, r, settings);
}
