#pragma once
// Per-test environment for the entry and folder dialogs: an own configuration and measurement folder,
// English texts, recorded message boxes with scripted answers, no queued dialog scripts left over.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

class DialogEnvironment : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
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
        ConfigHomeTest::TearDown();
    }
    static bool IsFolder(const std::string& p) { return std::filesystem::is_directory(p); }

    std::vector<MessageBoxRequest> boxes;
    std::deque<int> answers;
};
