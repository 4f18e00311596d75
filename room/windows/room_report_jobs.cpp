/*
 * Runs the view's three long room reports: the impulse-response page, the page with one decay per
 * band, and the octave decays laid over each other as overlays. The start methods put what the job
 * needs into the view and then start its control thread; the run methods read it back from there.
 * A run steers the live view step by step: it sets a mode or filter centre, raises the force flag,
 * waits until the evaluation clears it, and then reads results or takes a picture. The pauses
 * between the steps test the cancel request, which ends a run early.
 */
#include "room/windows/room_report_jobs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include "common/controls/measurement_folders.h"
#include "common/decimal_comma.h"
#include "common/file_helpers.h"
#include "common/float_matrix.h"
#include "common/html_writer.h"
#include "common/shell_functions.h"
#include "common/text_format.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/clock.h"
#include "room/report_version_lines.h"
#include "room/reverb_results.h"
#include "room/room_pdf_report_neighbour.h"
#include "room/sti_analyzer.h"
#include "room/third_octave_choice.h"
#include "room/windows/reverb_report.h"
#include "room/wizard_reverb_settings.h"
#include "settings/view_settings.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

constexpr double kOctaveCentres[] = {63, 125, 250, 500, 1000, 2000, 4000, 8000};
constexpr int kMaxBands = 64;
constexpr int kTextBrowse = 1000018;
constexpr int kProcessedWaitMs = 10000;

void DefaultSleep(DWORD ms) {
    Sleep(ms);
}

// A wait of the job: false once the view asks the job to stop.
bool Pause(CSndView& view, int ms) {
    // Sleeps in slices of at most 20 ms so that a cancel request is noticed quickly: 50 ms becomes
    // 20, 20 and 10. The request is tested before each slice and once more at the end, so a wait
    // of 0 ms is a plain test.
    for (int waited = 0; waited < ms; waited += 20) {
        if (view.IsControlCancelRequested())
            return false;
        CRoomReportJobs::s_pfnSleep(static_cast<DWORD>(std::min(20, ms - waited)));
    }
    return !view.IsControlCancelRequested();
}

// A non-zero flag asks for a new evaluation, and WaitProcessed takes its return to 0 as the sign
// that it is done, so the flag has to be raised after the new mode or centre is set.
void ForceProcessing(CSndView& view) {
    view.m_nIRForce = 1;
}

// Waits in 20 ms steps until the plug-in has processed the forced evaluation (at most 10 s, so that a
// view that stopped drawing cannot keep the job for ever); false at the cancel request.
bool WaitProcessed(CSndView& view) {
    // Running out of time is not an error: after 500 steps of 20 ms the loop ends and the result
    // is still true unless a cancel was requested, so the caller goes on with the results then
    // present.
    for (int waited = 0; view.m_nIRForce.load() != 0 && waited < kProcessedWaitMs; waited += 20)
        if (!Pause(view, 20))
            return false;
    return !view.IsControlCancelRequested();
}

// Channel 1's user-range time and error index; 0 without results.
double ChannelRT60(const CSndView& view) {
    return view.m_pReverbResults ? view.m_pReverbResults[0].RT60 : 0.0;
}

double ChannelXi(const CSndView& view) {
    return view.m_pReverbResults ? view.m_pReverbResults[0].nonlinearity : 0.0;
}

// The job's settings of the plug-in's band evaluation and its reads of the results and curves go
// through the view's thread, which evaluates and rebinds them between two draws.
void SetNarrowCentre(CSndView& view, double centre) {
    view.RC_runOnViewThread([&view, centre] { view.m_dIRNarrowCentre = centre; });
}

void SetBandAnalysis(CSndView& view, int narrowKind, int bandAnalysis) {
    view.RC_runOnViewThread([&view, narrowKind, bandAnalysis] {
        view.m_nIRNarrowKind = narrowKind;
        view.m_nIRBandAnalysis = bandAnalysis;
    });
}

double ChannelRT60OnView(CSndView& view) {
    double rt60 = 0.0;
    // The lambda writes into a local by reference, so this relies on the call returning only after
    // the lambda has run.
    view.RC_runOnViewThread([&] { rt60 = ChannelRT60(view); });
    return rt60;
}

