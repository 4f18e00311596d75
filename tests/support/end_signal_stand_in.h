#pragma once
// A stand-in of a program that another one ends: a copy of the end-signal recorder under a program file
// of the test's choosing, started (optionally through a prefix such as setpriv) and watched through
// its log ("ready", then "TERM" for each SIGTERM).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/system/clock.h"
#include "platform/system/handle.h"
#include "platform/system/process.h"
#include "platform/system/sync.h"
#include "tests/support/build_paths.h"

inline std::string ReadStandInLog(const std::string& path) {
    std::ifstream f(path);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The recorder copied to the path, runnable by every user (its folder too).
inline std::string InstallRecorder(const std::string& to) {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(to).parent_path());
    fs::permissions(fs::path(to).parent_path(), fs::perms::all);
    fs::copy_file(kEndSignalRecorderProgram, to);
    fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
    return to;
}

class EndSignalStandIn {
public:
    EndSignalStandIn(const std::string& program, const std::string& log, std::vector<std::string> prefix = {},
                     bool ignoreTerm = false)
        : m_program(program), m_log(log) {
        QvxProcessStart s;
        s.argv = std::move(prefix);
        s.argv.push_back(program);
        s.argv.push_back(log);
        if (ignoreTerm)
            s.argv.push_back("ignore");
        m_process = QvxStartProcess(s);
    }
    ~EndSignalStandIn() {
        if (m_process) {
            TerminateProcess(m_process, 0);
            WaitForSingleObject(m_process, 10000);
            CloseHandle(m_process);
        }
    }
    EndSignalStandIn(const EndSignalStandIn&) = delete;
    EndSignalStandIn& operator=(const EndSignalStandIn&) = delete;

    // Ready once its program file runs and it has noted its start (within 5 s).
    bool WaitReady() const {
        for (int i = 0; i < 500; ++i) {
            if (Log() == "ready\n" && QvxGetProcessImagePath(GetProcessId(m_process)) == m_program)
                return true;
            Sleep(10);
        }
        return false;
    }
    bool Running() const { return WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT; }
    bool WaitEnd(DWORD ms) const { return WaitForSingleObject(m_process, ms) == WAIT_OBJECT_0; }
    DWORD ExitCode() const {
        DWORD code = 0;
        GetExitCodeProcess(m_process, &code);
        return code;
    }
    std::string Log() const { return ReadStandInLog(m_log); }
    const std::string& Program() const { return m_program; }

private:
    std::string m_program, m_log;
    HANDLE m_process = nullptr;
};
