#include "building/floor_covering_dlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "pdf_report/report_document.h"
#include "platform/framework/edit.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "room/spectrum_dlg.h"
#include "tests/support/config_home_test.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "texts/lang_string.h"

namespace fs = std::filesystem;

namespace {

typedef std::vector<double> Spectrum;

const Spectrum kStandard = {100, 125, 160,  200,  250,  315,  400,  500,
                            630, 800, 1000, 1250, 1600, 2000, 2500, 3150};
const Spectrum kReferenceFloor = {67, 67.5, 68, 68.5, 69, 69.5, 70, 70.5, 71, 71.5, 72, 72, 72, 72, 72, 72};

void SetLevels(CLevelResult& record, const Spectrum& dB) {
    Spectrum amplitudes;
    for (double v : dB)
        amplitudes.push_back(std::pow(10.0, v / 20));
    record.setBand3Values(static_cast<int>(kStandard.size()), kStandard.data(), amplitudes.data());
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The position dialog answers with the current position folder, as when the user presses OK.
class ScriptedFloorDlg : public CFloorCoveringDlg {
protected:
    CString SelectPosition(CRoomManagerRecord* place) override { return place->GetCurrentPositionFolder(); }
};

class FloorCovering : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetDefaultLanguageCode(LANG_CODE_GERMAN);
        ClearDialogScripts();
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            m_boxes.push_back(std::string(r.text));
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxResponder(nullptr);
        EXPECT_EQ(PendingDialogScripts(), 0u);
        SetDefaultLanguageCode(0);
        ConfigHomeTest::TearDown();
    }
    std::string Report(const std::string& name = "Decke.htm") {
        m_dlg.m_Record.Calculate();
        m_dlg.CreateReport(Path(name).c_str());
        return Read(Path(name));
    }
    CReportDocument ReportData() {
        CReportDocument doc;
        doc.Read(Path("report.data").c_str(), "");
        return doc;
    }
    // The example covering of the building-acoustics record (Delta Lw 20 dB, Delta IIC 24 dB).
    void SetExampleCovering() {
        CBuildingAcousticsRecord& r = m_dlg.m_Record;
        SetLevels(r.m_RXLevel, kReferenceFloor);
        SetLevels(r.m_RXLevelCovered,
                  {67, 67, 66.5, 65.5, 63.5, 61.5, 59, 56.5, 53.5, 50.5, 47.5, 44, 41, 38.5, 37, 36});
    }

    ScopedFolderTreeRoot m_tree{m_dir};
    ScriptedFloorDlg m_dlg;
    std::vector<std::string> m_boxes;
};

} // namespace

TEST_F(FloorCovering, DemoEvaluatesToTheCoveringsReduction) {
    m_dlg.LoadDemoData();
    EXPECT_EQ(m_dlg.m_RXLoaded, 1);
    EXPECT_EQ(m_dlg.m_NoiseLoaded, 1);
    EXPECT_EQ(m_dlg.m_ReverbLoaded, 1);
    EXPECT_EQ(m_dlg.m_CoveredLoaded, 1);
    EXPECT_EQ(m_dlg.m_CoveredButton.m_clrFace, RGB(0, 255, 0));
    EXPECT_EQ(m_dlg.m_Record.m_RXReverb.thirdOctaveBands, 16);
    const std::string page = Report();
    const double expected[] = {0, 0, 0, 2, 6, 10, 14, 18, 22, 26, 30, 30, 30, 30, 30, 30};
    for (int i = 0; i < 16; i++)
        EXPECT_NEAR(m_dlg.m_Record.m_Result[i], expected[i], 1e-4) << i;
    EXPECT_NE(page.find("<TITLE>Bauakustik: Minderung des Trittschallpegels durch eine Deckenauflage ISO 140-8</TITLE>"),
              std::string::npos);
    EXPECT_NE(page.find("<h2>Trittschall-Minderung ISO 717-2  Delta Lw: 19dB</h2>"), std::string::npos);
    EXPECT_NE(page.find("<h2>Pegel Rohdecke</h2>"), std::string::npos);
    EXPECT_NE(page.find("<h2>Pegel mit Belag</h2>"), std::string::npos);
    EXPECT_NE(page.find("Trittschallpegel-Minderung im Prüfstand"), std::string::npos);
    EXPECT_NE(page.find("Delta L [dB]"), std::string::npos);
    EXPECT_EQ(page.find("LEQ [dB]", page.find("Trittschallpegel-Minderung im Prüfstand")), std::string::npos);
    EXPECT_EQ(page.find("Pegel einzelne Messungen"), std::string::npos);
    EXPECT_NE(page.find("Decke_Report_DIN140_8.pdf"), std::string::npos);
    EXPECT_EQ(m_dlg.m_PlotFile, "Decke_NormSchallpegeldiffernz_TS_mind.png");
    EXPECT_EQ(Read(Path("Decke_NormSchallpegeldiffernz_TS_mind.png")).rfind("\x89PNG", 0), 0u);
}

