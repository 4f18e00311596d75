#pragma once
// A fresh temporary folder per test, below QVX_TEST_TMP when ctest sets it; removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

class TempDir {
public:
    // The folder's name starts with the prefix. When no folder can be made the constructor throws:
    // the test fails rather than writing into, and afterwards removing, the shared folder.
    explicit TempDir(const std::string& prefix = "qvx") {
        const char* base = std::getenv("QVX_TEST_TMP");
        std::string root = base && *base ? base : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
        std::filesystem::create_directories(root);
        std::string tmpl = root + "/" + prefix + "XXXXXX";
        if (!mkdtemp(&tmpl[0]))
            throw std::runtime_error("cannot make a temporary folder below " + root);
        m_path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Sets QVX_CONFIG_HOME to a folder of its own for the lifetime of the object.
class ScopedConfigHome {
public:
    ScopedConfigHome() {
        const char* old = std::getenv("QVX_CONFIG_HOME");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv("QVX_CONFIG_HOME", m_dir.path().c_str(), 1);
    }
    ~ScopedConfigHome() {
        if (m_had)
            setenv("QVX_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("QVX_CONFIG_HOME");
    }
    const std::string& path() const { return m_dir.path(); }

private:
    TempDir m_dir;
    bool m_had = false;
    std::string m_old;
};
