#pragma once
// Each test gets its own configuration folder, so the language it chooses is its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

class StyleLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = m_tmp.path();
        setenv("QVX_CONFIG_HOME", m_dir.c_str(), 1);
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"})
            unsetenv(v);
        ForgetDefaultLanguageCode();
    }
    void TearDown() override { ForgetDefaultLanguageCode(); }
    TempDir m_tmp{"styles-"};
    std::string m_dir;
};
