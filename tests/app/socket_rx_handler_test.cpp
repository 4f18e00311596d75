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
#include "engine/engine_channel_analyser.h"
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

// Feeds LAN packets straight into socketRXhandler and checks the answers, the engine state and the
// debug lines that follow. The answer hook is replaced for a test's duration, so answers arrive as
// byte vectors and no socket is needed. Packets are built in wire layout, a 16-byte header (magic,
// total size, command, reserved word) and then the payload. Where a view takes part, the test
// thread is the view's thread: it either calls the handler itself or takes messages while a second
// thread plays the receiver. Hooks, the logger neighbour, the main window and the wait time are
// process-wide and must be put back before the next test.
std::vector<std::string>* g_debugLines = nullptr;

// The debug hook takes a plain function that cannot capture anything, so the target vector is
// reached through g_debugLines. Set the pointer before the hook and clear it after the hook is
// removed; lines that arrive while it is null are dropped.
void CollectDebugLine(const char* line) {
    if (g_debugLines)
        g_debugLines->push_back(line);
}

// Holds an engine with no view of its own and the answers in the order they were sent, so
// answers[n] belongs to the n-th answering command since the last clear().
class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        m_old = SocketRXAnswerHook();
        // The lambda captures this, so it must not outlive the fixture. Returning count tells the
        // handler that the whole answer went out; a negative return is the failed send that one
        // test below provokes.
        SocketRXAnswerHook() = [this](CSocketRX*, const char* bytes, int count) {
            answers.emplace_back(bytes, bytes + count);
            return count;
        };
    }
    // Runs after a failed ASSERT too, so the hook into this fixture is removed before the fixture
    // is destroyed, and a wait time that a test shortened or lengthened does not reach the next
    // one.
    void TearDown() override {
        SocketRXAnswerHook() = m_old;
        LANViewThreadWaitMs() = m_oldWait;
    }
    void Dispatch(std::vector<unsigned char> packet) { DispatchTo(engine, std::move(packet)); }
    // The packet is taken by value because the extra byte is appended to it. The size passed on
    // leaves that byte out: a 16-byte command is 17 bytes in memory and is announced as 16.
    static void DispatchTo(CSoundIn& target, std::vector<unsigned char> packet) {
        packet.push_back(0); // the receiver's zero byte behind the packet
        socketRXhandler(reinterpret_cast<char*>(packet.data()), static_cast<int>(packet.size()) - 1, &target,
                        nullptr, INVALID_SOCKET);
    }
    // The size word counts the header as well. Three arguments give 16 + 4 * 3 = 28 bytes, with
    // the arguments at offsets 16, 20 and 24.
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
        // Command() wrote 16 as the size, since it saw no arguments; after the record is appended
        // the word must be written again or it would not match the packet.
        PutWireInt(packet.data(), 4, static_cast<int32_t>(packet.size()));
        return packet;
    }
    // Dispatched on a receiver's thread of its own while this thread, the view's, takes its messages.
    static void DispatchOnAReceiver(CSoundIn& target, const std::vector<unsigned char>& packet) {
        std::atomic<bool> done{false};
        std::thread receiver([&] {
            DispatchTo(target, packet);
            done = true;
        });
        // The receiver may be waiting for this thread to carry out its command, so messages have
        // to be taken until it is done. Calling join() straight away would leave both threads
        // waiting on each other until the receiver's wait runs out.
        while (!done.load())
            PumpWaitingMessages();
        receiver.join();
    }
    // The rate travels as the eight bytes of a double, split into two 32-bit arguments, low word
    // first. 48000.0 has the bits 0x40E7700000000000, so the arguments are 0 and 0x40E77000.
    static std::vector<unsigned char> SampleRateCommand(double rate) {
        uint64_t bits;
        std::memcpy(&bits, &rate, sizeof bits);
        return Command(RC_LAN_SET_SAMPLERATE, {static_cast<int32_t>(static_cast<uint32_t>(bits)),
                                               static_cast<int32_t>(static_cast<uint32_t>(bits >> 32))});
    }
    // The record goes behind the header as its bytes lie in memory, so the payload follows the
    // layout of CRemoteCommand itself. The size word is corrected afterwards; the reserved word is
    // what the acknowledgement gives back.
    static std::vector<unsigned char> ForwardCommand(int32_t code, float argument, int32_t reserved) {
        CRemoteCommand record;
        record.m_nCommand = code;
        record.SetFloatArg(0, argument);
        std::vector<unsigned char> forward = Command(RC_LAN_FORWARD, {}, reserved);
        const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
        forward.insert(forward.end(), bytes, bytes + sizeof record);
        PutWireInt(forward.data(), 4, static_cast<int32_t>(forward.size()));
        return forward;
    }
    // The two zero arguments only reserve offsets 16 and 20, which are then overwritten with float
    // bits. The flags stay an integer at offset 24.
    static std::vector<unsigned char> CalibrateCommand(float reference, float span, int flags) {
        std::vector<unsigned char> calibrate = Command(RC_LAN_CALIBRATE, {0, 0, flags});
        PutWireFloat(calibrate.data(), 16, reference);
        PutWireFloat(calibrate.data(), 20, span);
        return calibrate;
    }
    CSoundIn engine;
    std::vector<std::vector<unsigned char>> answers;
    std::function<int(CSocketRX*, const char*, int)> m_old;
    // Read when the fixture is constructed, before a test body can change the wait, so TearDown
    // has the original value.
    int m_oldWait = LANViewThreadWaitMs();
};

