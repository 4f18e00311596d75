// The program's tool dialogs of the views: the room's part answers as the room does, the generator's
// windows act on the program's matrix, and the level window is the engine's one level dialog.
#include <gtest/gtest.h>

#include <memory>

#include "app/view_tool_dialogs_link.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "generator/generator_matrix.h"
#include "generator/windows/generator_level_dlg.h"
#include "platform/framework/headless_ui.h"
#include "tests/support/scoped_config_home.h"

TEST(ViewToolDialogsLink, RoomPartIsTheRoomsAndTheLevelWindowGoesWithTheEngine) {
    ScopedConfigHome config;
    CViewToolDialogsNeighbour noRoom; // a room without dialogs
    CGeneratorMatrix matrix;
    CViewToolDialogsLink link(noRoom, matrix);
    EXPECT_FALSE(link.HasReverbDialogs());
    EXPECT_FALSE(link.HasDIN18041Dialogs());
    EXPECT_FALSE(link.RunDIN18041Settings(nullptr));
    EXPECT_TRUE(link.HasGeneratorDialogs());

    auto engine = std::make_unique<CSoundIn>();
    SetSoundIn(engine.get());
    link.ShowGeneratorLevelWindow();
    CGeneratorLevelDlg* level = link.Generator().GetLevelWindow();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->IsWindowVisible());
    ASSERT_NE(engine->m_pGeneratorLevelDlg, nullptr);
    engine->m_pGeneratorLevelDlg->DestroyWindow(); // as the engine does when it goes
    EXPECT_EQ(level->GetSafeHwnd(), nullptr);

    link.ShowGeneratorLevelWindow();
    EXPECT_NE(level->GetSafeHwnd(), nullptr);
    link.CloseLevelWindow();
    EXPECT_EQ(level->GetSafeHwnd(), nullptr);
    EXPECT_EQ(engine->m_pGeneratorLevelDlg, nullptr);
    SetSoundIn(nullptr);
}