TEST_F(FloorCovering, ReportDataNamesTheReductionInEnglish) {
    SetDefaultLanguageCode(0);
    struct Case {
        int subMode;
        bool example;
        const char* box;
        const char* column;
        const char* pdf;
    } cases[] = {
        {0, false, "Impact level reduction ISO 717-2  Delta Lw: 19dB", "Delta L", "Decke_Report_DIN140_8.pdf"},
        {4, false, "Impact level reduction ISO 717-2  Delta Lw: 19dB", "Delta L", "Decke_Report_ISO16251.pdf"},
        {5, false, "Increase in Impact Insulation Class Delta IIC: 23dB", "Delta IIC",
         "Decke_Report_ASTM_E_2179-03.pdf"},
        {0, true, "Impact level reduction ISO 717-2  Delta Lw: 20dB", "Delta L", "Decke_Report_DIN140_8.pdf"},
        {5, true, "Increase in Impact Insulation Class Delta IIC: 24dB", "Delta IIC",
         "Decke_Report_ASTM_E_2179-03.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        m_dlg.LoadDemoData();
        if (c.example)
            SetExampleCovering();
        m_dlg.m_Record.m_SubMode = c.subMode;
        const std::string page = Report();
        const CReportDocument doc = ReportData();
        EXPECT_STREQ(doc.m_resultBox, c.box);
        EXPECT_STREQ(doc.m_col2Title, c.column);
        EXPECT_STREQ(doc.m_outputFile, c.pdf);
        EXPECT_NE(page.find(std::string(c.column) + " [dB]"), std::string::npos);
        EXPECT_NE(page.find("<TITLE>" + std::string(CFloorCoveringDlg::GetReportTitle(c.subMode)) + "</TITLE>"),
                  std::string::npos);
        if (c.subMode == 5) {
            EXPECT_NE(page.find(c.box), std::string::npos);
        }
    }
}

TEST_F(FloorCovering, ExtendedRangeHasNoChartAndPrintsTheRecordsExtendedTerm) {
    m_dlg.LoadDemoData();
    CBuildingAcousticsRecord& r = m_dlg.m_Record;
    r.Calculate();
    r.m_FrequencyRangeMode = 1;
    r.m_CExt = -1.6;
    r.m_ExtBandCount = 2;
    r.m_ExtFrequency[0] = 50;
    r.m_ExtFrequency[1] = 5000;
    r.m_ExtResultLinear[0] = 1;
    r.m_ExtResultLinear[1] = 10;
    m_dlg.CreateReport(Path("Ext.htm").c_str());
    const std::string page = Read(Path("Ext.htm"));
    EXPECT_NE(page.find("Trittschall-Minderung ISO 717-2  Delta Lw: 19dB (C_50_2500;): (-2)dB"), std::string::npos);
    EXPECT_FALSE(fs::exists(Path("Ext_NormSchallpegeldiffernz_TS_mind.png")));
    EXPECT_NE(page.find("<TD> 5000.0 </TD>\n<TD> 20.00 </TD>"), std::string::npos);
    const CReportDocument doc = ReportData();
    EXPECT_NE(std::string(doc.m_resultBox).find("(C_50_2500): (-2)dB"), std::string::npos);
}

TEST_F(FloorCovering, CoveredLevelFromThePlaceWithoutRangeLimits) {
    CRoomManagerRecord place;
    place.m_bUseManager = 1;
    place.AddRoom("Labor");
    place.AddSection("Decke");
    place.m_nMicrophonePositions = 3;
    place.m_nLoudspeakerPositions = 1;
    m_dlg.m_pLevelWizard = &place;
    auto write = [&](int m, double dB, double low) {
        const std::string folder = std::string(place.GetChannelFolder(0, m, 0));
        fs::create_directories(folder);
        std::ofstream(folder + "/" + std::string(place.m_strMeasurementList)) << "x";
        Spectrum centres, values;
        for (double f : {50.0, 63.0, 80.0, 100.0, 125.0, 160.0})
            if (f >= low) {
                centres.push_back(f);
                values.push_back(std::pow(10.0, dB / 20));
            }
        CLevelResult r;
        r.setBand3Values(static_cast<int>(centres.size()), centres.data(), values.data());
        r.save((folder + "/level_CH1.rta").c_str(), "");
    };
    write(0, 60, 50);
    write(2, 60, 50);
    m_dlg.OnCoveredLevel();
    EXPECT_EQ(m_dlg.m_CoveredLoaded, 1);
    EXPECT_EQ(m_dlg.m_CoveredFolders.GetSize(), 2);
    ASSERT_EQ(m_dlg.m_RXLevelCoveredArray.GetSize(), 2);
    EXPECT_EQ(m_dlg.m_Record.m_RXLevelCovered.band3Count, 6);
    EXPECT_NEAR(20 * std::log10(m_dlg.m_Record.m_RXLevelCovered.getBand3Leq(50)), 60, 1e-4);

    // Several covered measurements get their table; the bare floor's single one does not.
    SetLevels(m_dlg.m_Record.m_RXLevel, kReferenceFloor);
    const std::string page = Report();
    const size_t covered = page.find("<h2>Pegel mit Belag</h2>");
    ASSERT_NE(covered, std::string::npos);
    EXPECT_EQ(page.find("Pegel einzelne Messungen"), page.find("Pegel einzelne Messungen", covered));

    // An empty choice changes nothing but the colour.
    place.m_nMicrophonePositions = 0;
    place.m_nLoudspeakerPositions = 0;
    m_dlg.m_Record.m_RXLevelCovered.reset();
    m_dlg.OnCoveredLevel();
    EXPECT_EQ(m_dlg.m_CoveredLoaded, 0);
    EXPECT_EQ(m_dlg.m_CoveredButton.m_clrFace, RGB(255, 0, 0));
    EXPECT_EQ(m_dlg.m_RXLevelCoveredArray.GetSize(), 2);
}

TEST_F(FloorCovering, CoveredSpectrumIsEditedInDecibels) {
    m_dlg.LoadDemoData();
    PushDialogScript([](CDialog& d) {
        auto& spectrum = static_cast<CSpectrumDlg&>(d);
        EXPECT_EQ(spectrum.m_Title, "mittlerer Empfangspegel mit Belag");
        EXPECT_EQ(spectrum.m_EnergyAverage, 1);
        ASSERT_EQ(spectrum.GetRowCount(), 16);
        CString text;
        spectrum.GetLevelEdit(3)->GetWindowText(text);
        EXPECT_EQ(text, "66.5");
        spectrum.GetLevelEdit(3)->SetWindowText("60.0");
        ClickDlgButton(d, IDOK);
    });
    m_dlg.OnEditCoveredSpectrum();
    EXPECT_NEAR(20 * std::log10(m_dlg.m_Record.m_RXLevelCovered.getBand3Leq(200)), 60, 1e-4);
    EXPECT_NEAR(20 * std::log10(m_dlg.m_Record.m_RXLevelCovered.getBand3Leq(250)), 63, 1e-4);

    PushDialogScript([](CDialog& d) {
        static_cast<CSpectrumDlg&>(d).GetLevelEdit(0)->SetWindowText("10");
        ClickDlgButton(d, IDCANCEL);
    });
    m_dlg.OnEditCoveredSpectrum();
    EXPECT_NEAR(20 * std::log10(m_dlg.m_Record.m_RXLevelCovered.getBand3Leq(100)), 67, 1e-4);
}

TEST_F(FloorCovering, PdfProgramMakesTheCoveringsPdf) {
    m_dlg.LoadDemoData();
    const std::string folder = Path("Belag 1");
    fs::create_directories(folder);
    m_dlg.m_Record.Calculate();
    m_dlg.CreateReport((folder + "/Probe.htm").c_str());
    const std::string pdf = folder + "/Probe_Report_DIN140_8.pdf";
    for (int i = 0; i < 600 && !fs::exists(pdf); i++)
        usleep(50000);
    ASSERT_TRUE(fs::exists(pdf));
    usleep(500000); // the program may still be writing
    const std::string text = Path("pdf.txt");
    const std::string command = "pdftotext '" + pdf + "' '" + text + "'";
    ASSERT_EQ(system(command.c_str()), 0);
    EXPECT_NE(Read(text).find("Delta Lw: 19dB"), std::string::npos);
}

namespace {

// Counts the position dialogs that the commands reaching the dialog open (each is then cancelled).
class CountingFloorDlg : public CFloorCoveringDlg {
public:
    int m_Selections = 0;

protected:
    CString SelectPosition(CRoomManagerRecord*) override {
        m_Selections++;
        return CString();
    }
};

bool Shown(CWnd& d, int id) {
    CWnd* w = d.GetDlgItem(id);
    return w && (w->GetStyle() & WS_VISIBLE);
}

} // namespace

TEST_F(FloorCovering, WindowOffersOnlyTheFloorCommands) {
    CRoomManagerRecord place;
    place.m_bUseManager = 1;
    CountingFloorDlg dlg;
    dlg.m_pLevelWizard = &place;
    dlg.m_pReverbWizard = &place;
    dlg.m_Record.m_SubMode = 4;
    PushDialogScript([&](CDialog& d) {
        CString caption, bare, covered;
        d.GetWindowText(caption);
        d.GetDlgItemText(IDC_INSULATION_RECEIVING_LEVEL, bare);
        d.GetDlgItemText(IDC_FLOOR_COVERED_LEVEL, covered);
        EXPECT_STREQ(caption, "DIN EN ISO 16251-1");
        EXPECT_STREQ(bare, "Pegel Rohdecke");
        EXPECT_STREQ(covered, "Pegel mit Belag");
        for (int id : {IDC_INSULATION_NOISE, IDC_INSULATION_REVERB, IDC_INSULATION_GEOMETRY, IDC_INSULATION_WIDEBAND,
                       IDC_INSULATION_EDIT_REVERB, IDC_INSULATION_EDIT_NOISE})
            EXPECT_FALSE(Shown(d, id)) << id;
        EXPECT_TRUE(Shown(d, IDC_FLOOR_COVERED_LEVEL));
        EXPECT_NE(d.GetDlgItem(IDC_FLOOR_EDIT_COVERED)->SendMessage(BM_GETIMAGE, IMAGE_BITMAP), 0);
        EXPECT_EQ(dlg.m_CoveredButton.m_clrFace, RGB(255, 0, 0));
        // The sound insulation dialog's other loaders do not reach this dialog.
        for (int id : {IDC_INSULATION_SOURCE_LEVEL, IDC_INSULATION_NOISE, IDC_INSULATION_REVERB})
            d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        EXPECT_EQ(dlg.m_Selections, 0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_INSULATION_RECEIVING_LEVEL, BN_CLICKED), 0);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FLOOR_COVERED_LEVEL, BN_CLICKED), 0);
        EXPECT_EQ(dlg.m_Selections, 2);
        ClickDlgButton(d, IDCANCEL);
    });
    dlg.DoModal();
}

TEST_F(FloorCovering, DemoAndEvaluationThroughTheWindow) {
    const std::string page = Path("Belag.htm");
    SetFileDialogResponder([&](const FileDialogRequest&) {
        FileDialogAnswer a;
        a.ok = true;
        a.path = page.c_str();
        return a;
    });
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_INSULATION_DEMO);
        ClickDlgButton(d, IDC_INSULATION_EVALUATE);
        ClickDlgButton(d, IDCANCEL);
    });
    m_dlg.DoModal();
    SetFileDialogResponder(nullptr);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes[0];
    EXPECT_NE(Read(page).find("Trittschall-Minderung ISO 717-2  Delta Lw: 19dB"), std::string::npos);
    EXPECT_TRUE(fs::exists(Path("Belag.D140")));
    EXPECT_EQ(m_dlg.m_CoveredButton.m_clrFace, RGB(0, 255, 0));
    EXPECT_EQ(m_dlg.m_RXLevelButton.m_clrFace, RGB(0, 255, 0));
}
