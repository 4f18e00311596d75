#pragma once
// Runs a test in a fresh temporary folder as the process's working folder, for code that writes
// files beside itself; the previous working folder is restored afterwards.
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/temp_dir.h"

class ScopedWorkingFolder {
public:
    ScopedWorkingFolder() : m_old(std::filesystem::current_path()) {
        std::filesystem::current_path(m_dir.path());
    }
    ~ScopedWorkingFolder() {
        std::error_code ec;
        std::filesystem::current_path(m_old, ec);
    }
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

    const std::string& path() const { return m_dir.path(); }
    std::string file(const std::string& name) const { return m_dir.file(name); }

private:
    TempDir m_dir;
    std::filesystem::path m_old;
};
