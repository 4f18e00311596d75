// Remote commands to the "Measurements" window: windows of this process, and a receiver in another
// program (window_peer) reached through a runtime folder of the test's own.
#include "remote/send_remote_command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/message_box.h"
#include "platform/system/messages.h"
#include "platform/system/process.h"
#include "platform/system/sync.h"
#include "remote/remote_command.h"
#include "tests/support/build_paths.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_runtime_folder.h"
#include "tests/support/temp_dir.h"

namespace {

struct Received {
    HWND window = nullptr;
    WPARAM wParam = 99;
    ULONG_PTR dwData = 0;
    std::string bytes;
};
std::vector<Received> g_received;

LRESULT ReceiverProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
        auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        g_received.push_back(
            {h, wParam, cds->dwData, std::string(static_cast<const char*>(cds->lpData), cds->cbData)});
        return 42;
    }
    return DefWindowProc(h, msg, wParam, lParam);
}

class Receiver {
public:
    explicit Receiver(const char* title) {
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = ReceiverProc;
            wc.lpszClassName = "QvxRemoteCommandReceiver";
            return RegisterClass(&wc) != 0;
        }();
        (void)registered;
        m_h = CreateWindowEx(0, "QvxRemoteCommandReceiver", title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                             nullptr, nullptr, nullptr, nullptr);
    }
    ~Receiver() { DestroyWindow(m_h); }
    HWND m_h;
};

class SendRemoteCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_received.clear();
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(std::string(r.caption.GetString()) + ": " + r.text.GetString());
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxResponder(nullptr);
        g_received.clear();
    }
    std::vector<std::string> boxes;
};

CRemoteCommand RecordOf(const std::string& bytes) {
    CRemoteCommand r;
    EXPECT_EQ(bytes.size(), sizeof r);
    std::memcpy(&r, bytes.data(), std::min(bytes.size(), sizeof r));
    return r;
}

} // namespace

TEST_F(SendRemoteCommandTest, WithoutAMeasurementsWindowItSaysSoAndAnswersMinusOne) {
    Receiver blank("Measurements "), lower("measurements"), longer("Measurements 2.nd curve");
    EXPECT_EQ(SendRemoteCommand(100013), -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error: Failed Finding Vexmora");
    EXPECT_TRUE(g_received.empty());
}

TEST_F(SendRemoteCommandTest, TheRecordReachesTheWindowAndItsAnswerComesBack) {
    Receiver other("Measurements "), target("Measurements");
    EXPECT_EQ(SendRemoteCommand(30000, 1, 2, 0xFFFFFFFFu, 4, 5), 42);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].window, target.m_h);
    EXPECT_EQ(g_received[0].wParam, 0u);
    EXPECT_EQ(g_received[0].dwData, 1u);
    const CRemoteCommand r = RecordOf(g_received[0].bytes);
    EXPECT_EQ(r.m_nCommand, 30000);
    EXPECT_EQ(r.m_args[0], 1u);
    EXPECT_EQ(r.m_args[1], 2u);
    EXPECT_EQ(r.IntArg(2), -1);
    EXPECT_EQ(r.m_args[3], 4u);
    EXPECT_EQ(r.m_args[4], 5u);
}

TEST_F(SendRemoteCommandTest, OfTwoMeasurementsWindowsTheLastEnumeratedGetsIt) {
    Receiver first("Measurements"), second("Measurements");
    HWND last = nullptr;
    EnumWindows(
        [](HWND h, LPARAM p) {
            char t[64] = {};
            GetWindowText(h, t, sizeof t);
            if (std::strcmp(t, "Measurements") == 0)
                *reinterpret_cast<HWND*>(p) = h;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&last));
    ASSERT_TRUE(last == first.m_h || last == second.m_h);
    EXPECT_EQ(SendRemoteCommand(100013), 42);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].window, last);
}

TEST_F(SendRemoteCommandTest, ReachesTheMeasurementsWindowOfAnotherProgram) {
    ScopedRuntimeFolder runtime;
    TempDir work{"remote-"};
    const std::string log = work.file("peer.log");
    ScopedEnv title("QVX_PEER_TITLE", "Measurements"), logEnv("QVX_PEER_LOG", log),
        reply("QVX_PEER_REPLY", "7");
    QvxProcessStart start;
    start.argv = {kWindowPeerProgram};
    HANDLE peer = QvxStartProcess(start);
    ASSERT_NE(peer, nullptr);
    bool found = false;
    for (int waited = 0; waited < 10000 && !found; waited += 20) {
        found = FindWindow(nullptr, "Measurements") != nullptr;
        if (!found)
            Sleep(20);
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(SendRemoteCommand(20016, 3), 7);
    EXPECT_TRUE(boxes.empty());
    TerminateProcess(peer, 1);
    WaitForSingleObject(peer, 5000);
    CloseHandle(peer);
    std::ifstream in(log);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    // dwData 1, 24 bytes, no sender window, the record little-endian: 20016 = 0x4e30, argument 3.
    EXPECT_EQ(line, "1 24 0 304e00000300000000000000000000000000000000000000");
}
