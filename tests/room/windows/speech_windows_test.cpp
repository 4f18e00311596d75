// The speech-intelligibility windows and the STIPA analyser that the room-acoustics start-up installs.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine_instance.h"
#include "engine/sound_in.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "room/sti_analyzer.h"
#include "room/sti_noise_dlg.h"
#include "room/sti_results_dlg.h"
#include "room/stipa_analyzer.h"
#include "room/stipa_install.h"
#include "room/windows/room_windows_install.h"
#include "room/windows/speech_windows.h"
#include "tests/support/config_home_test.h"
#include "view/snd_view.h"
#include "view/view_speech_neighbour.h"

namespace {

class SpeechWindows : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        m_old = GetSoundIn();
        m_engine = std::make_unique<CSoundIn>();
        SetSoundIn(m_engine.get());
    }
    void TearDown() override {
        RemoveRoomWindows();
        SetSoundIn(m_old);
        m_engine.reset();
        ClearDialogScripts();
        ConfigHomeTest::TearDown();
    }
    CSoundIn* m_old = nullptr;
    std::unique_ptr<CSoundIn> m_engine;
};

} // namespace

TEST_F(SpeechWindows, StartUpGivesTheEngineItsAnalyserAndTheViewsTheSystemsTable) {
    EXPECT_EQ(m_engine->m_pSTIPA, nullptr);
    InstallRoomWindows();
    EXPECT_EQ(m_engine->m_pSTIPA, &GetSTIPAAnalyzer());
    ASSERT_NE(GetViewSpeechNeighbour(), nullptr);
    EXPECT_EQ(&CSndView::GetSTISnrTable(), &GetSTIPAAnalyzer().m_snr);
    RemoveRoomWindows();
    EXPECT_EQ(m_engine->m_pSTIPA, nullptr);
    EXPECT_EQ(GetViewSpeechNeighbour(), nullptr);
    EXPECT_NE(&CSndView::GetSTISnrTable(), &GetSTIPAAnalyzer().m_snr);
}

TEST_F(SpeechWindows, TheEnginesEntriesReachTheAnalysis) {
    CEngineSTIPAAnalyser& engineSide = GetSTIPAAnalyzer();
    CSTIPAanalyzer& a = GetSTIPAAnalyzer();
    a.m_dSampleRate = 48000;
    a.m_bRun = 1;
    engineSide.SetMethod(1);
    EXPECT_EQ(a.m_nMethod, 1);
    EXPECT_EQ(a.GetDecimation(), 400);
    std::vector<float> x(1000, 0.1f);
    engineSide.Process(x.data(), 1000);
    EXPECT_EQ(a.m_nTotal, 1000);
    engineSide.Evaluate(); // a new measurement with the settings as they are
    EXPECT_EQ(a.m_nTotal, 0);
    EXPECT_EQ(a.m_dSTI2, -1.0);
    EXPECT_EQ(CSTIPAanalyzer::GetRatingText(0.5), "fair");
    EXPECT_EQ(CSTIPAanalyzer::GetCategoryText(0.5), "G");
    a.m_bRun = 0;
}

TEST_F(SpeechWindows, NoiseTableEditsTheViewsTextsOnlyOnOK) {
    CString texts[7] = {"--", "1.0", "2.0", "3.0", "4.0", "5.0", "6.0"};
    PushDialogScript([](CDialog& d) {
        auto& n = static_cast<CSTINoiseDlg&>(d);
        EXPECT_EQ(n.m_cells[2], "1.0");
        n.m_cells[2] = "0,5";
        ClickDlgButton(d, IDOK);
    });
    EXPECT_TRUE(CSpeechWindows::EditNoiseTexts(nullptr, texts));
    EXPECT_EQ(texts[1], "0,5");
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    EXPECT_FALSE(CSpeechWindows::EditNoiseTexts(nullptr, texts));
}
