/*
 * Carries out the view's menu commands on finished long-term measurements. Apart from the plain
 * support message, a handler has the user pick a measurement through select and then works on the
 * chain of files it belongs to. Loading, showing, copying and deleting use the stored files as
 * they are. The overall report and the daily and interval runs instead read the blocks file by
 * file, thin them into a new result logger, save it and only then have the report written from the
 * saved path. These long runs start with BeginProgress, end with done and block the caller,
 * pumping paint messages in between.
 */
#include "logging/spl_longterm_commands.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "common/controls/measurement_folders.h"
#include "common/controls/progress_dlg.h"
#include "common/file_helpers.h"
#include "common/find_files.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "common/shell_functions.h"
#include "dialogs/date_time_dlg.h"
#include "dialogs/number_of_measurement_points_dlg.h"
#include "logging/logger_report_neighbour.h"
#include "logging/spl_longterm_database.h"
#include "logging/spl_longterm_dlg.h"
#include "logging/spl_memory_estimate.h"
#include "logging/spl_statistics.h"
#include "logging/spl_statistics_data.h"
#include "platform/system/message_box.h"
#include "view/snd_view.h"

namespace {

constexpr const char* kMissingFile = "Die Datei:\n'%s'\nexistiert nicht.";
constexpr const char* kTooShort = "Die Messung ist zu kurz";

// Every command starts the view's progress window afresh: what an earlier user linked to it cleared,
// the bar on 0 .. 100 at 0. The command's first step then titles and shows it.
void BeginProgress(CSndView& view) {
    // A view without a progress window is accepted here and in progress(); the command then runs
    // without display.
    if (CProgressDlg* dlg = view.GetProgressDlg()) {
        dlg->Reset();
        dlg->SetBarRange(0, 100);
        dlg->SetBarPos(0);
    }
}

// Rounds down to whole seconds: 7200.875 becomes 7200.
CTimeSpan Seconds(double s) {
    return CTimeSpan(static_cast<time_t>(std::floor(s)));
}

// The result logger of a merge: the header's set-up and a buffer for the blocks expected plus 10.
std::unique_ptr<CSPL_Statistics> MakeResult(const CSPL_Statistics_data& header, int64_t blocks,
                                            bool noBands) {
    auto result = std::make_unique<CSPL_Statistics>();
    result->m_data.copySettings(header);
    // Must happen before allocateBlocks, so that the buffer is laid out without the bands.
    if (noBands)
        result->m_data.m_bands.clear();
    // Auto-save stays off while the result is filled; FinishResult sets the overview mode just
    // before saving.
    result->m_data.m_autosave_mode = SPL_AUTOSAVE_MODE_NONE;
    // A negative expectation counts as 0, so there is room for at least 10 blocks.
    result->m_data.m_nDataBlocks = std::max<int64_t>(blocks, 0) + 10;
    result->allocateBlocks();
    // The buffer starts empty: CutChain reads this count as the next write position.
    result->m_data.m_nDataBlocksCnt = 0;
    return result;
}

// What every saved result takes from the first file's header.
void FinishResult(CSPL_Statistics& result, const CSPL_Statistics_data& header) {
    // Works on the filled result and must run before exportAll, which writes these fields. The
    // times, interval and block count differ per result and are set by the caller.
    CSPL_Statistics_data& d = result.m_data;
    d.m_nIdMagic = header.m_nIdMagic;
    d.m_strWaveRecorderFile = header.m_strWaveRecorderFile;
    d.m_nWaveRecorderOn = header.m_nWaveRecorderOn;
    d.m_autosave_mode = SPL_AUTOSAVE_MODE_OVERVIEW;
    d.m_nKeepRecorderFilesInPlace = 1;
}

CString DayPath(const CString& firstFile, const CSPL_Statistics_data& header, int k) {
    // Numbered from 0: for a first file "M.spl" with the extension "spl", k = 0 gives
    // "M_Day_0.spl" in the same folder. Interval files use the same pattern.
    CString name;
    name.Format("%s_Day_%i.%s", GetFileTitle(firstFile).GetString(), k,
                header.m_strAutosaveExtension.GetString());
    return JoinPath(GetFolderOfPath(firstFile), name);
}

// Cutting a chain into files of a fixed length (days or intervals), from a file and block on.
struct CutRun {
    // The run only borrows the chain and the header; both must outlive CutChain. firstFile and
    // firstBlock must be the place that locateInChain found for offsetSeconds, since the one
    // selects the data and the other dates it.
    const CStringArray* chain = nullptr;
    int firstFile = 0;
    int64_t firstBlock = 0;
    const CSPL_Statistics_data* header = nullptr; // of the chain's first file
    CString firstPath;
    double fileSeconds = 86400.0;
    double offsetSeconds = 0.0;
    bool interval = false; // interval files: times from the period start, a remainder is dropped
};

} // namespace

