// One scheduled report run of a logger in auto-save mode: the report of the auto-save file just saved,
// then the day, week and month aggregates that are due (days, weeks and months of fixed length counted
// from the first file that begins at midnight), each saved next to the auto-save files and reported,
// then the upload of the report folders made.
#include "logging/spl_report_thread_param.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "common/file_helpers.h"
#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "logging/logger_report_neighbour.h"
#include "logging/spl_report_upload.h"
#include "logging/spl_statistics.h"
#include "noise_reports/records/ta_laerm_server_settings.h"
#include "platform/system/debug_output.h"
#include "platform/system/process_resources.h"
#include "platform/system/profile.h"
#include "platform/system/threads.h"

namespace {

constexpr int64_t kSpareBlocks = 10;

int64_t Trunc(double v) {
    return std::isfinite(v) && std::fabs(v) < 9e18 ? static_cast<int64_t>(v) : 0;
}

class ReportRun {
public:
    ReportRun(CSPL_Statistics& logger, CStringArray& uploadFolders, CStringArray& uploadNames)
        : m_logger(logger), m_d(logger.m_data), m_folders(uploadFolders), m_names(uploadNames),
          m_webserver(GetAppFolderTree().GetPath(FOLDER_WEBSERVER)) {}

    void run(const CString& fileName);

private:
    void writeReport(const CString& statisticsPath, const CTime& t, CStringArray& kindFolders,
                     std::vector<CTime>& kindTimes);
    // Merges the files into a new aggregate of step-second blocks saved as path. False when its blocks
    // cannot be allocated; lastStop gets the "Stop time block" of the last file merged.
    bool makeAggregate(const CSPL_Statistics_data& header, const std::vector<CString>& sources, double step,
                       int64_t wanted, const CTime& start, const CString& path, CTime& lastStop);
    // The week or month step: count day aggregates from startIndex on merged when that many are there.
    void aggregateDays(const CSPL_Statistics_data& header, int64_t& startIndex, CTime& startTime, int count,
                       double step, int64_t wanted, const char* suffix, const char* extension,
                       CStringArray& files, CStringArray& kindFolders, std::vector<CTime>& kindTimes);
    CString autoSavePath(const CString& name) const { return JoinPath(m_d.m_strAutosaveFolder, name); }

