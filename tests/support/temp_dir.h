#pragma once
// A fresh temporary folder per test, below QVX_TEST_TMP when ctest sets it; removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

// The folder below which tests write: QVX_TEST_TMP when ctest sets it, else TMPDIR, else /tmp.
inline std::string TestTmpDir() {
    const char* base = std::getenv("QVX_TEST_TMP");
    if (base && *base)
        return base;
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

class TempDir {
public:
    // The folder's name starts with the prefix. When no folder can be made the constructor throws:
    // the test fails rather than writing into, and afterwards removing, the shared folder.
    explicit TempDir(const std::string& prefix = "qvx") {
        const std::string root = TestTmpDir();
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
