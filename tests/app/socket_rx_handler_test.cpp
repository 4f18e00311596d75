// The LAN command dispatcher on an engine without a view: its answers, its short acknowledgements and
// the packets it must leave without an action or an answer.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/socket_rx_handler.h"
#include "engine/sound_in.h"
#include "platform/system/debug_output.h"
#include "platform/system/messages.h"
#include "remote/pipe_commands.h"
#include "remote/pipe_message.h"
#include "remote/wire_words.h"
#include "settings/level_monitor_settings.h"
#include "tests/support/debug_lines.h"
#include "tests/support/headless_view_fixture.h"
#include "view/view_logger_neighbour.h"

namespace {

std::vector<std::string>* g_debugLines = nullptr;

void CollectDebugLine(const char* line) {
    if (g_debugLines)
        g_debugLines->push_back(line);
}

class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        m_old = SocketRXAnswerHook();
        SocketRXAnswerHook() = [this](CSocketRX*, const char* bytes, int count) {
            answers.emplace_back(bytes, bytes + count);
            return count;
        };
    }
    void TearDown() override { SocketRXAnswerHook() = m_old; }
    void Dispatch(std::vector<unsigned char> packet) {
        packet.push_back(0); // the receiver's zero byte behind the packet
        socketRXhandler(reinterpret_cast<char*>(packet.data()), static_cast<int>(packet.size()) - 1, &engine,
                        nullptr, INVALID_SOCKET);
    }
    static std::vector<unsigned char> Command(int command, std::vector<int32_t> args = {},
                                              int32_t reserved = 0) {
        std::vector<unsigned char> p(16 + 4 * args.size());
        PutWireInt(p.data(), 0, PIPE_MESSAGE_MAGIC);
        PutWireInt(p.data(), 4, static_cast<int32_t>(p.size()));
        PutWireInt(p.data(), 8, command);
        PutWireInt(p.data(), 12, reserved);
        for (size_t i = 0; i < args.size(); ++i)
            PutWireInt(p.data(), 16 + 4 * i, args[i]);
        return p;
    }
    // A master's level monitor record: 0.25 s, 50 Hz ... 8 kHz, the points and the weighting given.
    static std::vector<unsigned char> LevelMonitorCommand(int points, int weighting) {
        CLevelMonitor_settings record;
        record.averageTime = 0.25;
        record.numberOfSamples = points;
        record.maxFrequency = 8000.0;
        record.minFrequency = 50.0;
        record.weightType = weighting;
        std::vector<unsigned char> packet = Command(RC_LAN_SET_LEVELMON);
        packet.resize(16 + LAN_LEVELMON_SETTINGS_SIZE);
        record.writeLAN(packet.data() + 16);
        PutWireInt(packet.data(), 4, static_cast<int32_t>(packet.size()));
        return packet;
    }
    CSoundIn engine;
    std::vector<std::vector<unsigned char>> answers;
    std::function<int(CSocketRX*, const char*, int)> m_old;
};

} // namespace

TEST_F(Dispatcher, AnswersItsQueries) {
    Dispatch(Command(RC_LAN_GET_VERSION));
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].size(), 36u);
    double version;
    std::memcpy(&version, answers[0].data() + 28, sizeof version);
    EXPECT_EQ(version, 0.1);

    Dispatch(Command(RC_LAN_SET_OPENLOOP_CHIRPSIZE, {4096}));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(engine.m_nOpenLoopChirpSize, 4096);
    EXPECT_EQ(GetWireInt(answers[1].data(), 28), 4096);

    // No wideband slot carries the weighting: {0.0}.
    Dispatch(Command(RC_LAN_GET_RMS_CH, {0, 3, 1}));
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[2].size(), 32u);
    EXPECT_EQ(GetWireFloat(answers[2].data(), 28), 0.0f);

    Dispatch(Command(RC_LAN_GET_RUN_STATE));
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(GetWireInt(answers[3].data(), 28), 0);
}