// Curve 0's x and y values as the view shows them (empty without a curve).
void CopyFirstCurve(CSndView& view, std::vector<float>& x, std::vector<float>& y) {
    // Copies the values instead of keeping the view's pointer, which may be stale after the next
    // evaluation. x gets the length of y, so both hold n values; without a curve both stay as they
    // were passed in.
    view.RC_runOnViewThread([&] {
        const int n = view.GetCurveLength(0);
        const float* data = view.GetCurveData(0);
        if (n <= 0 || !data)
            return;
        y.assign(data, data + n);
        x.resize(static_cast<size_t>(n));
        for (int j = 0; j < n; ++j)
            x[static_cast<size_t>(j)] = static_cast<float>(view.GetCurveXValue(0, j));
    });
}

CString L(int id) {
    return GetLangString(id);
}

} // namespace

void (*CRoomReportJobs::s_pfnSleep)(DWORD ms) = &DefaultSleep;

CRoomReportJobs* GetRoomReportJobs() {
    // Null when no neighbour is installed or when it is of another class, so callers have to test
    // the result.
    return dynamic_cast<CRoomReportJobs*>(GetViewRoomNeighbour());
}

// Collects the octave centres for kind 1 and the third-octave centres for any other kind, in table
// order. A centre has to lie strictly below half the sample rate and within fmin to fmax, limits
// included: with kind 1, 8000 Hz and a range of 100 to 8000 Hz the result is 125, 250, 500, 1000
// and 2000, since 4000 is not below 4000. Collecting stops at the capacity of the caller's array.
int CRoomReportJobs::BandCentres(int kind, double fs, double fmin, double fmax, double* centres,
                                 int capacity) {
    const double* table = kind == 1 ? kOctaveCentres : ThirdOctaveCentreTable;
    const int n = kind == 1 ? static_cast<int>(std::size(kOctaveCentres)) : ThirdOctaveCentreTableCount;
    int count = 0;
    for (int i = 0; i < n && count < capacity; ++i)
        if (table[i] < fs / 2 && table[i] >= fmin && table[i] <= fmax)
            centres[count++] = table[i];
    return count;
}

void CRoomReportJobs::StartBandReport(CSndView& view, int kind) {
    view.m_nIRNarrowKind = kind; // 1
    const CString folder = BrowseForFolder(L(kTextBrowse), view.m_strReportFolder, 0);
    if (folder.IsEmpty())
        return;
    // Set before the thread starts, because the job reads the folder from the view.
    view.m_strReportFolder = folder;
    view.m_strReportName = "report.htm";
    view.StartControlThread(CSndView::CONTROL_JOB_REVERB_REPORT);
}

void CRoomReportJobs::StartOctaveDecayOverlays(CSndView& view) {
    // The job stores band k in overlay k, so earlier overlays are cleared first; otherwise those
    // beyond the last band would remain.
    view.DeleteAllOverlays();
    view.StartControlThread(CSndView::CONTROL_JOB_DECAY_REPORT);
}

void CRoomReportJobs::StartImpulseReport(CSndView& view) {
    const CString folder = BrowseForFolder(L(kTextBrowse), view.m_strReportFolder, 0); // 1
    if (folder.IsEmpty())
        return;
    view.m_strReportFolder = folder;
    // This name has no extension of its own, because the run appends ".htm" to it.
    view.m_strReportName = L(1000119);
    CreateDirectoryLong(folder);
    view.StartControlThread(CSndView::CONTROL_JOB_IR_REPORT);
}

// Writes six files, three decay times each for third octaves and octaves, with names such as
// "RT60(T20)_octave_3.csv". A file that cannot be opened is skipped and the others are still
// written.
void WriteOctaveCsvFiles(const CString& folder, const CReverb_results& r, double fmin, double fmax) {
    const CReverbReportBlocks* blocks = GetReverbReportBlocks();
    if (blocks && blocks->writeBandCsvFiles)
        return blocks->writeBandCsvFiles(folder, r, fmin, fmax);
    static const char* const kQuantities[] = {"RT60(EDT)", "RT60(T20)", "RT60(T30)"};
    for (int type : {3, 1}) {
        const int count = type == 1
                              ? std::clamp(r.octaveBands, 0, CReverb_results::kOctaveCapacity)
                              : std::clamp(r.thirdOctaveBands, 0, CReverb_results::kThirdOctaveCapacity);
        const float* centre = type == 1 ? r.octFcenter : r.oct3Fcenter;
        for (int q = 0; q < 3; ++q) {
            const float* v = type == 1 ? (q == 0   ? r.octEDT
                                          : q == 1 ? r.octT20
                                                   : r.octT30)
                                       : (q == 0   ? r.oct3EDT
                                          : q == 1 ? r.oct3T20
                                                   : r.oct3T30);
            CString name;
            name.Format("%s_octave_%i.csv", kQuantities[q], type);
            FILE* f = std::fopen(folder + "/" + name, "w");
            if (!f)
                continue;
            std::fprintf(f, "%s [Hz]%s%s [s]\n", L(1000030).GetString(), ";", kQuantities[q]);
            for (int i = 0; i < count; ++i) {
                if (centre[i] < fmin || centre[i] > fmax)
                    continue;
                CString line;
                line.Format("%.1f%s%.2f\n", centre[i], ";", v[i]);
                // The semicolon keeps the columns apart once the numbers carry commas:
                // "1000.0;0.85" can become "1000,0;0,85".
                ApplyDecimalComma(line);
                std::fputs(line, f);
            }
            std::fclose(f);
        }
    }
}

