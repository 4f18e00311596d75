// The STIPA results window: its version boxes, expert controls, read-outs, clipboard text, band-level
// files and result page.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/clipboard_text.h"
#include "common/controls/entry_dialog_templates.h"
#include "common/controls/measurement_results_dlg.h"
#include "common/controls/speech_results_list_ctrl.h"
#include "common/folder_tree.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "room/stipa_install.h"
#include "room/wizard_stipa_settings.h"
#include "tests/support/config_home_test.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "view/param_view.h"
#include "view/stipa_results_dlg.h"

namespace {

using W = CSTIPAResultsDlg;

int Parts(const CString& text) {
    int parts = 1;
    for (int i = 0; i + 1 < text.GetLength(); ++i)
        if (text[i] == '\r' && text[i + 1] == '\n')
            ++parts;
    return parts;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class StipaWindow : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        ASSERT_TRUE(wnd.Create(W::IDD, nullptr));
    }
    void TearDown() override {
        wnd.DestroyWindow();
        ConfigHomeTest::TearDown();
    }
    bool Checked(int id) { return wnd.IsDlgButtonChecked(id) != 0; }
    bool Shown(int id) { return (wnd.GetDlgItem(id)->GetStyle() & WS_VISIBLE) != 0; }
    W wnd;
};

} // namespace

TEST_F(StipaWindow, VersionBoxesExcludeEachOtherAndNoneIsStipa2011) {
    ClickDlgButton(wnd, W::IDC_NTI_STIPA);
    EXPECT_TRUE(Checked(W::IDC_NTI_STIPA));
    EXPECT_EQ(wnd.m_bNtiStipa, 1);
    ClickDlgButton(wnd, W::IDC_RASTI);
    EXPECT_TRUE(Checked(W::IDC_RASTI));
    EXPECT_FALSE(Checked(W::IDC_NTI_STIPA));
    EXPECT_FALSE(Checked(W::IDC_STIPA_2003));
    EXPECT_EQ(wnd.m_bRasti, 1);
    EXPECT_EQ(wnd.m_bNtiStipa, 0);
    ClickDlgButton(wnd, W::IDC_RASTI); // the checked box unchecked: no box, STIPA 2011
    EXPECT_FALSE(Checked(W::IDC_RASTI));
    EXPECT_EQ(wnd.m_bRasti + wnd.m_bNtiStipa + wnd.m_bStipa2003, 0);
}

TEST_F(StipaWindow, ButtonsSetTheirRequestsAndExpertShowsTheExpertControls) {
    wnd.m_bPause = 1;
    ClickDlgButton(wnd, W::IDC_RESET);
    EXPECT_EQ(wnd.m_bResetRequest, 1);
    EXPECT_EQ(wnd.m_bPause, 0);
    ClickDlgButton(wnd, W::IDC_PAUSE);
    EXPECT_EQ(wnd.m_bPause, 1);
    ClickDlgButton(wnd, W::IDC_SNR);
    ClickDlgButton(wnd, W::IDC_WAV);
    EXPECT_EQ(wnd.m_bSNRRequest, 1);
    EXPECT_EQ(wnd.m_bNoiseRequest, 1);

    EXPECT_FALSE(Shown(W::IDC_RASTI));
    EXPECT_FALSE(Shown(W::IDC_SAVE_NOISE));
    ClickDlgButton(wnd, W::IDC_EXPERT);
    EXPECT_TRUE(Shown(W::IDC_RASTI));
    EXPECT_TRUE(Shown(W::IDC_EDITION_4));
    ClickDlgButton(wnd, W::IDC_EXPERT);
    EXPECT_FALSE(Shown(W::IDC_MALE));
    EXPECT_EQ(wnd.m_nEdition, 1); // "ED4.0 2011" when built
}

