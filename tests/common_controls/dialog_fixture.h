#pragma once
// Per-test environment for the entry and folder dialogs: an own configuration and measurement folder,
// English texts, recorded message boxes with scripted answers, no queued dialog scripts left over.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

class DialogEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = m_tmp.path();
        std::filesystem::create_directories(m_dir + "/config");
        setenv("QVX_CONFIG_HOME", (m_dir + "/config").c_str(), 1);
        for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"})
            unsetenv(v);
        ForgetDefaultLanguageCode();
        SetDefaultLanguageCode(LANG_CODE_ENGLISH);
        ClearDialogScripts();
        ClearShownDialogs();
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            boxes.push_back(r);
            if (answers.empty())
                return DefaultMessageBoxAnswer(r.style);
            int a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    void TearDown() override {
        SetMessageBoxResponder(nullptr);
        SetFileDialogResponder(nullptr);
        SetFolderBrowseResponder(nullptr);
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        ForgetDefaultLanguageCode();
    }
    std::string Path(const std::string& rel) const { return m_dir + "/" + rel; }
    static bool IsFolder(const std::string& p) { return std::filesystem::is_directory(p); }

    TempDir m_tmp{"dialogs-"};
    std::string m_dir;
    std::vector<MessageBoxRequest> boxes;
    std::deque<int> answers;
};
