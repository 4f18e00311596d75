/*
 * Answers questions about the calling process from three sources: /proc (memory sizes,
 * descriptors, threads), the system's processor clocks and the C library's allocator. Each call
 * reads its source afresh and keeps no state between calls. The /proc figures go through two
 * helpers that turn a failed open into -1, which the public functions pass on.
 */
#include "platform/system/process_resources.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace {

// Names starting with a dot are skipped, which drops "." and "..".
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

// A "<key> <n> kB" line of /proc/self/status in bytes, or -1.
int64_t StatusBytes(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    int64_t kb = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) {
            // The key includes its colon, so %lld starts right after it and skips the padding;
            // "VmRSS:   2048 kB" gives 2048, returned as 2097152.
            long long v = 0;
            if (std::sscanf(line + n, "%lld", &v) == 1)
                kb = v;
            break;
        }
    std::fclose(f);
    return kb < 0 ? -1 : kb * 1024;
}

} // namespace

int64_t GetResidentMemoryBytes() {
    return StatusBytes("VmRSS:");
}

int64_t GetPeakResidentMemoryBytes() {
    return StatusBytes("VmHWM:");
}

bool ResetPeakResidentMemory() {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f)
        return false;
    const bool ok = std::fputs("5", f) >= 0;
    // The write is buffered, so a refusal by the kernel may only show when fclose flushes it.
    return std::fclose(f) == 0 && ok;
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

double GetThreadCpuSeconds() {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0)
        return -1.0;
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

int64_t GetHeapInUseBytes() {
    const struct mallinfo2 m = mallinfo2();
    // Blocks that malloc mapped on their own are counted in hblkhd, not in uordblks.
    return static_cast<int64_t>(m.uordblks + m.hblkhd);
}

void ReleaseFreedMemory() {
    malloc_trim(0);
}

void AdviseLargePages(void* block, size_t bytes) {
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // Rounds inwards to whole pages: with 4096-byte pages, 10000 bytes at address 5000 give 8192
    // to 12288.
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + page - 1) / page * page;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) / page * page;
    if (block && end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}
