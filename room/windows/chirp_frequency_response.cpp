/*
 * Turns saved impulse responses into third-octave results. LoadChirpWave fills a
 * CSpectralTransfer, whose compute and then evaluate yield band power sums; these become either a
 * report page with a chart or lists of dB levels. OnChirpMeasurementFinished drives this after a
 * run and learns from the shared settings what kind of run it was and where its files lie. For a
 * two-channel master it also waits for the slave, loads both responses and charts their
 * difference.
 */
#include "room/windows/chirp_frequency_response.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/wavread.h"
#include "common/controls/room_manager_record.h"
#include "common/file_helpers.h"
#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "dsp/spectral_transfer.h"
#include "platform/system/message_box.h"
#include "plot/plot_image.h"
#include "plot/styles/plot_text_element.h"
#include "remote/lan_client.h"
#include "room/windows/assistant_run.h"
#include "room/windows/chirp_level_save_link.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_reverb_settings.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

// The chart's title above its plot and the curve's name inside it at the top left.
void NameChart(CPlotImage& chart, const CString& title, const CString& curve) {
    const struct {
        const CString& text;
        int mapMode;
        double x, y;
        int height;
    } texts[] = {{title, 1, 0.1, 0.01, 16}, {curve, 2, 0.02, 0.03, 12}};
    for (const auto& t : texts) {
        // Nothing here deletes the element; after AddTail it is left to the chart's list.
        auto* element = new CPlotTextElement;
        element->m_enable = 1;
        element->m_mapMode = t.mapMode;
        element->m_x = t.x;
        element->m_y = t.y;
        element->m_font.m_height = t.height;
        element->m_label = t.text;
        chart.m_elements.AddTail(element);
    }
}

// Ten minutes at 48000 Hz are 28,800,000 frames, well within the int that LoadChirpWave narrows
// the count to.
constexpr double kMaxSeconds = 600.0;
constexpr double kLow = 42.0, kHigh = 12000.0;
constexpr char kLevelDifferenceChart[] = "SoundLevelDifference.png";
} // namespace

bool LoadChirpWave(CSpectralTransfer& transfer, const CString& path) {
    Cwavread wave;
    wave.open(path.GetString());
    if (!wave.isOpen())
        return false;
    const double fs = wave.m_info.m_sampleRate;
    // Kept at 64 bits until the length check has passed; narrowed earlier, a huge count could wrap
    // to a small one and be accepted.
    const int64_t frames = wave.m_info.m_frames;
    // The length is checked before anything is allocated for it.
    if (!(fs > 0) || frames < 1 || static_cast<double>(frames) > kMaxSeconds * fs)
        return false;
    if (transfer.Reserve(static_cast<int>(frames)) != 0)
        return false;
    const int read = wave.readFirstChannel(transfer.m_samples, static_cast<int>(frames));
    // The count is what was really read: a short read shortens the response, and a negative result
    // becomes 0, which the return reports as failure.
    transfer.m_count = std::max(0, std::min(read, static_cast<int>(frames)));
    transfer.m_sampleRate = fs;
    return transfer.m_count > 0;
}