TEST_F(StipaWindow, TableReadsTheViewsRowsAndTheReadoutsTheirTexts) {
    CString title;
    wnd.GetWindowText(title);
    EXPECT_EQ(title, "STI-PA");
    ASSERT_NE(wnd.GetList(), nullptr);
    EXPECT_EQ(wnd.GetList()->GetItemCount(), 4);
    EXPECT_EQ(wnd.GetList()->GetColumnWidth(0), 45);
    EXPECT_EQ(wnd.GetList()->GetColumnWidth(1), 65);
    EXPECT_EQ(wnd.GetList()->m_clrOddRow, RGB(170, 202, 240));
    wnd.m_table.assign(4, {});
    wnd.m_table[2][6] = "0.512 ";
    char text[32] = {};
    wnd.OnDispInfo(2, 2, 7, LVIF_TEXT, 0, 0, text, sizeof text);
    EXPECT_STREQ(text, "0.512 ");
    wnd.OnDispInfo(3, 3, 0, LVIF_TEXT, 0, 0, text, sizeof text);
    EXPECT_STREQ(text, "M2");

    wnd.m_STIReadout = {"STI:0.62", RGB(0, 255, 0)};
    wnd.m_CISReadout = {"CIS:0.79", RGB(0, 255, 0)};
    wnd.RepaintReadouts();
    auto* sti = dynamic_cast<CParamView*>(wnd.GetSTIValueWindow());
    auto* cis = dynamic_cast<CParamView*>(wnd.GetCISValueWindow());
    ASSERT_NE(sti, nullptr);
    ASSERT_NE(cis, nullptr);
    EXPECT_EQ(sti->m_text, "STI:0.62");
    EXPECT_EQ(cis->m_text, "CIS:0.79");
    EXPECT_EQ(sti->m_colorFont, RGB(0, 255, 0));
}

TEST_F(StipaWindow, ClipboardTextHasTenPartsForRastiAndSevenOtherwise) {
    wnd.m_strSTILine = "STI: 0.50";
    wnd.m_strMTI = "MTI:";
    wnd.m_strM1 = "M1: ";
    wnd.m_strM2 = "M2: ";
    wnd.m_strM3 = "M3: ";
    wnd.m_strM4 = "M4: ";
    wnd.m_strM5 = "M5: ";
    wnd.m_strRMS = "RMS: ";
    wnd.m_strTimeLine = "20s";
    wnd.m_nMethod = 1;
    EXPECT_EQ(Parts(wnd.GetClipboardText()), 10);
    EXPECT_NE(wnd.GetClipboardText().Find("RMS: \r\n\r\n20s"), -1); // no gender for RASTI
    wnd.m_nMethod = 0;
    wnd.m_nGender = 1;
    EXPECT_EQ(Parts(wnd.GetClipboardText()), 7);
    EXPECT_EQ(wnd.GetClipboardText(), "STI: 0.50\r\nMTI:\r\nM1: \r\nM2: \r\nRMS: \r\nfemale\r\n20s");
    ClickDlgButton(wnd, W::IDC_COPY);
    EXPECT_EQ(GetClipboardText(), wnd.GetClipboardText());
}

TEST_F(StipaWindow, BandLevelsAreSavedAsSignalOrNoise) {
    for (int k = 0; k < W::kBandLevels; ++k)
        wnd.m_dBandLevel[k] = 60.0 + k;
    wnd.SaveBandLevels(Path("levels.sti_snr").c_str(), 1);
    wnd.SaveBandLevels(Path("levels.sti_snr").c_str(), 2);
    const std::string text = ReadAll(Path("levels.sti_snr"));
    EXPECT_NE(text.find("[STI Signal to Noise.SIGNAL]"), std::string::npos);
    EXPECT_NE(text.find("[STI Signal to Noise.NOISE]"), std::string::npos);
    EXPECT_NE(text.find("8000Hz=66.00"), std::string::npos);
}

