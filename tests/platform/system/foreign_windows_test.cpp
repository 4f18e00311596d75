// Windows of other programs: a peer program (window_peer) in a process of its own, both sides in a
// runtime folder of the test's own.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/clock.h"
#include "platform/system/copydata_frame.h"
#include "platform/system/handle.h"
#include "platform/system/messages.h"
#include "platform/system/process.h"
#include "platform/system/runtime_folder.h"
#include "platform/system/sync.h"
#include "tests/support/build_paths.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_runtime_folder.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<std::string> SocketsIn(const std::string& folder) {
    std::vector<std::string> out;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).rfind("qvx-wnd-", 0) == 0)
                out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// Waits (bounded) until a window of that title is found; null when it never shows.
HWND WaitForWindow(const char* title, int ms = 30000) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (HWND h = FindWindow(nullptr, title))
            return h;
        Sleep(20);
    }
    return nullptr;
}

// What reaches this process's own window.
struct Received {
    int count = 0;
    ULONG_PTR dwData = 0;
    std::string bytes;
    DWORD thread = 0;
};
Received g_received;

LRESULT OwnProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
        auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        ++g_received.count;
        g_received.dwData = cds->dwData;
        g_received.bytes.assign(static_cast<const char*>(cds->lpData), cds->cbData);
        g_received.thread = GetCurrentThreadId();
        return 555;
    }
    return DefWindowProc(h, msg, wParam, lParam);
}

HWND MakeOwnWindow(const char* title) {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = OwnProc;
        wc.lpszClassName = "QvxForeignTestOwn";
        RegisterClass(&wc);
        registered = true;
    }
    return CreateWindowEx(0, "QvxForeignTestOwn", title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                          nullptr, nullptr, nullptr);
}

class ForeignWindows : public ::testing::Test {
protected:
    ScopedRuntimeFolder runtime;
    TempDir work{"peer-"};
    std::string log = work.file("peer.log");
    HANDLE peer = nullptr;
    DWORD peerPid = 0;

    void StartPeer(const char* title) {
        ScopedEnv t("QVX_PEER_TITLE", title);
        ScopedEnv l("QVX_PEER_LOG", log);
        QvxProcessStart start;
        start.argv = {kWindowPeerProgram};
        peer = QvxStartProcess(start, &peerPid);
        ASSERT_NE(peer, nullptr);
    }
    void TearDown() override {
        if (peer) {
            TerminateProcess(peer, 1);
            WaitForSingleObject(peer, 5000);
            CloseHandle(peer);
        }
        g_received = Received{};
    }
    LRESULT Send(HWND to, ULONG_PTR code, const std::string& bytes, HWND from = nullptr) {
        COPYDATASTRUCT cds{code, static_cast<DWORD>(bytes.size()), const_cast<char*>(bytes.data())};
        return SendMessage(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&cds));
    }
};

TEST_F(ForeignWindows, FindsThePeerAndCarriesTheBytes) {
    StartPeer("QVX peer A");
    HWND h = WaitForWindow("QVX peer A");
    ASSERT_NE(h, nullptr);
    DWORD pid = 0;
    EXPECT_NE(GetWindowThreadProcessId(h, &pid), 0u);
    EXPECT_EQ(pid, peerPid);
    EXPECT_NE(pid, GetCurrentProcessId());
    EXPECT_TRUE(IsWindow(h));
    char title[64] = {};
    EXPECT_EQ(GetWindowText(h, title, sizeof title), 10);
    EXPECT_STREQ(title, "QVX peer A");
    char cls[64] = {};
    GetClassName(h, cls, sizeof cls);
    EXPECT_STREQ(cls, "QvxWindowPeer");
    bool listed = false;
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            if (w == *reinterpret_cast<HWND*>(p))
                *reinterpret_cast<HWND*>(p) = nullptr;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&h));
    listed = h == nullptr;
    EXPECT_TRUE(listed);
    h = FindWindow(nullptr, "QVX peer A");

    std::string bytes("\x01\x02\x00\xff", 4);
    EXPECT_EQ(Send(h, 4, bytes), 1004);
    std::string empty;
    EXPECT_EQ(Send(h, 9, empty), 1009);
    std::vector<std::string> lines = Lines(log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "4 4 0 010200ff");
    EXPECT_EQ(lines[1], "9 0 0 ");
    // Only WM_COPYDATA crosses; a posted message does not.
    EXPECT_EQ(SendMessage(h, WM_USER + 1, 1, 2), 0);
    EXPECT_FALSE(PostMessage(h, WM_USER + 1, 1, 2));
}

