/*
 * Walks a folder tree depth first and turns a folder that holds measurements into an averaged
 * report page with CSV tables, a saved average and band charts. CreateReverbStatisticsReport makes
 * one StatisticsRun, whose Folder method calls itself for the sub-folders and then passes the
 * folder's own waves to Report. Report fills one record per wave and adds it to the average;
 * BandFiles then runs for the third octaves and again for the octaves. The charts are drawn by
 * remote-control calls on the view, so their order and the waits between them matter. A stop
 * request is polled between steps and ends the report with -100.
 */
#include "room_projects/reverb_statistics_report.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "audio/audio_file_info.h"
#include "audio/wavread.h"
#include "common/decimal_comma.h"
#include "common/file_helpers.h"
#include "common/html_writer.h"
#include "common/numeric_helpers.h"
#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "common/text_format.h"
#include "common/text_table.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/system/file_api.h"
#include "platform/system/message_box.h"
#include "room/decay_evaluation.h"
#include "room/din18041_report.h"
#include "room/report_version_lines.h"
#include "room/reverb_results.h"
#include "room/sti_analyzer.h"
#include "room/wizard_reverb_settings.h"
#include "room_projects/din18041_reverb_chart.h"
#include "room_projects/din3382_report.h"
#include "room_projects/jobs/measurement_listing.h"
#include "room_projects/jobs/reverb_statistics_job.h"
#include "room_projects/report_pdf_link.h"
#include "room_projects/reverb_band_tables.h"
#include "texts/lang_string.h"
#include "view/snd_view.h"

