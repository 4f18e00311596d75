#include "common/wait_helpers.h"

#include "platform/system/clock.h"
#include "platform/system/file_api.h"

namespace {

template <class Read> int WaitForFlag(double timeLimitMs, Read readFlag) {
    double elapsed = 0.0;
    while (true) {
        int value = readFlag();
        if (value == 1 || value == -1 || !(elapsed < timeLimitMs))
            break;
        Sleep(20);
        elapsed += 20.0;
    }
    int value = readFlag();
    return value == 1 || value < 0 ? 1 : 0;
}

} // namespace

int WaitForDoneFlag(double timeLimitMs, const std::atomic<int>* flag) {
    if (!flag)
        return 0;
    return WaitForFlag(timeLimitMs, [flag] { return flag->load(); });
}

int WaitForDoneFlag(double timeLimitMs, int* flag) {
    if (!flag)
        return 0;
    return WaitForFlag(timeLimitMs, [flag] { return __atomic_load_n(flag, __ATOMIC_ACQUIRE); });
}

int WaitForFileExists(double timeLimitMs, CString path) {
    auto exists = [&path] { return GetFileAttributes(path.GetString()) != INVALID_FILE_ATTRIBUTES; };
    double elapsed = 0.0;
    while (!exists() && elapsed < timeLimitMs) {
        Sleep(20);
        elapsed += 20.0;
    }
    return exists() ? 1 : 0;
}
