/*
 * Drives the auto save of CSPL_Statistics by hand and judges it by the files it leaves. A Feeder
 * writes blocks whose values encode their index, moves a test clock on and polls the save; FilesOf
 * and CheckFolder then load the folder and check that the blocks continue from file to file.
 * During a period the header ends in '.part' and sits beside binary companions; at the period's
 * end it becomes '.spl'. Injected full disks and power cuts show which blocks must survive. The
 * remaining tests cover the trigger for recorder files, the list of wave markers and the recovery
 * in prepare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/file_helpers.h"
#include "common/find_files.h"
#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "common/path_helpers.h"
#include "logging/logger_file_evaluation_link.h"
#include "logging/spl_statistics.h"
#include "logging/terzanalyzer.h"
#include "platform/system/checked_file.h"
#include "platform/system/clock.h"
#include "platform/system/debug_output.h"
#include "platform/system/profile.h"
#include "tests/logging/logger_fixture.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/temp_dir.h"

namespace {

uint64_t g_ms = 0;
// Goes into m_tickMs, so time passes for the logger when feed adds to g_ms, and retries or syncs
// fall on the same poll in each run.
uint64_t TestClock() {
    return g_ms;
}

double Value(int64_t k) {
    // Block 0 gives 0.001 rather than 0, and the same expression on both sides lets the tests
    // compare for exact equality.
    return 0.001 * static_cast<double>(k + 1);
}

// A logger in auto-save mode driven by hand: blocks of `fast` seconds, files of `interval` seconds,
// three widebands and two bands; block k steady at Value(k).
class Feeder {
public:
    Feeder(const std::string& folder, double fast, double interval, const CTime& start) {
        CSPL_Statistics_data& d = s.m_data;
        // At 1000 Hz a sample lasts 1 ms, so one number serves as block length in samples and in
        // clock ticks.
        d.m_dSampleRate = 1000.0;
        d.m_dIntervalFast = fast;
        d.m_dAutosaveInterval = interval;
        d.m_dLongtermDuration = 1e7;
        d.m_autosave_mode = SPL_AUTOSAVE_MODE_NORMAL;
        d.m_nWidebandBlocks = 3;
        d.m_bands.bandsPerOctave = 3;
        d.m_bands.setNumberOfBands(2);
        d.m_bands.setCenter(0, 1000.0);
        d.m_bands.setCenter(1, 1250.0);
        d.m_nChannel = 0;
        // No worker runs beside the test; saving happens inside pollAutoSave, which feed calls.
        s.m_startThreads = false;
        s.m_tickMs = &TestClock;
        EXPECT_EQ(s.prepare(), 1);
        // Comes after prepare, which sets the folder to the one of the folder tree, and before
        // startAt.
        d.m_strAutosaveFolder = folder.c_str();
        s.startAt(start);
    }
    // Appends n blocks as a running measurement would. With poll off the blocks pile up unsaved
    // until a later poll takes them together.
    void feed(int64_t n, bool poll = true) {
        for (int64_t i = 0; i < n; ++i) {
            const int64_t k = s.m_data.m_nDataBlocksCnt.load();
            s.getBlock(k)->samples = static_cast<int64_t>(s.m_data.m_dIntervalFast * 1000.0);
            logger_fixture::SetAll(s, k, Value(k));
            // Raised after the block is filled, because the count is what makes a block visible to
            // the save.
            ++s.m_data.m_nDataBlocksCnt;
            ++s.m_data.m_nBlocksSinceLastSave;
            g_ms += static_cast<uint64_t>(s.m_data.m_dIntervalFast * 1000.0);
            if (poll)
                s.pollAutoSave();
        }
    }
    CSPL_Statistics s;
};

// The statistics files of a folder (".spl" and growing ".part" files) by their file counter.
std::map<int, std::string> FilesOf(const std::string& folder) {
    std::map<int, std::string> files;
    CStringArray list;
    FindFiles(CString(folder.c_str()), &list, "*.spl*");
    for (int i = 0; i < list.GetSize(); ++i) {
        const std::string p = list[i].GetString();
        // The pattern also finds the temporaries of a header; they repeat its counter and could
        // replace it in the map.
        if (p.find(".tmp") != std::string::npos)
            continue;
        // Autosave_ch<c>_<id>_<counter>_<stamp>.spl
        const std::string name = p.substr(p.rfind('/') + 1);
        // Finds the third underscore; in 'Autosave_ch0_7_3_x.spl' the text after it is '3_x.spl',
        // from which stoi reads 3.
        size_t a = name.find('_', name.find('_', name.find('_') + 1) + 1);
        files[std::stoi(name.substr(a + 1))] = p;
    }
    return files;
}

// Loads every file of the folder in counter order and checks that together they hold a prefix of the
// blocks fed (bit for bit); returns the number of blocks found.
int64_t CheckFolder(const std::string& folder) {
    int64_t next = 0;
    for (const auto& [counter, p] : FilesOf(folder)) {
        CSPL_Statistics t;
        EXPECT_EQ(t.LoadFromIni_SPL(CString(p.c_str()), "", 0, 0, 1), 0) << p;
        CIniReader ini(CString(p.c_str()));
        const int64_t n = t.m_data.m_nDataBlocksCnt.load();
        if (!t.getBlock(0))
            continue;
        for (int64_t k = 0; k < n; ++k) {
            const double v = t.getBlock(k)->levels[0].rmsFast;
            // Takes the first block's value back to its index when blocks before it are absent:
            // 0.061 gives 61 - 1 = 60. The limits keep a nonsensical value from moving the
            // position, so that it fails below.
            if (k == 0 && v != Value(next) && v > 0.0 && v < 1e6) {
                // A file after a given-up stretch starts later.
                next = static_cast<int64_t>(std::llround(v / 0.001)) - 1;
            }
            if (t.getBlock(k)->levels[0].rmsFast != Value(next + k)) {
                ADD_FAILURE() << p << " block " << k;
                break;
            }
            EXPECT_EQ(t.getBlock(k)->levels[0].rmsFast, Value(next + k)) << p << " " << k;
            // Level 4 is the last of three widebands and two bands, so a record cut off or shifted
            // at its end shows here.
            EXPECT_EQ(t.getBlock(k)->levels[4].fastStats.maximum, Value(next + k)) << p << " " << k;
        }
        next += n;
    }
    return next;
}

// The spare a growing header keeps beside itself ("<name>.part.tmp<pid>.r<n>"): the text it last
// replaced, which takes the next one. Empty when name is none.
std::string SpareOwner(const std::string& name) {
    const size_t at = name.find(".part.tmp");
    if (at == std::string::npos || name.find(".r", at) == std::string::npos)
        return std::string();
    // Keeps the 5 characters of '.part': 'a.spl.part.tmp12.r0' belongs to 'a.spl.part'.
    return name.substr(0, at + 5);
}

// Temporaries other than the spares of growing headers that exist: what a failed or given-up write left.
int CountTemporaries(const std::string& folder) {
    CStringArray list;
    FindFiles(CString(folder.c_str()), &list, "*.tmp*");
    int n = 0;
    for (int i = 0; i < list.GetSize(); ++i) {
        const std::string name = GetFileNameOfPath(list[i]).GetString();
        const std::string owner = SpareOwner(name);
        // A spare whose header is gone counts as left over too.
        if (owner.empty() || !std::filesystem::exists(folder + "/" + owner))
            ++n;
    }
    return n;
}

class SplStatisticsWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree = std::make_unique<CFolderTree>(CString(dir.path().c_str()), 0);
        SetAppFolderTree(tree.get());
        g_ms = 1000000;
    }
    void TearDown() override {
        // A failed ASSERT leaves a test before its own disarm, and the fault would carry over into
        // the next one.
        DisarmIoFaults();
        SetAppFolderTree(nullptr);
    }
    TempDir dir{"spl_worker"};
    std::unique_ptr<CFolderTree> tree;
    CapturedMessageBoxes boxes;
};

TEST_F(SplStatisticsWorkerTest, FirstFileEndsTheFirstPeriodAndLaterOnesTheInterval) {
    Feeder f(dir.path(), 60.0, 1800.0, CTime(2026, 1, 1, 0, 20, 0));
    f.feed(70);
    const auto files = FilesOf(dir.path());
    ASSERT_EQ(files.size(), 3u);
    // 00:20 to 00:30 is 10 blocks of a minute; after that the files follow the half hours.
    const int64_t expected[] = {10, 30, 30};
    const CTime starts[] = {CTime(2026, 1, 1, 0, 20, 0), CTime(2026, 1, 1, 0, 30, 0),
                            CTime(2026, 1, 1, 1, 0, 0)};
    for (int i = 0; i < 3; ++i) {
        const std::string& p = files.at(i);
        EXPECT_EQ(p.substr(p.size() - 4), ".spl");
        CSPL_Statistics t;
        ASSERT_EQ(t.LoadFromIni_SPL(CString(p.c_str()), "", 0, 0, 1), 0);
        EXPECT_EQ(t.m_data.m_nDataBlocksCnt.load(), expected[i]) << i;
        EXPECT_EQ(t.m_data.m_startTimeBlock, starts[i]) << i;
        EXPECT_EQ(t.m_data.m_stopTimeBlock, starts[i] + CTimeSpan(i == 0 ? 600 : 1800)) << i;
    }
    EXPECT_EQ(CheckFolder(dir.path()), 70);
    EXPECT_EQ(f.s.m_data.m_autosaveFileList.GetSize(), 3);
    EXPECT_EQ(f.s.m_data.m_startTimeBlock, CTime(2026, 1, 1, 1, 30, 0));
}

TEST_F(SplStatisticsWorkerTest, AWrappingRingSavesItsBlocksInTimeOrder) {
    // 60 blocks a file and a ring of 300: the fifth file wraps.
    Feeder f(dir.path(), 1.0, 60.0, CTime(2026, 1, 1, 0, 0, 0));
    ASSERT_EQ(f.s.m_data.m_nBlocksAllocated, 300);
    SetIoSyncSkipped(true);
    // 60 rounds of six blocks make 360 in a ring of 300: blocks 300 to 359 reuse slots 0 to 59,
    // and a poll finds six new blocks at once.
    for (int i = 0; i < 60; ++i) {
        f.feed(5, false);
        f.feed(1);
    }
    SetIoSyncSkipped(false);
    EXPECT_EQ(FilesOf(dir.path()).size(), 6u);
    EXPECT_EQ(CheckFolder(dir.path()), 360);
}

TEST_F(SplStatisticsWorkerTest, TheGrowingFileEqualsOneSaveOfTheWholePeriod) {
    Feeder f(dir.path(), 1.0, 60.0, CTime(2026, 1, 1, 0, 0, 50));
    f.feed(10);
    const auto files = FilesOf(dir.path());
    ASSERT_EQ(files.size(), 1u);
    const CString grown(files.at(0).c_str());
    // The logger as it was when the period ended, saved in one go elsewhere.
    CSPL_Statistics_data& d = f.s.m_data;
    // The end of the period moved the counter, the block times and the file list on; they are put
    // back so that both headers are written from the same state.
    d.m_nAutosaveFileCnt = 0;
    d.m_startTimeBlock = CTime(2026, 1, 1, 0, 0, 50);
    d.m_stopTimeBlock = d.m_startTimeBlock + CTimeSpan(10);
    d.m_autosaveFileList.RemoveAll();
    TempDir other("spl_whole");
    const CString whole = JoinPath(CString(other.path().c_str()), GetFileNameOfPath(grown));
    // Writing the level file evaluated the range into the samples processed.
    const int64_t processed = f.s.m_samplesProcessed.load();
    // Saving adds the range to this count, 10 blocks of 1000 samples, so it restarts at 0 for the
    // second save.
    f.s.m_samplesProcessed = 0;
    ASSERT_EQ(f.s.SaveToIni_SPL(whole, "", 0, 10), 0);
    EXPECT_EQ(processed, 10000);
    auto bytes = [](const CString& p) {
        std::ifstream in(p.GetString(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    for (const char* ext : {"bin", "binX", "bin1"}) {
        // Two missing files would both read as empty and compare equal.
        EXPECT_FALSE(bytes(ChangeExtension(grown, ext)).empty()) << ext;
        EXPECT_EQ(bytes(ChangeExtension(grown, ext)), bytes(ChangeExtension(whole, ext))) << ext;
    }
    // Turns a header into a set of section and key=value entries, so that the order of lines plays
    // no part. Both profile calls return strings one after another, ended by an empty one, which
    // is what the loops stop at.
    auto keys = [](const CString& p) {
        std::map<std::string, std::string> all;
        std::vector<char> names(1 << 16), body(1 << 20);
        GetPrivateProfileSectionNames(names.data(), static_cast<DWORD>(names.size()), p);
        for (const char* n = names.data(); *n; n += std::strlen(n) + 1) {
            GetPrivateProfileSection(n, body.data(), static_cast<DWORD>(body.size()), p);
            for (const char* kv = body.data(); *kv; kv += std::strlen(kv) + 1)
                all[std::string(n) + "/" + kv] = kv;
        }
        return all;
    };
    const auto a = keys(grown), b = keys(whole);
    EXPECT_GT(a.size(), 20u);
    EXPECT_EQ(a, b);
}

// Every byte the worker leaves on disk, after every poll of a fixed run: the names and contents of all
// files of the folder (the folder itself written as "<dir>"), folded into one FNV-1a digest. The spare of
// the growing header is left out of the digest; it must hold the header's text of the poll before
// (headers keeps the texts of the growing headers by name).
uint64_t FoldFolder(uint64_t h, const std::string& folder, std::map<std::string, std::string>& headers) {
    std::vector<std::filesystem::path> paths;
    int spares = 0;
    // Spares are checked in this first pass, while headers still holds the texts of the poll
    // before; the second pass replaces them.
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string owner = SpareOwner(e.path().filename().string());
        if (owner.empty()) {
            paths.push_back(e.path());
            continue;
        }
        ++spares;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + owner)) << e.path();
        EXPECT_EQ(text, headers[owner]) << e.path();
    }
    EXPECT_LE(spares, 1);
    // The directory order is unspecified and would change the digest.
    std::sort(paths.begin(), paths.end());
    auto fold = [&h](const std::string& bytes) {
        for (unsigned char c : bytes)
            h = (h ^ c) * 1099511628211ull;
        // Ends each string with a marker, so that 'ab' + 'c' and 'a' + 'bc' fold differently.
        h = (h ^ 0xffu) * 1099511628211ull;
    };
    for (const auto& p : paths) {
        std::ifstream in(p, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (p.extension() == ".part")
            headers[p.filename().string()] = text;
        // The folder's path differs between runs and would change the digest wherever a file
        // quotes it.
        for (size_t at; (at = text.find(folder)) != std::string::npos;)
            text.replace(at, folder.size(), "<dir>");
        fold(p.filename().string());
        fold(text);
    }
    return h;
}

TEST_F(SplStatisticsWorkerTest, TheFilesOfAFixedRunKeepTheirBytes) {
    // Files of 10 s after a first period of 5 s: eight period files, a growing header rewritten at every
    // poll with a file list that grows, the level file of the first period. The digest was taken from
    // this run before the header writer was made faster; any changed byte changes it.
    Feeder f(dir.path(), 1.0, 10.0, CTime(2026, 1, 1, 0, 0, 55));
    // Pinned before the first block is saved, so that the id doesn't change the digest.
    f.s.m_data.m_nIdMagic = 4711;
    SetIoSyncSkipped(true);
    uint64_t h = 1469598103934665603ull;
    std::map<std::string, std::string> headers;
    // 5 + 7 x 10 blocks complete eight files and 8 more stay in the ninth, 83 in all. h runs on
    // from poll to poll, so intermediate states count as much as the last one.
    for (int i = 0; i < 83; ++i) {
        f.feed(1);
        h = FoldFolder(h, dir.path(), headers);
    }
    SetIoSyncSkipped(false);
    EXPECT_EQ(f.s.m_data.m_autosaveFileList.GetSize(), 8);
    EXPECT_EQ(h, 11580865170617175476ull);
}

TEST_F(SplStatisticsWorkerTest, AKilledPeriodLeavesALoadableGrowingFile) {
    Feeder f(dir.path(), 1.0, 60.0, CTime(2026, 1, 1, 0, 0, 0));
    f.feed(4);
    auto files = FilesOf(dir.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string part = files.at(0);
    EXPECT_EQ(part.substr(part.size() - 5), ".part");
    // A kill inside the next flush: half a block appended to the companions, the header not yet replaced.
    std::ofstream(ChangeExtension(RemoveExtension(CString(part.c_str())), "bin").GetString(),
                  std::ios::binary | std::ios::app)
        << std::string(100, 'x');
    // The companions have the final name without '.part', hence both extension calls. Their stray
    // tails must not matter: the header still counts four blocks.
    std::ofstream(ChangeExtension(RemoveExtension(CString(part.c_str())), "bin1").GetString(),
                  std::ios::binary | std::ios::app)
        << std::string(5, 'x');
    EXPECT_EQ(CheckFolder(dir.path()), 4);
    EXPECT_EQ(CSPL_Statistics::RecoverPartFiles(CString(dir.path().c_str())), 1);
    files = FilesOf(dir.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.at(0).substr(files.at(0).size() - 4), ".spl");
    EXPECT_EQ(CheckFolder(dir.path()), 4);
}

TEST_F(SplStatisticsWorkerTest, AFullDiskInsideAFlushKeepsEveryFileLoadable) {
    // The budgets let a growing number of bytes through before the disk is full, so the failure
    // falls on different writes of a flush.
    for (int64_t budget : {0, 7, 100, 700, 1500, 3000, 6000, 20000}) {
        TempDir folder("spl_full");
        Feeder f(folder.path(), 1.0, 60.0, CTime(2026, 1, 1, 0, 0, 50));
        f.feed(2);
        ArmIoFaultNoSpace(budget);
        f.feed(3);
        // Two blocks were on disk before the fault; a failed flush must not cost them.
        const int64_t held = CheckFolder(folder.path());
        EXPECT_GE(held, 2) << budget;
        EXPECT_EQ(CountTemporaries(folder.path()), 0) << budget;
        DisarmIoFaults();
        // 5 blocks complete the first file with 2 + 3 + 5 = 10, the next 3 open the second one.
        f.feed(5);
        f.feed(3);
        EXPECT_EQ(CheckFolder(folder.path()), 13) << budget;
        const auto files = FilesOf(folder.path());
        ASSERT_EQ(files.size(), 2u) << budget;
        CSPL_Statistics t;
        ASSERT_EQ(t.LoadFromIni_SPL(CString(files.at(0).c_str()), "", 0, 0, 1), 0);
        EXPECT_EQ(t.m_data.m_nDataBlocksCnt.load(), 10) << budget;
        EXPECT_EQ(CountTemporaries(folder.path()), 0) << budget;
    }
}

TEST_F(SplStatisticsWorkerTest, ANoSpaceBudgetOfZeroForAWholePeriodIsCaughtUpAfterwards) {
    Feeder f(dir.path(), 1.0, 60.0, CTime(2026, 1, 1, 0, 0, 50));
    ArmIoFaultNoSpace(0);
    // The first period of 10 s ends with nothing written; its blocks wait in the ring and reach
    // the files once writing works, 12 + 60 = 72.
    f.feed(12);
    EXPECT_TRUE(FilesOf(dir.path()).empty());
    EXPECT_TRUE(f.s.isRunning());
    DisarmIoFaults();
    f.feed(60);
    EXPECT_EQ(CheckFolder(dir.path()), 72);
    EXPECT_EQ(CountTemporaries(dir.path()), 0);
}

std::vector<std::string>* g_debugLines = nullptr;
// The hook is a plain function pointer and can't capture, so it reaches the test's vector through
// g_debugLines, which must be set before the hook is installed.
void CollectDebugLine(const char* line) {
    g_debugLines->push_back(line);
}

TEST_F(SplStatisticsWorkerTest, AFailureEpisodeGivesOneDebugLineWhenItStartsAndOneWhenSavingResumes) {
    std::vector<std::string> lines;
    g_debugLines = &lines;
    SetDebugOutputHook(&CollectDebugLine);
    Feeder f(dir.path(), 1.0, 60.0, CTime(2026, 1, 1, 0, 0, 50));
    f.feed(2);
    ArmIoFaultNoSpace(0);
    f.feed(8); // eight polls, each a second after the last: eight retries
    DisarmIoFaults();
    f.feed(3);
    ArmIoFaultNoSpace(0);
    f.feed(2);
    DisarmIoFaults();
    f.feed(1);
    SetDebugOutputHook(nullptr);
    // The first episode hit the first file (its period of 10 s ended inside it), the second one the
    // growing second file.
    const auto files = FilesOf(dir.path());
    ASSERT_EQ(files.size(), 2u);
    // The debug line gives the final name, while the file on disk still ends in '.part'.
    const std::string second = files.at(1).substr(0, files.at(1).size() - std::strlen(".part"));
    const std::string failed = std::string("' failed: ") + std::strerror(ENOSPC) + "\n";
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Auto save: writing '" + files.at(0) + failed);
    EXPECT_EQ(lines[1], "Auto save: saving resumed\n");
    EXPECT_EQ(lines[2], "Auto save: writing '" + second + failed);
    EXPECT_EQ(lines[3], lines[1]);
    // 2 + 8 + 3 + 2 + 1 blocks: neither episode lost one.
    EXPECT_EQ(CheckFolder(dir.path()), 16);
}

TEST_F(SplStatisticsWorkerTest, ABacklogBeyondTheMarginLeavesTheFileShortAndTheNextOneAligned) {
    Feeder f(dir.path(), 1.0, 60.0, CTime(2026, 1, 1, 0, 0, 0));
    f.feed(5);
    ArmIoFaultNoSpace(0);
    // More blocks than the ring of 300 holds: after 326 blocks the oldest left is 26, so the first
    // file can't continue at block 5. It stays at five blocks, 5 to 59 are given up (55), and
    // saving resumes with block 60, which opens the next minute.
    f.feed(320);
    DisarmIoFaults();
    f.feed(1);
    const auto files = FilesOf(dir.path());
    ASSERT_GE(files.size(), 2u);
    CSPL_Statistics first;
    ASSERT_EQ(first.LoadFromIni_SPL(CString(files.at(0).c_str()), "", 0, 0, 1), 0);
    EXPECT_EQ(first.m_data.m_nDataBlocksCnt.load(), 5);
    CSPL_Statistics second;
    ASSERT_EQ(second.LoadFromIni_SPL(CString(files.at(1).c_str()), "", 0, 0, 1), 0);
    EXPECT_EQ(second.m_data.m_nDataBlocksCnt.load(), 60);
    EXPECT_EQ(second.m_data.m_startTimeBlock, CTime(2026, 1, 1, 0, 1, 0));
    EXPECT_EQ(second.getBlock(0)->levels[0].rmsFast, Value(60));
    EXPECT_EQ(f.s.m_blocksGivenUp, 55 + 0);
}

TEST_F(SplStatisticsWorkerTest, APowerCutAtEveryFileOperationLosesAtMostTheBlockInFlight) {
    // Reference run: the file operations after each poll (two flush cycles and a period end).
    std::vector<int64_t> opsAfter;
    int64_t base = 0;
    {
        TempDir folder("spl_ref");
        Feeder f(folder.path(), 1.0, 60.0, CTime(2026, 1, 1, 0, 0, 57));
        // Taken after the Feeder exists, so that the operations of its start-up aren't counted;
        // below, the fault is armed at the same point.
        base = GetIoOperationCount();
        for (int i = 0; i < 3; ++i) {
            f.feed(1);
            opsAfter.push_back(GetIoOperationCount() - base);
        }
        EXPECT_EQ(CheckFolder(folder.path()), 3);
    }
    for (int64_t k = 0; k <= opsAfter.back(); ++k) {
        TempDir folder("spl_cut");
        Feeder f(folder.path(), 1.0, 60.0, CTime(2026, 1, 1, 0, 0, 57));
        ArmIoFaultPowerCut(k);
        f.feed(3);
        DisarmIoFaults();
        // Counts the polls whose operations all fit before the cut: if the polls ended after 20,
        // 35 and 60 operations, a cut at 40 would give done = 2, and two blocks must be found.
        int64_t done = 0;
        while (done < 3 && opsAfter[static_cast<size_t>(done)] <= k)
            ++done;
        EXPECT_GE(CheckFolder(folder.path()), done) << "cut after " << k;
    }
}

TEST_F(SplStatisticsWorkerTest, APowerCutThatDropsTheUnsyncedBytesLosesAtMostASecondOfBlocks) {
    // Blocks of 0.25 s and files of 2 s: the companions are synced at most once a second (every fourth
    // poll) and at each period end, so a cut that drops what was not synced loses at most the blocks
    // of the last four polls.
    const CTime start(2026, 1, 1, 0, 0, 57);
    // 12 polls are 3 s: a first period of 1 s from 00:00:57 to the even second, then a whole one
    // of 2 s.
    constexpr int kPolls = 12;
    constexpr int kUnsyncedPolls = 4;
    std::vector<int64_t> opsAfter;
    {
        TempDir folder("spl_sync_ref");
        Feeder f(folder.path(), 0.25, 2.0, start);
        const int64_t base = GetIoOperationCount();
        for (int i = 0; i < kPolls; ++i) {
            f.feed(1);
            opsAfter.push_back(GetIoOperationCount() - base);
        }
        EXPECT_EQ(CheckFolder(folder.path()), kPolls);
    }
    for (int64_t k = 0; k <= opsAfter.back(); ++k) {
        TempDir folder("spl_sync_cut");
        Feeder f(folder.path(), 0.25, 2.0, start);
        ArmIoFaultPowerCutDroppingUnsynced(k);
        f.feed(kPolls);
        DisarmIoFaults();
        int64_t done = 0;
        while (done < kPolls && opsAfter[static_cast<size_t>(done)] <= k)
            ++done;
        // The difference is negative for the early polls, hence the floor of 0; with done = 7 at
        // least 3 blocks must be there.
        EXPECT_GE(CheckFolder(folder.path()), std::max<int64_t>(0, done - kUnsyncedPolls))
            << "cut after " << k;
    }
}

// Records the paths it is asked to evaluate. The calls may come from another thread while the test
// reads, so both sides take the mutex.
class RecordingLink : public CLoggerFileEvaluationLink {
public:
    int EvaluateWaveFileLevels(const CString& path, CLevelSummary*) override {
        std::lock_guard<std::mutex> lock(mutex);
        paths.push_back(path.GetString());
        return 0;
    }
    std::mutex mutex;
    std::vector<std::string> paths;
};

TEST_F(SplStatisticsWorkerTest, TheTriggerEvaluatesEveryRecorderFileButTheLastTwo) {
    RecordingLink link;
    SetLoggerFileEvaluationLink(&link);
    auto analyser = std::make_unique<CTerzanalyzer>();
    CSPL_Statistics& s = analyser->logger;
    s.m_triggerOn = 1;
    s.m_data.m_autosave_mode = SPL_AUTOSAVE_MODE_NORMAL;
    s.m_state = CSPL_Statistics::kStateRunning;
    // Waits up to 200 x 10 ms. Running out of time isn't reported here; the comparison of paths
    // fails then. The lock is released before each Sleep so that the link can add a path.
    auto waitFor = [&link](size_t n) {
        for (int i = 0; i < 200; ++i) {
            {
                std::lock_guard<std::mutex> lock(link.mutex);
                if (link.paths.size() >= n)
                    return;
            }
            Sleep(10);
        }
    };
    for (const char* name : {"r0.wav", "r1.wav", "r2.wav"})
        analyser->recorder.m_fileList.Add(name);
    // With three files just r0 lies before the last two; adding r3 releases r1.
    EXPECT_TRUE(s.pollTrigger());
    waitFor(1);
    analyser->recorder.m_fileList.Add("r3.wav");
    EXPECT_TRUE(s.pollTrigger());
    // A poll without a new file must not evaluate r1 again; the sleep below gives a surplus call
    // time to show.
    EXPECT_TRUE(s.pollTrigger());
    waitFor(2);
    Sleep(50);
    {
        std::lock_guard<std::mutex> lock(link.mutex);
        std::sort(link.paths.begin(), link.paths.end());
        EXPECT_EQ(link.paths, (std::vector<std::string>{"r0.wav", "r1.wav"}));
    }
    s.m_triggerOn = 0;
    EXPECT_FALSE(s.pollTrigger());
    s.m_state = CSPL_Statistics::kStateStopped;
    SetLoggerFileEvaluationLink(nullptr);
}

TEST_F(SplStatisticsWorkerTest, RecorderFilesAreListedFromTheWaveMarkers) {
    const CString file(dir.file("list.spl").c_str());
    CSPL_Statistics_data d;
    EXPECT_EQ(listRecorderFiles(file), "");
    for (int i = 0; i < 3; ++i) {
        CTimeMarker m;
        // The middle marker has another type and must be skipped, and the numbering closes up:
        // rec2 becomes entry 2.
        m.m_type = i == 1 ? 1 : CSPL_Statistics_data::kWaveMarkerType;
        m.m_name.Format("rec%i.wav", i);
        d.m_markers.add(m);
    }
    d.m_markers.save(file, "info.Time marker");
    FlushPrivateProfiles();
    EXPECT_EQ(listRecorderFiles(file), "Wave recorder file list.Cnt=2\nWave recorder file "
                                       "list.1=rec0.wav\nWave recorder file list.2=rec2.wav\n");
}

} // namespace

namespace {

TEST_F(SplStatisticsWorkerTest, PrepareRecoversTheGrowingFilesOfItsOwnChannel) {
    const std::string folder = GetAppFolderTree().GetPath(FOLDER_SPL_LONGTERM).GetString();
    std::filesystem::create_directories(folder);
    // Planted before prepare runs. The logger has channel 0, so the growing file of channel 1 must
    // keep its name.
    for (const char* name : {"Autosave_ch0_7_3_x.spl.part", "Autosave_ch1_7_3_x.spl.part"})
        std::ofstream(folder + "/" + name) << "[ info]\n";
    CSPL_Statistics s;
    s.m_data.m_nChannel = 0;
    s.m_data.m_nWidebandBlocks = 3;
    ASSERT_EQ(s.prepare(), 1);
    EXPECT_TRUE(FileExistsLong(CString((folder + "/Autosave_ch0_7_3_x.spl").c_str())));
    EXPECT_FALSE(FileExistsLong(CString((folder + "/Autosave_ch0_7_3_x.spl.part").c_str())));
    EXPECT_TRUE(FileExistsLong(CString((folder + "/Autosave_ch1_7_3_x.spl.part").c_str())));
}

TEST_F(SplStatisticsWorkerTest, PrepareRemovesTheLeftoversOfAKilledRunAndSaysWhatItRecovered) {
    const std::string folder = GetAppFolderTree().GetPath(FOLDER_SPL_LONGTERM).GetString();
    std::filesystem::create_directories(folder);
    // kept says whether the name still exists after prepare. A name must carry the logger's
    // channel, and a companion must be empty and without a header, before it is removed.
    const struct {
        const char* name;
        const char* bytes;
        bool kept;
    } files[] = {
        {"Autosave_ch0_7_3_x.spl.part", "[ info]\n", false}, // renamed to its final name
        {"Autosave_ch0_7_3_x.spl.part.tmp4711.0", "[ info]\n", false},
        {"Autosave_ch0_7_3_x.bin", "", true},  // the recovered file's companion
        {"Autosave_ch0_7_4_y.bin", "", false}, // before the first header of its period
        {"Autosave_ch0_7_4_y.bin1", "", false},
        {"Autosave_ch0_7_5_z.binX", "data", true}, // not empty: not taken for a leftover
        {"Autosave_ch1_7_4_y.bin", "", true},      // another channel's
        {"Autosave_ch1_7_4_y.spl.part.tmp4711.1", "", true},
        {"notes.part.tmp1", "", true},
    };
    for (const auto& f : files)
        std::ofstream(folder + "/" + f.name) << f.bytes;
    std::vector<std::string> lines;
    g_debugLines = &lines;
    SetDebugOutputHook(&CollectDebugLine);
    CSPL_Statistics s;
    s.m_data.m_nChannel = 0;
    s.m_data.m_nWidebandBlocks = 3;
    ASSERT_EQ(s.prepare(), 1);
    SetDebugOutputHook(nullptr);
    for (const auto& f : files)
        EXPECT_EQ(std::filesystem::exists(folder + "/" + f.name), f.kept) << f.name;
    EXPECT_TRUE(std::filesystem::exists(folder + "/Autosave_ch0_7_3_x.spl"));
    ASSERT_EQ(lines.size(), 1u);
    // Recovered is the renamed '.part'; removed are its temporary and the two empty companions of
    // 7_4_y.
    EXPECT_EQ(lines[0],
              "Auto save: 1 growing file(s) of a stopped run recovered, 3 leftover file(s) removed in '" +
                  folder + "'\n");
}

} // namespace
