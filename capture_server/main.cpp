// Captorel: serves one capture device over the audio pipe. SIGTERM and SIGINT end it as a client's exit
// command does: the capture stops, the port closes, exit code 0.
#include <atomic>
#include <string>
#include <vector>

#include "capture_server/captorel_main.h"
#include "platform/system/end_signals.h"

int main(int argc, char** argv) {
    static std::atomic<bool> ended{false};
    BlockEndSignals();
    StartEndSignalWatcher([] { ended = true; });
    std::vector<std::string> args(argv, argv + argc);
    return CaptorelMain(args, &ended);
}