TEST_F(Dispatcher, AChirpSizeNoChirpMayHaveIsRefusedAndTheOldOneAnswered) {
    engine.m_nOpenLoopChirpSize = 65536;
    std::vector<std::string> expected;
    ScopedDebugLines debug;
    for (int size : {0, -1, -2147483647 - 1, 1 << 27, 2147483647}) {
        answers.clear();
        Dispatch(Command(RC_LAN_SET_OPENLOOP_CHIRPSIZE, {size}));
        ASSERT_EQ(answers.size(), 1u) << size;
        EXPECT_EQ(GetWireInt(answers[0].data(), 28), 65536) << size;
        EXPECT_EQ(engine.m_nOpenLoopChirpSize, 65536) << size;
        expected.push_back("RC_LAN_SET_OPENLOOP_CHIRPSIZE " + std::to_string(size) +
                           " refused: not between 1 and 67108864\n");
    }
    EXPECT_EQ(debug.Lines(), expected);
    Dispatch(Command(RC_LAN_SET_OPENLOOP_CHIRPSIZE, {1 << 23})); // the largest room's
    EXPECT_EQ(engine.m_nOpenLoopChirpSize, 1 << 23);
}

TEST_F(Dispatcher, ChannelsOutsideTheTableAnswerAnEmptyBlock) {
    for (int command : {RC_LAN_GET_RTA_BANDS_CH, RC_LAN_GET_RTA_FCENTER_CH, RC_LAN_GET_RMS_CH})
        for (int ch : {-1, 64, 1 << 30}) {
            answers.clear();
            Dispatch(Command(command, {ch, 0, 0}));
            ASSERT_EQ(answers.size(), 1u) << command << " " << ch;
            EXPECT_EQ(answers[0].size(), 28u) << command << " " << ch; // the header alone
        }
}

TEST_F(Dispatcher, PacketsWithoutAnAnswer) {
    std::vector<unsigned char> ack(12);
    PutWireInt(ack.data(), 0, RC_ACK);
    PutWireInt(ack.data(), 4, 12);
    Dispatch(ack);
    Dispatch(Command(RC_LAN_HIDE));
    Dispatch(Command(77777));
    // Shorter than the fields the command reads: no action, no answer.
    engine.m_nOpenLoopChirpSize = 5;
    Dispatch(Command(RC_LAN_SET_OPENLOOP_CHIRPSIZE));
    Dispatch(Command(RC_LAN_GET_RMS_CH, {0, 3}));
    Dispatch(Command(RC_LAN_SET_SAMPLERATE, {0}));
    Dispatch(Command(RC_LAN_FORWARD, {20000, 0, 0})); // a record needs 24 bytes behind the header
    Dispatch(Command(RC_LAN_CALIBRATE, {0, 0}));      // reference, span and flags: 12 bytes
    std::vector<unsigned char> header = Command(RC_LAN_GET_VERSION);
    header.resize(12);
    Dispatch(header);
    Dispatch({0x48, 0x9f});
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(engine.m_nOpenLoopChirpSize, 5);
}

TEST_F(Dispatcher, RawRecordsAreAcknowledged) {
    std::vector<unsigned char> record(24, 0);
    PutWireInt(record.data(), 0, 20000);
    Dispatch(record); // stream input and output off: not passed on, still acknowledged
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(answers[0].size(), 12u);
    EXPECT_EQ(GetWireInt(answers[0].data(), 0), RC_ACK);
    EXPECT_EQ(GetWireInt(answers[0].data(), 4), 12);
    EXPECT_EQ(GetWireInt(answers[0].data(), 8), 0);

    // Forwarded records without a view: acknowledged with the reserved word.
    std::vector<unsigned char> forward = Command(RC_LAN_FORWARD, {20000, 0, 0, 0, 0, 0}, 4711);
    Dispatch(forward);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(GetWireInt(answers[1].data(), 8), 4711);
}

TEST_F(Dispatcher, ForwardedRecordReachesTheView) {
    auto owner = std::make_unique<fuzz_view::Fixture>(); // the engine is too large for the stack
    fuzz_view::Fixture& slave = *owner;
    ASSERT_EQ(CSndView::GetCurrentView(), slave.view);
    slave.engine.fft_size = 1024;
    slave.engine.m_nFFTAllocated = 0;
    CRemoteCommand record;
    record.m_nCommand = 20000;
    record.SetFloatArg(0, 4096.0f);
    std::vector<unsigned char> forward = Command(RC_LAN_FORWARD, {}, 99);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    forward.insert(forward.end(), bytes, bytes + sizeof record);
    PutWireInt(forward.data(), 4, static_cast<int32_t>(forward.size()));
    forward.push_back(0);
    socketRXhandler(reinterpret_cast<char*>(forward.data()), static_cast<int>(forward.size()) - 1,
                    &slave.engine, nullptr, INVALID_SOCKET);
    EXPECT_EQ(slave.engine.fft_size, 4096);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(GetWireInt(answers[0].data(), 0), RC_ACK);
    EXPECT_EQ(GetWireInt(answers[0].data(), 8), 99);

    // A raw record passes to the view only while the stream input or output is on.
    std::vector<unsigned char> raw(24, 0);
    PutWireInt(raw.data(), 0, 20000);
    PutWireFloat(raw.data(), 4, 8192.0f);
    raw.push_back(0);
    socketRXhandler(reinterpret_cast<char*>(raw.data()), 24, &slave.engine, nullptr, INVALID_SOCKET);
    EXPECT_EQ(slave.engine.fft_size, 4096);
    slave.engine.m_bStreamSender = 1;
    socketRXhandler(reinterpret_cast<char*>(raw.data()), 24, &slave.engine, nullptr, INVALID_SOCKET);
    EXPECT_EQ(slave.engine.fft_size, 8192);
    slave.engine.m_bStreamSender = 0;
    EXPECT_EQ(answers.size(), 3u);

    Dispatch(Command(RC_LAN_GET_VIEW_COUNT));
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(GetWireInt(answers[3].data(), 28), 1);
}

