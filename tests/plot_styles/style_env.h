#pragma once
// Each test gets its own configuration folder, so the language it chooses is its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "texts/lang_string.h"

class StyleLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("QVX_TEST_TMP");
        std::string root = base && *base ? base : "/tmp";
        std::string tmpl = root + "/styles-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
        setenv("QVX_CONFIG_HOME", m_dir.c_str(), 1);
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"})
            unsetenv(v);
        ForgetDefaultLanguageCode();
    }
    void TearDown() override {
        ForgetDefaultLanguageCode();
        std::string cmd = "rm -rf '" + m_dir + "'";
        (void)std::system(cmd.c_str());
    }
    std::string m_dir;
};
