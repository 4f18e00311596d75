#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/controls/speech_results_list_ctrl.h"
#include "platform/framework/headless_ui.h"
#include "room/sti_analyzer.h"
#include "room/sti_noise_dlg.h"
#include "room/sti_results_dlg.h"
#include "tests/room/room_signals.h"
#include "tests/room/room_test_env.h"

namespace {

CString Text(CDialog& d, int id) {
    CString s;
    if (CWnd* w = d.GetDlgItem(id))
        w->GetWindowText(s);
    return s;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

} // namespace

using STIDialogs = RoomTest;

TEST_F(STIDialogs, ResultsOfASevenToneDecayOfOneSecond) {
    const double fs = 48000;
    std::vector<float> ir = DecayingTones(fs, 1.5, 1.0, {125, 250, 500, 1000, 2000, 4000, 8000});
    CSTIAnalyzer analyzer;
    analyzer.AnalyzeImpulseResponse(ir.data(), static_cast<int>(ir.size()), static_cast<int>(fs));
    CSTIResultsDlg dlg;
    dlg.m_pAnalyzer = &analyzer;
    PushDialogScript([](CDialog& d) {
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title, "Speech intelligibility");
        const double sti = std::atof(Text(d, IDC_STI_RESULTS_STI).GetString());
        EXPECT_NEAR(sti, 0.588, 0.003);
        EXPECT_EQ(Text(d, IDC_STI_RESULTS_STI).GetLength(), 5); // "%1.3f"
        EXPECT_EQ(Text(d, IDC_STI_RESULTS_RATING), "rating: fair");
        EXPECT_EQ(Text(d, IDC_STI_RESULTS_RASTI_RATING).Left(8), "rating: ");
        auto& r = static_cast<CSTIResultsDlg&>(d);
        ASSERT_NE(r.GetList(), nullptr);
        EXPECT_EQ(r.GetList()->GetItemCount(), 14);
        EXPECT_EQ(r.m_cells[0][0], "0.63Hz");
        EXPECT_EQ(r.m_cells[0][13], "12.50Hz");
        EXPECT_EQ(r.m_columnTitles[0], "Mod. freq.");
        EXPECT_EQ(r.m_columnTitles[7], "8000Hz");
        CString mtf;
        mtf.Format("%1.3f", r.m_pAnalyzer->result.MTF[13][6]);
        EXPECT_EQ(r.m_cells[7][13], mtf);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(STIDialogs, NoiseTableLoadsRatiosOrSignalMinusNoise) {
    const std::string onlySnr = Path("snr.sti_snr");
    WriteFile(onlySnr, "[STI Signal to Noise.SNR]\n125Hz=--\n250Hz=12.50\n500Hz=3\n1000Hz=200\n2000Hz=199.9\n"
                       "4000Hz=-4.25\n8000Hz=0\n");
    CSTINoiseDlg dlg;
    dlg.LoadFile(onlySnr.c_str());
    const char* expected[7] = {"--", "12.5", "3.0", "--", "199.9", "-4.2", "0.0"};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(dlg.m_strSNR[k], expected[k]) << k;

    const std::string both = Path("both.sti_snr");
    WriteFile(both,
              "[STI Signal to Noise.SNR]\n125Hz=1\n250Hz=1\n500Hz=1\n1000Hz=1\n2000Hz=1\n4000Hz=1\n8000Hz=1\n"
              "[STI Signal to Noise.SIGNAL]\n125Hz=70\n250Hz=71\n500Hz=72\n1000Hz=73\n2000Hz=74\n"
              "4000Hz=75\n8000Hz=76\n"
              "[STI Signal to Noise.NOISE]\n125Hz=40\n250Hz=41\n500Hz=50\n1000Hz=73\n2000Hz=80\n"
              "4000Hz=45\n8000Hz=46\n");
    dlg.LoadFile(both.c_str());
    const char* difference[7] = {"30.0", "30.0", "22.0", "0.0", "-6.0", "30.0", "30.0"};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(dlg.m_strSNR[k], difference[k]) << k;
}

TEST_F(STIDialogs, NoiseTableSavesTheTextsAsTheyStandAndOKTakesTheCells) {
    CSTINoiseDlg dlg;
    for (int k = 0; k < 7; ++k)
        dlg.m_strSNR[k] = "--";
    dlg.m_strSNR[2] = "0,5";
    PushDialogScript([this](CDialog& d) {
        auto& n = static_cast<CSTINoiseDlg&>(d);
        CString title;
        d.GetWindowText(title);
        EXPECT_EQ(title, "STI Signal to Noise Ratio (SNR)");
        EXPECT_EQ(n.m_cells[0], "SNR [dB]");
        EXPECT_EQ(n.m_cells[3], "0,5");
        ASSERT_NE(n.GetList(), nullptr);
        EXPECT_EQ(n.GetList()->GetColumnWidth(3), 50);
        n.m_cells[1] = "18.5"; // as the list's cell editor leaves it
        n.SaveFile(Path("saved.sti_snr").c_str());
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strSNR[0], "18.5");
    std::ifstream in(Path("saved.sti_snr"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[STI Signal to Noise.SNR]"), std::string::npos);
    EXPECT_NE(text.find("125Hz=18.5"), std::string::npos);
    EXPECT_NE(text.find("500Hz=0,5"), std::string::npos);
    EXPECT_NE(text.find("8000Hz=--"), std::string::npos);

    CSTINoiseDlg cancelled;
    PushDialogScript([](CDialog& d) {
        static_cast<CSTINoiseDlg&>(d).m_cells[1] = "7";
        ClickDlgButton(d, IDCANCEL);
    });
    cancelled.DoModal();
    EXPECT_EQ(cancelled.m_strSNR[0], "--");
}
