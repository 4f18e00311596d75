#pragma once
// Captorel's main program: the command line, the device, the audio pipe server on the port, the capture,
// a fill report once a second, until a client sends RC_LAN_EXIT or the end is requested (the program's
// end signals). 0 after the help text, after RC_LAN_EXIT and after a requested end, 1 after a failure.
#include <atomic>
#include <string>
#include <vector>

int CaptorelMain(const std::vector<std::string>& args, const std::atomic<bool>* endRequested = nullptr);