TEST_F(StipaWindow, ResultPageGoesIntoTheChosenFolderWithTheStateWord) {
    CWizardSTIPA_settings& record = GetWizardSTIPASettings();
    record.m_nState = 0;
    record.m_bUseManager = 0;
    record.m_strMeasurementName = "Hall";
    wnd.m_strSTILine = "STI: 0.61 CIS: 0.79 rating:good(E)";
    wnd.m_strTimeLine = "30s RMS:70.0dBA Speech:68.0dB";
    std::ofstream(Path("STIPA.htm")) << "old";
    wnd.WriteResultPage(m_dir.c_str());
    EXPECT_EQ(record.m_nState, 257);
    const std::string page = ReadAll(Path("STIPA.htm"));
    EXPECT_NE(page.find("<TITLE>DIN60268-16 STIPA</TITLE>"), std::string::npos);
    EXPECT_NE(page.find("<h2>STI: 0.61 CIS: 0.79 rating:good(E)</h2>"), std::string::npos);
    EXPECT_NE(page.find("<h2>30s RMS:70.0dBA Speech:68.0dB</h2>"), std::string::npos);
    EXPECT_EQ(page.find("old"), std::string::npos);
}

TEST_F(StipaWindow, SaveAsksForTheMeasurementNameAndWritesThePageIntoItsNewFolder) {
    ScopedFolderTreeRoot tree(m_dir);
    GetAppFolderTree().CreateFolders();
    CWizardSTIPA_settings& record = GetWizardSTIPASettings();
    const CWizardSTIPA_settings saved = record;
    record.m_bUseManager = 0;
    record.m_nState = 0;
    record.m_strMeasurementName = "Aula";
    wnd.m_strSTILine = "STI: 0.55 CIS: 0.74 rating:fair(G)";
    std::string proposed;
    PushDialogScript([&](CDialog& d) {
        EXPECT_EQ(ShownDialogs().back().templateId, IDD_MEASUREMENT_RESULTS);
        CString name;
        d.GetDlgItemText(IDC_RESULT_NAME, name);
        proposed = name.GetString();
        TypeDlgItemText(d, IDC_RESULT_NAME, "Hall 2");
        ClickDlgButton(d, IDOK);
    });
    ClickDlgButton(wnd, W::IDC_SAVE);
    EXPECT_EQ(PendingDialogScripts(), 0u);
    EXPECT_EQ(proposed, "Aula");
    std::string folder = GetAppFolderTree().GetPath(FOLDER_STIPA).GetString();
    if (!folder.empty() && folder.back() != '/')
        folder += "/";
    const std::string page = ReadAll(folder + "Hall 2/STIPA.htm");
    EXPECT_NE(page.find("<TITLE>DIN60268-16 STIPA</TITLE>"), std::string::npos) << folder;
    EXPECT_NE(page.find("<h2>STI: 0.55 CIS: 0.74 rating:fair(G)</h2>"), std::string::npos);
    EXPECT_EQ(record.m_nState, 257);

    // Cancel in the name dialog writes nothing and leaves the state word alone.
    record.m_nState = 0;
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_RESULT_NAME, "Hall 3");
        ClickDlgButton(d, IDCANCEL);
    });
    ClickDlgButton(wnd, W::IDC_SAVE);
    EXPECT_FALSE(std::ifstream(folder + "Hall 3/STIPA.htm").good());
    EXPECT_EQ(record.m_nState, 0);
    record = saved;
}

// The two value windows lie inside the STIPA window's client area and show only while it shows.
TEST_F(StipaWindow, TheValueWindowsShowOnlyWithTheWindowAndLieInIt) {
    CWnd* values[] = {wnd.GetSTIValueWindow(), wnd.GetCISValueWindow()};
    wnd.ShowWindow(SW_HIDE);
    for (CWnd* v : values) {
        ASSERT_NE(v, nullptr);
        EXPECT_FALSE(v->IsWindowVisible());
    }
    wnd.ShowWindow(SW_SHOW);
    CRect client;
    wnd.GetClientRect(&client);
    wnd.ClientToScreen(&client);
    const int bottoms[] = {90, 45};
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(values[i]->IsWindowVisible()) << i;
        CRect r;
        values[i]->GetWindowRect(&r);
        EXPECT_EQ(r.left, client.left + client.Width() / 2 - 20) << i;
        EXPECT_EQ(r.top, client.bottom - bottoms[i]) << i;
        EXPECT_EQ(r.Size(), CSize(120, 30)) << i;
    }
    wnd.ShowWindow(SW_HIDE);
    EXPECT_FALSE(values[0]->IsWindowVisible());
}
