#pragma once
// Shared set-up of dialog tests: an own configuration, no dialog scripts left over, and the
// texts of a control.
#include <gtest/gtest.h>

#include "platform/framework/headless_ui.h"
#include "platform/framework/wnd.h"
#include "tests/support/config_home_test.h"

class SetupDialogTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ClearDialogScripts();
        ClearShownDialogs();
    }
    void TearDown() override {
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
    static CString Text(const CWnd& w, int id) {
        CString s;
        w.GetDlgItemText(id, s);
        return s;
    }
};
