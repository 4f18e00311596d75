#pragma once
// Per-test environment for the language functions: an own registry folder and locale variables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

class LanguageEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = m_tmp.path();
        setenv("QVX_CONFIG_HOME", m_dir.c_str(), 1);
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANG"})
            unsetenv(v);
        // Decided here from an empty environment: English.
        ForgetDefaultLanguageCode();
        GetDefaultLanguageCode();
    }
    void TearDown() override { ForgetDefaultLanguageCode(); }
    void SetLocale(const char* name, const char* value) { setenv(name, value, 1); }

    TempDir m_tmp{"texts-"};
    std::string m_dir;
};