CString WriteChirpFrequencyResponseReport(const CString& folder, const CString& fileName, double fLow,
                                          double fHigh, CSpectralTransfer& transfer) {
    CHtmlWriter page;
    page.m_path = JoinPath(folder, fileName);
    page.m_title = "Frequency Response via Chirp";
    page.Open();
    page.H1("Einstellungen");
    const double fs = transfer.m_sampleRate;
    const int length = transfer.m_count;
    CString t;
    t.Format("Frequenzbereich von %.1fHz bis %.1fHz", fLow, fHigh);
    page.WriteLineBR(t);
    t.Format("Sample Rate %.1fHz", fs);
    page.WriteLineBR(t);
    // The guard avoids a division by zero; 96000 samples at 48000 Hz print as 2.0s.
    t.Format("Impulse Response size %i samples(%.1fs)", length, fs > 0 ? length / fs : 0.0);
    page.WriteLineBR(t);
    t.Format("Time window %.1fms", transfer.m_timeWindow * 1000.0);
    page.WriteLineBR(t);
    t.Format("FFT size %i samples", length);
    page.WriteLineBR(t);
    page.BR();
    page.H1(GetLangString(1000759));

    // The band evaluation works on the computed spectrum, so this call has to come first.
    transfer.compute();
    const int bands = transfer.evaluate(3, fLow, fHigh);
    // Just the first `bands` entries belong to this evaluation, so no more are copied.
    std::vector<float> x(transfer.m_bandCentres.begin(), transfer.m_bandCentres.begin() + bands);
    std::vector<float> y(static_cast<size_t>(bands));
    // The root turns a power sum into an amplitude, 0.25 into 0.5; clamping at 0 keeps a negative
    // sum from becoming NaN.
    for (int i = 0; i < bands; i++)
        y[static_cast<size_t>(i)] = std::sqrt(std::max(0.0f, transfer.m_bandSums[static_cast<size_t>(i)]));
    const char* title = "Chirp Frequency Response 1/3 octave";
    CPlotImage chart;
    NameChart(chart, title, GetLangString(1000036));
    chart.SetLogX(1);
    chart.SetXLabel("Hz");
    chart.SetYLabel("dB");
    // With no bands the picture is still saved, just without a curve, so the page's image
    // reference has a file.
    if (bands > 0) {
        chart.SetCurveXYAndScale(bands, x.data(), y.data());
        chart.SetXRange(fLow, fHigh);
    }
    chart.SavePictureAs(JoinPath(folder, "ChirpFreqResponse.png"));
    page.H2(title);
    page.Image("ChirpFreqResponse.png");
    page.H2("Impulse response");
    // This picture is only referenced; it has to be in the folder already, from the run itself.
    page.Image("ChirpImpulse.png");
    page.Close();
    return page.m_path;
}

int ChirpBandLevels(CSpectralTransfer& transfer, double fLow, double fHigh, std::vector<float>& centres,
                    std::vector<float>& levels) {
    // Cleared before the checks, so a failure leaves both lists empty and not with old values.
    centres.clear();
    levels.clear();
    if (transfer.m_count < 1 || transfer.compute() == 0)
        return 0;
    const int bands = transfer.evaluate(3, fLow, fHigh);
    for (int i = 0; i < bands; i++) {
        const double p = std::max(0.0f, transfer.m_bandSums[static_cast<size_t>(i)]);
        centres.push_back(transfer.m_bandCentres[static_cast<size_t>(i)]);
        // The same as 10 log10 of the power: 0.01 gives -20 dB. The floor of -200 avoids the
        // infinite logarithm of 0 and keeps the band in the list, so positions still match between
        // channels.
        levels.push_back(static_cast<float>(p > 0 ? 20.0 * std::log10(std::sqrt(p)) : -200.0));
    }
    return bands;
}

int ChirpLevelDifference(CSpectralTransfer& first, CSpectralTransfer& second, double fLow, double fHigh,
                         std::vector<float>& centres, std::vector<float>& difference) {
    std::vector<float> l1, l2;
    return ChirpLevelDifference(first, second, fLow, fHigh, centres, difference, l1, l2);
}

int ChirpLevelDifference(CSpectralTransfer& first, CSpectralTransfer& second, double fLow, double fHigh,
                         std::vector<float>& centres, std::vector<float>& difference,
                         std::vector<float>& first_dB, std::vector<float>& second_dB) {
    std::vector<float> c2;
    ChirpBandLevels(first, fLow, fHigh, centres, first_dB);
    ChirpBandLevels(second, fLow, fHigh, c2, second_dB);
    // Bands are paired by position, which relies on both evaluations beginning at the same band.
    // The shorter list sets the count: 25 and 24 bands give 24, and a channel without samples
    // gives 0.
    const size_t n = std::min(first_dB.size(), second_dB.size());
    centres.resize(n);
    first_dB.resize(n);
    second_dB.resize(n);
    difference.resize(n);
    for (size_t i = 0; i < n; i++)
        difference[i] = first_dB[i] - second_dB[i];
    return static_cast<int>(n);
}

