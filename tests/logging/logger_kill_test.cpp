// Kills a process that logs 8 channels (by its pid, SIGKILL) at chosen file operations inside a flush
// and at seeded random moments, then checks what it left: every statistics file loads, the blocks of
// each channel in file-counter order are those fed, bit for bit, and at most the last block is missing.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "common/find_files.h"
#include "common/folder_tree.h"
#include "logging/spl_statistics.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/process.h"
#include "platform/system/sync.h"
#include "tests/logging/helpers/kill_test_values.h"
#include "tests/support/build_paths.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/temp_dir.h"

namespace {

// The last "fed N" of the helper's output and whether it printed "stop".
struct Progress {
    int64_t fed = 0;
    bool stopped = false;
};

Progress ReadProgress(const std::string& file) {
    Progress p;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line == "stop")
            p.stopped = true;
        else if (line.rfind("fed ", 0) == 0)
            p.fed = std::stoll(line.substr(4));
    }
    return p;
}

// Starts the helper, waits until `until` holds for its output, kills it and waits for its end.
Progress RunAndKill(const std::string& folder, int64_t stopAt, bool (*until)(const Progress&, int64_t),
                    int64_t arg) {
    QvxProcessStart start;
    start.argv = {kLoggerKillHelperProgram, folder, std::to_string(stopAt)};
    start.outputFile = folder + "/helper.out";
    HANDLE h = QvxStartProcess(start);
    EXPECT_NE(h, nullptr);
    if (!h)
        return {};
    Progress p;
    for (int i = 0; i < 3000; ++i) {
        p = ReadProgress(start.outputFile);
        if (until(p, arg))
            break;
        Sleep(10);
    }
    EXPECT_TRUE(until(p, arg)) << "the helper did not get there";
    TerminateProcess(h, 9);
    WaitForSingleObject(h, 10000);
    DWORD code = 0;
    GetExitCodeProcess(h, &code);
    EXPECT_EQ(code, 128u + 9u);
    CloseHandle(h);
    p = ReadProgress(start.outputFile);
    std::remove(start.outputFile.c_str());
    return p;
}

// Checks the folder after a kill; the number of blocks found of the channel with the fewest.
int64_t CheckAfterKill(const std::string& folder, int64_t fed) {
    CSPL_Statistics::RecoverPartFiles(CString(folder.c_str()));
    int64_t fewest = -1;
    for (int c = 0; c < kill_test::kChannels; ++c) {
        CStringArray list;
        CString pattern;
        pattern.Format("Autosave_ch%i_*.spl", c);
        FindFiles(CString(folder.c_str()), &list, pattern);
        std::map<int, std::string> files;
        for (int i = 0; i < list.GetSize(); ++i) {
            const std::string p = list[i].GetString();
            const std::string name = p.substr(p.rfind('/') + 1);
            const size_t a = name.find('_', name.find('_', name.find('_') + 1) + 1);
            files[std::stoi(name.substr(a + 1))] = p;
        }
        int64_t next = 0;
        for (const auto& [counter, p] : files) {
            CSPL_Statistics t;
            EXPECT_EQ(t.LoadFromIni_SPL(CString(p.c_str()), "", 0, 0, 1), 0) << p;
            const int64_t n = t.m_data.m_nDataBlocksCnt.load();
            for (int64_t k = 0; k < n && t.getBlock(k); ++k) {
                const CSPL_BlockLevels& l = t.getBlock(k)->levels[1];
                if (l.rmsFast != kill_test::Value(c, next + k) ||
                    l.fastStats.maximum != kill_test::Value(c, next + k)) {
                    ADD_FAILURE() << p << " block " << k;
                    break;
                }
            }
            next += n;
        }
        EXPECT_GE(next, fed - 1) << "channel " << c;
        EXPECT_LE(next, fed) << "channel " << c;
        fewest = fewest < 0 ? next : std::min(fewest, next);
    }
    return fewest;
}

class LoggerKillTest : public ::testing::Test {
protected:
    CapturedMessageBoxes boxes;
};

TEST_F(LoggerKillTest, AKillAtAChosenWritePointLosesAtMostTheLastBlock) {
    // File operations of the first blocks: a flush of 8 channels is about 60 of them, the period end of
    // the first file comes with the third block.
    for (int64_t op : {0, 3, 9, 14, 22, 37, 61, 88, 121, 150, 177, 205, 240, 290, 333, 404, 470}) {
        TempDir dir("kill_op");
        const Progress p = RunAndKill(
            dir.path(), op, [](const Progress& q, int64_t) { return q.stopped; }, 0);
        ASSERT_TRUE(p.stopped) << op;
        CheckAfterKill(dir.path(), p.fed);
    }
}

TEST_F(LoggerKillTest, AKillAtARandomMomentLosesAtMostTheLastBlock) {
    std::mt19937 random(20261217);
    for (int run = 0; run < 6; ++run) {
        TempDir dir("kill_any");
        const int64_t blocks = std::uniform_int_distribution<int64_t>(1, 8)(random);
        const Progress p = RunAndKill(
            dir.path(), -1, [](const Progress& q, int64_t n) { return q.fed >= n; }, blocks);
        EXPECT_GE(CheckAfterKill(dir.path(), p.fed), blocks - 1);
    }
}

} // namespace
