#pragma once
// Shared pieces of the control tests: English in a configuration of its own, a white canvas, a parent
// window, PNG output.
#include <gtest/gtest.h>

#include <string>

#include "platform/framework/wnd.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/image_file.h"
#include "tests/support/config_home_test.h"
#include "tests/support/gdi_test_util.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

class ControlsTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetDefaultLanguageCode(LANG_CODE_ENGLISH);
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "host", WS_OVERLAPPED, 0, 0, 640, 480, nullptr, nullptr));
    }
    void TearDown() override {
        m_parent.DestroyWindow();
        ConfigHomeTest::TearDown();
    }
    CWnd m_parent;
};

// The drawing tests' canvas that can also be kept as a PNG in the test folder.
struct Picture : Canvas {
    using Canvas::Canvas;
    bool Save(const std::string& name) const {
        return SaveDCToFile(dc, (TestTmpDir() + "/" + name).c_str(), IMAGE_FORMAT_PNG);
    }
};