TEST_F(Dispatcher, TheCalibrateCommandRunsTheViewsCalibrationOnItsThreadWithoutAnAnswer) {
    auto owner = std::make_unique<fuzz_view::Fixture>();
    fuzz_view::Fixture& slave = *owner;
    ASSERT_EQ(CSndView::GetCurrentView(), slave.view);
    slave.engine.m_bCalibrated = 1;
    slave.engine.m_fCalibrationOffset_dB = 5.0f;
    std::vector<unsigned char> calibrate = Command(RC_LAN_CALIBRATE, {0, 0, 4}); // flag 4: disable
    PutWireFloat(calibrate.data(), 16, 20.0f);
    PutWireFloat(calibrate.data(), 20, 60.0f);
    calibrate.push_back(0);
    socketRXhandler(reinterpret_cast<char*>(calibrate.data()), static_cast<int>(calibrate.size()) - 1,
                    &slave.engine, nullptr, INVALID_SOCKET);
    // Posted: the receiving thread has not calibrated, the view's thread does when it takes its messages.
    EXPECT_EQ(slave.engine.m_fCalibrationOffset_dB, 5.0f);
    PumpWaitingMessages();
    EXPECT_EQ(slave.engine.m_bCalibrated, 0);
    EXPECT_EQ(slave.engine.m_fCalibrationOffset_dB, 0.0f);
    EXPECT_TRUE(answers.empty());

    // While the engine closes nothing is posted.
    slave.engine.m_bCalibrated = 1;
    slave.engine.m_fCalibrationOffset_dB = 5.0f;
    slave.engine.m_bClosing = 1;
    socketRXhandler(reinterpret_cast<char*>(calibrate.data()), static_cast<int>(calibrate.size()) - 1,
                    &slave.engine, nullptr, INVALID_SOCKET);
    PumpWaitingMessages();
    slave.engine.m_bClosing = 0;
    EXPECT_EQ(slave.engine.m_fCalibrationOffset_dB, 5.0f);
}

