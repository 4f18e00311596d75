#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "audio/audio_mixer_core.h"
#include "audio/mixer_dlg.h"
#include "common/clipboard_text.h"
#include "platform/framework/headless_ui.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/temp_dir.h"

TEST(MixerDlg, ValuesGoThroughTheDialog) {
    CMixerDlg d;
    EXPECT_EQ(d.m_nDeviceNumber, 0u);
    EXPECT_EQ(d.m_dLevel, 0.0);
    d.m_dBalance = 0.25;
    d.m_strDeviceName = "USB Mic";
    PushDialogScript([](CDialog& dlg) {
        TypeDlgItemText(dlg, IDC_MIXER_DEVICE_NUMBER, "2");
        TypeDlgItemText(dlg, IDC_MIXER_LEVEL, "-1");
        TypeDlgItemText(dlg, IDC_MIXER_LEVEL2, "55");
        ClickDlgButton(dlg, IDC_MIXER_MUTE);
        ClickDlgButton(dlg, IDC_MIXER_SAVE);
        ClickDlgButton(dlg, IDOK);
    });
    EXPECT_EQ(d.DoModal(), IDOK);
    EXPECT_EQ(d.m_nDeviceNumber, 2u);
    EXPECT_EQ(d.m_dLevel, -1.0);
    EXPECT_EQ(d.m_dLevel2, 55.0);
    EXPECT_EQ(d.m_nMute, 1);
    EXPECT_EQ(d.m_nSave, 1);
    EXPECT_EQ(d.m_nAGC, 0);
    EXPECT_EQ(d.m_dBalance, 0.25); // hidden, unchanged
    EXPECT_EQ(d.m_strDeviceName, "USB Mic");
}

TEST(MixerDlg, TestLevelsRunsPalvexWithoutAShell) {
    TempDir dir{"mixerdlg"};
    ScopedFolderTreeRoot root{dir.path()};
    ScopedEnv log{"QVX_PALVEX_LOG", dir.file("args.txt")};
    CapturedMessageBoxes boxes;
    const std::string temp = GetTempFolder().GetString();
    const std::string program = PalvexProgramPath().GetString();
    struct Case {
        const char* name;
        std::string args;
    } cases[] = {{"My Device", "/DC:My\nDevice\n/V0:30\n/V1:50\n"},
                 {"a; touch x", "/DC:a;\ntouch\nx\n/V0:30\n/V1:50\n"}};
    for (const Case& c : cases) {
        boxes.texts.clear();
        CMixerDlg d;
        d.m_strDeviceName = c.name;
        PushDialogScript([](CDialog& dlg) {
            static_cast<CMixerDlg&>(dlg).OnTestLevels();
            ClickDlgButton(dlg, IDCANCEL);
        });
        d.DoModal();
        EXPECT_EQ(ReadFile(dir.file("args.txt")), c.args);
        EXPECT_EQ(ReadFile(temp + "/mixer2.txt"), "palvex ran\n");
        std::string command =
            "\"" + program + "\" /DC:" + c.name + " /V0:30 /V1:50 > \"" + temp + "/mixer2.txt\"";
        EXPECT_EQ(ReadFile(temp + "/core2.bat"), command);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], command);
        EXPECT_EQ(GetClipboardText(), command.c_str());
    }
    EXPECT_FALSE(std::filesystem::exists(temp + "/x"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("x")));
    EXPECT_FALSE(std::filesystem::exists("x"));
}

TEST(MixerDlg, DumpWritesTheCommandAndTheOutput) {
    TempDir dir{"mixerdlg"};
    ScopedFolderTreeRoot root{dir.path()};
    CapturedMessageBoxes boxes;
    CMixerDlg d;
    PushDialogScript([](CDialog& dlg) {
        static_cast<CMixerDlg&>(dlg).OnDump();
        ClickDlgButton(dlg, IDCANCEL);
    });
    d.DoModal();
    const std::string temp = GetTempFolder().GetString();
    std::string command =
        "\"" + std::string(PalvexProgramPath().GetString()) + "\" > \"" + temp + "/mixer.txt\"";
    EXPECT_EQ(ReadFile(temp + "/core.bat"), command);
    EXPECT_EQ(ReadFile(temp + "/mixer.txt"), "palvex ran\n");
}
