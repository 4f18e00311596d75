// The program itself: `tonvale` in a process of its own, with its own runtime folder, working folder and
// configuration, driven by records from this process as Vexmora drives it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "generator/sig_gen_settings.h"
#include "platform/framework/archive.h"
#include "platform/framework/file.h"
#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/messages.h"
#include "platform/system/process.h"
#include "platform/system/sync.h"
#include "tests/generator_app/tonvale_process.h"
#include "tests/support/audio_server.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_runtime_folder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tone_analysis.h"

namespace {

// Generous: a sanitizer build starting beside a full parallel test run can take many seconds to show.
HWND WaitForWindow(const char* title, int ms = 60000) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (HWND h = FindWindow(nullptr, title))
            return h;
        Sleep(20);
    }
    return nullptr;
}

bool WaitForFile(const std::string& path, int ms = 5000) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (std::filesystem::exists(path) && std::filesystem::file_size(path) > 0)
            return true;
        Sleep(20);
    }
    return false;
}

CSigGen_settings ReadSgs(const std::string& path) {
    CSigGen_settings s;
    CFile f;
    if (f.Open(path.c_str(), CFile::modeRead)) {
        CArchive ar(&f, CArchive::load);
        s.Serialize(ar);
    }
    return s;
}

class TonvaleProgram : public ::testing::Test {
protected:
    ScopedRuntimeFolder runtime;
    TempDir work{"tonvale-"};
    ScopedEnv config{"QVX_CONFIG_HOME", work.file("config")};
    HANDLE process = nullptr;
    HWND window = nullptr;

    void Start() {
        process = StartTonvale(work.path(), work.file("stdout.txt"));
        ASSERT_NE(process, nullptr);
        window = WaitForWindow("Tonvale");
        ASSERT_NE(window, nullptr) << "tonvale's window did not show (still running: "
                                   << (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) << "); its output:\n"
                                   << ReadFile(work.file("stdout.txt"));
    }
    void TearDown() override {
        if (process) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 10000);
            CloseHandle(process);
        }
    }
    LRESULT Send(const CSigGen_settings& r, DWORD size = CSigGen_settings::kRecordSize) {
        std::vector<unsigned char> bytes(CSigGen_settings::kRecordSize, 0);
        r.ToBytes(bytes.data());
        COPYDATASTRUCT cds{4, size, bytes.data()};
        return SendMessage(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    }
    // A record of the defaults with the code and, for 100 and 101, the file.
    static CSigGen_settings Record(int flag, const std::string& file = "") {
        CSigGen_settings r;
        r.m_flag = flag;
        r.m_settingsFile = file.c_str();
        return r;
    }
};

} // namespace

TEST_F(TonvaleProgram, RecordsFromAnotherProcessKeepTheRateAndSaveOnRequest) {
    AudioServer server; // code 101 also starts the output, which must open
    ASSERT_TRUE(server.running()) << server.error();
    ASSERT_NO_FATAL_FAILURE(Start());
    CSigGen_settings all = Record(0);
    all.m_samplerate = 96000;
    all.m_frequency = 440.0;
    Send(all);
    const std::string saved = work.file("remote.sgs");
    Send(Record(101, saved)); // the sender waits until it is written
    ASSERT_TRUE(WaitForFile(saved));
    CSigGen_settings s = ReadSgs(saved);
    EXPECT_EQ(s.m_samplerate, 44100);
    EXPECT_EQ(s.m_frequency, 440.0);

    CSigGen_settings other = Record(0);
    other.m_frequency = 220.0;
    Send(other, 100); // another size: nothing changes
    const std::string again = work.file("again.sgs");
    Send(Record(101, again));
    ASSERT_TRUE(WaitForFile(again));
    EXPECT_EQ(ReadSgs(again).m_frequency, 440.0);
    EXPECT_TRUE(std::filesystem::exists(work.file("SigGenSetting")));
}

TEST_F(TonvaleProgram, OutputThatCannotBeOpenedEndsWithAFailureCode) {
    // ALSA's default device is the sound server's (libasound2-plugins), and there is none to reach.
    std::ofstream(work.file("client.conf")) << "autospawn = no\n";
    ScopedEnv client("PULSE_CLIENTCONFIG", work.file("client.conf"));
    ScopedEnv server("PULSE_SERVER", "unix:" + work.file("no-such-server"));
    ASSERT_NO_FATAL_FAILURE(Start());
    Send(Record(4));
    ASSERT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(process, &code));
    EXPECT_EQ(code, 1u);
}

