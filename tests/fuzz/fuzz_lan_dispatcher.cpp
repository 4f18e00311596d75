// Any bytes as one LAN packet for the dispatcher of a slave, with an engine and a measurement view:
// the answers are captured instead of sent and must be whole blocks or short acknowledgements; the
// dispatcher must never read beyond the packet (the copy holds exactly its bytes and the receiver's
// zero byte behind them).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/socket_rx_handler.h"
#include "remote/pipe_commands.h"
#include "remote/wire_words.h"
#include "tests/support/headless_view_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz_view::Fixture* f = [] {
        auto* fixture = new fuzz_view::Fixture;
        SocketRXAnswerHook() = [](CSocketRX*, const char* bytes, int count) {
            if (count < PIPE_SHORT_ACK_LENGTH || GetWireInt(bytes, 4) != count)
                std::abort();
            return count;
        };
        return fixture;
    }();
    if (size > 70000)
        return 0;
    std::vector<char> packet(data, data + size);
    // Leave the engine's closing and exit paths out: an exit closes the fixture's engine and window. A
    // calibration is posted to the view, which runs it (and may open its dialog) when a later packet's
    // command is sent to the view and its messages are taken.
    if (size >= 12 && GetWireInt(packet.data(), 0) == PIPE_MESSAGE_MAGIC &&
        (GetWireInt(packet.data(), 8) == RC_LAN_EXIT || GetWireInt(packet.data(), 8) == RC_LAN_COMMAND ||
         GetWireInt(packet.data(), 8) == RC_LAN_TEXT_REPLY ||
         GetWireInt(packet.data(), 8) == RC_LAN_CALIBRATE))
        return 0;
    packet.push_back(0);
    socketRXhandler(packet.data(), static_cast<int>(size), &f->engine, nullptr, INVALID_SOCKET);
    return 0;
}
