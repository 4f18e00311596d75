#include "room/windows/chirp_frequency_response.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/wavread.h"
#include "common/html_writer.h"
#include "common/path_helpers.h"
#include "dsp/spectral_transfer.h"
#include "plot/plot_image.h"
#include "room/windows/room_reverb_settings.h"
#include "room/wizard_reverb_settings.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {
constexpr double kMaxSeconds = 600.0;
constexpr double kLow = 42.0, kHigh = 12000.0;
} // namespace

bool LoadChirpWave(CSpectralTransfer& transfer, const CString& path) {
    Cwavread wave;
    wave.open(path.GetString());
    if (!wave.isOpen())
        return false;
    const double fs = wave.m_info.m_sampleRate;
    const int64_t frames = wave.m_info.m_frames;
    // The length is checked before anything is allocated for it.
    if (!(fs > 0) || frames < 1 || static_cast<double>(frames) > kMaxSeconds * fs)
        return false;
    if (transfer.Reserve(static_cast<int>(frames)) != 0)
        return false;
    const int read = wave.readFirstChannel(transfer.m_samples, static_cast<int>(frames));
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
    t.Format("Impulse Response size %i samples(%.1fs)", length, fs > 0 ? length / fs : 0.0);
    page.WriteLineBR(t);
    t.Format("Time window %.1fms", transfer.m_timeWindow * 1000.0);
    page.WriteLineBR(t);
    t.Format("FFT size %i samples", length);
    page.WriteLineBR(t);
    page.BR();
    page.H1(GetLangString(1000759));

    transfer.compute();
    const int bands = transfer.evaluate(3, fLow, fHigh);
    std::vector<float> x(transfer.m_bandCentres.begin(), transfer.m_bandCentres.begin() + bands);
    std::vector<float> y(static_cast<size_t>(bands));
    for (int i = 0; i < bands; i++)
        y[static_cast<size_t>(i)] = std::sqrt(std::max(0.0f, transfer.m_bandSums[static_cast<size_t>(i)]));
    const char* title = "Chirp Frequency Response 1/3 octave";
    CPlotImage chart;
    chart.m_engine.m_legendCaption = title;
    chart.SetLogX(1);
    chart.SetXLabel("Hz");
    chart.SetYLabel("dB");
    if (bands > 0) {
        chart.SetCurveXYAndScale(bands, x.data(), y.data());
        chart.SetXRange(fLow, fHigh);
    }
    chart.SavePictureAs(JoinPath(folder, "ChirpFreqResponse.png"));
    page.H2(title);
    page.Image("ChirpFreqResponse.png");
    page.H2("Impulse response");
    page.Image("ChirpImpulse.png");
    page.Close();
    return page.m_path;
}

LRESULT OnChirpMeasurementFinished(CSndView& view) {
    (void)view;
    CWizardReverb_settings& s = GetRoomReverbSettings();
    if (s.m_nMeasurementMethod == 2) {
        const int subtype = s.m_nMeasurementSubtype;
        if (subtype == 3 || subtype == 4) {
            CSpectralTransfer transfer;
            if (LoadChirpWave(transfer, JoinPath(s.m_strReportFolder, s.m_strImpulseFile)))
                WriteChirpFrequencyResponseReport(s.m_strReportFolder, "ChirpMeasurement.htm", kLow, kHigh,
                                                  transfer);
        }
    }
    s.m_method.m_nRunState = 100;
    return 0;
}
