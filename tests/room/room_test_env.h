#pragma once
// A room test: its own configuration and work folders (ConfigHomeTest), English texts with the text
// table built, no decimal comma, no dialog script left over.
#include <gtest/gtest.h>

#include <string>

#include "common/decimal_comma.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/config_home_test.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "texts/lang_string.h"

class RoomTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetDefaultLanguageCode(LANG_CODE_ENGLISH);
        GetLangString(1000015); // the text table sets the decimal comma from the locale when it is built
        g_bDecimalComma = 0;
        ClearDialogScripts();
    }
    void TearDown() override {
        SetMessageBoxResponder(nullptr);
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        g_bDecimalComma = 0;
        ConfigHomeTest::TearDown();
    }
    // The program's folder tree lies in the work folder: the room-manager records create their roots.
    ScopedFolderTreeRoot m_tree{m_dir};
};