namespace {

// Shows the mode and waits until the plug-in has evaluated the response for it.
bool ShowMode(CSndView& view, int mode) {
    // The order matters: a flag raised before the mode change could be cleared by an evaluation
    // for the old mode.
    view.RC_setViewMode(mode);
    ForceProcessing(view);
    return WaitProcessed(view);
}

bool Picture(CSndView& view, CHtmlWriter& page, const CString& file) {
    view.RC_screenshot(view.m_strReportFolder + "/" + file);
    page.Image(file);
    return !view.IsControlCancelRequested();
}

} // namespace

void CRoomReportJobs::RunImpulseResponseReport(CSndView* pView) {
    CSndView& view = *pView;
    if (!m_pReverb || !view.m_pReverbResults)
        return;
    const CString folder = view.m_strReportFolder;
    const double fs = view.m_IRBuffer.value;
    const double fmin = m_pReverb->m_dMinFrequency, fmax = m_pReverb->m_dMaxFrequency;

    // The results as the view's thread last evaluated them, taken there.
    CReverb_results r;
    // r is a private copy that changes only when this is called, so the text below is built from
    // one evaluation while the view goes on working.
    auto takeResults = [&] { view.RC_runOnViewThread([&] { r = view.m_pReverbResults[0]; }); };
    takeResults();
    if (CRoomPdfReportNeighbour* pdf = GetRoomPdfReportNeighbour()) // 2
        pdf->CreateReport_DIN3382(folder, *m_pReverb, r, "");
    CHtmlWriter page;
    page.m_path = folder + "/" + view.m_strReportName + ".htm";
    page.m_title = "Impulse analysis report";
    page.Open();
    page.H1(L(1000119)); // 3
    page.H2(L(1000120));
    page.WriteLine(GetDateTimeTextNow() + "\n");
    page.BR();
    CString line;
    line.Format("%s %0.2fHz\n", L(1000048).GetString(), fs);
    page.WriteLineBR(line);

    // From here on, going carries the state: once a wait reports a cancel, the remaining sections
    // are skipped but the page is still closed.
    bool going = ShowMode(view, 256); // 4
    if (going) {
        view.RC_waitNewData(5000);
        view.RC_Y_Autoscale();
        going = Pause(view, 200);
    }
    if (going) {
        page.H2(L(1000071));
        going = Picture(view, page, "Impulse.png") && Pause(view, 200);
    }
    if (going) {
        view.SaveImpulseRespWav(folder + "/" + m_pReverb->m_strImpulseFile);
        line.Format("%s (.wav file)", L(1000070).GetString());
        page.Link(line, m_pReverb->m_strImpulseFile);
        page.HR();
        page.H2(L(1000036)); // 5
        going = ShowMode(view, 257) && Picture(view, page, "FreqResponse.png");
    }
    if (going) {
        page.HR();
        page.H2(L(1000072)); // 6
        going = ShowMode(view, 260);
    }
    if (going) {
        view.RC_setYRange(-62.0, 5.0);
        going = Picture(view, page, "Schroeder.png");
    }
    if (going) {
        page.HR();
        page.H2(L(1000035) + " vs. " + L(1000030)); // 7
        going = ShowMode(view, 262);
        // Mode 262 has just been evaluated anew, so the copy is taken again before the chart
        // range, the tables and the CSV files use it.
        takeResults();
    }
    if (going) {
        view.RC_setXRange(0.9 * fmin, 1.1 * fmax);
        // The highest time inside the frequency range sets the axis, with 5 % to spare: 2.0 s
        // gives 2.1 s.
        double yMax = 0.0;
        const int thirds = std::clamp(r.thirdOctaveBands, 0, CReverb_results::kThirdOctaveCapacity);
        for (int i = 0; i < thirds; ++i)
            if (r.oct3Fcenter[i] >= fmin && r.oct3Fcenter[i] <= fmax)
                yMax = std::max(yMax, static_cast<double>(r.oct3RT60[i]));
        view.RC_setYRange(0.0, 1.05 * yMax);
        going = Picture(view, page, "reverb.png");
    }
    if (going) {
        page.HR();
        WriteOctaveCsvFiles(folder, r, fmin, fmax);                                                // 8
        line.Format("%s (%3.1fHz %s %3.1fHz) RT60=%.2fs  %s=%.0f\n", L(1000035).GetString(), fmin, // 9
                    L(1000056).GetString(), fmax, r.RT60, L(1000074).GetString(), r.nonlinearity);
        page.H3(line);
        page.H3(L(1000114)); // 10
        line.Format("D50=%.2f%%", r.D50 * 100.0);
        page.WriteLineBR(line);
        line.Format("D80=%.2f%%", r.D80 * 100.0);
        page.WriteLineBR(line);
        page.H3(L(1000113));
        // C50 and C80 are stored as plain ratios and converted here: a ratio of 2 prints as 3.0dB.
        // A ratio of 0 or less has no logarithm and is passed on as minus infinity.
        line.Format("C50=%.1fdB", r.C50 > 0 ? 10.0 * std::log10(r.C50) : -HUGE_VAL);
        page.WriteLineBR(line);
        line.Format("C80=%.1fdB", r.C80 > 0 ? 10.0 * std::log10(r.C80) : -HUGE_VAL);
        page.WriteLineBR(line);
        CString thirds, plain, octaves; // 11
        CReverbReport::WriteBandTablesOfResults(r, page, *m_pReverb, thirds, plain, octaves, false);

        page.H2(L(1000236) + " STI/RASTI \n"); // 12
        CSTIAnalyzer& sti = view.GetSTIAnalyzer();
        sti.snr = CSndView::GetSTISnrTable();
        sti.AnalyzeImpulseResponse(view.m_pIRData, view.m_nIRLength, static_cast<int>(fs));
        sti.WriteHtmlTable(page.m_file);
        // The analyzer's values go into the copy, which is saved below, and into the view's own
        // result, which is written on the view's thread.
        r.STI = sti.result.STI;
        r.RASTI = sti.result.RASTI;
        view.RC_runOnViewThread([&] {
            view.m_pReverbResults[0].STI = r.STI;
            view.m_pReverbResults[0].RASTI = r.RASTI;
        });
    }
    // Reached on a cancel too, so the page is closed either way; saving the results and opening
    // the page happen only after a full run.
    page.Close(); // 13
    if (!going || view.IsControlCancelRequested())
        return;
    r.Save(folder + "/" + CReverb_results::GetFileName(0), "");
    ShellOpen(page.m_path);
    if (ShowMode(view, 256)) { // 14
        view.RC_waitNewData(5000);
        view.RC_Y_Autoscale();
        Pause(view, 200);
    }
}

