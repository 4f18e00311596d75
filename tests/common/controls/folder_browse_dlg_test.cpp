#include "common/controls/folder_browse_dlg.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/framework/headless_ui.h"
#include "tests/support/temp_dir.h"

namespace {

// Counts the callbacks it gets and answers a selection with its own status text.
class WatchingBrowser : public CFolderBrowseDlg {
public:
    using CFolderBrowseDlg::CFolderBrowseDlg;
    int initialized = 0, changed = 0;

protected:
    void OnInitialized() override {
        ++initialized;
        CFolderBrowseDlg::OnInitialized();
    }
    void OnSelChanged(LPCITEMIDLIST pidl) override {
        ++changed;
        CFolderBrowseDlg::OnSelChanged(pidl);
    }
};

class FolderBrowseDlgTest : public ::testing::Test {
protected:
    void TearDown() override { SetFolderBrowseResponder(nullptr); }
};

} // namespace

TEST_F(FolderBrowseDlgTest, StatusTextsAreCutAfter35CharactersOnACharacterBoundary) {
    const std::string forty = "/0123456789/0123456789/0123456789/01234";
    ASSERT_EQ(forty.size(), 39u);
    const std::string path40 = forty + "5";
    EXPECT_STREQ(CFolderBrowseDlg::StatusText(path40.c_str()), (path40.substr(0, 35) + "...").c_str());
    EXPECT_STREQ(CFolderBrowseDlg::StatusText(path40.substr(0, 35).c_str()), path40.substr(0, 35).c_str());
    // 34 ASCII characters, then two-byte umlauts: the 35th character is kept whole.
    const std::string umlauts = std::string(34, 'a') + "\xC3\xBC\xC3\xBC\xC3\xBC";
    EXPECT_STREQ(CFolderBrowseDlg::StatusText(umlauts.c_str()),
                 (std::string(34, 'a') + "\xC3\xBC...").c_str());
    const std::string exactly35 = std::string(34, 'a') + "\xC3\xBC";
    EXPECT_STREQ(CFolderBrowseDlg::StatusText(exactly35.c_str()), exactly35.c_str());
}

TEST_F(FolderBrowseDlgTest, TheCallbacksSelectTheStartFolderAndFollowTheChoice) {
    TempDir dir;
    const std::string start = dir.path();
    FolderBrowseRequest seen;
    SetFolderBrowseResponder([&](const FolderBrowseRequest& r) {
        seen = r;
        return FolderBrowseAnswer{true, start.c_str()};
    });
    WatchingBrowser dlg(start.c_str(), 0, nullptr);
    EXPECT_EQ(dlg.m_bi.ulFlags & 5u, 5u);
    EXPECT_EQ(dlg.DoModal(), 1);
    EXPECT_EQ(dlg.initialized, 1);
    EXPECT_EQ(dlg.changed, 1);
    EXPECT_STREQ(seen.selection, start.c_str());
    EXPECT_STREQ(dlg.GetFolder(), start.c_str());
    EXPECT_STREQ(dlg.GetFolderPath(), start.c_str());
    dlg.SetStatusText("after the browser closed"); // no window: nothing to send to
}
