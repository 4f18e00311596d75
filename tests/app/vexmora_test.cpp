// Runs the program itself, headless, as a new user would: a copy named vexmora-<id> in a program
// folder of its own, with fresh home, configuration and documents folders.
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/registry_values.h"
#include "platform/system/registry.h"
#include "tests/dsp/files/wave_files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
extern char** environ;

namespace {

class Program {
public:
    explicit Program(const TempDir& dir) : m_dir(dir) {
        fs::create_directories(Bin());
        fs::create_directories(Docs());
        fs::create_directories(dir.file("home"));
        fs::create_directories(dir.file("config"));
        m_program = Bin() + "/vexmora-" + std::to_string(getpid()) + "-" + fs::path(dir.path()).filename().string();
        fs::create_hard_link(VEXMORA_PATH, m_program);
    }
    std::string Bin() const { return m_dir.file("bin"); }
    std::string Docs() const { return m_dir.file("docs"); }

    void Start(std::vector<std::string> args, const std::vector<std::string>& extraEnv = {}) {
        args.insert(args.begin(), m_program);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        std::vector<std::string> env = {"HOME=" + m_dir.file("home"), "QVX_CONFIG_HOME=" + m_dir.file("config"),
                                        "XDG_DOCUMENTS_DIR=" + Docs(), "XDG_CONFIG_HOME=" + m_dir.file("home"),
                                        "XDG_RUNTIME_DIR=" + m_dir.path(), "LANG=C"};
        for (const char* keep : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TMPDIR"})
            if (const char* v = getenv(keep))
                env.push_back(std::string(keep) + "=" + v);
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(&e[0]);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, m_dir.file("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        ASSERT_EQ(posix_spawn(&m_pid, m_program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    // The exit code, or -1 when it had not ended within the time.
    int Wait(int seconds) {
        for (int i = 0; i < seconds * 20; ++i) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
    bool WaitFor(const std::function<bool()>& ready, int seconds) {
        for (int i = 0; i < seconds * 20; ++i) {
            if (ready())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void Signal(int sig) { kill(m_pid, sig); }
    std::string Stderr() const {
        std::ifstream in(m_dir.file("stderr.txt"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every registry store file's text.
    std::string Registry() const {
        std::string all;
        for (const auto& e : fs::recursive_directory_iterator(m_dir.file("config")))
            if (e.is_regular_file()) {
                std::ifstream in(e.path());
                std::stringstream s;
                s << in.rdbuf();
                all += s.str();
            }
        return all;
    }
    ~Program() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

private:
    const TempDir& m_dir;
    std::string m_program;
    pid_t m_pid = 0;
};

} // namespace

TEST(Vexmora, NewUserStartsAndEndsOnSigterm) {
    TempDir dir("vexmora-");
    Program p(dir);
    p.Start({});
    const std::string m = p.Docs() + "/Measurements";
    ASSERT_TRUE(p.WaitFor([&] { return p.Registry().find("default sample rate") != std::string::npos; }, 60))
        << p.Stderr();
    for (const char* name : {"Screenshots", "Config", "Reverberation", "STIPA", "Level", "Temp", "DIN15905_autolog",
                             "SPL_longterm", "Waves", "Remote_CMD", "WaveReports", "Webserver", "ProductionTest",
                             "BuildingAcoustics", "Config/debug", "Trittschall"})
        EXPECT_TRUE(fs::is_directory(m + "/" + name)) << name;
    std::ofstream(m + "/Temp/keep.csv") << "1;2\n";
    const std::string reg = p.Registry();
    for (const char* value : {"load last saved", "default frequency MIN", "default frequency MAX",
                              "default level dB MAX", "default level dB MIN"})
        EXPECT_NE(reg.find(value), std::string::npos) << value;
    p.Signal(SIGTERM);
    EXPECT_EQ(p.Wait(60), 0) << p.Stderr();
    EXPECT_TRUE(fs::exists(m + "/Temp/keep.csv")); // the question's default keeps the data
    EXPECT_NE(p.Stderr().find("Temporäre Meßdaten löschen?"), std::string::npos);
}

TEST(Vexmora, GermanUserGetsGermanFolders) {
    TempDir dir("vexmora-");
    Program p(dir);
    // A German user interface by the user's locale (no stored language choice).
    p.Start({}, {"LC_ALL=de_DE.UTF-8"});
    ASSERT_TRUE(p.WaitFor([&] { return fs::is_directory(p.Docs() + "/Messungen/Trittschall"); }, 60)) << p.Stderr();
    for (const char* name : {"Bildschirmfotos", "Nachhallzeit", "Pegel", "Langzeit", "Tonaufzeichnungen",
                             "Berichte wav-Dateien", "Bauakustik"})
        EXPECT_TRUE(fs::is_directory(p.Docs() + "/Messungen/" + name)) << name;
    p.Signal(SIGINT);
    EXPECT_EQ(p.Wait(60), 0) << p.Stderr();
}

TEST(Vexmora, StoredLanguageChoiceGivesGermanFolders) {
    TempDir dir("vexmora-");
    Program p(dir);
    {
        ScopedEnv config("QVX_CONFIG_HOME", dir.file("config"));
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Quorvex\\Vexmora\\config", 0, nullptr,
                                 REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegWriteDword(key, "default language code", 1);
        RegCloseKey(key);
    }
    p.Start({});
    ASSERT_TRUE(p.WaitFor([&] { return fs::is_directory(p.Docs() + "/Messungen/Bauakustik"); }, 60)) << p.Stderr();
    EXPECT_FALSE(fs::exists(p.Docs() + "/Measurements"));
    p.Signal(SIGTERM);
    EXPECT_EQ(p.Wait(60), 0) << p.Stderr();
}

namespace {

HKEY CreateKey(const std::string& path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                             nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
}

} // namespace

TEST(Vexmora, StartValuesAreCorrectedAndWrittenBack) {
    TempDir dir("vexmora-");
    Program p(dir);
    ScopedEnv config("QVX_CONFIG_HOME", dir.file("config"));
    HKEY key = CreateKey("SOFTWARE\\Quorvex\\Vexmora\\config");
    RegWriteDouble(key, "default sample rate", 0.0);
    RegWriteDouble(key, "default frequency MIN", 1000.0);
    RegWriteDouble(key, "default frequency MAX", 500.0);
    RegCloseKey(key);
    p.Start({});
    ASSERT_TRUE(p.WaitFor([&] { return p.Registry().find("4.800000e+004") != std::string::npos; }, 60)) << p.Stderr();
    p.Signal(SIGTERM);
    ASSERT_EQ(p.Wait(60), 0) << p.Stderr();
    key = CreateKey("SOFTWARE\\Quorvex\\Vexmora\\config");
    double rate = 0, fMax = 0, fMin = 0;
    RegReadDouble(key, "default sample rate", &rate, -1);
    RegReadDouble(key, "default frequency MAX", &fMax, -1);
    RegReadDouble(key, "default frequency MIN", &fMin, -1);
    RegCloseKey(key);
    EXPECT_EQ(rate, 48000.0);
    EXPECT_EQ(fMax, 22800.0);
    EXPECT_EQ(fMin, 1000.0);
}

TEST(Vexmora, LastSavedChoiceWithAVanishedFileForgetsTheListAndGoesOn) {
    TempDir dir("vexmora-");
    Program p(dir);
    ScopedEnv config("QVX_CONFIG_HOME", dir.file("config"));
    HKEY key = CreateKey("SOFTWARE\\Quorvex\\Vexmora\\config");
    RegWriteDword(key, "load last saved", 2);
    RegCloseKey(key);
    RegCloseKey(CreateKey("SOFTWARE\\Quorvex\\Vexmora\\Fileversion"));
    key = CreateKey("Software\\Quorvex\\Vexmora\\Recent File List");
    RegWriteString(key, "File1", dir.file("gone.wst").c_str());
    RegCloseKey(key);
    std::ofstream(dir.file("docs/keep.txt")) << "x";
    p.Start({});
    ASSERT_TRUE(p.WaitFor([&] { return p.Registry().find("gone.wst") == std::string::npos; }, 60)) << p.Stderr();
    p.Signal(SIGTERM);
    ASSERT_EQ(p.Wait(60), 0) << p.Stderr();
    EXPECT_EQ(p.Registry().find("Recent File List"), std::string::npos); // not written back at exit
    EXPECT_EQ(p.Stderr().find("Temporäre"), std::string::npos);          // nothing was asked
}

TEST(Vexmora, MissingWaveFileEndsWithFailureAndNoWindow) {
    TempDir dir("vexmora-");
    Program p(dir);
    p.Start({"-WAV", "missing.wav"});
    EXPECT_NE(p.Wait(60), 0);
    EXPECT_NE(p.Stderr().find("Wave input file 'missing.wav' does not exist"), std::string::npos) << p.Stderr();
    EXPECT_NE(p.Stderr().find("Tessavo."), std::string::npos) << p.Stderr(); // the title of every box
}

TEST(Vexmora, ExistingWaveFileWithoutAnalyserFailsClearly) {
    TempDir dir("vexmora-");
    Program p(dir);
    std::ofstream(dir.file("a.wav")) << "RIFF";
    p.Start({"/WAV", dir.file("a.wav"), "/SPL_AF"});
    EXPECT_EQ(p.Wait(60), 3);
    EXPECT_NE(p.Stderr().find("The level history analysis of"), std::string::npos) << p.Stderr();
    EXPECT_NE(p.Stderr().find("not available"), std::string::npos) << p.Stderr();
}

TEST(Vexmora, WaveFileTooShortForTheAnalysisFailsWithItsMessage) {
    TempDir dir("vexmora-");
    Program p(dir);
    WriteWave(dir.file("short.wav"), std::vector<float>(400, 0.0f), 1, 8000.0); // 50 ms
    p.Start({"-WAV", dir.file("short.wav"), "-SONEA1"});
    EXPECT_EQ(p.Wait(60), 4);
    EXPECT_NE(p.Stderr().find("Tessavo: Loudness input data too short. Must be >100ms"), std::string::npos)
        << p.Stderr();
    EXPECT_FALSE(fs::exists(p.Docs() + "/Measurements/Temp/soneA1.csv"));
}
