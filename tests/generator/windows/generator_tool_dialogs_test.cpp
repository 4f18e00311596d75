// The generator windows of the measurement view's generator menu over one matrix: the link window's last
// level becomes the master gain, the matrix dialog edits a copy, the level window is made once.
#include <gtest/gtest.h>

#include "generator/generator_matrix.h"
#include "generator/windows/generator_level_dlg.h"
#include "generator/windows/generator_matrix_dlg.h"
#include "generator/windows/generator_tool_dialogs.h"
#include "generator/windows/generator_window_ids.h"
#include "generator/windows/link_volume_dlg.h"
#include "tests/generator/windows/generator_windows_test_env.h"

using GeneratorToolDialogsTest = GeneratorWindowTest;

TEST_F(GeneratorToolDialogsTest, LinkWindowStartsAtTheLevelAndLeavesItsLastLevelAsMasterGain) {
    CGeneratorMatrix matrix;
    CGeneratorToolDialogs tools(matrix);
    PushDialogScript([](CDialog& d) {
        auto& link = static_cast<CLinkVolumeDlg&>(d);
        EXPECT_DOUBLE_EQ(link.m_min, -85.0);
        EXPECT_DOUBLE_EQ(link.m_max, 35.0);
        EXPECT_DOUBLE_EQ(link.m_value, -12.5);
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title, CString("Volume -12.50dB"));
        link.SetValue(-25.0);
        d.SendMessage(WM_CLOSE);
    });
    EXPECT_TRUE(tools.RunLinkVolume(nullptr, -85.0, 35.0, -12.5));
    EXPECT_EQ(ShownDialogs().back().templateId, IDD_LINK_VOLUME);
    EXPECT_DOUBLE_EQ(matrix.m_masterGainDB, -25.0);
}

TEST_F(GeneratorToolDialogsTest, MatrixDialogEditsACopyThatOkCopiesBack) {
    CGeneratorMatrix matrix;
    CGeneratorToolDialogs tools(matrix);
    {
        auto lock = matrix.Lock();
        matrix.m_settings.m_channels = 4;
        matrix.m_settings.m_channel[1].m_active = 1;
    }
    for (const bool ok : {false, true}) {
        PushDialogScript([ok, &matrix](CDialog& d) {
            auto& m = static_cast<CGeneratorMatrixDlg&>(d);
            EXPECT_EQ(m.GetRowCount(), 4);
            ClickDlgButton(d, IDC_ROW_OUTPUT + 1); // channel 2 off, in the copy only
            EXPECT_EQ(matrix.GetChannel(1).m_active, 1);
            ClickDlgButton(d, ok ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(tools.RunMatrix(nullptr), ok);
        EXPECT_EQ(matrix.GetChannel(1).m_active, ok ? 0 : 1);
    }
}

TEST_F(GeneratorToolDialogsTest, LevelWindowIsMadeOnceWithTheMatrixSettingsAndAgainAfterItWasClosed) {
    CGeneratorMatrix matrix;
    CGeneratorToolDialogs tools(matrix);
    matrix.SetChannel(0, [&] {
        CGenerator_channel_settings ch = matrix.GetChannel(0);
        ch.m_active = 0;
        return ch;
    }());
    CGeneratorLevelDlg* level = tools.ShowLevelWindow();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->IsWindowVisible());
    EXPECT_EQ(level->GetParent(), nullptr);
    EXPECT_EQ(level->IsDlgButtonChecked(IDC_ROW_OUTPUT), 0u);
    // The matrix changed since: the window shows it again, and stays the one window.
    matrix.SetChannel(0, [&] {
        CGenerator_channel_settings ch = matrix.GetChannel(0);
        ch.m_active = 1;
        return ch;
    }());
    EXPECT_EQ(tools.ShowLevelWindow(), level);
    EXPECT_EQ(level->IsDlgButtonChecked(IDC_ROW_OUTPUT), 1u);
    level->SendMessage(WM_CLOSE);
    EXPECT_EQ(level->GetSafeHwnd(), nullptr);
    EXPECT_EQ(tools.ShowLevelWindow(), level);
    EXPECT_NE(level->GetSafeHwnd(), nullptr);
    tools.DestroyLevelWindow();
    EXPECT_EQ(level->GetSafeHwnd(), nullptr);
}
