// The sweeps' and the data logger's result files, and the measurement archive of a view.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "common/shell_functions.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/archive.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/file.h"
#include "platform/framework/file_dialog.h"
#include "platform/system/message_box.h"
#include "platform/system/special_folders.h"
#include "production/windows/measurement_archive.h"
#include "production/windows/sweep_features.h"
#include "settings/view_settings.h"
#include "view/snd_view.h"

namespace {

const char* const kArchiveFilter = "Measurement data (*.mta) | *.mta||";

// Turns an amplitude ratio into dB: 0.01 gives -40, and 0 gives minus infinity.
double Db(double v) {
    return 20.0 * std::log10(v);
}

// Decides whether the text files get harmonic columns. It reads thdMarking at the time of writing,
// so a file must be written before the saved flag is put back.
bool HarmonicsShown(const CSndView* view) {
    return view->m_pSettings && view->m_pSettings->thdMarking != 0;
}

} // namespace

// Writes the text table, shows the results and saves the archive beside the log: "a.log" gets
// "a.log.mta". The type is set first because WriteSweepTable takes its x title and x values from
// it.
void CSweepFeatures::SaveSweepResults(CSndView* view, int type) {
    CSoundIn* engine = GetSoundIn();
    view->m_sweepType = type;
    // A .log that cannot be made is left out; the results stay in the view and the archive is still tried.
    if (FILE* f = std::fopen(view->m_strSweepLogFile.GetString(), "w")) {
        CSndView::WriteLogHeader(f);
        std::fprintf(f, "Measurement intervall=%.1fms\n", engine ? engine->m_sweep_interval.load() : 0.0);
        WriteSweepTable(view, f);
        std::fclose(f);
    }
    // Comes after the table, since for a store with points it ends in FillSweepPlot, which sets
    // m_sweepType from the store's own kind.
    view->PrepareSweepPlot();
    view->SaveMeasurementArchive(view->m_strSweepLogFile + ".mta");
}

// Writes one block per channel with different columns: the first has THD and, if shown, the
// harmonics; the second has THD and the phase difference; later ones have neither. Titles and rows
// are chosen by separate branches, so a new column has to go into both.
void CSweepFeatures::WriteSweepTable(CSndView* view, FILE* f) {
    if (!f)
        return;
    const CTHDmeterHistory& store = view->m_sweepResults;
    const int type = view->m_sweepType;
    const char* xTitle = type == 0 ? "track_frequency" : "track_level[dB]";
    // The store's own points: the engine's step count belongs to every view and may have changed since.
    const int N = store.m_nSteps, C = store.m_nChannels, H = store.m_nHarmonics;
    const bool harmonics = HarmonicsShown(view);
    auto value = [&](int kind, int i, int c) { return static_cast<double>(view->GetSweepValue(kind, i, c)); };
    for (int c = 0; c < C; ++c) {
        if (C > 1)
            std::fprintf(f, "\nCHANNEL #%i\n", c + 1);
        if (c == 0)
            std::fprintf(f,
                         harmonics ? "\n%s\tRMS[dB]\tRMS track[dB]\tpeak_level[dB]\tpeak_frequency[Hz]\tinband_level[dB]"
                                     "\tTHDN[dB]\tTHD[dB]\tharmonics[dB]\n"
                                   : "\n%s\tRMS[dB]\tRMS track[dB]\tpeak_level[dB]\tpeak_frequency[Hz]\tinband_level[dB]"
                                     "\tTHDN[dB]\tTHD[dB]\n",
                         xTitle);
        else if (c == 1)
            std::fprintf(f,
                         "\n%s\tRMS[dB]\tRMS track[dB]\tpeak_level[dB]\tpeak_frequency\tinband_level[dB]\tTHDN[dB]"
                         "\tTHD[dB]\tphase difference [deg]\n",
                         xTitle);
        else
            std::fprintf(f, "\n%s\tRMS[dB]\tRMS track[dB]\tpeak_level[dB]\tpeak_frequency\tinband_level[dB]\tTHDN[dB]\n",
                         xTitle);
        for (int i = 0; i < N; ++i) {
            const double x = view->GetSweepX(type, i);
            // RMS, tracked RMS, THDN and THD are converted to dB here, while the peak and in-band
            // levels are written as the store returns them.
            const double rms = Db(value(THD_ITEM_RMS, i, c)), track = Db(value(THD_ITEM_RMS_TRACK, i, c));
            const double peak = value(THD_ITEM_PEAK_LEVEL, i, c), peakX = value(THD_ITEM_PEAK_POSITION, i, c);
            const double inband = value(THD_ITEM_INBAND_LEVEL, i, c), thdn = Db(value(THD_ITEM_THDN, i, c));
            if (c == 0) {
                std::fprintf(f, "%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f", x, rms, track, peak, peakX, inband, thdn,
                             Db(value(THD_ITEM_THD, i, c)));
                // One title stands over H value columns: with 5 harmonics a row has 8 + 5 = 13
                // values.
                if (harmonics)
                    for (int k = 0; k < H; ++k)
                        std::fprintf(f, "\t%f", Db(store.m_harmonics[static_cast<size_t>(k + i * H)]));
                std::fprintf(f, "\n");
            } else if (c == 1) {
                std::fprintf(f, "%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\t%f\n", x, rms, track, peak, peakX, inband, thdn,
                             Db(value(THD_ITEM_THD, i, c)), value(THD_ITEM_PHASE, i, c));
            } else {
                std::fprintf(f, "%f\t%f\t%f\t%f\t%f\t%f\t%f\n", x, rms, track, peak, peakX, inband, thdn);
            }
        }
    }
}