// The int of an int block, the element count of a float block.
int IntAnswer(const std::vector<unsigned char>& answer) {
    // A block has 28 bytes in front of its data, so one int makes 32. Any other size gives a
    // number that no test expects, and a wrong answer type then shows up as a plain mismatch.
    return answer.size() == 32 ? GetWireInt(answer.data(), 28) : -1234567;
}
// 40 bytes are (40 - 28) / 4 = 3 floats, and 28 bytes are an empty block with 0. An answer too
// short for the block header gives -1, so it cannot pass for an empty block.
int FloatCount(const std::vector<unsigned char>& answer) {
    return answer.size() >= 28 ? static_cast<int>((answer.size() - 28) / 4) : -1;
}

} // namespace

TEST_F(Dispatcher, AnswersItsQueries) {
    Dispatch(Command(RC_LAN_GET_VERSION));
    ASSERT_EQ(answers.size(), 1u);
    // 28 bytes of block header and one 8-byte double.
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
    // A known valid size to start from: the refused commands must answer it and leave it in the
    // engine, which tells a refusal from an echo of the requested size.
    engine.m_nOpenLoopChirpSize = 65536;
    std::vector<std::string> expected;
    ScopedDebugLines debug;
    // The upper limit 67108864 is 1 << 26, so 1 << 27 is above it. The lowest int is written as a
    // subtraction because 2147483648 does not fit an int literal.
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
            // Three arguments are enough for the longest of the three commands, so the packet
            // length is never the reason for the empty block; only the channel is.
            Dispatch(Command(command, {ch, 0, 0}));
            ASSERT_EQ(answers.size(), 1u) << command << " " << ch;
            EXPECT_EQ(answers[0].size(), 28u) << command << " " << ch; // the header alone
        }
}

TEST_F(Dispatcher, PacketsWithoutAnAnswer) {
    // An acknowledgement is three words: RC_ACK, its length 12 and the reserved word. Answering
    // one would let two peers acknowledge each other without end.
    std::vector<unsigned char> ack(12);
    PutWireInt(ack.data(), 0, RC_ACK);
    PutWireInt(ack.data(), 4, 12);
    Dispatch(ack);
    Dispatch(Command(RC_LAN_HIDE));
    Dispatch(Command(77777));
    // Shorter than the fields the command reads: no action, no answer.
    engine.m_nOpenLoopChirpSize = 5;
    // Each of these stops short of a field that is read: 16 bytes hold no chirp size, {0, 3} lacks
    // the weighting at offset 24, and a single word is only half of the double for the sample
    // rate.
    Dispatch(Command(RC_LAN_SET_OPENLOOP_CHIRPSIZE));
    Dispatch(Command(RC_LAN_GET_RMS_CH, {0, 3}));
    Dispatch(Command(RC_LAN_SET_SAMPLERATE, {0}));
    Dispatch(Command(RC_LAN_FORWARD, {20000, 0, 0})); // a record needs 24 bytes behind the header
    Dispatch(Command(RC_LAN_CALIBRATE, {0, 0}));      // reference, span and flags: 12 bytes
    std::vector<unsigned char> header = Command(RC_LAN_GET_VERSION);
    // Cut below the 16-byte header while the size word still says 16, so the handler has to go by
    // the bytes received and not by the size the packet claims.
    header.resize(12);
    Dispatch(header);
    Dispatch({0x48, 0x9f});
    // Checked once for all the packets above, since the answers were not cleared in between; an
    // answer to any of them would still be here.
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(engine.m_nOpenLoopChirpSize, 5);
}

