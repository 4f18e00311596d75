// The program's recorder status window: the application hands it to the engine, the engine shows it
// with its title while it records into a wave file and hides it when the recording stops, and the
// engine no longer holds it once the application has gone.
#include <gtest/gtest.h>

#include <memory>

#include "app/snd_app.h"
#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/wnd.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"
#include "view/param_view.h"

namespace {

class RecorderDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<CSoundIn>(); // too large for the stack
        SetSoundIn(engine.get());
    }
    void TearDown() override { SetSoundIn(nullptr); }
    TempDir m_dir{"recorder-display-"};
    ScopedConfigHome m_config;
    ScopedEnv m_docs{"XDG_DOCUMENTS_DIR", m_dir.path()};
    std::unique_ptr<CSoundIn> engine;
};

} // namespace

TEST_F(RecorderDisplay, TheEngineShowsTheApplicationsWindowWhileItRecords) {
    {
        CSndApp app;
        ASSERT_EQ(engine->m_pParamView, &app.m_recorderDisplay);
        engine->m_ChannelSettings.get(0).active = 1;
        ASSERT_EQ(engine->StartRecorder((m_dir.path() + "/take.wav").c_str()), 0);
        CParamView* window = app.m_recorderDisplay.GetWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->IsWindowVisible());
        CString title;
        window->GetWindowText(title);
        EXPECT_EQ(title, GetLangString(1000448));
        EXPECT_STREQ(window->m_text.GetString(), "00:00");
        engine->StopRecorder();
        EXPECT_FALSE(window->IsWindowVisible());
    }
    EXPECT_EQ(engine->m_pParamView, nullptr);
}