// Only processes of the same user are served: a child that drops to another user cannot reach
// Tonvale's window, and its record changes nothing.
TEST_F(TonvaleProgram, SenderOfAnotherUserIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to start a process of another user";
    AudioServer server;
    ASSERT_TRUE(server.running()) << server.error();
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string denied = work.file("denied.sgs");
    std::filesystem::permissions(work.path(), std::filesystem::perms::all); // the child may look
    pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        setenv("QVX_TONVALE_SEND", denied.c_str(), 1);
        execl("/proc/self/exe", "sender", "--gtest_filter=TonvaleSender.SendsWhenAsked",
              static_cast<char*>(nullptr));
        _exit(4);
    }
    int status = 0;
    for (int i = 0; i < 500 && waitpid(child, &status, WNOHANG) == 0; ++i)
        Sleep(20);
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child could not run";
    Sleep(200);
    EXPECT_FALSE(std::filesystem::exists(denied));
    // The same record from this process is carried out.
    Send(Record(101, denied));
    EXPECT_TRUE(WaitForFile(denied));
}

// The other user's side of the test above: runs only when asked through the environment.
TEST(TonvaleSender, SendsWhenAsked) {
    const char* path = std::getenv("QVX_TONVALE_SEND");
    if (!path)
        GTEST_SKIP() << "the sender of SenderOfAnotherUserIsRefused";
    CSigGen_settings r;
    r.m_flag = 101;
    r.m_settingsFile = path;
    std::vector<unsigned char> bytes(CSigGen_settings::kRecordSize, 0);
    r.ToBytes(bytes.data());
    COPYDATASTRUCT cds{4, CSigGen_settings::kRecordSize, bytes.data()};
    HWND w = FindWindow(nullptr, "Tonvale");
    if (w)
        SendMessage(w, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    SUCCEED();
}

// End to end: a record with code 4, "Mute" 1 and 1000 Hz starts Tonvale's output into the sound
// server's null sink; its monitor holds the sine at -3 dB of full scale.
TEST_F(TonvaleProgram, RecordPlaysTheSineIntoTheSoundServer) {
    AudioServer server;
    ASSERT_TRUE(server.running()) << server.error();
    ASSERT_NO_FATAL_FAILURE(Start());
    CSigGen_settings r = Record(4);
    r.m_mute = 1;
    r.m_frequency = 1000.0;
    r.m_volume = 1.0;
    Send(r);
    const std::string raw = work.file("monitor.raw");
    const std::string cmd = "timeout -s INT 5 parec --latency-msec=20 --device=null.monitor --rate=44100 "
                            "--channels=1 --format=s16le > '" +
                            raw + "' 2>/dev/null";
    std::system(cmd.c_str());
    std::ifstream in(raw, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Clear of the end of the recording, where parec was stopped.
    std::vector<float> x = LastSamples16(bytes, 16384, 4410);
    ASSERT_EQ(x.size(), 16384u) << "nothing recorded from the null sink's monitor";
    ToneAnalysis a = AnalyseTone(x, 44100);
    EXPECT_NEAR(a.peakHz, 1000.0, 44100.0 / 16384);
    EXPECT_NEAR(a.sineDb, -3.0, 0.2); // the default 3 dB attenuator
}

// The program itself: the usage on request (exit code 0) or for an argument it does not know (exit code
// 2, on standard error), and no window in either case.
TEST_F(TonvaleProgram, ArgumentsGiveTheUsageAndNoWindow) {
    struct Case {
        const char* arg;
        DWORD code;
        bool onOut;
    };
    const Case cases[] = {{"--help", 0, true}, {"-h", 0, true}, {"--frequency=1000", 2, false}};
    for (const Case& c : cases) {
        HANDLE h = StartTonvale(work.path(), work.file("usage.txt"), {c.arg});
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(WaitForSingleObject(h, 60000), WAIT_OBJECT_0) << c.arg << " ran on";
        DWORD code = 99;
        GetExitCodeProcess(h, &code);
        CloseHandle(h);
        EXPECT_EQ(code, c.code) << c.arg;
        std::ifstream f(work.file("usage.txt"));
        const std::string out((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        EXPECT_EQ(out.find("Usage: tonvale") == 0, c.onOut) << c.arg << ": " << out;
        EXPECT_EQ(FindWindow(nullptr, "Tonvale"), nullptr) << c.arg;
    }
}