void CRoomReportJobs::RunReverberationReport(CSndView* pView) {
    CSndView& view = *pView;
    CSoundIn* engine = GetSoundIn();
    if (!engine || !m_pReverb)
        return;
    // The response's own sample rate comes first; without one the view's rate is used.
    const double fs = view.m_IRBuffer.value > 0 ? view.m_IRBuffer.value : view.RC_getSampleRate();
    const double fmin = m_pReverb->m_dMinFrequency, fmax = m_pReverb->m_dMaxFrequency;
    const int kind = view.m_nIRNarrowKind == 1 ? 1 : 3;
    const CString folder = view.m_strReportFolder;

    CHtmlWriter page; // 2
    page.m_path = folder + "/report.htm";
    page.m_title = L(1000678);
    CreateDirectoryLong(folder);
    page.Open();
    page.H1(page.m_title);
    page.H2(L(1000120));
    page.WriteLine(GetDateTimeTextNow() + "\n");
    page.BR();
    CString line;
    line.Format("%s %0.2fHz\n", L(1000048).GetString(), fs);
    page.WriteLineBR(line);
    line.Format("%s %s %s %s %3.1fHz %s %3.1fHz\n", L(1000057).GetString(), L(1000030).GetString(),
                L(1000058).GetString(), L(1000055).GetString(), fmin, L(1000056).GetString(), fmax);
    page.WriteLineBR(line);
    line.Format("%s RT60 %s %.1fdB %s %.1fdB\n", L(1000127).GetString(), L(1000055).GetString(),
                engine->m_dEvalUpper_dB, L(1000056).GetString(), engine->m_dEvalLower_dB);
    page.WriteLineBR(line);
    // Windows of 0 or less get no line; the setting is in ms and printed in seconds, so 250
    // becomes 0.250s.
    if (m_pReverb->m_dTimeWindow > 0) {
        line.Format("%s %.3fs\n", L(1000301).GetString(), m_pReverb->m_dTimeWindow / 1000.0);
        page.WriteLineBR(line);
    }
    WriteReportVersionLines(page);

    view.RC_setViewMode(260); // 3
    bool going = Pause(view, 100);
    double centres[kMaxBands];
    const int bands = BandCentres(kind, fs, fmin, fmax, centres, kMaxBands);
    for (int i = 0; i < bands && going; ++i) {
        const double f = centres[i];
        // The centre has to be set before the force flag, and the results, picture and curve are
        // taken only after the wait, or they could belong to the previous band.
        SetNarrowCentre(view, f);
        ForceProcessing(view);
        going = Pause(view, 100) && WaitProcessed(view);
        if (!going)
            break;
        view.RC_setYRange(-62.0, 5.0);
        if (!(going = Pause(view, 100)))
            break;
        double rt60 = 0.0, xi = 0.0;
        // Both values are read in one call, so they come from the same evaluation.
        view.RC_runOnViewThread([&] {
            rt60 = ChannelRT60(view);
            xi = ChannelXi(view);
        });
        line.Format("Band %.0fHz %s RT60=%.2fs  %s=%.0f\n", f, L(1000035).GetString(), rt60,
                    L(1000074).GetString(), xi);
        page.H2(line);
        CString picture;
        picture.Format("%.0fHz_%i.png", f, i + 1);
        view.RC_screenshot(folder + "/" + picture);
        page.Image(picture);
        if (!(going = Pause(view, 100)))
            break;
        for (int k = 0; k < 5; ++k)
            page.BR();
        std::vector<float> x, y;
        CopyFirstCurve(view, x, y);
        if (!y.empty()) {
            CFloatMatrix curve;
            curve.SetFromFloats(x.data(), y.data(), static_cast<int>(y.size()));
            CString csv;
            csv.Format("Band_%.0fHz.csv", f);
            curve.WriteXYCSV(folder + "/" + csv);
        }
    }
    page.Close(); // 4
    if (view.IsControlCancelRequested())
        return;
    ForceProcessing(view);
    ShellOpen(page.m_path);
}

