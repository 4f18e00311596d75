// The environment every test program starts from, set before any test runs.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

// Windows are not reachable between test programs unless a test turns it on with a runtime folder of
// its own (tests/support/scoped_runtime_folder.h): parallel tests never see each other's windows, and
// programs a test starts inherit the setting.
[[maybe_unused]] const bool g_windowsBetweenProgramsOff = setenv("QVX_WINDOWS_BETWEEN_PROGRAMS", "0", 0) == 0;

// Tests run headless whatever the environment: the programs they start never open the desktop.
[[maybe_unused]] const bool g_headless = setenv("QVX_HEADLESS", "1", 1) == 0;

// FFT plans are FFTW's estimates (dsp/fft_core.cpp): the same in every run, and made at once, where a
// measured plan takes a fraction of a second per size in every test process.
[[maybe_unused]] const bool g_estimatedPlans = setenv("QVX_FFT_PLANNING", "estimate", 0) == 0;

// Each test program keeps its configuration (the registry store among it) in a folder of its own,
// removed when it ends, unless the environment names one: parallel test programs never read each
// other's settings, such as a language one of them switched to German for a moment. Programs a test
// starts inherit the folder; a test that wants a fresh one takes a ScopedConfigHome.
class OwnConfigHome {
public:
    OwnConfigHome() {
        const char* set = std::getenv("QVX_CONFIG_HOME");
        if (set && *set)
            return;
        const char* base = std::getenv("QVX_TEST_TMP");
        if (!base || !*base)
            base = std::getenv("TMPDIR");
        if (!base || !*base)
            base = "/tmp";
        std::error_code ec;
        std::filesystem::create_directories(base, ec);
        std::string pattern = std::string(base) + "/config-home-XXXXXX";
        if (!mkdtemp(pattern.data()))
            return;
        m_path = pattern;
        setenv("QVX_CONFIG_HOME", m_path.c_str(), 1);
    }
    ~OwnConfigHome() {
        if (m_path.empty())
            return;
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }

private:
    std::string m_path;
};

OwnConfigHome g_ownConfigHome;

} // namespace
