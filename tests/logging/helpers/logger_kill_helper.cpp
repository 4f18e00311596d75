// Logs 8 channels of 1-s blocks with known values into a folder until it is killed: the loggers of the
// tests' kill test. Arguments: folder, stop operation (-1: none). Before each block's poll it prints
// "fed <blocks>"; when the file operation of the given index is about to run it prints "stop" and waits
// to be killed.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/folder_tree.h"
#include "logging/spl_statistics.h"
#include "platform/system/checked_file.h"
#include "platform/system/clock.h"
#include "tests/logging/helpers/kill_test_values.h"

namespace {

int64_t g_stopAt = -1;
uint64_t g_ms = 1000000;

uint64_t Clock() {
    return g_ms;
}

void Hook(int64_t op) {
    if (op != g_stopAt)
        return;
    std::printf("stop\n");
    std::fflush(stdout);
    for (;;)
        Sleep(1000);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const CString folder(argv[1]);
    g_stopAt = std::atoll(argv[2]);
    CFolderTree tree(folder, 0);
    SetAppFolderTree(&tree);
    std::vector<std::unique_ptr<CSPL_Statistics>> loggers;
    for (int c = 0; c < kill_test::kChannels; ++c) {
        auto s = std::make_unique<CSPL_Statistics>();
        kill_test::Configure(*s, c);
        s->m_tickMs = &Clock;
        if (!s->prepare())
            return 3;
        s->m_data.m_strAutosaveFolder = folder;
        s->startAt(kill_test::Start());
        loggers.push_back(std::move(s));
    }
    SetIoOperationHook(&Hook);
    for (int64_t k = 0;; ++k) {
        for (int c = 0; c < kill_test::kChannels; ++c)
            kill_test::Feed(*loggers[static_cast<size_t>(c)], c, k);
        g_ms += 1000;
        std::printf("fed %lld\n", static_cast<long long>(k + 1));
        std::fflush(stdout);
        for (auto& s : loggers)
            s->pollAutoSave();
    }
}