CSPL_LongtermCommands::CSPL_LongtermCommands() {
    m_open = [](const CString& path) { ShellOpen(path); };
    // Asks for the start, then for the end, each preset with the value passed in. Cancelling the
    // second dialog leaves the start already changed, so a caller must drop both values on false.
    m_askInterval = [](CTime* start, CTime* end) {
        for (CTime* t : {start, end}) {
            CDateTimeDlg dlg;
            dlg.m_Value.setTime(*t);
            if (dlg.DoModal() != IDOK)
                return false;
            *t = dlg.m_Value.getTime();
        }
        return true;
    };
}

void CSPL_LongtermCommands::RunLongtermCommand(CSndView& view, unsigned id) {
    // The ids are the view's menu commands; an id without a case does nothing.
    switch (id) {
    case 33136:
        OnLongtermOverallReport(view);
        break;
    case 33137:
        OnLongtermLoadMeasurement(view);
        break;
    case 33138:
        OnLongtermShowReports(view);
        break;
    case 33139:
        OnLongtermCopyMeasurement(view);
        break;
    case 33140:
        OnLongtermDeleteMeasurement(view);
        break;
    case 33175:
        OnLongtermAllReports(view);
        break;
    case 33176:
        OnLongtermDailyProtocols(view);
        break;
    case 33177:
        OnLongtermAdjustInterval();
        break;
    case 33296:
        OnPluginsLongtermReportTimespan(view);
        break;
    default:
        break;
    }
}

CString CSPL_LongtermCommands::OverviewPath(const CString& firstFile, const CSPL_Statistics_data& header) {
    // A header without an extension falls back to "spl", so that the name stays complete.
    const CString ext =
        header.m_strAutosaveExtension.IsEmpty() ? CString("spl") : header.m_strAutosaveExtension;
    return JoinPath(GetFolderOfPath(firstFile), GetFileTitle(firstFile) + "_overview." + ext);
}

int CSPL_LongtermCommands::FileFactor(double fileSeconds, double fastInterval, int64_t* blocksPerFile) {
    int q = 1;
    // Blocks that one file holds when factor source blocks become one, rounded down to whole
    // blocks.
    auto blocks = [&](int factor) { return std::floor(fileSeconds / fastInterval / factor); };
    // Written as a negation so that NaN is caught along with zero and negative intervals. The
    // blocks per file are then 0, on which CutChain stops before it divides by the interval.
    if (!(fastInterval > 0.0) || !std::isfinite(fileSeconds / fastInterval)) {
        if (blocksPerFile)
            *blocksPerFile = 0;
        return q;
    }
    // One day at 0.125 s has 691,200 blocks; q goes 1, 2, 4, 8 and stops at exactly 86,400. The
    // bound on q keeps the doubling within an int.
    while (blocks(q) > 86400.0 && q < (1 << 30))
        q *= 2;
    if (blocksPerFile)
        *blocksPerFile = static_cast<int64_t>(blocks(q));
    return q;
}

CString CSPL_LongtermCommands::SafeRecorderTitle(const CSPL_Statistics_data& header) {
    const CString title = GetFileTitle(header.m_strWaveRecorderFile);
    // The title goes into the pattern title + "*.wav". An empty one would match all recordings of
    // the folder, and the delete command would take them along.
    if (title.IsEmpty() || title.FindOneOf("*?/\\") >= 0)
        return CString();
    return title;
}

