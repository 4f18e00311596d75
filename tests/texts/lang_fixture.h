#pragma once
// Per-test environment for the language functions: an own registry folder and locale variables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "texts/lang_string.h"

class LanguageEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("QVX_TEST_TMP");
        std::string root = base && *base ? base : "/tmp";
        std::string cmd = "mkdir -p '" + root + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::string tmpl = root + "/texts-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl;
        setenv("QVX_CONFIG_HOME", m_dir.c_str(), 1);
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANG"})
            unsetenv(v);
        // Decided here from an empty environment: English.
        ForgetDefaultLanguageCode();
        GetDefaultLanguageCode();
    }
    void TearDown() override {
        ForgetDefaultLanguageCode();
        std::string cmd = "rm -rf '" + m_dir + "'";
        (void)std::system(cmd.c_str());
    }
    void SetLocale(const char* name, const char* value) { setenv(name, value, 1); }

    std::string m_dir;
};