    CSPL_Statistics& m_logger;
    CSPL_Statistics_data& m_d;
    CStringArray& m_folders;
    CStringArray& m_names;
    CString m_webserver;
    TA_Laerm_Server_settings m_station;
};

void ReportRun::writeReport(const CString& statisticsPath, const CTime& t, CStringArray& kindFolders,
                            std::vector<CTime>& kindTimes) {
    const CString name = "Report_" + GetFileTitle(statisticsPath);
    const CString folder = JoinPath(m_webserver, name);
    CreateDirectoryLong(folder);
    m_folders.Add(folder);
    m_names.Add(name);
    kindFolders.Add(name);
    CTime start = t;
    CLoggerReportNeighbour::Get().writeSPLReport(statisticsPath, folder, "index.html", -1, -1, t, &start);
    kindTimes.push_back(start);
}

bool ReportRun::makeAggregate(const CSPL_Statistics_data& header, const std::vector<CString>& sources,
                              double step, int64_t wanted, const CTime& start, const CString& path,
                              CTime& lastStop) {
    auto aggregate = std::make_unique<CSPL_Statistics>();
    CSPL_Statistics_data& a = aggregate->m_data;
    a.copySettings(header);
    a.m_nDataBlocks = wanted;
    if (!aggregate->allocateBlocks()) {
        OutputDebugString("Report: no memory for the aggregate " + GetFileNameOfPath(path) + "\n");
        return false;
    }
    a.m_nDataBlocksCnt = 0;
    a.m_dIntervalFast = step;
    int64_t w = 0;
    for (const CString& source : sources) {
        // One window of one file in memory at a time; a file that cannot be loaded is left out.
        auto file = std::make_unique<CSPL_Statistics>();
        if (file->MergeFileInto(source, aggregate.get(), w, step, &w) != 0) {
            OutputDebugString("Report: " + GetFileNameOfPath(source) + " cannot be loaded and is left out\n");
            continue;
        }
        lastStop = file->m_data.m_stopTimeBlock;
    }
    a.m_nDataBlocksCnt = w;
    a.m_stopTimeBlock = lastStop;
    a.m_startTimeBlock = start;
    a.m_startTime = m_d.m_startTime;
    aggregate->exportAll(path, "");
    return true;
}

void ReportRun::aggregateDays(const CSPL_Statistics_data& header, int64_t& startIndex, CTime& startTime,
                              int count, double step, int64_t wanted, const char* suffix,
                              const char* extension, CStringArray& files, CStringArray& kindFolders,
                              std::vector<CTime>& kindTimes) {
    const int64_t days = m_d.m_day_files.GetSize();
    if (days == 0 || count <= 0 || startIndex < 0 || days - startIndex < count)
        return;
    std::vector<CString> sources;
    for (int64_t i = startIndex; i < startIndex + count; ++i)
        sources.push_back(autoSavePath(m_d.m_day_files[static_cast<int>(i)]));
    CString number;
    number.Format(suffix, static_cast<int>(files.GetSize()));
    const CString name = GetFileTitle(m_d.m_day_files[static_cast<int>(startIndex)]) + number + extension;
    const CTime start = startTime;
    CTime lastStop = header.m_stopTimeBlock;
    const CString path = autoSavePath(name);
    const bool made = makeAggregate(header, sources, step, wanted, start, path, lastStop);
    startIndex += count;
    startTime = lastStop;
    if (!made)
        return;
    files.Add(name);
    writeReport(path, start, kindFolders, kindTimes);
}

void ReportRun::run(const CString& fileName) {
    CSPL_Statistics_data& d = m_d;
    const CString path = autoSavePath(fileName);
    CStringArray autoSaveFiles;
    {
        // The worker appends to the list while runs read it.
        std::lock_guard<std::mutex> lock(m_logger.m_saveMutex);
        autoSaveFiles.Copy(d.m_autosaveFileList);
    }

    CSPL_Statistics_data header;
    header.loadWithFileLists(path, header.m_strHeaderSection, 0);
    // The profile layer would keep the file's text for good: one more copy for every file of a station
    // that runs for months, and one more entry for every later profile flush to walk.
    ForgetPrivateProfile(path);
    writeReport(path, header.m_startTimeBlock, d.m_period_report_folders, d.m_period_report_times);
    ++d.m_report_run_count;

    const int64_t spanDay = Trunc(m_station.m_spanDay);
    if (d.m_day_start_index < -1 && spanDay > 0) {
        const CTime& t = header.m_startTimeBlock;
        const int64_t s = t.GetHour() * 3600 + t.GetMinute() * 60 + t.GetSecond();
        if (s % spanDay == 0) {
            d.m_day_start_time = d.m_week_start_time = d.m_month_start_time = t;
            // This file's place in the list; the run count stands for it only while every run is made.
            int64_t index = d.m_report_run_count - 1;
            for (int64_t i = autoSaveFiles.GetSize() - 1; i >= 0; --i)
                if (autoSaveFiles[static_cast<int>(i)] == fileName) {
                    index = i;
                    break;
                }
            d.m_day_start_index = index;
            d.m_week_start_index = 0;
            d.m_month_start_index = 0;
        }
    }

    // With files longer than a day no day is ever complete in files, and no aggregate rests on them.
    const int64_t filesPerDay =
        d.m_dAutosaveInterval > 0.0 ? Trunc(m_station.m_spanDay / d.m_dAutosaveInterval) : 0;
    if (d.m_day_start_index >= 0 && filesPerDay > 0 &&
        static_cast<double>((header.m_stopTimeBlock - d.m_day_start_time).GetTotalSeconds()) >=
            m_station.m_spanDay &&
        d.m_day_start_index < autoSaveFiles.GetSize()) {
        const int64_t first = d.m_day_start_index;
        const int64_t last = std::min<int64_t>(first + filesPerDay, autoSaveFiles.GetSize());
        std::vector<CString> sources;
        for (int64_t i = first; i < last; ++i)
            sources.push_back(autoSavePath(autoSaveFiles[static_cast<int>(i)]));
        const double perBlock =
            header.m_dIntervalFast > 0.0 ? m_station.m_stepDay / header.m_dIntervalFast : 1.0;
        const int64_t wanted = Trunc(static_cast<double>(header.m_nDataBlocksCnt.load()) *
                                         static_cast<double>(filesPerDay) / perBlock +
                                     static_cast<double>(kSpareBlocks));
        CString number;
        number.Format("_D%i", static_cast<int>(d.m_day_files.GetSize()));
        const CString name = GetFileTitle(autoSaveFiles[static_cast<int>(first)]) + number + ".dspl";
        const CTime start = d.m_day_start_time;
        CTime lastStop = header.m_stopTimeBlock;
        const CString dayPath = autoSavePath(name);
        const bool made =
            makeAggregate(header, sources, m_station.m_stepDay, wanted, start, dayPath, lastStop);
        d.m_day_start_index += filesPerDay;
        d.m_day_start_time = lastStop;
        if (made) {
            d.m_day_files.Add(name);
            writeReport(dayPath, start, d.m_day_report_folders, d.m_day_report_times);
        }
    }

    const int daysPerWeek =
        static_cast<int>(spanDay > 0 ? Trunc(m_station.m_spanWeek / m_station.m_spanDay) : 0);
    const int daysPerMonth =
        static_cast<int>(spanDay > 0 ? Trunc(m_station.m_spanMonth / m_station.m_spanDay) : 0);
    aggregateDays(header, d.m_week_start_index, d.m_week_start_time, daysPerWeek, m_station.m_stepWeek,
                  Trunc(m_station.m_spanWeek / m_station.m_stepWeek) + kSpareBlocks, "_W%i", ".wspl",
                  d.m_week_files, d.m_week_report_folders, d.m_week_report_times);
    aggregateDays(header, d.m_month_start_index, d.m_month_start_time, daysPerMonth, m_station.m_stepMonth,
                  Trunc(m_station.m_spanMonth / m_station.m_stepMonth) + kSpareBlocks, "_M%i", ".mspl",
                  d.m_month_files, d.m_month_report_folders, d.m_month_report_times);
}

} // namespace