void CSPL_LongtermCommands::MeasurementFiles(const CStringArray& chain, const CSPL_Statistics_data& header,
                                             CStringArray* files) {
    files->RemoveAll();
    // chain[0] is read next, so an empty chain ends here with an empty list.
    if (chain.GetSize() == 0)
        return;
    const CString firstFolder = GetFolderOfPath(chain[0]);
    const CString title = SafeRecorderTitle(header);
    if (!title.IsEmpty()) {
        CStringArray recorded;
        // The header's recorder folder is searched for the names, but the paths listed lie in the
        // folder of the chain's first file; copy and delete work there.
        FindFiles(GetFolderOfPath(header.m_strWaveRecorderFile), &recorded, title + "*.wav");
        for (int i = 0; i < recorded.GetSize(); ++i)
            files->Add(JoinPath(firstFolder, GetFileNameOfPath(recorded[i])));
    }
    for (int i = 0; i < chain.GetSize(); ++i) {
        // A chain can have empty entries, which have no files to list.
        if (chain[i].IsEmpty())
            continue;
        const CString folder = GetFolderOfPath(chain[i]);
        const CString stem = GetFileTitle(chain[i]);
        // Names are listed without a look at the disk, so the list can hold files that do not
        // exist.
        for (const char* ext : {"spl", "ini", "bin", "bin1"})
            files->Add(JoinPath(folder, stem + "." + ext));
    }
}

bool CSPL_LongtermCommands::select(CSndView& view, bool showChain, CSPL_LongtermDlg& dlg) {
    // The dialog belongs to the caller, who reads the chosen chain, file or overview from it after
    // true. On false nothing was chosen and the command ends.
    dlg.m_view = &view;
    dlg.m_path = GetAppFolderTree().GetPath(FOLDER_SPL_LONGTERM);
    if (showChain)
        dlg.m_show_chain = 1;
    return dlg.DoModal() == IDOK;
}

void CSPL_LongtermCommands::report(const CString& file, const CTime& origin, bool always) {
    CLoggerReportNeighbour& reports = CLoggerReportNeighbour::Get();
    const CString index = reports.getReportIndexPath(file);
    if (index.IsEmpty())
        return; // no reports installed: nothing to write or to open
    // An existing index is opened as it stands unless always is set. Callers set it when they have
    // just rewritten the data file, so that an older report does not stay in place.
    if (always || !FileExistsLong(index)) {
        const CString folder = GetFolderOfPath(index);
        CreateDirectoryLong(folder);
        reports.writeSPLReport(file, folder, GetFileNameOfPath(index), -1, -1, origin, nullptr);
    }
    // Without an opener the report is still written, just not shown.
    if (m_open)
        m_open(index);
}

void CSPL_LongtermCommands::progress(CSndView& view, const char* title, int position) {
    // A null title keeps the window's text and a negative position keeps the bar, so a step can
    // change one without the other.
    CProgressDlg* dlg = view.GetProgressDlg();
    if (!dlg)
        return;
    if (title)
        dlg->SetWindowText(title);
    if (position >= 0)
        dlg->SetBarPos(position);
    dlg->ShowWindow(SW_SHOW);
    // The commands keep the calling thread busy; without this the window would not repaint until
    // the end.
    PumpPaintMessages();
}

void CSPL_LongtermCommands::done(CSndView& view) {
    // A command that called BeginProgress must get here on its way out, or the progress window
    // stays open.
    progress(view, "Ready...", 100);
    if (CProgressDlg* dlg = view.GetProgressDlg())
        dlg->ShowWindow(SW_HIDE);
}

void CSPL_LongtermCommands::OnLongtermLoadMeasurement(CSndView& view) {
    CSPL_LongtermDlg dlg(nullptr);
    if (!select(view, true, dlg))
        return;
    if (dlg.m_chain_file.IsEmpty() && !dlg.m_overview)
        return;
    CString path = dlg.m_chain_file;
    // The overview has precedence over a chosen chain file. Its path is not stored but derived
    // from the first file's name and header.
    if (dlg.m_overview) {
        if (dlg.m_database.m_chain_files.GetSize() == 0)
            return;
        CSPL_Statistics_data header;
        header.loadHeader(dlg.m_database.m_chain_files[0], "");
        path = OverviewPath(dlg.m_database.m_chain_files[0], header);
    }
    // The overview exists only once the overall report has been made, so this also catches a
    // measurement without one.
    if (!FileExistsLong(path)) {
        CString text;
        text.Format(kMissingFile, path.GetString());
        AfxMessageBox(text, MB_OK);
        return;
    }
    // The long-term run is stopped before the file opens, followed by the pause, which blocks this
    // thread; a delay of 0 skips it.
    view.StopSPLLongterm(1);
    if (m_nOpenDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_nOpenDelayMs));
    view.openInNewWindow(path);
}