// Ends a level sweep. The harmonics flag is put back last because writing the table still depends
// on it.
void CSweepFeatures::OnLevelSweepDone(CSndView* view) {
    HideProgress(view);
    SaveSweepResults(view, 1);
    // Cleared only after the results are saved. The release order makes those writes visible to a
    // thread that reads the 0 with acquire order.
    __atomic_store_n(&view->m_bSweepBusy, 0, __ATOMIC_RELEASE);
    if (view->m_pSettings)
        view->m_pSettings->thdMarking = view->m_savedHarmonicsFlag;
}

// Writes one quantity as a grid with a row per frequency and a column per level. The store holds
// the grid row by row, so row r and column j are point r * Ln + j: with 3 levels, row 2 and column
// 1 are point 7.
void CSweepFeatures::Write2DTable(CSndView* view, const char* name, int kind) {
    // A copy of the settings, or their defaults when the view has none.
    const CViewSettings::LevelSweep z = view->m_pSettings ? view->m_pSettings->levelSweep : CViewSettings::LevelSweep();
    FILE* f = std::fopen((view->m_strSweepLogFile + "_" + name).GetString(), "w");
    if (!f)
        return;
    const CTHDmeterHistory& store = view->m_sweepResults;
    const int points = store.m_nSteps, C = store.m_nChannels;
    const int Fn = Sweep2DCount(z.frequencySteps), Ln = Sweep2DCount(z.levelSteps);
    // With one level column the step is 0: the column's title is the start level.
    const double levelStep = Ln > 1 ? (z.stopLevel - z.startLevel) / (Ln - 1) : 0.0;
    const bool ratio = kind == THD_ITEM_THDN || kind == THD_ITEM_THD;
    std::fprintf(f, "2D Frequency level sweep\n");
    CSndView::WriteLogHeader(f);
    std::fprintf(f, "Measurement intervall=%.1fms\n", z.timePerStepMs);
    for (int c = 0; c < C; ++c) {
        std::fprintf(f, "\n");
        if (C > 1)
            std::fprintf(f, "CHANNEL #%i\n", c + 1);
        std::fprintf(f, "\n  %s results\n", name);
        std::fprintf(f, "\ntrack_frequency\t");
        for (int j = 0; j < Ln; ++j)
            std::fprintf(f, "%3.2fdB\t", z.startLevel + j * levelStep);
        std::fprintf(f, "\n");
        // k runs through the points across the rows and starts again for each channel.
        int k = 0;
        // A sweep with fewer points than the grid ends at its last started row: 7 points at 3
        // levels give three rows, the last with one value and two zeros.
        for (int r = 0; r < Fn && k < points; ++r) {
            // The row's frequency is that of its first point, which the loop condition has shown
            // to exist.
            std::fprintf(f, "%fHz\t", store.m_trackingFrequency[static_cast<size_t>(k)]);
            for (int j = 0; j < Ln; ++j, ++k) {
                // Zeros keep the columns aligned where the store has no point left. THDN and THD
                // are also written as 0 for channels after the first.
                const double v = k < points && !(ratio && c > 0) ? view->GetSweepValue(kind, k, c) : 0.0;
                std::fprintf(f, "%f\t", v);
            }
            std::fprintf(f, "\n");
        }
    }
    std::fclose(f);
}