TEST_F(Dispatcher, RawRecordsAreAcknowledged) {
    // A raw record has no pipe header: its first word is the command code itself where a framed
    // packet has the magic. With no reserved word to give back, its acknowledgement carries 0.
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

// The handler is called on the view's own thread here, so the forwarded record has taken effect
// when the call returns and no messages need to be taken.
TEST_F(Dispatcher, ForwardedRecordReachesTheView) {
    auto owner = std::make_unique<fuzz_view::Fixture>(); // the engine is too large for the stack
    fuzz_view::Fixture& slave = *owner;
    ASSERT_EQ(CSndView::GetCurrentView(), slave.view);
    // Starts at a size that differs from both 4096 and 8192, so each record that gets through to
    // the view can be seen in fft_size.
    slave.engine.fft_size = 1024;
    slave.engine.m_nFFTAllocated = 0;
    std::vector<unsigned char> forward = ForwardCommand(20000, 4096.0f, 99);
    forward.push_back(0);
    socketRXhandler(reinterpret_cast<char*>(forward.data()), static_cast<int>(forward.size()) - 1,
                    &slave.engine, nullptr, INVALID_SOCKET);
    EXPECT_EQ(slave.engine.fft_size, 4096);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(GetWireInt(answers[0].data(), 0), RC_ACK);
    EXPECT_EQ(GetWireInt(answers[0].data(), 8), 99);

    // A raw record passes to the view only while the stream input or output is on.
    std::vector<unsigned char> raw(24, 0);
    // The code is at offset 0 and the float argument at offset 4. The same 24 bytes are sent
    // twice, and only the stream flag differs between the two calls.
    PutWireInt(raw.data(), 0, 20000);
    PutWireFloat(raw.data(), 4, 8192.0f);
    raw.push_back(0);
    socketRXhandler(reinterpret_cast<char*>(raw.data()), 24, &slave.engine, nullptr, INVALID_SOCKET);
    EXPECT_EQ(slave.engine.fft_size, 4096);
    slave.engine.m_bStreamSender = 1;
    socketRXhandler(reinterpret_cast<char*>(raw.data()), 24, &slave.engine, nullptr, INVALID_SOCKET);
    EXPECT_EQ(slave.engine.fft_size, 8192);
    slave.engine.m_bStreamSender = 0;
    // One acknowledgement for the forwarded record and one for each raw record, including the one
    // that was not passed on: an acknowledgement does not mean that the command was carried out.
    EXPECT_EQ(answers.size(), 3u);

    // Sent with the fixture's engine, which has no view, and the count is still 1, so the number
    // does not depend on the engine that is handed in.
    Dispatch(Command(RC_LAN_GET_VIEW_COUNT));
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(GetWireInt(answers[3].data(), 28), 1);
}

TEST_F(Dispatcher, TheCalibrateCommandRunsTheViewsCalibrationOnItsThreadWithoutAnAnswer) {
    auto owner = std::make_unique<fuzz_view::Fixture>();
    fuzz_view::Fixture& slave = *owner;
    ASSERT_EQ(CSndView::GetCurrentView(), slave.view);
    // A calibrated state with a nonzero offset, so that the disabling flag has something to clear
    // and a calibration that was not run can be told from one that was.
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
    // Would run the calibration if one had been posted, so the unchanged offset below shows that
    // none was.
    PumpWaitingMessages();
    slave.engine.m_bClosing = 0;
    EXPECT_EQ(slave.engine.m_fCalibrationOffset_dB, 5.0f);
}

TEST_F(Dispatcher, ItsDebugLinesTellTheChirpSizeTheExitStepsAndAFailedAnswer) {
    std::vector<std::string> lines;
    g_debugLines = &lines;
    SetDebugOutputHook(&CollectDebugLine);
    Dispatch(Command(RC_LAN_SET_OPENLOOP_CHIRPSIZE, {4096}));
    // The exit command sets this process-wide flag to 1. It is saved and put back so that later
    // tests do not find closing already allowed.
    const int closingAllowed = LANClosingAllowed();
    Dispatch(Command(RC_LAN_EXIT));
    EXPECT_EQ(LANClosingAllowed(), 1);
    LANClosingAllowed() = closingAllowed;
    // The answer does not go out: said once, not sent again.
    int tries = 0;
    // Takes the place of the collecting hook, so the failed version answer is counted in tries and
    // does not appear in answers.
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
    // Quantity 0 gives 0.25 and quantity 3 gives 1.0, both exact as floats. A missing meter gives
    // -1.0, so a 0.0 in an answer is the dispatcher's own value for "no meter" and did not come
    // from here.
    double GetWidebandValue(int channel, int kind, int quantity) override {
        return HasWidebandMeter(channel, kind) ? 0.25 * (quantity + 1) : -1.0;
    }
    // Only notes the call and writes no file, so tests look for the folder that was made and the
    // noted path, not for an exported file.
    bool ExportAll(int channel, const CString& path) override {
        exports.push_back(std::to_string(channel) + " " + path.GetString());
        return true;
    }
    std::vector<std::string> exports;
};

// The message is local, so its bytes are copied out before it goes. The length passed leaves out
// the string's terminating zero.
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
    // The speed is passed to the logger as the quantity: {1, 3, A} reads 0.25 * (3 + 1) = 1.0 and
    // {1, 0, A} reads 0.25. The C weighting and channel 0 have no meter and answer 0.0.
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
    // The logger lives on this test's stack, so the global pointer has to be set back before the
    // function returns.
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
    // The receiver writes the answers and the view's thread writes askedOn; both are read only
    // after join(), so they need no lock.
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
    // Three commands but two answers: the level monitor record has none, and its effect is checked
    // on the view's engine instead.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(GetWireFloat(answers[0].data(), 28), 1.0f);
    EXPECT_EQ(GetWireInt(answers[1].data(), 28), 1);
    EXPECT_EQ(slave.engine.m_LevelMonitor.samples, 300);
    // Ends the level monitor that the record set up, before the view and its engine are destroyed.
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
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before a command copies the folder.
    std::ofstream(source + "/levels.txt") << "62.5\n";
    const std::string outside = owner->dir.file("elsewhere");
    // Begins with the permitted folder's own text and leaves it through "..", so comparing only
    // the start of the path would let it in.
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
    // Two paths, each sent with two commands. RC_LAN_TEXT has no answer, so its refusal can be
    // seen only in the log.
    EXPECT_EQ(refusals, 4);

    const std::string inside = measurements + "Slave copy";
    answers.clear();
    Dispatch(TextCommand(RC_LAN_TEXT_REPLY, inside));
    // RC_LAN_TEXT_REPLY answers 1 once the copy is made; levels.txt, written to the source folder
    // above, shows that the contents went along.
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
    // This command has no answer, so the packet is judged by what it leaves in the view and its
    // engine.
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
    // The command's state exists only as the result of this update handler, so the dispatcher has
    // to ask it before running the command; the greying is not stored anywhere else.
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
    // The window is on this test's stack, so the former main window is put back before it is
    // destroyed.
    AfxSetMainWnd(old);
    EXPECT_EQ(lines, (std::vector<std::string>{"not executing disabled command 33242\n"}));
    ASSERT_EQ(answers.size(), 2u);
    // The disabled command is answered with 1 as well. The answer tells the peer that the packet
    // was taken, not that the command ran; the log line tells the difference.
    EXPECT_EQ(GetWireInt(answers[0].data(), 28), 1);
    main.DestroyWindow();
}