void CSPL_LongtermCommands::OnLongtermShowReports(CSndView& view) {
    CSPL_LongtermDlg dlg(nullptr);
    if (!select(view, true, dlg))
        return;
    if (dlg.m_chain_file.IsEmpty() && !dlg.m_overview)
        return;
    const CStringArray& chain = dlg.m_database.m_chain_files;
    if (chain.GetSize() == 0)
        return;
    CSPL_Statistics_data header;
    header.loadHeader(chain[0], "");
    const CString path = dlg.m_overview ? OverviewPath(chain[0], header) : dlg.m_chain_file;
    if (!FileExistsLong(path)) {
        CString text;
        text.Format(kMissingFile, path.GetString());
        AfxMessageBox(text, MB_OK);
        return;
    }
    // The time origin handed to the report: the measurement's start for the overview, the chosen
    // file's own block start for a single file.
    CTime origin = header.m_startTime;
    // The selection counts from 1: 1 stands for chain[0]. A value outside the chain keeps the
    // measurement's start.
    if (!dlg.m_overview && dlg.m_chain_sel >= 1 && dlg.m_chain_sel - 1 < chain.GetSize()) {
        CSPL_Statistics_data chosen;
        chosen.loadHeader(chain[dlg.m_chain_sel - 1], "");
        origin = chosen.m_startTimeBlock;
    }
    report(path, origin, false);
}

void CSPL_LongtermCommands::OnLongtermCopyMeasurement(CSndView& view) {
    CSPL_LongtermDlg dlg(nullptr);
    if (!select(view, false, dlg))
        return;
    const CStringArray& chain = dlg.m_database.m_chain_files;
    if (chain.GetSize() == 0)
        return;
    const CString target = BrowseForFolder("Bitte geben Sie das Zielverzeichnis an", dlg.m_path, 0);
    if (target.IsEmpty())
        return;
    CSPL_Statistics_data header;
    header.loadHeader(chain[0], "");
    CStringArray files;
    MeasurementFiles(chain, header, &files);
    // The files land side by side in the target folder, whatever folder they came from. A failed
    // copy does not stop the loop, since the list may name files that do not exist.
    for (int i = 0; i < files.GetSize(); ++i)
        CopyFileLong(files[i], JoinPath(target, GetFileNameOfPath(files[i])));
}

void CSPL_LongtermCommands::OnLongtermDeleteMeasurement(CSndView& view) {
    CSPL_LongtermDlg dlg(nullptr);
    if (!select(view, false, dlg))
        return;
    const CStringArray& chain = dlg.m_database.m_chain_files;
    if (chain.GetSize() == 0)
        return;
    CString question;
    question.Format(
        "Sind Sie sicher, dass Sie die Messung:\n'%s'\nunwideruflich und VOLLSTÄNDIG löschen möchten?",
        chain[0].GetString());
    // "No" is the default button, so a hasty Enter deletes nothing.
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    // The header and the complete list are needed before the first deletion: the recorder title
    // comes from chain[0], which is itself on the list.
    CSPL_Statistics_data header;
    header.loadHeader(chain[0], "");
    CStringArray files;
    MeasurementFiles(chain, header, &files);
    for (int i = 0; i < files.GetSize(); ++i)
        DeleteFileLong(files[i]);
}

void CSPL_LongtermCommands::OnLongtermAdjustInterval() {
    AfxMessageBox("Diese Funktion ist nur für Supportzwecke verfügbar.", MB_OK);
}