namespace {

void RealSleep(DWORD ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

CString L(int id) {
    return GetLangString(id);
}

constexpr char kSettingsFile[] = "settings.cal";
// Lower limit for the sample buffer and for the length given to the STI analysis; a shorter wave
// is followed by zeros up to it.
constexpr int kMinimumLength = 65536;
// The thread function computes the text number as 20 - 1 - result, so -1 gives 20 and -2 gives 21.
// Renumbering the return codes shifts the messages.
constexpr int kTextNoMeasurements = 20; // the composed texts 20, 21 and 22 follow it
// The index plus one is the quantity number passed to GetBandValue. The names also become parts of
// the CSV and picture file names, and Report hands "RT60(T20)_octave_3.png" to the DIN 3382
// report, so a changed name has to be changed there too.
const char* const kQuantities[3] = {"RT60(EDT)", "RT60(T20)", "RT60(T30)"};

// The engine's evaluation settings, read once per folder.
struct Evaluation {
    // The decay limits and the point count keep these defaults when there is no engine; the time
    // window and the frequency range are taken from the wizard in either case.
    double startDb = -5.0, endDb = -25.0;
    int points = 40;
    double timeWindowMs = 0.0;
    double fMin = 20.0, fMax = 20000.0;
};

Evaluation ReadEvaluation(const CWizardReverb_settings& wizard) {
    Evaluation e;
    if (const CSoundIn* engine = GetSoundIn()) {
        e.startDb = engine->m_dEvalUpper_dB;
        e.endDb = engine->m_dEvalLower_dB;
        // Keeps the point count within 2 .. 128: a setting of 0 becomes 2, one of 500 becomes 128.
        e.points = std::clamp(engine->m_nEvalWord, 2, 128);
    }
    // A negative window counts as 0, which means no manual window: Report then looks at the first
    // measurement's settings instead.
    e.timeWindowMs = std::max(0.0, wizard.m_dTimeWindow);
    e.fMin = wizard.m_dMinFrequency;
    e.fMax = wizard.m_dMaxFrequency;
    return e;
}

// For power ratios: 1 gives 0 dB, 2 gives about 3 dB, and 0 gives minus infinity.
double Db10(double ratio) {
    return 10.0 * std::log10(ratio);
}

// Writes the line as it is built, the decimal comma applied; never read as a format.
void PutLine(FILE* f, CString line) {
    // The line is a copy, so the caller's text stays unconverted. No line end is added here;
    // callers append it.
    ApplyDecimalComma(line);
    std::fputs(line.GetString(), f);
}

float BandValue(const CReverb_results& r, int kind, int quantity, int band) {
    return static_cast<float>(r.GetBandValue(kind, quantity, band));
}

// The view's three plot display switches, off while the charts are drawn.
struct SavedSwitches {
    // Plain storage without a destructor: each way out of Report after step 11 has to copy the
    // values back itself.
    int values[3] = {};
};

bool OccupiedLimits(const CWizardReverb_settings& w) {
    return w.m_din18041.m_show && w.m_din18041.m_version == CDIN18041_limits::kVersion2016 &&
           w.m_din18041.m_din2016.m_persons == 2;
}

class StatisticsRun {
public:
    StatisticsRun(CSndView* view, CReverbStatisticsJob* job, const std::atomic<int>* stop)
        : m_view(view), m_job(job), m_stop(stop) {
        if (job)
            m_wizard = job->m_reverbWizard;
    }

    int Folder(const CString& folder, const CString& output);

private:
    // Without a stop flag the run cannot be stopped; of the flag's values, 1 alone counts as a
    // request.
    bool Stopped() const { return m_stop && m_stop->load() == 1; }
    void Progress(double p) {
        if (m_job)
            m_job->m_progress = p;
    }
    // Tests and records in one call: the first call for a path returns false and stores it, a
    // later one returns true. As the path is stored before the sub-folders are entered, a tree
    // that leads back to itself cannot recurse for ever.
    bool Visited(const CString& folder) {
        for (const CString& seen : m_visited)
            if (QvxIsSamePath(seen.GetString(), folder.GetString()))
                return true;
        m_visited.push_back(folder);
        return false;
    }
    int Report(const CString& folder, const CString& output, const CStringArray& waves);
    // false when a stop was asked for on the way (the chart steps end at once then).
    bool BandFiles(CHtmlWriter& page, const CString& out, int kind, std::vector<CReverb_results>& records,
                   const CStringArray& names, CReverb_results& average, const Evaluation& e);

    // The view, the job and the stop flag are borrowed and must outlive the run; each may be null.
    // The wizard record is a copy taken at the start, left at its defaults without a job.
    CSndView* m_view;
    CReverbStatisticsJob* m_job;
    const std::atomic<int>* m_stop;
    CWizardReverb_settings m_wizard;
    std::vector<CString> m_visited;
};

// The sub-folders come first, and a negative result from one of them does not end the walk. A
// folder without waves whose sub-folders returned 4, -1 and 2 returns 2; a folder with waves
// returns the result of its own Report, whatever the sub-folders gave.
int StatisticsRun::Folder(const CString& folder, const CString& output) {
    if (Visited(folder))
        return -1;
    Progress(0.0); // 1
    CStringArray subfolders;
    int counted = 0;
    if (listSubfolders(subfolders, folder, output) > 0)
        for (int i = 0; i < subfolders.GetSize(); ++i)
            if (Folder(JoinPath(folder, subfolders[i]), output) > 0)
                ++counted;
    CStringArray waves; // 2
    if (listMeasurementFiles(waves, folder, m_wizard.m_strImpulseFile, output) <= 0)
        return counted > 0 ? counted : -1;
    return Report(folder, output, waves);
}

int StatisticsRun::Report(const CString& folder, const CString& output, const CStringArray& waves) {
    const int n = static_cast<int>(waves.GetSize());
    Progress(0.1); // 3
    const CString out = JoinPath(folder, output);
    // The old output goes as a whole, so no table or picture of an earlier run is left beside the
    // new ones. If it cannot be removed, the report ends before anything is written.
    if (FileExistsLong(out) && !ShellDeletePath(out)) {
        CString text;
        text.Format(L(1000832).GetString(), out.GetString());
        AfxMessageBox(text);
        return -10;
    }
    CreateDirectoryLong(out);

    std::vector<CAudioFileHeader> headers(static_cast<size_t>(n)); // 4
    int longest = 0, channels = 1;
    for (int i = 0; i < n; ++i) {
        ReadAudioFileHeader(waves[i], headers[static_cast<size_t>(i)]);
        const CAudioFileHeader& h = headers[static_cast<size_t>(i)];
        if (h.m_channels < 1)
            return -2;
        // The comparison runs in 64 bits and is capped at 2^26 frames before the cast, so a huge
        // frame count neither overflows int nor asks for an unbounded buffer.
        longest = static_cast<int>(std::min<int64_t>(std::max<int64_t>(longest, h.m_frames), 1 << 26));
        channels = std::max(channels, static_cast<int>(h.m_channels));
    }
    // Used for the page's head lines alone; the evaluation takes the rate from each wave's own
    // header.
    const int rate = static_cast<int>(headers[0].m_sampleRate);
    Progress(0.01);
    // One buffer serves all waves in turn. With a longest wave of 100000 frames it has 131072
    // samples.
    const int N = NextPowerOfTwo(std::max(longest, kMinimumLength));
    std::vector<float> buffer(static_cast<size_t>(N));
    std::vector<CReverb_results> records(static_cast<size_t>(n));
    CReverb_results average;
    average.ClearToZero();
    CSTIAnalyzer sti;
    sti.snr = CSndView::GetSTISnrTable();
    const Evaluation e = ReadEvaluation(m_wizard);

    CHtmlWriter page; // 5
    page.m_path = JoinPath(out, "report.htm");
    page.m_title = L(1000046);
    page.Open();
    page.H1(L(1000789));
    page.BR();
    CString line;
    if (!m_wizard.m_bUseManager) {
        line.Format("Name: %s\n", GetFileNameOfPath(folder).GetString());
        page.H2(line);
        page.BR();
    } else {
        line.Format("%s: %s\n", L(1000701).GetString(), m_wizard.m_location.m_strRoomName.GetString());
        page.H2(line);
        page.BR();
        line.Format("%s: %s\n", L(1000702).GetString(), m_wizard.m_location.m_strSectionName.GetString());
        page.H3(line);
        page.BR();
    }
    page.H2(L(1000120));
    page.BR();
    page.WriteLineBR(GetDateTimeTextNow() + "\n");
    line.Format("%s %i\n", L(1000784).GetString(), n);
    page.WriteLineBR(line);
    line.Format("%s %iHz\n", L(1000048).GetString(), rate);
    page.WriteLineBR(line);
    line.Format("%s: %.1fs (%i %s)\n", L(1000160).GetString(), rate > 0 ? double(N) / rate : 0.0, N,
                L(1000050).GetString());
    page.WriteLineBR(line);
    line.Format("%s %s %s %s %3.1fHz %s %3.1fHz\n", L(1000057).GetString(), L(1000030).GetString(),
                L(1000058).GetString(), L(1000055).GetString(), e.fMin, L(1000056).GetString(), e.fMax);
    page.WriteLineBR(line);

    // The first measurement's settings decide the method, the sub-type and the window for the
    // whole series; they are loaded over a copy, so m_wizard stays as the job gave it.
    const CString firstFolder = GetFolderOfPath(waves[0]); // 6
    CWizardReverb_settings first = m_wizard;
    first.Load(JoinPath(firstFolder, kSettingsFile), "");
    const int firstMethod = first.m_nMeasurementMethod, firstSubtype = first.m_nMeasurementSubtype;
    double TW = 0.0;
    line.Empty();
    // TW is in milliseconds, the page shows seconds: 1500 appears as "MAN 1.500s". The manual
    // window wins, then the one stored with the first measurement, then the computed one. For a
    // method other than 2 without a manual window TW stays 0 and no line is written.
    if (e.timeWindowMs > 0.0) {
        TW = e.timeWindowMs;
        line.Format("%s MAN %.3fs\n", L(1000301).GetString(), TW / 1000.0);
    } else if (firstMethod == 2) {
        if (firstSubtype != 2)
            TW = first.m_dTimeWindow;
        if (TW > 0.0) {
            line.Format("%s FILE %.3fs\n", L(1000301).GetString(), TW / 1000.0);
        } else {
            first.m_dTimeWindow = 0.0;
            if (firstSubtype != 2) {
                first.UpdateTimeWindow();
                TW = first.m_dEffectiveTimeWindow;
                line.Format("%s AUTO PRESET %.3fs\n", L(1000301).GetString(), TW / 1000.0);
            } else {
                line.Format("%s AUTO\n", L(1000301).GetString());
            }
        }
    }
    if (!line.IsEmpty())
        page.WriteLineBR(line);
    WriteReportVersionLines(page);

    CStringArray names;
    // Chosen once for all measurements: true loads the saved result files, false evaluates the
    // waves again. Method 0 is loaded only without a window, since a window of, say, 1500 ms
    // changes the evaluation; method 2 with sub-type 2 is loaded in either case.
    const bool stored = (TW <= 0.0 && firstMethod == 0) || (firstMethod == 2 && firstSubtype == 2);
    for (int i = 0; i < n; ++i) { // 7
        Progress(double(i + 1) / n);
        if (Stopped())
            return -100; // the page stays as far as it is written, without its closing text
        const CString measurement = GetFolderOfPath(waves[i]);
        names.Add(GetFileNameOfPath(measurement));
        CReverb_results& r = records[static_cast<size_t>(i)];
        const CAudioFileHeader& h = headers[static_cast<size_t>(i)];
        // A wave longer than the capped buffer is cut to N, which keeps all later reads and
        // analyses inside the buffer.
        const int length = static_cast<int>(std::min<int64_t>(h.m_frames, N));
        if (stored) { // 7.4
            r.Clear();
            r.Load(JoinPath(measurement, CReverb_results::GetFileName(0)), "");
        } else {
            CWizardReverb_settings own = m_wizard;
            own.Load(JoinPath(measurement, kSettingsFile), "");
            double window = TW;
            // Reached with a window of 0 when the series has none in common; a measurement of
            // method 2 then gets its own.
            if (window <= 0.0 && own.m_nMeasurementMethod == 2) {
                if (firstSubtype != 2) {
                    own.UpdateTimeWindow();
                    window = own.m_dEffectiveTimeWindow;
                } else if (first.m_dChirpTimeWindow > 0.0) {
                    window = first.m_dChirpTimeWindow;
                }
            }
            const double fs = h.m_sampleRate;
            // Without a window the whole wave is used. A window of 1500 ms at 48000 Hz gives 72000
            // samples, or fewer if the wave is shorter.
            int count = length;
            if (window > 0.0)
                count = static_cast<int>(std::min<double>(window / 1000.0 * fs, length));
            // The buffer still holds the previous wave. The STI analysis reads beyond count, so
            // without the zeros the tail of a longer predecessor would enter this result.
            std::fill(buffer.begin(), buffer.end(), 0.0f);
            Cwavread wave;
            wave.open(waves[i]);
            // A wave that cannot be opened is evaluated with count 0, and its record still goes
            // into the average as one of n.
            if (wave.isOpen())
                count = std::max(0, wave.readFirstChannel(buffer.data(), count));
            else
                count = 0;
            wave.close();
            // Filters in place, so this must come before the analyses below, which all read the
            // filtered samples.
            BandFilterFloatArray(buffer.data(), count, fs, e.fMin, e.fMax);
            AnalyzeBandsToRecord(buffer.data(), count, fs, r, e.startDb, e.endDb, e.points, 0);
            r.thirdOctaveBands = BandAnalysis(buffer.data(), count, fs, e.startDb, e.endDb, e.points, 3, e.fMin,
                                              e.fMax, r, 0, m_wizard.m_nBandTruncation);
            r.octaveBands = BandAnalysis(buffer.data(), count, fs, e.startDb, e.endDb, e.points, 1, e.fMin,
                                         e.fMax, r, 0, m_wizard.m_nBandTruncation);
            // Takes the padded length, not count: a wave of 70000 frames cut to 48000 is passed as
            // 131072 samples, zero from 48000 on. As length is at most N, this stays within the
            // buffer.
            sti.AnalyzeImpulseResponse(buffer.data(), NextPowerOfTwo(std::max(length, kMinimumLength)),
                                       static_cast<int>(fs));
            r.STI = sti.result.STI;
            r.RASTI = sti.result.RASTI;
        }
        // Every call gets the full n, so the average is complete only after the last measurement;
        // everything that reads it has to follow the loop.
        average.AccumulateAverage(r, n, 0.0, 0.0); // 7.5
    }

    // The first record's band centres head the columns of all tables. The count is clamped because
    // it may come from a loaded file and is used as an array index.
    const CReverb_results& r0 = records[0];
    const int thirds = std::clamp(r0.thirdOctaveBands, 0, CReverb_results::kThirdOctaveCapacity);
    if (FILE* f = std::fopen(JoinPath(out, "statistic.csv").GetString(), "w")) { // 8
        CString header = "Messung;RT60 [s];EDT [s];T20 [s];T30 [s];C50 [dB];D80 [%];C80 [dB];D50 [%];"
                         "Fehler;STI;RASTI";
        for (int b = 0; b < thirds; ++b) {
            CString c;
            c.Format(";%.1fHz", r0.oct3Fcenter[b]);
            header += c;
        }
        PutLine(f, header + "\n");
        auto row = [&](const CString& name, const CReverb_results& r) {
            CString l;
            // The order has to match the header above. C50 and C80 are stored as ratios and
            // written in dB, D80 and D50 as fractions written in percent: 0.85 becomes 85.0.
            l.Format("%s;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%.1f;%e;%.2f;%.2f", "", r.RT60, r.EDT, r.T20, r.T30,
                     Db10(r.C50), r.D80 * 100.0, Db10(r.C80), r.D50 * 100.0, r.nonlinearity, r.STI, r.RASTI);
            l = name + l;
            const int bands = std::clamp(r.thirdOctaveBands, 0, CReverb_results::kThirdOctaveCapacity);
            for (int b = 0; b < bands; ++b) {
                CString c;
                c.Format(";%.2f", r.oct3RT60[b]);
                l += c;
            }
            PutLine(f, l + "\n");
        };
        row(L(1000664), average);
        for (int i = 0; i < n; ++i)
            row(names[i], records[static_cast<size_t>(i)]);
        std::fclose(f);
    }

    page.HR(); // 9
    line.Format("%s (%3.1fHz %s %3.1fHz) RT60(T20)=%.2fs  %s=%.0f\n", L(1000035).GetString(), e.fMin,
                L(1000056).GetString(), e.fMax, average.T20, L(1000074).GetString(), average.nonlinearity);
    page.H3(line);
    page.BR();
    line.Format("RT60(EDT)=%.2fs RT60(T20)=%.2fs RT60(T30)=%.2fs\n", average.EDT, average.T20, average.T30);
    page.H3(line);
    page.BR();
    page.HR();

    // Saved before BandFiles runs, so the occupied-room times and the flag set there and in step
    // 13 are not in this file.
    average.Save(JoinPath(out, CReverb_results::GetFileName(0)), ""); // 10

    SavedSwitches saved; // 11
    if (m_view)
        for (int k = 0; k < 3; ++k) {
            saved.values[k] = m_view->m_nIRSwitch[k];
            m_view->m_nIRSwitch[k] = 0;
        }
    if (CSoundIn* engine = GetSoundIn())
        engine->m_nReserved91 = 1; // stays set, and goes into the next saved document
    const bool going = BandFiles(page, out, 3, records, names, average, e) &&
                       BandFiles(page, out, 1, records, names, average, e);
    // The normal end with its restoring code is not reached from here, so the switches are put
    // back first. The files written so far stay.
    if (!going) {
        if (m_view)
            for (int k = 0; k < 3; ++k)
                m_view->m_nIRSwitch[k] = saved.values[k];
        return -100;
    }

    // Pass 0 writes C50 in dB, pass 1 D80 in percent, one row per measurement and none for the
    // average. A file that cannot be opened skips its own pass only.
    for (int pass = 0; pass < 2; ++pass) { // 12
        const CString file = JoinPath(out, pass == 0 ? "statistic_C50.csv" : "statistic_D80.csv");
        FILE* f = std::fopen(file.GetString(), "w");
        if (!f)
            continue;
        CString l = pass == 0 ? "Messung C50 [dB]" : "Messung D80 [%]";
        for (int b = 0; b < thirds; ++b) {
            CString c;
            c.Format(";%.1fHz", r0.oct3Fcenter[b]);
            l += c;
        }
        PutLine(f, l + "\n");
        for (int i = 0; i < n; ++i) {
            const CReverb_results& r = records[static_cast<size_t>(i)];
            l = names[i];
            const int bands = std::clamp(r.thirdOctaveBands, 0, CReverb_results::kThirdOctaveCapacity);
            for (int b = 0; b < bands; ++b) {
                CString c;
                c.Format(";%.1f", pass == 0 ? Db10(r.oct3C50[b]) : r.oct3D80[b] * 100.0);
                l += c;
            }
            PutLine(f, l + "\n");
        }
        std::fclose(f);
    }

    // Has to follow BandFiles, which fills the occupied times of the average, and to precede the
    // report that receives it.
    if (OccupiedLimits(m_wizard)) // 13
        average.occupied = 1;
    CreateReport_DIN3382(out, m_wizard, average, "RT60(T20)_octave_3.png");

    WriteReportPdfLink(page); // 14
    page.Close();
    // The switches go back before the views are invalidated, so the redraw already uses the user's
    // settings.
    if (m_view) {
        for (int k = 0; k < 3; ++k)
            m_view->m_nIRSwitch[k] = saved.values[k];
        m_view->InvalidateAllViews();
        m_view->RC_default();
    }
    ShellOpen(page.m_path);
    return n;
}

bool StatisticsRun::BandFiles(CHtmlWriter& page, const CString& out, int kind, std::vector<CReverb_results>& records,
                              const CStringArray& names, CReverb_results& average, const Evaluation& e) {
    const CReverb_results& r0 = records[0];
    const int capacity = kind == 3 ? CReverb_results::kThirdOctaveCapacity : CReverb_results::kOctaveCapacity;
    const int bands = std::clamp(kind == 3 ? r0.thirdOctaveBands : r0.octaveBands, 0, capacity);
    CString line;
    line.Format("%s %s 1/%i-%s\n", L(1000111).GetString(), L(1000766).GetString(), kind, L(1000073).GetString());
    page.H3(line); // 11.1
    std::vector<double> centres(static_cast<size_t>(bands));
    // Placeholder values of 0.1 that give the view a curve over the right centres when it changes
    // to the reverberation plot, before the first real row is handed over.
    std::vector<float> values(static_cast<size_t>(bands), 0.1f);
    for (int b = 0; b < bands; ++b)
        centres[static_cast<size_t>(b)] = r0.GetBandValue(kind, -1, b);
    if (m_view) { // 11.2
        m_view->RC_setBandValues(centres.data(), values.data(), bands);
        m_view->RC_setViewMode(MODE_PLOT_REVERB);
        g_pfnReverbStatisticsSleep(200);
    }
    // Limited to the third octaves because the occupied times are computed from and stored in the
    // third-octave arrays.
    const bool occupied = kind == 3 && OccupiedLimits(m_wizard);
    const bool limits = m_wizard.m_din18041.m_show != 0;
    for (int q = 0; q < 3; ++q) { // 11.3
        // Checked before the file is opened, so nothing needs closing here, unlike at the later
        // check.
        if (Stopped())
            return false;
        const char* name = kQuantities[q];
        const int quantity = q + 1; // EDT 1, T20 2, T30 3
        CString file;
        file.Format("statistic_%s_octave_%i.csv", name, kind);
        FILE* f = std::fopen(JoinPath(out, file).GetString(), "w");
        CString l;
        l.Format("%s [s]", name);
        for (int b = 0; b < bands; ++b) {
            CString c;
            c.Format(";%.1fHz", centres[static_cast<size_t>(b)]);
            l += c;
        }
        if (f)
            PutLine(f, l + "\n");
        // Index -1 stands for the average. The cast to int is needed: compared with an unsigned
        // size, -1 would become a huge number and the loop would not run at all.
        for (int k = -1; k < static_cast<int>(records.size()); ++k) {
            CReverb_results& r = k < 0 ? average : records[static_cast<size_t>(k)];
            l = k < 0 ? L(1000664) : names[k];
            for (int b = 0; b < bands; ++b) {
                float v = BandValue(r, kind, quantity, b);
                // The occupied time replaces the measured T20 in the file, the curve and the axis
                // range, and is kept in the record. The band test matters because a record may
                // have fewer bands than the first one.
                if (occupied && quantity == 2 && b < r.thirdOctaveBands) {
                    v = static_cast<float>(m_wizard.m_din18041.m_din2016.OccupiedReverbTime(v, r.oct3Fcenter[b]));
                    r.oct3RT60Occupied[b] = v;
                    r.occupied = 1;
                }
                // Overwritten by every row, so the chart has to be drawn while the average's row
                // is still in it.
                values[static_cast<size_t>(b)] = v;
                CString c;
                c.Format(";%.2f", v);
                l += c;
            }
            if (f)
                PutLine(f, l + "\n");
            if (k >= 0 || !m_view)
                continue;
            // The average's row is the one drawn: its values as one hand-over, then the axes and the picture.
            m_view->RC_setBandValues(centres.data(), values.data(), bands);
            double yMax = 0.0;
            if (limits) // over the third-octave centres in both sets
                yMax = SendDIN18041LimitOverlays(
                    *m_view, m_wizard, average.oct3Fcenter,
                    std::clamp(average.thirdOctaveBands, 0, CReverb_results::kThirdOctaveCapacity));
            // Leaves a margin of 10 % at both ends: 100 .. 5000 Hz is shown as 90 .. 5500 Hz.
            m_view->RC_setXRange(0.9 * e.fMin, 1.1 * e.fMax);
            g_pfnReverbStatisticsSleep(500);
            // Bands outside the evaluated range are left out, so a large value there does not
            // flatten the visible curve. The limits may already have raised yMax; a maximum of 2.0
            // s gives an axis up to 2.6 s.
            for (int b = 0; b < bands; ++b)
                if (centres[static_cast<size_t>(b)] >= e.fMin && centres[static_cast<size_t>(b)] <= e.fMax)
                    yMax = std::max(yMax, static_cast<double>(values[static_cast<size_t>(b)]));
            m_view->RC_setYRange(0.0, 1.3 * yMax);
            g_pfnReverbStatisticsSleep(500);
            if (Stopped()) {
                if (f)
                    std::fclose(f);
                return false;
            }
            CString yTitle;
            yTitle.Format("%s [s]", name);
            m_view->RC_setYAxisTitle(yTitle);
            m_view->SetCurveName(0, name);
            // The screenshot has to come after this wait, so that the view can take over the new
            // ranges, title and curve name first.
            m_view->RC_waitNewData(5000);
            CString picture;
            picture.Format("%s_octave_%i.png", name, kind);
            m_view->RC_screenshot(JoinPath(out, picture));
            page.Image(picture);
            page.BR();
            page.BR();
            // Removed after the picture, otherwise the limits would pile up with those sent for
            // the next quantity.
            if (limits) {
                m_view->RC_deleteAllOverlays();
                m_view->RC_waitNewData(5000);
            }
            // Placed directly after the third-octave T20 picture, when the average already holds
            // its occupied times. Without a view this point is not reached.
            if (limits && kind == 3 && quantity == 2)
                createReport_DIN18041(page, average, m_wizard);
        }
        if (f) {
            // Closed first, so the buffered lines are on disk before the conversion opens the file
            // by its path.
            std::fclose(f);
            ConvertTextTableFile(JoinPath(out, file), ";");
        }
    }
    page.WriteLine(MakeRT60BandTable(average, kind)); // 11.4
    page.BR();
    page.BR();
    page.HR();
    return true;
}

} // namespace

void (*g_pfnReverbStatisticsSleep)(DWORD ms) = &RealSleep;

int CreateReverbStatisticsReport(CString folder, CString outputName, CSndView* view, CReverbStatisticsJob* job,
                                 const std::atomic<int>* stop) {
    // A new run for each call starts with an empty list of visited folders.
    StatisticsRun run(view, job, stop);
    return run.Folder(folder, outputName);
}

UINT ReverbStatisticsThreadProc(LPVOID param) {
    CReverbStatisticsJob* job = static_cast<CReverbStatisticsJob*>(param);
    job->setRunning();
    // Null when the notify window is not a sound view; the report is then made without charts.
    CSndView* view = dynamic_cast<CSndView*>(job->m_pNotifyWnd);
    const int result =
        CreateReverbStatisticsReport(job->m_folder, job->m_reportName, view, job, &job->m_stopRequest);
    // Stored before finish(), which has to stay the last use of the job: once it no longer counts
    // as running, StartReverbStatistics may replace and delete it.
    job->m_result = result;
    // The view's completion handler shows nothing, so the reasons a series gave no report are told here:
    // no measurement in the tree (-1), a wave without channels (-2), waves of different rates (-3).
    if (result <= -1 && result >= -3)
        AfxMessageBox(GetLangString(kTextNoMeasurements - 1 - result));
    job->finish();
    return 0;
}