// Writes the four tables, then fills the plot arrays directly instead of through FillSweepPlot:
// RMS of the first channel over the tracked frequency, in the store's order.
void CSweepFeatures::OnSweep2DDone(CSndView* view) {
    HideProgress(view);
    Write2DTable(view, "peak_level", THD_ITEM_PEAK_LEVEL);
    Write2DTable(view, "inband_level", THD_ITEM_INBAND_LEVEL);
    Write2DTable(view, "THDN", THD_ITEM_THDN);
    Write2DTable(view, "THD", THD_ITEM_THD);
    const CTHDmeterHistory& store = view->m_sweepResults;
    const int points = store.m_nSteps;
    // Room for one channel is enough, because only channel 0 is plotted; the counts below must
    // agree with it.
    view->EnsureSweepPlotBuffers(points, 1);
    for (int k = 0; k < points; ++k) {
        // The points are stored row by row, so one frequency appears in x once for each of its
        // levels.
        view->m_pSweepX[k] = static_cast<float>(store.m_trackingFrequency[static_cast<size_t>(k)]);
        view->m_pSweepY[k] = view->GetSweepValue(THD_ITEM_RMS, k, 0);
    }
    view->m_nSweepPoints = points;
    view->m_nSweepChannels = 1;
    if (CViewSettings* s = view->m_pSettings) {
        s->resultCount = 65;
        s->mode96 = 0;
        s->mode128 = 0;
        s->thdMarking = view->m_savedHarmonicsFlag;
    }
    view->SndViewUpdate();
    AfxMessageBox("Frequency Level Sweep finished\nData saved.", MB_OK | MB_ICONINFORMATION);
}

// Writes one row per reading, frees the readings and opens the file. The column layout is fixed
// before the first row, partly from the first reading, and holds for the whole file.
void CSweepFeatures::OnDataloggerDone(CSndView* view) {
    HideProgress(view);
    CSoundIn* engine = GetSoundIn();
    const double interval = engine ? engine->m_sweep_interval.load() : 0.0;
    const std::vector<CDataloggerSnapshot>& shots = view->m_dataloggerSnapshots;
    // A copy, so the file opened after the message box is the one written here even if the view's
    // path changes meanwhile.
    const CString path = view->m_strSweepLogFile;
    if (FILE* f = std::fopen(path.GetString(), "w")) {
        std::fprintf(f, "Datalogger \n");
        CSndView::WriteLogHeader(f);
        std::fprintf(f, "Measurement intervall=%.1fms\n", interval);
        // Without samples there is no first reading to take the band and tonal layout from.
        const bool bands = view->m_pSettings && view->m_pSettings->barGraph > 0 && !shots.empty() &&
                           shots[0].bands.bandCount > 0;
        const bool harmonics = HarmonicsShown(view);
        // The first reading decides on the tonal column for all rows, so that they match the title
        // line.
        const bool tonal = !shots.empty() && shots[0].tonalFlag == 1;
        std::fprintf(f, "\ntime [ms]\t");
        if (bands)
            CSndView::WriteBandHeader(f, shots[0].bands);
        else if (harmonics)
            std::fprintf(f, "peak_level[dB]\tpeak_frequency[Hz]\tinband_level[dB]\tTHDN[dB]\tTHD[dB]\tharmonics[dB]\n");
        else
            std::fprintf(f, "peak_level[dB]\tpeak_frequency[Hz]\tinband_level[dB]\tTHDN[dB]\tTHD[dB]");
        if (tonal)
            std::fprintf(f, "\tTonzuschlag[dB]");
        std::fprintf(f, "\n");
        // Converting a double outside the range of int is undefined, so the interval is clamped
        // first. The time column counts in whole ms: an interval of 250 gives 0, 250 and 500.
        const int step = static_cast<int>(std::clamp(interval, -2e9, 2e9));
        int t = 0;
        for (const CDataloggerSnapshot& s : shots) {
            std::fprintf(f, "%i\t", t);
            if (!bands)
                std::fprintf(f, "%f\t%f\t%f\t%f\t%f\t", s.peakLevel, s.peakFrequency, s.inband, s.thdN, s.thd);
            if (tonal)
                std::fprintf(f, "\t%f", s.tonal);
            if (harmonics)
                for (float h : s.harmonics)
                    std::fprintf(f, "%f\t", Db(static_cast<double>(h)));
            if (bands)
                CSndView::WriteBandLevelRow(f, s.bands);
            std::fprintf(f, "\n");
            t += step;
        }
        std::fclose(f);
    }
    // Swapping with an empty vector releases the memory, whereas clear() would keep the capacity.
    // It comes after the last use of shots, which refers to this vector.
    std::vector<CDataloggerSnapshot>().swap(view->m_dataloggerSnapshots);
    AfxMessageBox("Datalog finished\nData saved.", MB_OK | MB_ICONINFORMATION);
    ShellOpen(path);
}

