#pragma once
// Storing records into bytes and loading them back, and per-test temporary folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/framework/archive.h"

using Bytes = std::vector<BYTE>;

inline Bytes StoreBytes(const std::function<void(CArchive&)>& f) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        f(ar);
        ar.Close();
    }
    return mem.GetData();
}

// Loads from the bytes; true when the load ran through, false when it raised the archive exception.
inline bool LoadBytes(const Bytes& bytes, const std::function<void(CArchive&)>& f) {
    CMemFile mem(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&mem, CArchive::load);
    try {
        f(ar);
    } catch (CArchiveException* e) {
        e->Delete();
        return false;
    }
    return true;
}

// Stores the record, loads the bytes into a fresh one and stores that again: both byte strings must match.
template <class T> Bytes ExpectRoundTrip(T& record) {
    Bytes first = StoreBytes([&](CArchive& ar) { record.Serialize(ar); });
    T loaded;
    EXPECT_TRUE(LoadBytes(first, [&](CArchive& ar) { loaded.Serialize(ar); }));
    Bytes second = StoreBytes([&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(first, second);
    return first;
}

inline Bytes Le32(uint32_t v) {
    return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
            static_cast<BYTE>(v >> 24)};
}

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("QVX_TEST_TMP");
        std::string root = base && *base ? base : "/tmp";
        std::string cmd = "mkdir -p '" + root + "'";
        (void)std::system(cmd.c_str());
        std::string tmpl = root + "/settings-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
        setenv("QVX_CONFIG_HOME", m_dir.c_str(), 1);
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + m_dir + "'";
        (void)std::system(cmd.c_str());
    }
    std::string Path(const char* name) const { return m_dir + "/" + name; }
    static void WriteFile(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string m_dir;
};