CSPL_ReportThreadParam::CSPL_ReportThreadParam(CSPL_Statistics& logger, const CString& fileName)
    : m_logger(&logger), m_fileName(fileName) {
    logger.m_reportGate.announce();
}

CSPL_ReportThreadParam::~CSPL_ReportThreadParam() {
    release();
}

void CSPL_ReportThreadParam::release() {
    if (!m_counted)
        return;
    m_counted = false;
    m_logger->m_reportGate.release();
}

DWORD ThreadFuncSPL_Report(LPVOID p) {
    std::unique_ptr<CSPL_ReportThreadParam> param(static_cast<CSPL_ReportThreadParam*>(p));
    if (!param)
        return 0;
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    CStringArray folders, names;
    CSPL_ReportUpload upload;
    {
        CSPL_Statistics& logger = *param->m_logger;
        std::lock_guard<std::mutex> lock(logger.m_reportGate.steps());
        ReportRun(logger, folders, names).run(param->m_fileName);
        if (logger.m_reportUploadSetup)
            logger.m_reportUploadSetup(upload);
    }
    // The run's buffers (a day or week aggregate of many blocks) are freed by now; without this their
    // pages would stay with this thread's allocation arena.
    ReleaseFreedMemory();
    // From here on the logger may be gone: the upload works on its own copies.
    param->release();
    upload.upload(folders, names);
    return 0;
}