namespace {

// The view's sender polls while another command holds the done marker; the poll releases it and notes
// the thread the sender runs on.
std::thread::id g_senderThread;
// ReleaseTheMarker is a plain function and finds the view through this pointer, so it must be set
// before a sender polls.
CSndView* g_markedView = nullptr;
void ReleaseTheMarker(DWORD) {
    g_senderThread = std::this_thread::get_id();
    g_markedView->m_RCs.m_nCommand = CRemoteCommand::kDone;
}

// A channel analyser of three logged bands that notes the thread its bands are read on.
class ThreadAnalyser : public CEngineChannelAnalyser {
public:
    int getNumberOfBands() override {
        readOn = std::this_thread::get_id();
        return 3;
    }
    int isLoggerRunning() override { return 0; }
    double getLoggerBandCenter(int band) override { return 1000.0 * (band + 1); }
    int hasBandMeter(int) override { return 1; }
    // Each band and quantity has a number of its own: band 2 with quantity 4 gives 24, so a
    // mixed-up index or argument order shows in the answer.
    float getBandMeterValue(int band, int quantity) override {
        return static_cast<float>(band * 10 + quantity);
    }
    void init(int) override {}
    void process(float*, int) override {}
    void resetBands() override {}
    std::thread::id readOn;
};

class ExportLogger : public CViewLoggerNeighbour {
public:
    bool ExportAll(int channel, const CString& path) override {
        exportedOn = std::this_thread::get_id();
        exports.push_back(std::to_string(channel) + " " + path.GetString());
        return true;
    }
    std::vector<std::string> exports;
    std::thread::id exportedOn;
};

} // namespace

