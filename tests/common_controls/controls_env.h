#pragma once
// Shared pieces of the control tests: a language per test, a white canvas, a parent window, PNG output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/framework/wnd.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/image_file.h"
#include "tests/platform/gdi_test_util.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

// Each test gets its own configuration folder and English until it chooses another language.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = m_tmp.path();
        setenv("QVX_CONFIG_HOME", m_dir.c_str(), 1);
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"})
            unsetenv(v);
        ForgetDefaultLanguageCode();
        SetDefaultLanguageCode(LANG_CODE_ENGLISH);
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "host", WS_OVERLAPPED, 0, 0, 640, 480, nullptr, nullptr));
    }
    void TearDown() override {
        m_parent.DestroyWindow();
        ForgetDefaultLanguageCode();
    }
    TempDir m_tmp{"controls-"};
    std::string m_dir;
    CWnd m_parent;
};

// The drawing tests' canvas that can also be kept as a PNG in the test folder.
struct Picture : Canvas {
    using Canvas::Canvas;
    bool Save(const std::string& name) const {
        return SaveDCToFile(dc, (TestTmpDir() + "/" + name).c_str(), IMAGE_FORMAT_PNG);
    }
};