void CRoomReportJobs::RunDecayCurveReport(CSndView* pView) {
    CSndView& view = *pView;
    if (!m_pReverb)
        return;
    const double fs = view.m_IRBuffer.value > 0 ? view.m_IRBuffer.value : view.RC_getSampleRate();
    // Narrow kind 1 goes with the octave centres used below, and the band analysis is off during
    // the loop; a full run reverses both at its end.
    SetBandAnalysis(view, 1, 0);
    view.RC_setViewMode(260);
    bool going = Pause(view, 100);
    double centres[kMaxBands];
    const int bands =
        BandCentres(1, fs, m_pReverb->m_dMinFrequency, m_pReverb->m_dMaxFrequency, centres, kMaxBands);
    for (int k = 0; k < bands && going; ++k) {
        SetNarrowCentre(view, centres[k]);
        ForceProcessing(view);
        going = Pause(view, 100) && WaitProcessed(view) && Pause(view, 500);
        if (!going)
            break;
        view.RC_waitNewData(5000);
        // Keeps curve 0 of this band as overlay k before the next centre replaces it. The
        // overlay's name is set afterwards, and only for an index within the settings' array.
        view.RC_setAsOverlay(0, k);
        CString name;
        name.Format("%.0fHz RT60=%.2fs ", centres[k], ChannelRT60OnView(view));
        view.RC_runOnViewThread([&] {
            if (view.m_pSettings && k < CViewSettings::kOverlays)
                view.m_pSettings->overlays[k].name = name;
        });
    }
    if (view.IsControlCancelRequested())
        return;
    SetBandAnalysis(view, 0, 1);
    // Raised after the settings above are changed, so that the evaluation it asks for uses them.
    ForceProcessing(view);
    view.RC_setYRange(-62.0, 5.0);
}
