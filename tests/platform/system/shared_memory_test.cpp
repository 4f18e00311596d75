#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/handle.h"
#include "platform/system/last_error.h"
#include "platform/system/shared_memory.h"

namespace {

std::string UniqueName(const char* what) {
    static int counter = 0;
    return std::string("Global\\QVX_test_") + what + "_" + std::to_string(getpid()) + "_" +
           std::to_string(counter++);
}

HANDLE Create(const std::string& name, DWORD size) {
    return CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name.c_str());
}

} // namespace

TEST(SharedMemory, GlobalNamesArePerUser) {
    std::string uid = std::to_string(geteuid());
    EXPECT_EQ(QvxSharedMemoryName("Global\\QVX_Nerix4S_TX"), "/qvx-" + uid + "-QVX_Nerix4S_TX");
    EXPECT_EQ(QvxSharedMemoryName("Local\\x"), "/qvx-" + uid + "-x");
    EXPECT_EQ(QvxSharedMemoryName("a/b\\c"), "/qvx-" + uid + "-a_b_c");
    EXPECT_EQ(QvxSharedMemoryName("Global\\"), "");
    EXPECT_EQ(QvxSharedMemoryName(std::string(300, 'x').c_str()), "");
}

TEST(SharedMemory, TwoHandlesOfOneNameShareTheBytes) {
    std::string name = UniqueName("share");
    HANDLE a = Create(name, 65536);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    HANDLE b = Create(name, 65536);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    HANDLE c = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    ASSERT_NE(c, nullptr);

    auto* pa = static_cast<unsigned char*>(MapViewOfFile(a, FILE_MAP_ALL_ACCESS, 0, 0, 65536));
    auto* pb = static_cast<unsigned char*>(MapViewOfFile(b, FILE_MAP_ALL_ACCESS, 0, 0, 65536));
    auto* pc = static_cast<unsigned char*>(MapViewOfFile(c, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_TRUE(pa && pb && pc);
    EXPECT_EQ(pb[65535], 0); // a new block is zero
    pa[0] = 0x5a;
    pa[65535] = 0xa5;
    EXPECT_EQ(pb[0], 0x5a);
    EXPECT_EQ(pc[65535], 0xa5);

    // Owner only.
    struct stat st;
    ASSERT_EQ(stat(("/dev/shm" + QvxSharedMemoryName(name.c_str())).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    for (void* p : {static_cast<void*>(pa), static_cast<void*>(pb), static_cast<void*>(pc)})
        EXPECT_TRUE(UnmapViewOfFile(p));
    EXPECT_FALSE(UnmapViewOfFile(pa));
    for (HANDLE h : {a, b, c})
        CloseHandle(h);
}

TEST(SharedMemory, TheObjectLivesWhileAHandleOrAViewHoldsIt) {
    std::string name = UniqueName("life");
    EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    HANDLE h = Create(name, 4096);
    ASSERT_NE(h, nullptr);
    auto* p = static_cast<char*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 4096));
    ASSERT_NE(p, nullptr);
    std::strcpy(p, "kept");
    CloseHandle(h);
    // The view still holds it: a new handle finds the same bytes.
    HANDLE again = OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str());
    ASSERT_NE(again, nullptr);
    auto* q = static_cast<const char*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(q, nullptr);
    EXPECT_STREQ(q, "kept");
    // A read-only handle gives no writable view.
    EXPECT_EQ(MapViewOfFile(again, FILE_MAP_ALL_ACCESS, 0, 0, 0), nullptr);
    UnmapViewOfFile(q);
    CloseHandle(again);
    UnmapViewOfFile(p);

    EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()), nullptr);
    HANDLE fresh = Create(name, 4096);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    auto* r = static_cast<const char*>(MapViewOfFile(fresh, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r[0], 0);
    UnmapViewOfFile(r);
    CloseHandle(fresh);
}

TEST(SharedMemory, AViewBeyondASmallerExistingObjectIsRefused) {
    std::string name = UniqueName("small");
    HANDLE small = Create(name, 4096);
    ASSERT_NE(small, nullptr);
    HANDLE big = Create(name, 65536);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(MapViewOfFile(big, FILE_MAP_ALL_ACCESS, 0, 0, 65536), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    void* whole = MapViewOfFile(big, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    EXPECT_NE(whole, nullptr);
    UnmapViewOfFile(whole);
    EXPECT_EQ(MapViewOfFile(big, FILE_MAP_ALL_ACCESS, 0, 100, 16), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MAPPED_ALIGNMENT);
    CloseHandle(big);
    CloseHandle(small);
}

TEST(SharedMemory, UnusableArgumentsAreRefused) {
    EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "Global\\QVX_test_zero"),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, "Global\\"), nullptr);
    EXPECT_EQ(MapViewOfFile(nullptr, FILE_MAP_ALL_ACCESS, 0, 0, 16), nullptr);
    // Unnamed: private to the handle.
    HANDLE h = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8192, nullptr);
    ASSERT_NE(h, nullptr);
    auto* p = static_cast<unsigned char*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(p, nullptr);
    p[8191] = 1;
    UnmapViewOfFile(p);
    CloseHandle(h);
}