// --- the archive of a view

int CSweepFeatures::SaveMeasurementArchive(CSndView* view, const CString& path) {
    CTHDmeterHistory& store = view->m_sweepResults;
    // Checked before the file is opened, because opening with modeCreate would empty an existing
    // archive.
    if (store.m_nSteps < 1)
        return 0;
    CFile file;
    if (!file.Open(path.GetString(), CFile::modeCreate | CFile::modeReadWrite))
        return 0;
    try {
        CArchive ar(&file, CArchive::store);
        WriteMeasurementArchive(ar, store);
        // The archive buffers its data, so it is closed while the file is still open. Closing it
        // inside the try block also lets a failure in this last write reach the handler below.
        ar.Close();
        file.Close();
    } catch (CException* e) {
        e->ReportError();
        // The exception is caught by pointer, so the handler has to release it itself, after
        // reporting.
        e->Delete();
    }
    return 0;
}

// Loads an archive in two stages, reading first and taking over afterwards, so a failure at any
// point of the reading leaves the view's results and plot alone.
int CSweepFeatures::LoadMeasurementArchive(CSndView* view, const CString& path) {
    CFile file;
    CFileException error;
    if (!file.Open(path.GetString(), CFile::modeRead, &error)) {
        error.ReportError();
        return 0;
    }
    // Read into a store of its own: the view's results change only when the whole archive was read.
    auto fresh = std::make_unique<CTHDmeterHistory>();
    bool valid = false;
    try {
        CArchive ar(&file, CArchive::load);
        // A false result means the content was not accepted and leads to the message below; read
        // errors arrive as exceptions and are reported in the handler.
        valid = ReadMeasurementArchive(ar, *fresh);
        ar.Close();
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
        return 0;
    }
    if (!valid) {
        AfxMessageBox("This file is not a valid measurement archive");
        return 0;
    }
    view->m_sweepResults.copyFrom(*fresh);
    // The kind is set before the plot is prepared, because FillSweepPlot chooses the x values and
    // the view mode from it.
    view->m_sweepResults.m_nSweepKind = fresh->m_nSweepKind;
    view->m_sweepType = fresh->m_nSweepKind;
    // An archive without points still replaces the results, but the plot is not prepared from it.
    if (view->m_sweepResults.m_nSteps > 0)
        view->PrepareSweepPlot();
    return 0;
}

void CSweepFeatures::OnSaveSweepResults(CSndView* view) {
    CString path;
    // No file is written when AskResultFile returns false.
    if (AskResultFile(view, ".mta", kArchiveFilter, path))
        view->SaveMeasurementArchive(path);
}

void CSweepFeatures::OnLoadSweepResults(CSndView* view) {
    // Held in a variable because lpstrInitialDir only keeps the pointer, so the text has to live
    // until DoModal has returned.
    const CString documents = GetMyDocumentsFolder();
    CFileDialog dlg(TRUE, ".mta", nullptr, OFN_EXPLORER | OFN_LONGNAMES | OFN_HIDEREADONLY, kArchiveFilter, view);
    dlg.m_ofn.lpstrInitialDir = documents.GetString();
    if (dlg.DoModal() == IDOK)
        view->LoadMeasurementArchive(dlg.GetPathName());
}
