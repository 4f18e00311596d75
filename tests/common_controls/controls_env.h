#pragma once
// Shared pieces of the control tests: a language per test, a white canvas, a parent window, PNG output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/framework/wnd.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/image_file.h"
#include "texts/lang_string.h"

inline std::string ControlsTmp() {
    const char* t = std::getenv("QVX_TEST_TMP");
    return t && *t ? t : "/tmp";
}

// Each test gets its own configuration folder and English until it chooses another language.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = ControlsTmp() + "/controls-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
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
        std::string cmd = "rm -rf '" + m_dir + "'";
        (void)std::system(cmd.c_str());
    }
    std::string m_dir;
    CWnd m_parent;
};

struct Picture {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    int width, height;
    Picture(int w, int h, COLORREF fill = RGB(255, 255, 255)) : width(w), height(h) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        old = dc.SelectObject(&bitmap);
        RECT r{0, 0, w, h};
        dc.FillSolidRect(&r, fill);
    }
    ~Picture() { dc.SelectObject(old); }
    COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
    int Count(COLORREF c, RECT r) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += At(x, y) == c;
        return n;
    }
    bool Save(const std::string& name) const {
        return SaveDCToFile(dc, (ControlsTmp() + "/" + name).c_str(), IMAGE_FORMAT_PNG);
    }
};
