// Any bytes as one session of a LAN peer with a slave: a sequence of steps, each six bytes — a step
// kind, a choice from a table of commands and a 32-bit argument — run against a measurement view and
// its engine made fresh for this input, so that a kept input shows its fault by itself. A step sends a
// record forwarded to the view, sends a LAN command, paints the view or takes its waiting messages.
// The answers are captured and must be whole blocks or short acknowledgements.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/socket_rx_handler.h"
#include "platform/system/clock.h"
#include "platform/system/messages.h"
#include "remote/pipe_commands.h"
#include "remote/remote_command.h"
#include "remote/wire_words.h"
#include "settings/level_monitor_settings.h"
#include "tests/support/headless_view_fixture.h"

namespace {

// Commands of the view that change sizes, modes and curves, or start and stop the measurement.
constexpr int32_t kViewCommands[] = {0,     1,     2,     3,     6,     7,      8,      9,     11,
                                     14,    16,    20000, 20001, 20002, 20003,  20004,  20005, 20007,
                                     20016, 20017, 20023, 30000, 30001, 100003, 100004, 40000};
// The LAN commands that act on the slave without leaving it or handing the peer a command of the menu.
constexpr int32_t kLanCommands[] = {RC_LAN_START,
                                    RC_LAN_STOP,
                                    RC_LAN_START_RTA,
                                    RC_LAN_STOP_RTA,
                                    RC_LAN_GET_RMS_CH,
                                    RC_LAN_GET_RTA_BANDS_CH,
                                    RC_LAN_GET_RTA_FCENTER_CH,
                                    RC_LAN_SET_SAMPLERATE,
                                    RC_LAN_GET_RUN_STATE,
                                    RC_LAN_SET_LEVELMON,
                                    RC_LAN_SET_OPENLOOP_CHIRPSIZE};

void Send(fuzz_view::Fixture& f, int32_t command, const std::vector<unsigned char>& body) {
    std::vector<char> packet(16 + body.size());
    PutWireInt(packet.data(), 0, PIPE_MESSAGE_MAGIC);
    PutWireInt(packet.data(), 4, static_cast<int32_t>(packet.size()));
    PutWireInt(packet.data(), 8, command);
    PutWireInt(packet.data(), 12, 0);
    if (!body.empty())
        std::memcpy(packet.data() + 16, body.data(), body.size());
    const int bytes = static_cast<int>(packet.size());
    packet.push_back(0); // the receiver's zero byte behind the packet
    socketRXhandler(packet.data(), bytes, &f.engine, nullptr, INVALID_SOCKET);
}

void Step(fuzz_view::Fixture& f, const uint8_t* s) {
    uint32_t word;
    std::memcpy(&word, s + 2, sizeof word);
    // Without the top bit the argument is a number (most commands read their arguments as floats).
    float arg;
    if (s[0] & 0x80)
        std::memcpy(&arg, &word, sizeof arg);
    else
        arg = static_cast<float>(static_cast<int32_t>(word));
    switch (s[0] & 3) {
    case 0: {
        CRemoteCommand record;
        // The choice's quotient gives the further arguments (a source curve, an upper limit).
        constexpr int kChoices = sizeof kViewCommands / sizeof kViewCommands[0];
        record.m_nCommand = kViewCommands[s[1] % kChoices];
        for (int i = 0; i < 5; ++i)
            record.SetFloatArg(i, i == 0 ? arg : static_cast<float>(s[1] / kChoices));
        std::vector<unsigned char> body(sizeof record);
        std::memcpy(body.data(), &record, sizeof record);
        Send(f, RC_LAN_FORWARD, body);
        break;
    }
    case 1: {
        const int32_t command = kLanCommands[s[1] % (sizeof kLanCommands / sizeof kLanCommands[0])];
        std::vector<unsigned char> body(command == RC_LAN_SET_LEVELMON ? LAN_LEVELMON_SETTINGS_SIZE : 12, 0);
        std::memcpy(body.data(), s + 2, 4);
        if (command == RC_LAN_SET_LEVELMON) {
            // A record the slave takes: averaging, history length and weighting from the argument.
            CLevelMonitor_settings record;
            record.averageTime = 0.01 * (1 + s[2]);
            record.numberOfSamples = 1 + s[3] * (1 + s[4]);
            record.weightType = s[5] % 3;
            record.minFrequency = 20.0;
            record.maxFrequency = 20000.0;
            record.writeLAN(body.data());
        } else if (command == RC_LAN_SET_SAMPLERATE) {
            const double rate = arg;
            std::memcpy(body.data(), &rate, sizeof rate);
        }
        Send(f, command, body);
        break;
    }
    case 2:
        f.view->Invalidate();
        f.view->UpdateWindow();
        break;
    case 3: {
        // The view's messages, and while the engine runs, time for a few of its blocks.
        const long long before = __atomic_load_n(&f.engine.m_nBlocksProcessed, __ATOMIC_RELAXED);
        for (int i = 0; i < 100; ++i) {
            PumpWaitingMessages();
            if (!f.engine.IsRunning() ||
                __atomic_load_n(&f.engine.m_nBlocksProcessed, __ATOMIC_RELAXED) > before + 2)
                break;
            Sleep(2);
        }
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool hooked = [] {
        SocketRXAnswerHook() = [](CSocketRX*, const char* bytes, int count) {
            if (count < PIPE_SHORT_ACK_LENGTH || GetWireInt(bytes, 4) != count)
                std::abort();
            return count;
        };
        return true;
    }();
    (void)hooked;
    constexpr size_t kStep = 6;
    if (size < kStep || size > 64 * kStep)
        return 0;
    auto f = std::make_unique<fuzz_view::Fixture>();
    f->view->MoveWindow(0, 0, 800, 500); // a plot area that paints
    for (size_t at = 0; at + kStep <= size; at += kStep)
        Step(*f, data + at);
    f->view->RC_stop();
    f->engine.Close();
    return 0;
}
