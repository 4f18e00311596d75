// The program itself on the real sound path: Captorel captures the monitor of the null sink of a test
// sound server while a tone of 1 kHz plays into it, and a client receives the tone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "dsp/fft.h"
#include "platform/system/clock.h"
#include "remote/audio_pipe_client.h"
#include "tests/remote/tcp_ports.h"
#include "tests/remote/wait_for.h"
#include "tests/support/audio_server.h"
#include "tests/support/build_paths.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"

extern char** environ;

namespace {

// A program this test started: ended by its id if it is still running at the end.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::string& output) {
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (m_pid > 0 && !m_ended) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return m_pid > 0; }
    // The exit code once the program has ended within the time, else -1.
    int waitExit(int ms) {
        for (int waited = 0; waited <= ms; waited += 10) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_ended = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            Sleep(10);
        }
        return -1;
    }

private:
    pid_t m_pid = -1;
    bool m_ended = false;
};

} // namespace

TEST(CaptorelEndToEnd, AClientReceivesTheToneThatPlaysIntoTheSoundServer) {
    AudioServer server;
    ASSERT_TRUE(server.running()) << server.error();
    ScopedConfigHome home;
    const std::string wav = server.dir().file("tone.wav");
    ASSERT_EQ(std::system(("sox -q -n -r 48000 -c 2 -b 16 '" + wav + "' synth 20 sine 1000 vol 0.5").c_str()),
              0);
    Child player({"/usr/bin/paplay", wav}, server.dir().file("paplay.txt"));
    ASSERT_TRUE(player.started());

    const int port = UnusedPort();
    const std::string log = server.dir().file("captorel.txt");
    ScopedEnv tmp("TMPDIR", server.dir().path()); // the program's exchange folder lies below the test's
    Child captorel({kCaptorelProgram, "-port", std::to_string(port), "-endpoint", "pulse"}, log);
    ASSERT_TRUE(captorel.started());
    ASSERT_TRUE(WaitFor([&] { return ReadFile(log).find("FIFO ") != std::string::npos; }, 15000))
        << ReadFile(log);

    CAudioPipe_client client;
    client.m_nPort = port;
    client.m_strLocalTempFolder = server.dir().path().c_str();
    client.m_format.setSampleRate(48000);
    client.m_format.m_nChannels = 2;
    client.m_format.m_nBlockFrames = 4096;
    std::mutex lock;
    std::vector<float> first;
    client.m_callback = [&](float* s, int frames) {
        std::lock_guard<std::mutex> guard(lock);
        for (int i = 0; i < frames; ++i)
            first.push_back(s[2 * i]);
    };
    ASSERT_EQ(client.open(), 1);
    client.start();
    const size_t n = 8192;
    // Half a second to let the stream settle, then two blocks of the tone.
    bool enough = WaitFor(
        [&] {
            std::lock_guard<std::mutex> guard(lock);
            return first.size() >= 24000 + 2 * n;
        },
        15000);
    client.close();
    ASSERT_TRUE(enough) << ReadFile(log);
    std::vector<float> x(first.end() - static_cast<long>(n), first.end());
    double energy = 0;
    for (float v : x)
        energy += static_cast<double>(v) * v;
    EXPECT_GT(energy / n, 0.01) << "the block is silent";
    ASSERT_EQ(FFTPowerSpectrum(x.data(), static_cast<int>(n)), 1);
    size_t peak = 1;
    for (size_t k = 1; k < n / 2; ++k)
        if (x[k] > x[peak])
            peak = k;
    EXPECT_NEAR(peak * 48000.0 / n, 1000.0, 48000.0 / n);

    CAudioPipe_client stopper;
    stopper.m_nPort = port;
    stopper.m_strLocalTempFolder = server.dir().path().c_str();
    stopper.m_format = client.m_format;
    stopper.open();
    EXPECT_EQ(stopper.exitServer(), 1);
    stopper.close();
    EXPECT_EQ(captorel.waitExit(5000), 0) << ReadFile(log);
    std::string out = ReadFile(log);
    EXPECT_NE(out.find("AudioClient->Initialize Fs:48000Hz CH:2\n"), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 2), "\n\n") << out; // the last report line, then the final line
}