// A thread's own top-level windows: the peer's window is listed by EnumWindows only, and a window of
// another thread by neither thread's list but its own.
TEST_F(ForeignWindows, AThreadsWindowsAreItsOwnTopLevelWindowsOnly) {
    StartPeer("QVX peer E");
    HWND peer = WaitForWindow("QVX peer E");
    ASSERT_NE(peer, nullptr);
    HWND own = MakeOwnWindow("own");
    ASSERT_NE(own, nullptr);
    HWND other = nullptr;
    DWORD otherThread = 0;
    std::thread t([&] {
        other = MakeOwnWindow("other thread's");
        otherThread = GetCurrentThreadId();
    });
    t.join();
    const auto list = [](std::function<BOOL(WNDENUMPROC, LPARAM)> e) {
        std::vector<HWND> found;
        e(
            [](HWND w, LPARAM p) -> BOOL {
                reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    };
    const auto has = [](const std::vector<HWND>& v, HWND h) {
        return std::find(v.begin(), v.end(), h) != v.end();
    };
    const std::vector<HWND> all = list(EnumWindows);
    EXPECT_TRUE(has(all, peer));
    EXPECT_TRUE(has(all, own));
    const std::vector<HWND> mine =
        list([](WNDENUMPROC proc, LPARAM l) { return EnumThreadWindows(GetCurrentThreadId(), proc, l); });
    EXPECT_TRUE(has(mine, own));
    EXPECT_FALSE(has(mine, peer));
    EXPECT_FALSE(has(mine, other));
    const std::vector<HWND> theirs =
        list([&](WNDENUMPROC proc, LPARAM l) { return EnumThreadWindows(otherThread, proc, l); });
    EXPECT_EQ(theirs, std::vector<HWND>{other});
    DestroyWindow(own);
}

TEST_F(ForeignWindows, TheReceiverAnswersBackWhileTheSenderWaits) {
    ScopedEnv back("QVX_PEER_BACK", "1");
    StartPeer("QVX peer B");
    HWND h = WaitForWindow("QVX peer B");
    ASSERT_NE(h, nullptr);
    HWND own = MakeOwnWindow(""); // no title: reachable only because it is handed over as the sender
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Send(h, 21, "abc", own), 1021);
    // The peer's message back ran on this thread, inside the send, and its answer reached the peer.
    EXPECT_EQ(g_received.count, 1);
    EXPECT_EQ(g_received.dwData, 77u);
    EXPECT_EQ(g_received.bytes, "abc");
    EXPECT_EQ(g_received.thread, GetCurrentThreadId());
    std::vector<std::string> lines = Lines(log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "21 3 1 616263");
    EXPECT_EQ(lines[1], "result 555");
    DestroyWindow(own);
}

TEST_F(ForeignWindows, ATitleChangeIsSeenAtOnce) {
    ScopedEnv retitle("QVX_PEER_RETITLE", "QVX peer C2");
    StartPeer("QVX peer C");
    HWND h = WaitForWindow("QVX peer C");
    ASSERT_NE(h, nullptr);
    Send(h, 1, "x");
    EXPECT_EQ(FindWindow(nullptr, "QVX peer C"), nullptr);
    EXPECT_EQ(FindWindow(nullptr, "QVX peer C2"), h);
}

TEST_F(ForeignWindows, APeerThatEndsGivesZeroAndLeavesNoSocket) {
    ScopedEnv die("QVX_PEER_DIE", "1");
    StartPeer("QVX peer D");
    HWND h = WaitForWindow("QVX peer D");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Send(h, 3, "bye"), 0);
    EXPECT_EQ(WaitForSingleObject(peer, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(Lines(log).size(), 1u);
    // The ended program's socket hides nothing: it is not found and is removed on the way.
    EXPECT_EQ(FindWindow(nullptr, "QVX peer D"), nullptr);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(SocketsIn(runtime.path()).empty());
    DWORD_PTR result = 7;
    EXPECT_FALSE(SendMessageTimeout(h, WM_COPYDATA, 0, 0, SMTO_NORMAL, 500, &result));
}

TEST_F(ForeignWindows, SendMessageTimeoutGivesUpOnASlowReceiver) {
    ScopedEnv slow("QVX_PEER_SLOW", "3000");
    StartPeer("QVX peer E");
    HWND h = WaitForWindow("QVX peer E");
    ASSERT_NE(h, nullptr);
    COPYDATASTRUCT cds{5, 1, const_cast<char*>("z")};
    DWORD_PTR result = 9;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(
        SendMessageTimeout(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL, 100, &result));
    EXPECT_EQ(result, 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(2500));
}

TEST_F(ForeignWindows, OversizedAndMalformedInputNeverReachTheWindow) {
    StartPeer("QVX peer F");
    HWND h = WaitForWindow("QVX peer F");
    ASSERT_NE(h, nullptr);
    // The sender refuses a payload above the bound before anything is sent.
    std::string big(kMaxCopyDataBytes + 1, 'a');
    EXPECT_EQ(Send(h, 1, big), 0);
    // Raw frames on the peer's socket: a wrong magic, an oversized length, a frame cut short.
    std::vector<std::string> sockets = SocketsIn(runtime.path());
    ASSERT_EQ(sockets.size(), 1u);
    std::string path = runtime.path() + "/" + sockets[0];
    CopyDataHeader head;
    head.cbData = 10;
    std::vector<uint8_t> good = EncodeCopyDataFrame(head, "0123456789");
    std::vector<uint8_t> badMagic = good;
    badMagic[0] ^= 0xff;
    std::vector<uint8_t> oversized = good;
    oversized[10] = 0x20; // cbData 2 MiB + 10
    std::vector<uint8_t> cut(good.begin(), good.begin() + 20);
    for (const auto* frame : {&badMagic, &oversized, &cut}) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        ASSERT_LT(path.size(), sizeof addr.sun_path);
        memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ASSERT_EQ(send(fd, frame->data(), frame->size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame->size()));
        shutdown(fd, SHUT_WR);
        char answer[16];
        EXPECT_LE(recv(fd, answer, sizeof answer, 0), 0); // closed (or reset) without an answer
        close(fd);
    }
    EXPECT_TRUE(Lines(log).empty());
    EXPECT_EQ(Send(h, 2, "ok"), 1002);
    EXPECT_EQ(Lines(log).size(), 1u);
}

TEST(OwnWindowSockets, TitledTopLevelWindowsRegisterAndLeaveNothingBehind) {
    ScopedRuntimeFolder runtime;
    HWND titled = MakeOwnWindow("QVX own titled");
    HWND untitled = MakeOwnWindow("");
    ASSERT_NE(titled, nullptr);
    EXPECT_EQ(SocketsIn(runtime.path()).size(), 1u);
    SetWindowText(untitled, "QVX now titled");
    EXPECT_EQ(SocketsIn(runtime.path()).size(), 2u);
    SetWindowText(untitled, "");
    EXPECT_EQ(SocketsIn(runtime.path()).size(), 1u);
    struct stat st {};
    ASSERT_EQ(stat((runtime.path() + "/" + SocketsIn(runtime.path())[0]).c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);
    // This program's own windows are found as its own, never twice.
    EXPECT_EQ(FindWindow(nullptr, "QVX own titled"), titled);
    DestroyWindow(titled);
    DestroyWindow(untitled);
    EXPECT_TRUE(SocketsIn(runtime.path()).empty());
    {
        ScopedEnv off("QVX_WINDOWS_BETWEEN_PROGRAMS", "0");
        HWND quiet = MakeOwnWindow("QVX own quiet");
        EXPECT_TRUE(SocketsIn(runtime.path()).empty());
        DestroyWindow(quiet);
    }
}

// A peer that lists the folder the moment a window's socket shows there must be served, never refused:
// a refused peer takes the socket for one an ended program left and removes it, and the window is then
// out of every other program's reach for good.
TEST(OwnWindowSockets, ASocketIsServedFromTheMomentItsNameShows) {
    ScopedRuntimeFolder runtime;
    int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, runtime.path().c_str(), IN_CREATE | IN_MOVED_TO), 0);
    std::atomic<bool> done{false};
    std::atomic<int> seen{0}, refused{0};
    std::thread peer([&] {
        alignas(inotify_event) char buf[4096];
        while (!done) {
            ssize_t n = read(watch, buf, sizeof buf);
            for (ssize_t at = 0; n > 0 && at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                at += static_cast<ssize_t>(sizeof *e + e->len);
                if (e->len == 0 || std::string(e->name).rfind("qvx-wnd-", 0) != 0)
                    continue;
                sockaddr_un addr{};
                addr.sun_family = AF_UNIX;
                const std::string path = runtime.path() + "/" + e->name;
                if (path.size() >= sizeof addr.sun_path)
                    continue;
                memcpy(addr.sun_path, path.c_str(), path.size() + 1);
                int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                ++seen;
                if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 &&
                    errno == ECONNREFUSED)
                    ++refused;
                close(fd);
            }
        }
    });
    // Each window lives until the peer has tried it: a window already destroyed refuses with reason.
    for (int round = 0; round < 20; ++round) {
        std::vector<HWND> windows;
        for (int i = 0; i < 50; ++i)
            windows.push_back(MakeOwnWindow("QVX own served"));
        const int wanted = (round + 1) * 50;
        for (int waited = 0; seen < wanted && waited < 5000; waited += 1)
            Sleep(1);
        for (HWND w : windows)
            DestroyWindow(w);
    }
    done = true;
    peer.join();
    close(watch);
    EXPECT_GT(seen.load(), 0);
    EXPECT_EQ(refused.load(), 0) << "of " << seen.load();
}

TEST(RuntimeFolder, UsesTheUsersOwnFolderOnly) {
    TempDir mine("rt-");
    {
        ScopedEnv xdg("XDG_RUNTIME_DIR", mine.path());
        EXPECT_EQ(QvxRuntimeFolder(), mine.path());
    }
    const std::string fallback = "/tmp/qvx-" + std::to_string(geteuid());
    {
        // A folder others may write to is not a meeting place: the private fallback is used.
        TempDir open("rt-open-");
        chmod(open.path().c_str(), 0777);
        ScopedEnv xdg("XDG_RUNTIME_DIR", open.path());
        EXPECT_EQ(QvxRuntimeFolder(), fallback);
    }
    {
        ScopedEnv xdg("XDG_RUNTIME_DIR", nullptr);
        EXPECT_EQ(QvxRuntimeFolder(), fallback);
        struct stat st {};
        ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, geteuid());
    }
}

} // namespace
