#include "platform/system/process_resources.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <malloc.h>
#include <sys/resource.h>

namespace {

int CountEntries(const char* folder) {
    DIR* d = opendir(folder);
    if (!d)
        return -1;
    int n = 0;
    while (dirent* e = readdir(d))
        if (e->d_name[0] != '.')
            ++n;
    closedir(d);
    return n;
}

} // namespace

int64_t GetResidentMemoryBytes() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    int64_t kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            long long v = 0;
            if (std::sscanf(line + 6, "%lld", &v) == 1)
                kb = v;
            break;
        }
    std::fclose(f);
    return kb < 0 ? -1 : kb * 1024;
}

int CountOpenFileDescriptors() {
    // The listing's own descriptor is not counted.
    const int n = CountEntries("/proc/self/fd");
    return n < 0 ? -1 : n - 1;
}

int CountProcessThreads() {
    return CountEntries("/proc/self/task");
}

double GetProcessCpuSeconds() {
    rusage u{};
    if (getrusage(RUSAGE_SELF, &u) != 0)
        return -1.0;
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

int64_t GetHeapInUseBytes() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<int64_t>(m.uordblks + m.hblkhd);
}

void ReleaseFreedMemory() {
    malloc_trim(0);
}