TEST_F(Dispatcher, ItsDebugLinesTellTheChirpSizeTheExitStepsAndAFailedAnswer) {
    std::vector<std::string> lines;
    g_debugLines = &lines;
    SetDebugOutputHook(&CollectDebugLine);
    Dispatch(Command(RC_LAN_SET_OPENLOOP_CHIRPSIZE, {4096}));
    const int closingAllowed = LANClosingAllowed();
    Dispatch(Command(RC_LAN_EXIT));
    EXPECT_EQ(LANClosingAllowed(), 1);
    LANClosingAllowed() = closingAllowed;
    // The answer does not go out: said once, not sent again.
    int tries = 0;
    SocketRXAnswerHook() = [&](CSocketRX*, const char*, int) {
        ++tries;
        return -1;
    };
    Dispatch(Command(RC_LAN_GET_VERSION));
    SetDebugOutputHook(nullptr);
    g_debugLines = nullptr;
    const std::vector<std::string> expected = {
        "RC_LAN_SET_OPENLOOP_CHIRPSIZE 4096\n", "LAN EXIT called. Closing down\n", "LAN EXIT:closed\n",
        "LAN EXIT:WM_CLOSE dispatched\n", "socketRXhandler send failed\n"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(answers.size(), 1u); // the chirp size's answer; the exit has none
}

namespace {

// The logger as a slave's dispatcher sees it: one A-weighted wideband meter on channel 1, and the
// paths it was asked to save and export to.
class OneMeterLogger : public CViewLoggerNeighbour {
public:
    bool HasWidebandMeter(int channel, int kind) override { return channel == 1 && kind == kMeterA; }
    double GetWidebandValue(int channel, int kind, int quantity) override {
        return HasWidebandMeter(channel, kind) ? 0.25 * (quantity + 1) : -1.0;
    }
    bool ExportAll(int channel, const CString& path) override {
        exports.push_back(std::to_string(channel) + " " + path.GetString());
        return true;
    }
    std::vector<std::string> exports;
};

std::vector<unsigned char> TextCommand(int command, const std::string& text) {
    CPipeMessage m = CPipeMessage::makeText(command, text.c_str(), static_cast<int>(text.size()));
    const auto* bytes = static_cast<const unsigned char*>(m.data());
    return std::vector<unsigned char>(bytes, bytes + m.size());
}

} // namespace

TEST_F(Dispatcher, TheLevelOfAChannelIsItsLoggerMetersValueByWeightingAndSpeed) {
    OneMeterLogger logger;
    CViewLoggerNeighbour* old = GetViewLoggerNeighbour();
    SetViewLoggerNeighbour(&logger);
    struct Case {
        int ch, speed, weighting;
        float value;
    };
    for (const Case& c :
         {Case{1, 3, CViewLoggerNeighbour::kMeterA, 1.0f}, Case{1, 0, CViewLoggerNeighbour::kMeterA, 0.25f},
          Case{1, 3, CViewLoggerNeighbour::kMeterC, 0.0f}, Case{0, 3, CViewLoggerNeighbour::kMeterA, 0.0f}}) {
        answers.clear();
        Dispatch(Command(RC_LAN_GET_RMS_CH, {c.ch, c.speed, c.weighting}));
        ASSERT_EQ(answers.size(), 1u);
        ASSERT_EQ(answers[0].size(), 32u);
        EXPECT_EQ(GetWireFloat(answers[0].data(), 28), c.value)
            << c.ch << " " << c.speed << " " << c.weighting;
    }
    SetViewLoggerNeighbour(old);
}

// A receiver's thread reads nothing the views' thread owns: the logger's meters and the view count are
// read on the view's thread while the receiver waits, and the level monitor is set up there.
TEST_F(Dispatcher, AReceiversQueriesOfTheViewAndTheMetersRunOnTheViewsThread) {
    auto owner = std::make_unique<fuzz_view::Fixture>();
    fuzz_view::Fixture& slave = *owner;
    struct ThreadLogger : OneMeterLogger {
        bool HasWidebandMeter(int channel, int kind) override {
            askedOn = std::this_thread::get_id();
            return OneMeterLogger::HasWidebandMeter(channel, kind);
        }
        std::thread::id askedOn;
    } logger;
    CViewLoggerNeighbour* old = GetViewLoggerNeighbour();
    SetViewLoggerNeighbour(&logger);
    const std::vector<unsigned char> level = LevelMonitorCommand(300, 0);
    std::atomic<bool> done{false};
    std::thread receiver([&] {
        Dispatch(Command(RC_LAN_GET_RMS_CH, {1, 3, CViewLoggerNeighbour::kMeterA}));
        Dispatch(Command(RC_LAN_GET_VIEW_COUNT));
        Dispatch(level);
        done = true;
    });
    while (!done.load())
        PumpWaitingMessages();
    receiver.join();
    EXPECT_EQ(logger.askedOn, std::this_thread::get_id());
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(GetWireFloat(answers[0].data(), 28), 1.0f);
    EXPECT_EQ(GetWireInt(answers[1].data(), 28), 1);
    EXPECT_EQ(slave.engine.m_LevelMonitor.samples, 300);
    slave.view->RC_stop();
    SetViewLoggerNeighbour(old);
}

// A peer's text commands write only below the destination folder (by default the measurement folder
// tree): a path outside it, also one that climbs out with "..", is refused with {0} and a log line.
TEST_F(Dispatcher, APeersTextCommandsWriteOnlyBelowTheDestinationFolder) {
    auto owner = std::make_unique<fuzz_view::Fixture>();
    OneMeterLogger logger;
    CViewLoggerNeighbour* old = GetViewLoggerNeighbour();
    SetViewLoggerNeighbour(&logger);
    std::vector<std::string> lines;
    g_debugLines = &lines;
    SetDebugOutputHook(&CollectDebugLine);
    const std::string measurements = GetAppFolderTree().GetFolder(-1).GetString();
    const std::string source = GetAppFolderTree().GetPath(FOLDER_REMOTE_CMD).GetString();
    std::ofstream(source + "/levels.txt") << "62.5\n";
    const std::string outside = owner->dir.file("elsewhere");
    const std::string climbing = measurements + "../elsewhere2";

    for (const std::string& refused : {outside, climbing}) {
        answers.clear();
        Dispatch(TextCommand(RC_LAN_TEXT_REPLY, refused));
        ASSERT_EQ(answers.size(), 1u) << refused;
        EXPECT_EQ(GetWireInt(answers[0].data(), 28), 0) << refused;
        EXPECT_FALSE(std::filesystem::exists(refused)) << refused;
        Dispatch(TextCommand(RC_LAN_TEXT, refused + "/run.spl"));
        EXPECT_FALSE(std::filesystem::exists(refused)) << refused;
    }
    EXPECT_TRUE(logger.exports.empty());
    int refusals = 0;
    for (const std::string& line : lines)
        refusals += line.find("refused") != std::string::npos;
    EXPECT_EQ(refusals, 4);

    const std::string inside = measurements + "Slave copy";
    answers.clear();
    Dispatch(TextCommand(RC_LAN_TEXT_REPLY, inside));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(GetWireInt(answers[0].data(), 28), 1);
    EXPECT_TRUE(std::filesystem::exists(inside + "/levels.txt"));
    // The save and export: the folder part is made, the logger writes to the path.
    Dispatch(TextCommand(RC_LAN_TEXT, measurements + "Runs/2024/run.spl"));
    EXPECT_TRUE(std::filesystem::is_directory(measurements + "Runs/2024"));
    EXPECT_EQ(logger.exports, (std::vector<std::string>{"0 " + measurements + "Runs/2024/run.spl"}));

    SetDebugOutputHook(nullptr);
    g_debugLines = nullptr;
    SetViewLoggerNeighbour(old);
}

TEST_F(Dispatcher, TheLevelMonitorRecordOfAMasterSetsUpTheViewsLevelMonitor) {
    auto owner = std::make_unique<fuzz_view::Fixture>();
    fuzz_view::Fixture& slave = *owner;
    std::vector<unsigned char> packet = LevelMonitorCommand(200, 1);
    packet.push_back(0);
    socketRXhandler(reinterpret_cast<char*>(packet.data()), static_cast<int>(packet.size()) - 1,
                    &slave.engine, nullptr, INVALID_SOCKET);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(slave.view->IsLevelMonitorMode(), 1);
    EXPECT_EQ(slave.engine.m_LevelMonitor.averageTime, 0.25);
    EXPECT_EQ(slave.engine.m_LevelMonitor.samples, 200);
    EXPECT_EQ(slave.engine.m_LevelMonitor.weightType, 1);
    slave.view->RC_stop();
}

namespace {

// A main window with one service command, greyed until the passcode is entered.
class ServiceWnd : public CWnd {
public:
    BOOL unlocked = FALSE;
    int runs = 0;
    afx_msg void OnSaveSettings() { ++runs; }
    afx_msg void OnUpdateSaveSettings(CCmdUI* ui) { ui->Enable(unlocked); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ServiceWnd, CWnd)
ON_COMMAND(33242, OnSaveSettings)
ON_UPDATE_COMMAND_UI(33242, OnUpdateSaveSettings)
END_MESSAGE_MAP()

} // namespace

TEST_F(Dispatcher, APeersMenuCommandRunsOnlyWhileTheUserCouldChooseIt) {
    ServiceWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "service", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    CWnd* old = AfxGetMainWnd();
    AfxSetMainWnd(&main);
    std::vector<std::string> lines;
    g_debugLines = &lines;
    SetDebugOutputHook(&CollectDebugLine);
    Dispatch(Command(RC_LAN_COMMAND, {33242}));
    EXPECT_EQ(main.runs, 0);
    main.unlocked = TRUE;
    Dispatch(Command(RC_LAN_COMMAND, {33242}));
    EXPECT_EQ(main.runs, 1);
    SetDebugOutputHook(nullptr);
    g_debugLines = nullptr;
    AfxSetMainWnd(old);
    EXPECT_EQ(lines, (std::vector<std::string>{"not executing disabled command 33242\n"}));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(GetWireInt(answers[0].data(), 28), 1);
    main.DestroyWindow();
}
