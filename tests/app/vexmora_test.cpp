// Runs the program itself, headless, as a new user would: a copy named vexmora-<id> in a program
// folder of its own, with fresh home, configuration and documents folders.
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "common/ini_reader.h"
#include "common/registry_values.h"
#include "platform/system/message_box.h"
#include "platform/system/registry.h"
#include "remote/lan_client.h"
#include "remote/pipe_commands.h"
#include "remote/remote_command.h"
#include "remote/remote_instance_table.h"
#include "remote/wire_words.h"
#include "tests/app/vexmora_program.h"
#include "tests/app/vexmora_slave.h"
#include "tests/dsp/files/wave_files.h"
#include "tests/remote/tcp_ports.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

TEST(Vexmora, NewUserStartsAndEndsOnSigterm) {
    TempDir dir("vexmora-");
    Program p(dir);
    p.Start({});
    const std::string m = p.Docs() + "/Measurements";
    ASSERT_TRUE(p.WaitFor([&] { return p.Registry().find("default sample rate") != std::string::npos; }, 60))
        << p.Stderr();
    for (const char* name :
         {"Screenshots", "Config", "Reverberation", "STIPA", "Level", "Temp", "DIN15905_autolog",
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

// The program runs with the transform plans of the test that starts it (estimated ones): measured
// plans are made inside a peer's command to open or resize the input and would outlast the answer
// timeouts of the tests that send it.
TEST(Vexmora, TheProgramPlansItsTransformsAsTheTestThatStartsIt) {
    const char* planning = std::getenv("QVX_FFT_PLANNING");
    ASSERT_NE(planning, nullptr);
    TempDir dir("vexmora-");
    Program p(dir);
    CRemoteInstanceTable table;
    CRemoteInstance& slave = table.m_remote[1];
    ASSERT_TRUE(StartSlave(p, slave)) << p.Stderr();
    std::ifstream in("/proc/" + std::to_string(p.Pid()) + "/environ", std::ios::binary);
    std::string entry, found;
    while (std::getline(in, entry, '\0'))
        if (entry.rfind("QVX_FFT_PLANNING=", 0) == 0)
            found = entry.substr(entry.find('=') + 1);
    EXPECT_EQ(found, planning);
    slave.close();
    p.Signal(SIGTERM);
    EXPECT_EQ(p.Wait(60), 0) << p.Stderr();
}

TEST(Vexmora, GermanUserGetsGermanFolders) {
    TempDir dir("vexmora-");
    Program p(dir);
    // A German user interface by the user's locale (no stored language choice).
    p.Start({}, {"LC_ALL=de_DE.UTF-8"});
    ASSERT_TRUE(p.WaitFor([&] { return fs::is_directory(p.Docs() + "/Messungen/Trittschall"); }, 60))
        << p.Stderr();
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
    ASSERT_TRUE(p.WaitFor([&] { return fs::is_directory(p.Docs() + "/Messungen/Bauakustik"); }, 60))
        << p.Stderr();
    EXPECT_FALSE(fs::exists(p.Docs() + "/Measurements"));
    p.Signal(SIGTERM);
    EXPECT_EQ(p.Wait(60), 0) << p.Stderr();
}

namespace {

// Starts the program as a slave on a free net port and opens the master's table entry of it (UDP on
// loopback, answers awaited 0.5 s); whether the slave answers its version.
HKEY CreateKey(const std::string& path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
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
    ASSERT_TRUE(p.WaitFor([&] { return p.Registry().find("4.800000e+004") != std::string::npos; }, 60))
        << p.Stderr();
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
    ASSERT_TRUE(p.WaitFor([&] { return p.Registry().find("gone.wst") == std::string::npos; }, 60))
        << p.Stderr();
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
    EXPECT_NE(p.Stderr().find("Wave input file 'missing.wav' does not exist"), std::string::npos)
        << p.Stderr();
    EXPECT_NE(p.Stderr().find("Tessavo."), std::string::npos) << p.Stderr(); // the title of every box
}

TEST(Vexmora, UnreadableWaveFileForTheLevelHistoryFailsClearly) {
    TempDir dir("vexmora-");
    Program p(dir);
    std::ofstream(dir.file("a.wav")) << "RIFF";
    p.Start({"/WAV", dir.file("a.wav"), "/SPL_AF"});
    EXPECT_EQ(p.Wait(60), 3);
    EXPECT_NE(p.Stderr().find("could not be analysed"), std::string::npos) << p.Stderr();
    EXPECT_FALSE(fs::exists(p.Docs() + "/Measurements/Temp/SPL_AF.csv"));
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

// A master in this test drives a slave instance over UDP on loopback: start, run state, exit.
TEST(Vexmora, ASlaveInstanceTakesItsMastersCommandsOnItsNetPortAndEndsOnExit) {
    TempDir dir("vexmora-");
    Program p(dir);
    // The set-up the program loads at start: the test tone as its input.
    std::ofstream(p.Bin() + "/default.ini") << "[Settings]\nCapture Mode=3\n";
    std::vector<std::string> boxes;
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        boxes.push_back(r.text.GetString());
        return IDOK;
    });
    CRemoteInstanceTable table;
    CRemoteInstance& slave = table.m_remote[1];
    EXPECT_TRUE(StartSlave(p, slave)) << p.Stderr();
    EXPECT_EQ(cmdLAN_Start(1), 1);
    EXPECT_TRUE(p.WaitFor([&] { return (getLAN_runState(1) & 2) != 0; }, 30)) << p.Stderr();
    EXPECT_EQ(cmdLAN_exit(1), 0);
    EXPECT_EQ(p.Wait(60), 0) << p.Stderr(); // the slave ended by itself
    char answer[64];
    EXPECT_EQ(slave.receiveAnswer(answer, sizeof answer), 0); // and gave no answer to the exit
    slave.close();
    SetMessageBoxResponder(old);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// A forwarded record on the net port of a slave reaches its view and leaves it painting whole curves:
// start, then an FFT size change and an overlay, then stop, and the slave still answers and ends on exit.
TEST(Vexmora, ASlaveRunsForwardedRecordsOfItsMasterWithoutAFault) {
    TempDir dir("vexmora-");
    Program p(dir);
    std::ofstream(p.Bin() + "/default.ini") << "[Settings]\nCapture Mode=3\n";
    CRemoteInstanceTable table;
    CRemoteInstance& slave = table.m_remote[1];
    ASSERT_TRUE(StartSlave(p, slave)) << p.Stderr();
    auto forward = [&](int32_t command, float arg) {
        CRemoteCommand record;
        record.m_nCommand = command;
        record.SetFloatArg(0, arg);
        std::vector<unsigned char> packet(16 + sizeof record);
        PutWireInt(packet.data(), 0, PIPE_MESSAGE_MAGIC);
        PutWireInt(packet.data(), 4, static_cast<int32_t>(packet.size()));
        PutWireInt(packet.data(), 8, RC_LAN_FORWARD);
        PutWireInt(packet.data(), 12, 0);
        std::memcpy(packet.data() + 16, &record, sizeof record);
        EXPECT_EQ(
            slave.sendRequest(reinterpret_cast<const char*>(packet.data()), static_cast<int>(packet.size())),
            static_cast<int>(packet.size()));
        char answer[64];
        EXPECT_GT(slave.receiveAnswer(answer, sizeof answer), 0);
    };
    forward(1, 0.0f);
    EXPECT_TRUE(p.WaitFor([&] { return (getLAN_runState(1) & 2) != 0; }, 30)) << p.Stderr();
    forward(20000, 4096.0f);
    forward(100003, 0.0f);
    EXPECT_TRUE(p.WaitFor([&] { return (getLAN_runState(1) & 2) != 0; }, 30)) << p.Stderr();
    forward(0, 0.0f);
    EXPECT_EQ(getLAN_version(1), 0.1) << p.Stderr();
    EXPECT_EQ(cmdLAN_exit(1), 0);
    EXPECT_EQ(p.Wait(60), 0) << p.Stderr();
    EXPECT_EQ(p.Stderr().find("ERROR: AddressSanitizer"), std::string::npos) << p.Stderr();
    slave.close();
}

// A master's menu command passes the check a user's choice does: "Settings speichern" (the clip level
// into default.cal) is greyed until the service code is entered and does not run; Save Layout does.
TEST(Vexmora, ASlaveRunsAPeersCommandOnlyWhereTheUserCouldChooseIt) {
    TempDir dir("vexmora-");
    Program p(dir);
    std::ofstream(p.Bin() + "/default.ini") << "[Settings]\nCapture Mode=3\n";
    CRemoteInstanceTable table;
    CRemoteInstance& slave = table.m_remote[1];
    ASSERT_TRUE(StartSlave(p, slave)) << p.Stderr();
    EXPECT_EQ(cmdLAN_command(1, 33242), 1);
    EXPECT_EQ(cmdLAN_command(1, 33144), 1);
    slave.close();
    p.Signal(SIGTERM);
    EXPECT_EQ(p.Wait(60), 0) << p.Stderr();
    const CIniReader cal(CString((p.Docs() + "/Measurements/Config/default.cal").c_str()));
    EXPECT_NE(cal.ReadIntOrDefault("Display Settings", "Color mode background", -1), -1);
    EXPECT_STREQ(cal.ReadStringSz("Clipping", "Clip AD user dB", "missing"), "missing");
}

// Both default.cal files: every key of the user's copy wins, a key missing there keeps the program
// folder's value (seen through the colour mode that Save Layout writes); a "Default range" of
// Config/interface.cal inside the table is selected, one outside it selects range 0 (seen through the
// range limits a master asks for).
TEST(Vexmora, TheUsersLayoutKeysWinAndTheDefaultRangeIsChecked) {
    struct Case {
        bool userColour;
        int defaultRange;
        int colour;
        float min, max;
    };
    for (const Case& c : {Case{true, 2, 1, 70.0f, 130.0f}, Case{false, 5, 2, 30.0f, 90.0f}}) {
        SCOPED_TRACE(c.defaultRange);
        TempDir dir("vexmora-");
        Program p(dir);
        std::ofstream(p.Bin() + "/default.ini") << "[Settings]\nCapture Mode=3\n";
        std::ofstream(p.Bin() + "/default.cal") << "[Display Settings]\nColor mode background=2\n"
                                                << "[GUI]\nMode=0\n";
        const std::string config = p.Docs() + "/Measurements/Config";
        fs::create_directories(config);
        {
            std::ofstream user(config + "/default.cal");
            user << "[Clipping]\nClip AD user dB=20\n";
            if (c.userColour)
                user << "[Display Settings]\nColor mode background=1\n";
        }
        std::ofstream(config + "/interface.cal")
            << "[SPL Range settings]\nNumber of ranges=3\nDefault range=" << c.defaultRange << "\n"
            << "[SPL Range settings.0]\nName min=30\nName max=90\n"
            << "[SPL Range settings.1]\nName min=50\nName max=110\n"
            << "[SPL Range settings.2]\nName min=70\nName max=130\n";
        CRemoteInstanceTable table;
        CRemoteInstance& slave = table.m_remote[1];
        ASSERT_TRUE(StartSlave(p, slave)) << p.Stderr();
        int words[2] = {0, 0};
        EXPECT_EQ(getLAN_rangeMinMax(1, &words[0], &words[1], 0), 2);
        float limits[2];
        std::memcpy(limits, words, sizeof limits);
        EXPECT_EQ(limits[0], c.min);
        EXPECT_EQ(limits[1], c.max);
        EXPECT_EQ(cmdLAN_command(1, 33144), 1); // Save Layout
        slave.close();
        p.Signal(SIGTERM);
        EXPECT_EQ(p.Wait(60), 0) << p.Stderr();
        EXPECT_EQ(CIniReader(CString((config + "/default.cal").c_str()))
                      .ReadIntOrDefault("Display Settings", "Color mode background", -1),
                  c.colour);
    }
}