void CSPL_LongtermCommands::OnLongtermOverallReport(CSndView& view) {
    CSPL_LongtermDlg dlg(nullptr);
    if (!select(view, false, dlg))
        return;
    const CStringArray& chain = dlg.m_database.m_chain_files;
    if (chain.GetSize() == 0)
        return;
    CSPL_Statistics_data header;
    header.loadHeader(chain[0], "");
    const double fast = header.m_dIntervalFast;
    const int64_t total = dlg.getChainDataCount();

    // The dialog keeps a pointer to this estimate, so it must live as long as the dialog; declared
    // first, it is destroyed last.
    CSPL_MemoryEstimate memory(header);
    CNumberOfMeasurementPointsDlg points;
    points.m_dInterval = fast;
    // The dialog's field is an int; longer chains are shown as 2,147,483,647 points, while the
    // buffer below is sized from the full count.
    points.m_nPoints = static_cast<int>(std::min<int64_t>(total, 0x7fffffff));
    points.m_pLoggerData = &memory;
    points.m_nDecimation = 1;
    if (points.DoModal() != IDOK)
        return;
    // Guards the division below against a decimation of 0 or less.
    const int d = std::max(points.m_nDecimation, 1);
    const CString path = OverviewPath(chain[0], header);
    // For 1,000,003 blocks and d = 10 the buffer gets 100,000 + 10 places.
    std::unique_ptr<CSPL_Statistics> result = MakeResult(header, total / d, points.m_bSkipSpectral != 0);

    BeginProgress(view);
    progress(view, "process data...", 0);
    // If not even the first file can be read, start and stop coincide.
    CTime lastStop = header.m_startTimeBlock;
    int64_t written = 0;
    const int files = static_cast<int>(chain.GetSize());
    for (int i = 0; i < files; ++i) {
        auto source = std::make_unique<CSPL_Statistics>();
        // The first gap or unreadable file ends the merge, as the blocks behind it would follow on
        // without their distance in time. What was merged so far is still saved and reported.
        if (chain[i].IsEmpty() || source->LoadFromIni_SPL(chain[i], "", -1, -1, 1) < 0) {
            progress(view, nullptr, 100);
            break;
        }
        // The return value is the write position after this file and is passed back in for the
        // next one, which joins the files without a gap.
        written = source->CopyDecimate(result.get(), written, d * fast, -1, -1);
        lastStop = source->m_data.m_stopTimeBlock;
        progress(view, nullptr, i * 100 / files);
    }
    CSPL_Statistics_data& r = result->m_data;
    r.m_nDataBlocksCnt = written;
    // Each result block now spans d source blocks: 0.125 s with d = 8 gives 1 s.
    r.m_dIntervalFast = d * fast;
    r.m_startTimeBlock = header.m_startTimeBlock;
    r.m_stopTimeBlock = lastStop;
    r.m_startTime = header.m_startTime;
    FinishResult(*result, header);
    progress(view, "Saving...", 50);
    result->exportAll(path, "");
    // Frees the block buffer first; the report is given the path of the saved file, not this
    // logger.
    result.reset();
    progress(view, "Report...", 70);
    report(path, header.m_startTime, true);
    done(view);
}

void CSPL_LongtermCommands::OnLongtermAllReports(CSndView& view) {
    CSPL_LongtermDlg dlg(nullptr);
    if (!select(view, false, dlg))
        return;
    const CStringArray& chain = dlg.m_database.m_chain_files;
    const int files = static_cast<int>(chain.GetSize());
    if (files == 0)
        return;
    BeginProgress(view);
    progress(view, "process data...", 0);
    for (int i = 0; i < files; ++i) {
        // Unlike the overall report, a gap does not end the run: each file has a report of its
        // own.
        if (chain[i].IsEmpty())
            continue;
        CSPL_Statistics_data header;
        header.loadHeader(chain[i], "");
        // Reports that already exist are only opened, so a repeated run writes just the ones not
        // there yet.
        report(chain[i], header.m_startTimeBlock, false);
        progress(view, nullptr, i * 100 / files);
    }
    done(view);
}