// The receiver's thread calls nothing of the view: start, stop, the analyser's start and stop and the
// sample rate are sent by the view's own sender on the view's thread, the band queries read the engine's
// analysers there, the export runs there; the answers are those of a receiver that called the view.
TEST_F(Dispatcher, TheViewsCommandsTheBandQueriesAndTheExportRunOnTheViewsThread) {
    auto owner = std::make_unique<fuzz_view::Fixture>();
    fuzz_view::Fixture& slave = *owner;
    void (*savedSleep)(DWORD) = CSndView::s_pfnRCSleep;
    CSndView::s_pfnRCSleep = &ReleaseTheMarker;
    g_markedView = slave.view;
    const std::thread::id viewThread = std::this_thread::get_id();
    struct Case {
        const char* name;
        std::vector<unsigned char> packet;
        int running; // -1: not looked at
    };
    // The order matters: stop needs the engine that start left running, and the sample rate is set
    // while the engine is stopped.
    for (const Case& c :
         {Case{"start", Command(RC_LAN_START), 1}, Case{"stop", Command(RC_LAN_STOP), 0},
          Case{"sample rate", SampleRateCommand(48000.7), 0},
          Case{"start RTA", Command(RC_LAN_START_RTA), -1}, Case{"stop RTA", Command(RC_LAN_STOP_RTA), -1}}) {
        answers.clear();
        // A default id belongs to no running thread, so the thread noted in the case before cannot
        // satisfy the check.
        g_senderThread = std::thread::id();
        // With the marker held the sender has to poll, and the poll is where its thread is noted.
        // With a free marker ReleaseTheMarker might not be called at all.
        slave.view->m_RCs.m_nCommand = 4242; // an earlier command's marker, not yet released
        DispatchOnAReceiver(slave.engine, c.packet);
        EXPECT_EQ(g_senderThread, viewThread) << c.name;
        ASSERT_EQ(answers.size(), 1u) << c.name;
        EXPECT_EQ(IntAnswer(answers[0]), 1) << c.name;
        if (c.running >= 0) {
            EXPECT_EQ(slave.engine.IsRunning(), c.running == 1) << c.name;
        }
    }
    // 48000.7 was sent: the fraction is cut off, not rounded up to 48001.
    EXPECT_EQ(slave.engine.m_nSampleRate, 48000u);
    slave.view->RC_stop();
    CSndView::s_pfnRCSleep = savedSleep;

    ThreadAnalyser analyser;
    slave.engine.m_pAnalyser[2] = &analyser;
    answers.clear();
    DispatchOnAReceiver(slave.engine, Command(RC_LAN_GET_RTA_FCENTER_CH, {2}));
    EXPECT_EQ(analyser.readOn, viewThread);
    analyser.readOn = std::thread::id();
    DispatchOnAReceiver(slave.engine, Command(RC_LAN_GET_RTA_BANDS_CH, {2, 4}));
    EXPECT_EQ(analyser.readOn, viewThread);
    // The engine holds a bare pointer to an analyser on this test's stack, so the slot is emptied
    // as soon as the queries are done.
    slave.engine.m_pAnalyser[2] = nullptr;
    ASSERT_EQ(answers.size(), 2u);
    ASSERT_EQ(FloatCount(answers[0]), 3);
    ASSERT_EQ(FloatCount(answers[1]), 3);
    // The centres are 1000, 2000 and 3000; the levels for quantity 4 are 4, 14 and 24.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(GetWireFloat(answers[0].data(), 28 + 4 * i), 1000.0f * (i + 1));
        EXPECT_EQ(GetWireFloat(answers[1].data(), 28 + 4 * i), 10.0f * i + 4);
    }
    // Without range settings the limits are 0.
    answers.clear();
    DispatchOnAReceiver(slave.engine, Command(RC_LAN_GET_RANGE_MIN_MAX_SPL, {0}));
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(FloatCount(answers[0]), 2);
    EXPECT_EQ(GetWireFloat(answers[0].data(), 28), 0.0f);

    ExportLogger logger;
    CViewLoggerNeighbour* old = GetViewLoggerNeighbour();
    SetViewLoggerNeighbour(&logger);
    const std::string path = std::string(GetAppFolderTree().GetFolder(-1).GetString()) + "Runs/run.spl";
    DispatchOnAReceiver(slave.engine, TextCommand(RC_LAN_TEXT, path));
    SetViewLoggerNeighbour(old);
    EXPECT_EQ(logger.exports, (std::vector<std::string>{"0 " + path}));
    EXPECT_EQ(logger.exportedOn, viewThread);
}

