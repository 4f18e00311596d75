#pragma once
// A test with its own configuration folder, English texts and a work folder for its files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/text_format.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

class RoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("QVX_CONFIG_HOME");
        m_hadConfig = old != nullptr;
        if (old)
            m_oldConfig = old;
        setenv("QVX_CONFIG_HOME", m_config.path().c_str(), 1);
        ForgetDefaultLanguageCode();
        SetDefaultLanguageCode(LANG_CODE_ENGLISH);
        GetLangString(1000015); // the text table sets the decimal comma from the locale when it is built
        g_bDecimalComma = 0;
        ClearDialogScripts();
    }
    void TearDown() override {
        SetMessageBoxResponder(nullptr);
        EXPECT_EQ(PendingDialogScripts(), 0u);
        g_bDecimalComma = 0;
        ClearDialogScripts();
        ForgetDefaultLanguageCode();
        if (m_hadConfig)
            setenv("QVX_CONFIG_HOME", m_oldConfig.c_str(), 1);
        else
            unsetenv("QVX_CONFIG_HOME");
    }
    std::string Path(const std::string& name) const { return m_work.file(name); }

    TempDir m_config{"room-config-"};
    TempDir m_work{"room-"};
    std::string m_oldConfig;
    bool m_hadConfig = false;
};