namespace {

// Cuts the chain from the run's file and block on into files of run.fileSeconds; returns their paths.
void CutChain(const CutRun& run, const std::function<void(const char*, int)>& progress, CStringArray* saved) {
    const CSPL_Statistics_data& header = *run.header;
    const double fast = header.m_dIntervalFast;
    int64_t W = 0;
    // q source blocks become one stored block, and W stored blocks fill a file.
    const int q = CSPL_LongtermCommands::FileFactor(run.fileSeconds, fast, &W);
    if (W <= 0)
        return;
    // The moment from which offsetSeconds and the block position p count.
    const CTime base = run.interval ? header.m_startTimeBlock : header.m_startTime;
    // p is the position in source blocks, dayStart its value where the current file begins. An
    // offset of 7200 s at 0.125 s gives p = 57,600, which the save step turns back into 7200 s
    // after base.
    int64_t p = static_cast<int64_t>(std::floor(run.offsetSeconds / fast));
    int64_t dayStart = p;
    int k = 0;
    std::unique_ptr<CSPL_Statistics> day;
    auto save = [&](int64_t blocks) {
        CSPL_Statistics_data& d = day->m_data;
        d.m_nDataBlocksCnt = blocks;
        d.m_dIntervalFast = q * fast;
        d.m_startTimeBlock = base + Seconds(static_cast<double>(dayStart) * fast);
        d.m_stopTimeBlock = base + Seconds(static_cast<double>(dayStart) * fast + blocks * fast * q);
        // An interval file counts as a measurement of its own; day files keep the common start and
        // differ in their block start.
        d.m_startTime = run.interval ? d.m_startTimeBlock : header.m_startTime;
        FinishResult(*day, header);
        progress("Saving...", -1);
        const CString path = DayPath(run.firstPath, header, k);
        day->exportAll(path, "");
        // An empty pointer makes the read loop set up the next file's logger.
        day.reset();
        saved->Add(path);
        ++k;
        // Correct only because the read loop advances p before it calls save: p is then the first
        // block after the saved file.
        dayStart = p;
    };
    const int files = static_cast<int>(run.chain->GetSize());
    for (int i = run.firstFile; i < files; ++i) {
        PumpPaintMessages();
        const CString& file = (*run.chain)[i];
        auto source = std::make_unique<CSPL_Statistics>();
        // A gap or an unreadable file is passed over, and the file being filled goes on with the
        // next readable one.
        if (!file.IsEmpty() && source->LoadFromIni_SPL(file, "", -1, -1, 1) >= 0) {
            const int64_t count = source->m_data.m_nDataBlocksCnt.load();
            // Only the first file is entered in the middle; later ones are read from their start.
            int64_t read = i == run.firstFile ? run.firstBlock : 0;
            while (read < count) {
                if (!day)
                    day = MakeResult(header, W, false);
                const int64_t have = day->m_data.m_nDataBlocksCnt.load();
                // As many source blocks as still fit, or the rest of this file if that is less.
                // With W = 86,400, q = 8 and 86,000 stored, 3200 fit; if the source has 1800 left,
                // those are taken. A full logger has already been saved and dropped, so at least
                // one block is taken and the loop advances.
                const int64_t take = std::min((W - have) * q, count - read);
                source->CopyDecimate(day.get(), have, q * fast, read, take);
                read += take;
                p += take;
                // Relies on the copy having raised the logger's own block count, which is also the
                // next write position.
                if (day->m_data.m_nDataBlocksCnt.load() >= W)
                    save(W);
            }
        }
        // Released before the next file is loaded, so that only one source is in memory at a time.
        source.reset();
        progress("processing...", i * 100 / files);
    }
    // The last day may be incomplete and is saved with the blocks it has; an interval run drops
    // such a rest.
    if (day && day->m_data.m_nDataBlocksCnt.load() > 0 && !run.interval)
        save(day->m_data.m_nDataBlocksCnt.load());
}

} // namespace