// A view's thread that does not take the command within the wait: the receiver gives it up and answers
// {0} (the empty block for the queries, nothing for the commands without an answer), with a log line;
// the view's thread does not carry it out later.
TEST_F(Dispatcher, ACommandTheViewsThreadDoesNotTakeInTimeIsGivenUpWithItsFailureAnswer) {
    auto owner = std::make_unique<fuzz_view::Fixture>();
    fuzz_view::Fixture& slave = *owner;
    ExportLogger logger;
    CViewLoggerNeighbour* old = GetViewLoggerNeighbour();
    SetViewLoggerNeighbour(&logger);
    // These values are the trace of a command carried out late: the forwarded record would make
    // the size 4096, and the calibration with flag 4 would set the offset to 0.
    slave.engine.fft_size = 1024;
    slave.engine.m_nFFTAllocated = 0;
    slave.engine.m_bCalibrated = 1;
    slave.engine.m_fCalibrationOffset_dB = 5.0f;
    // Read rather than assumed, so the check at the end compares with the mode the view really had
    // before the level monitor record.
    const int levelMonitor = slave.view->IsLevelMonitorMode();
    const std::string path = std::string(GetAppFolderTree().GetFolder(-1).GetString()) + "Runs/run.spl";
    enum Answer { kIntZero, kEmptyBlock, kNone };
    struct Case {
        const char* name;
        std::vector<unsigned char> packet;
        Answer answer;
    };
    const std::vector<Case> cases = {
        {"start", Command(RC_LAN_START), kIntZero},
        {"stop", Command(RC_LAN_STOP), kIntZero},
        {"start RTA", Command(RC_LAN_START_RTA), kIntZero},
        {"stop RTA", Command(RC_LAN_STOP_RTA), kIntZero},
        {"sample rate", SampleRateCommand(48000.0), kIntZero},
        {"forward", ForwardCommand(20000, 4096.0f, 77), kIntZero},
        {"view count", Command(RC_LAN_GET_VIEW_COUNT), kIntZero},
        {"band centres", Command(RC_LAN_GET_RTA_FCENTER_CH, {0}), kEmptyBlock},
        {"band levels", Command(RC_LAN_GET_RTA_BANDS_CH, {0, 3}), kEmptyBlock},
        {"range", Command(RC_LAN_GET_RANGE_MIN_MAX_SPL, {0}), kEmptyBlock},
        {"level", Command(RC_LAN_GET_RMS_CH, {1, 3, CViewLoggerNeighbour::kMeterA}), kEmptyBlock},
        {"level monitor", LevelMonitorCommand(300, 0), kNone},
        {"calibrate", CalibrateCommand(20.0f, 60.0f, 4), kNone},
        {"export", TextCommand(RC_LAN_TEXT, path), kNone},
    };
    // Each case waits this out in full, so 14 cases take at least 0.7 s. The same number appears
    // in the log text that is counted below.
    LANViewThreadWaitMs() = 50;
    ScopedDebugLines debug;
    for (const Case& c : cases) {
        answers.clear();
        // This thread, the view's, takes no message meanwhile.
        std::thread receiver([&] { Dispatch(c.packet); });
        // Blocks the view's thread until the receiver has given up, which is what makes the wait
        // run out.
        receiver.join();
        if (c.answer == kNone) {
            EXPECT_TRUE(answers.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(answers.size(), 1u) << c.name;
        // IntAnswer accepts only a 32-byte block, so the forwarded record's failure is an int
        // block with 0 and not the 12-byte acknowledgement it gets when it succeeds.
        if (c.answer == kIntZero)
            EXPECT_EQ(IntAnswer(answers[0]), 0) << c.name;
        else
            EXPECT_EQ(FloatCount(answers[0]), 0) << c.name;
    }
    // Only now does the view's thread take its messages. A command that was given up but still
    // waiting would run here and change the state checked next.
    PumpWaitingMessages();
    EXPECT_FALSE(slave.engine.IsRunning());
    EXPECT_EQ(slave.engine.fft_size, 1024);
    EXPECT_EQ(slave.engine.m_fCalibrationOffset_dB, 5.0f);
    EXPECT_EQ(slave.view->IsLevelMonitorMode(), levelMonitor);
    EXPECT_TRUE(logger.exports.empty());
    SetViewLoggerNeighbour(old);
    int givenUp = 0;
    for (const std::string& line : debug.Lines())
        givenUp += line.find("not run: the view's thread did not answer within 50 ms") != std::string::npos;
    // One line per case, including those without an answer, for which the log is the only sign
    // that they were not run.
    EXPECT_EQ(givenUp, static_cast<int>(cases.size()));
}

// The view goes while a command for it waits for the view's thread: the receiver touches nothing of
// it and answers the failure.
TEST_F(Dispatcher, AViewThatGoesWhileACommandWaitsForItsThreadGetsTheFailureAnswer) {
    // Far longer than the view takes to close, so the failure answer comes from the missing view
    // and not from the wait running out.
    LANViewThreadWaitMs() = 20000;
    struct Case {
        const char* name;
        std::vector<unsigned char> packet;
        bool block;
    };
    for (const Case& c : {Case{"start", Command(RC_LAN_START), false},
                          Case{"forward", ForwardCommand(20000, 4096.0f, 5), false},
                          Case{"band levels", Command(RC_LAN_GET_RTA_BANDS_CH, {0, 3}), true}}) {
        // Each case destroys its view, so each needs a fixture of its own.
        auto owner = std::make_unique<fuzz_view::Fixture>();
        fuzz_view::Fixture& slave = *owner;
        answers.clear();
        ScopedDebugLines debug;
        std::thread receiver([&] { DispatchTo(slave.engine, c.packet); });
        // The command has reached this thread, the view's, which closes the view before taking it.
        for (int i = 0; i < 20000 && !(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE); ++i)
            Sleep(1);
        // The high word tells what is waiting at this moment. Asking for it does not take the
        // message, so the command is still pending when the view is closed.
        ASSERT_TRUE(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) << c.name;
        slave.view->GetParentFrame()->DestroyWindow();
        ASSERT_EQ(CSndView::GetCurrentView(), nullptr) << c.name;
        // Takes the waiting command after the view has gone; this is what lets the receiver go on
        // and answer its failure.
        PumpWaitingMessages();
        // The receiver works on slave.engine, so it has to end before the fixture goes at the end
        // of the loop body.
        receiver.join();
        ASSERT_EQ(answers.size(), 1u) << c.name;
        if (c.block)
            EXPECT_EQ(FloatCount(answers[0]), 0) << c.name;
        else
            EXPECT_EQ(IntAnswer(answers[0]), 0) << c.name;
        EXPECT_FALSE(slave.engine.IsRunning()) << c.name;
        int gone = 0;
        for (const std::string& line : debug.Lines())
            gone += line.find("not run: the view is gone") != std::string::npos;
        EXPECT_EQ(gone, 1) << c.name;
    }
}
