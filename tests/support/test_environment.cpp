// The environment every test program starts from, set before any test runs.
#include <cstdlib>

namespace {

// Windows are not reachable between test programs unless a test turns it on with a runtime folder of
// its own (tests/support/scoped_runtime_folder.h): parallel tests never see each other's windows, and
// programs a test starts inherit the setting.
[[maybe_unused]] const bool g_windowsBetweenProgramsOff = setenv("QVX_WINDOWS_BETWEEN_PROGRAMS", "0", 0) == 0;

// Tests run headless whatever the environment: the programs they start never open the desktop.
[[maybe_unused]] const bool g_headless = setenv("QVX_HEADLESS", "1", 1) == 0;

} // namespace
