#pragma once
// A test with a configuration folder of its own, a work folder, no locale variables and the language
// decided afresh from that empty environment (English). The variables are restored afterwards, so
// nothing of one test's configuration reaches the next test or the user's own folders.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

class ConfigHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ForgetDefaultLanguageCode();
        GetDefaultLanguageCode();
    }
    void TearDown() override { ForgetDefaultLanguageCode(); }

    // Sets one of the locale variables; it is restored with the others.
    static void SetLocale(const char* name, const char* value) { setenv(name, value, 1); }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    ScopedConfigHome m_home;
    ScopedEnv m_lcAll{"LC_ALL", nullptr};
    ScopedEnv m_lcMessages{"LC_MESSAGES", nullptr};
    ScopedEnv m_lcNumeric{"LC_NUMERIC", nullptr};
    ScopedEnv m_lang{"LANG", nullptr};
    TempDir m_work{"work-"};
    const std::string m_dir = m_work.path(); // the work folder
};
