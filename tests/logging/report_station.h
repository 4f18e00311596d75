#pragma once
// A logger in auto-save mode on a folder tree of the test's own, fed by hand on a simulated clock: three
// widebands (Z, A, C), no bands, 56-byte records, block k steady at Level(k). Each period file is
// completed by one poll of the worker, and its report run follows on the test's thread.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/folder_tree.h"
#include "common/path_helpers.h"
#include "logging/spl_report_thread_param.h"
#include "logging/spl_statistics.h"
#include "tests/logging/logger_fixture.h"

namespace report_station {

inline uint64_t& Ms() {
    static uint64_t ms = 0;
    return ms;
}
inline uint64_t Clock() {
    return Ms();
}

inline double Level(int64_t k) {
    return 0.001 * static_cast<double>(1 + k % 97);
}

class Station {
public:
    static constexpr double kRate = 100.0;

    explicit Station(const std::string& root) : tree(CString(root.c_str()), 0) {
        SetAppFolderTree(&tree);
        for (int id : {FOLDER_SPL_LONGTERM, FOLDER_WEBSERVER, FOLDER_CONFIG})
            std::filesystem::create_directories(tree.GetPath(id).GetString());
    }
    ~Station() { SetAppFolderTree(nullptr); }
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // (Re)starts logging at start with blocks of fast seconds and files of interval seconds.
    void start(double fast, double interval, const CTime& startTime) {
        CSPL_Statistics_data& d = s.m_data;
        d.m_dSampleRate = kRate;
        d.m_dIntervalFast = fast;
        d.m_dAutosaveInterval = interval;
        d.m_dLongtermDuration = 1e9;
        d.m_autosave_mode = SPL_AUTOSAVE_MODE_NORMAL;
        d.m_nWidebandBlocks = 3;
        d.m_bands.setNumberOfBands(0);
        d.m_nChannel = 0;
        d.m_nBinaryFileVersion = 1;
        s.m_startThreads = false;
        s.m_tickMs = &Clock;
        s.prepare();
        s.startAt(startTime);
    }

    // Feeds the blocks of the next period file, completes it and runs its report; its name.
    CString nextFile() {
        CSPL_Statistics_data& d = s.m_data;
        const int64_t count =
            d.m_nAutosaveFileCnt == 0 ? d.m_nFastIntervalsToFirstPeriodEnd : d.m_nBlocksPerAutosaveFile;
        const int64_t samples = static_cast<int64_t>(std::llround(d.m_dIntervalFast * kRate));
        for (int64_t i = 0; i < count; ++i) {
            const int64_t k = d.m_nDataBlocksCnt.load();
            s.getBlock(k)->samples = samples;
            logger_fixture::SetAll(s, k, Level(k));
            ++d.m_nDataBlocksCnt;
            ++d.m_nBlocksSinceLastSave;
        }
        Ms() += static_cast<uint64_t>(static_cast<double>(count) * d.m_dIntervalFast * 1000.0);
        const int64_t before = d.m_autosaveFileList.GetSize();
        s.pollAutoSave();
        if (d.m_autosaveFileList.GetSize() != before + 1)
            return CString();
        const CString name = d.m_autosaveFileList[static_cast<int>(before)];
        ThreadFuncSPL_Report(new CSPL_ReportThreadParam(s, name));
        return name;
    }

    std::string autoSave(const CString& name) const {
        return JoinPath(s.m_data.m_strAutosaveFolder, name).GetString();
    }
    std::string webserver(const std::string& folder) const {
        return std::string(tree.GetPath(FOLDER_WEBSERVER).GetString()) + "/" + folder;
    }

    CFolderTree tree;
    CSPL_Statistics s;
};

} // namespace report_station
