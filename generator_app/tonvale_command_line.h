#pragma once
// Tonvale's command line: the program takes no arguments (Vexmora starts it without any); "--help" and
// "-h" print the usage, anything else is refused with it. "--headless" belongs to the display start and
// passes.
#include <ostream>

extern const char* const kTonvaleUsage;

// -1 when the program runs on; otherwise the exit code after printing the usage (0 for a request of
// help on out, 2 for an argument it does not know on err).
int CheckTonvaleArguments(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
