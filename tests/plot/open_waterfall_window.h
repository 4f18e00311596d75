#pragma once
// The 3-D waterfall window opened as the measurement view opens it (no owner view), on the test clock
// and with a configuration folder of its own; closed again at the end of the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/system/messages.h"
#include "plot/app_form.h"
#include "tests/support/scoped_config_home.h"

class WaterfallWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestMessageClock();
        form = new CAppForm();
        ASSERT_TRUE(form->CDialog::Create(IDD_APP_FORM));
        ASSERT_NE(nullptr, form->Device());
    }
    void TearDown() override {
        if (form) {
            form->DestroyWindow();
            delete form;
        }
        form = nullptr;
        UseRealMessageClock();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            AdvanceTestMessageClock(16);
            PumpWaitingMessages();
        }
    }
    // The picture in the configuration folder, and in QVX_WATERFALL_PNG_DIR when that is set (to look at).
    std::string PicturePath(const char* name) const;

    ScopedConfigHome config;
    CAppForm* form = nullptr;
};

inline std::string WaterfallWindowTest::PicturePath(const char* name) const {
    if (const char* keep = getenv("QVX_WATERFALL_PNG_DIR"))
        return std::string(keep) + "/" + name;
    return config.path() + "/" + name;
}