void CSPL_LongtermCommands::OnLongtermDailyProtocols(CSndView& view) {
    CSPL_LongtermDlg dlg(nullptr);
    if (!select(view, false, dlg))
        return;
    const CStringArray& chain = dlg.m_database.m_chain_files;
    if (chain.GetSize() == 0)
        return;
    if (dlg.getChainDuration() < 86400.0) {
        AfxMessageBox(kTooShort, MB_OK);
        return;
    }
    CSPL_Statistics_data header;
    header.loadHeader(chain[0], "");
    const CTime& t = header.m_startTimeBlock;
    // Seconds to the next midnight, where the first day file begins; the part before it goes into
    // no file. A start at 22:30:00 gives 86400 - 81000 = 5400. A start at exactly midnight would
    // give a full day, so it is set to 0 to keep that day.
    int offset = 86400 - (t.GetHour() * 3600 + t.GetMinute() * 60 + t.GetSecond());
    if (offset == 86400)
        offset = 0;
    CutRun run;
    // A result other than 0 means that the offset has no place in the chain; nothing has been
    // written or shown yet.
    if (dlg.locateInChain(offset, &run.firstFile, &run.firstBlock) != 0)
        return;
    run.chain = &chain;
    run.header = &header;
    run.firstPath = chain[0];
    run.offsetSeconds = offset;
    m_savedFiles.RemoveAll();
    BeginProgress(view);
    progress(view, "process data...", 0);
    CutChain(
        run, [&](const char* title, int pos) { progress(view, title, pos); }, &m_savedFiles);
    // The bar starts again for the second pass: the reports follow once all day files are saved.
    progress(view, "process data...", 0);
    const int days = static_cast<int>(m_savedFiles.GetSize());
    for (int i = 0; i < days; ++i) {
        PumpPaintMessages();
        CSPL_Statistics_data dayHeader;
        // Read back from the saved file, as its block start was set during cutting.
        dayHeader.loadHeader(m_savedFiles[i], "");
        report(m_savedFiles[i], dayHeader.m_startTimeBlock, false);
        progress(view, nullptr, i * 100 / days);
    }
    done(view);
}

void CSPL_LongtermCommands::OnPluginsLongtermReportTimespan(CSndView& view) {
    // Presets for the dialogs; without an asking function they are used as they are.
    CTime start(2021, 4, 24, 0, 0, 0);
    CTime end(2021, 4, 24, 23, 59, 0);
    if (m_askInterval && !m_askInterval(&start, &end))
        return;
    // The end is exclusive: 00:00 to 23:59 of one day gives 86,340 s.
    const double length = static_cast<double>((end - start).GetTotalSeconds());
    if (length <= 0.0) {
        AfxMessageBox("Das gewünschte Intervall ist 0 oder negativ.", MB_OK);
        return;
    }
    CSPL_LongtermDlg dlg(nullptr);
    if (!select(view, false, dlg))
        return;
    // The dialog only supplies the folder here. The chain comes from a database of its own,
    // searched by time span instead of by the measurement picked.
    CSPL_Longterm_database db;
    db.m_folder = dlg.m_path;
    db.rebuild();
    if (db.getChainFromTimespan(start, end) < 0) {
        AfxMessageBox("No Files found, which match the date intervall", MB_OK);
        return;
    }
    // Files that match the time span can still hold less than its length, which would not fill one
    // interval file.
    if (db.getChainDuration() < length) {
        AfxMessageBox(kTooShort, MB_OK);
        return;
    }
    const CStringArray& chain = db.m_chain_files;
    CSPL_Statistics_data header;
    header.loadHeader(chain[0], "");
    // The chain's first file holds the start plus 2 s, so the start lies at most 2 s before it.
    const double offset =
        std::max<double>(static_cast<double>((start - header.m_startTimeBlock).GetTotalSeconds()), 0.0);
    CutRun run;
    if (db.locateInChain(offset, &run.firstFile, &run.firstBlock) != 0)
        return;
    run.chain = &chain;
    run.header = &header;
    run.firstPath = chain[0];
    run.offsetSeconds = offset;
    // With the file length equal to the interval, the first file cut covers the requested time
    // span.
    run.fileSeconds = length;
    run.interval = true;
    m_savedFiles.RemoveAll();
    BeginProgress(view);
    progress(view, "process data...", 0);
    CutChain(
        run, [&](const char* title, int pos) { progress(view, title, pos); }, &m_savedFiles);
    progress(view, "process data...", 0);
    // Only the first file gets a report; further ones cover later stretches of the chain and are
    // just saved. None exists if the blocks did not fill one file.
    if (m_savedFiles.GetSize() > 0) {
        CSPL_Statistics_data first;
        first.loadHeader(m_savedFiles[0], "");
        report(m_savedFiles[0], first.m_startTimeBlock, true);
    }
    done(view);
}
