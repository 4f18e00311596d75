#pragma once
// Captorel's main program: the command line, the device, the audio pipe server on the port, the capture,
// a fill report once a second, until a client sends RC_LAN_EXIT. 0 after the help text and after
// RC_LAN_EXIT, 1 after a failure.
#include <string>
#include <vector>

int CaptorelMain(const std::vector<std::string>& args);