namespace {

// The master's completion of the two-channel chirp: the slave's response beside this program's, their
// level difference per third-octave band as a chart in the report folder.
void FinishTwoChannelChirp(CWizardReverb_settings& s) {
    constexpr int kSlave = 1;
    // One second, then up to 50 polls 100 ms apart: about 6 seconds at most, after which the work
    // goes on whether or not the slave has reported 100.
    CAssistantRun::s_pfnSleep(1000);
    for (int i = 0; i < 50 && getLAN_get_OpenLoopState(kSlave) != 100; i++)
        CAssistantRun::s_pfnSleep(100);
    // Cleared so that a later run in mode 3 is not taken for a two-channel one.
    s.m_openLoop.m_nTwoChannelPending = 0;
    const CString second = JoinPath(s.m_strReportFolder, "CH2");
    // The slave needs this path to deliver its response, so it is sent before the second load
    // below.
    cmdLAN_textReply(kSlave, second.GetString());
    CSpectralTransfer t1, t2;
    LoadChirpWave(t1, JoinPath(s.m_strReportFolder, s.m_strImpulseFile));
    LoadChirpWave(t2, JoinPath(second, s.m_strImpulseFile));
    std::vector<float> centres, difference, first, second2;
    const int bands = ChirpLevelDifference(t1, t2, kLow, kHigh, centres, difference, first, second2);
    const CString name = GetLangString(1000870) + " [dB]";
    CPlotImage chart;
    NameChart(chart, name, "CH1 - CH2");
    chart.SetLogX(1);
    chart.SetXLabel("Hz");
    chart.SetYLabel(name);
    if (bands > 0) {
        chart.SetCurveXY(centres.data(), difference.data(), bands);
        chart.AutoScaleY();
        chart.SetXRange(kLow, kHigh);
    }
    chart.SavePictureAs(JoinPath(s.m_strReportFolder, kLevelDifferenceChart));
    // The remote test stands first, so an unattended run never reaches the question and ends with
    // the chart.
    if (s.m_method.m_nSubtype > 0 ||
        AfxMessageBox(GetLangString(1000871), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The two channels as a level measurement, each channel into its own folder.
    CChirpLevelSaveLink* save = GetChirpLevelSaveLink();
    // Without a link the path stays empty, so the return below also keeps the null pointer from
    // being used.
    const CString P = save ? save->LevelMeasurementFolder() : CString();
    if (P.IsEmpty())
        return;
    AfxMessageBox(P);
    const CString P2 = P + CRoomManagerRecord::GetChannelPathPart(1);
    CreateDirectoryRecursive(P2);
    // One list of centres serves both channels, because ChirpLevelDifference has cut every list to
    // the common length.
    save->SaveChannel(P, 0, centres, first);
    save->SaveChannel(P2, 1, centres, second2);
}

} // namespace

LRESULT OnChirpMeasurementFinished(CSndView& view) {
    (void)view;
    CWizardReverb_settings& s = GetRoomReverbSettings();
    if (s.m_nMeasurementMethod == 2) {
        const int subtype = s.m_nMeasurementSubtype;
        if (subtype == 3 || subtype == 4) {
            CSpectralTransfer transfer;
            // A response that cannot be loaded costs just the page; the handler still goes on to
            // the final state.
            if (LoadChirpWave(transfer, JoinPath(s.m_strReportFolder, s.m_strImpulseFile)))
                WriteChirpFrequencyResponseReport(s.m_strReportFolder, "ChirpMeasurement.htm", kLow, kHigh,
                                                  transfer);
        }
        if (subtype == 3 && CSndView::IsMultiInstanceMaster() && s.m_openLoop.m_nTwoChannelPending)
            FinishTwoChannelChirp(s);
    }
    // Set last, after the page and any two-channel work, so code that waits for 100 does not go on
    // while they are still being written.
    s.m_method.m_nRunState = 100;
    return 0;
}
