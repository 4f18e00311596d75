// The chart pictures of the reports: headings, files, the reference curves drawn, and one page of every
// builder's chart looked at in a headless browser.
#include "noise_reports/report_chart_pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/html_writer.h"
#include "noise_reports/audio_file_report.h"
#include "noise_reports/records/level_result.h"
#include "plot/styles/plot_colors.h"
#include "tests/noise_reports/chart_test_util.h"
#include "tests/noise_reports/page_screenshot.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

// Returns the whole file as text. The stream closes itself when the function ends, and a page that
// is still open for writing could come back cut short, so callers close the page first.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sixteen third-octave centres in hertz, shared by the airborne and impact tests. Index 7 is 500
// Hz and index 8 is 630 Hz, the band the y range is centred on. Those tests pass the count 16
// separately, so the array and the count must stay equal.
const float kBands[16] = {100, 125, 160,  200,  250,  315,  400,  500,
                          630, 800, 1000, 1250, 1600, 2000, 2500, 3150};

// Gives each test its own temporary folder and one HTML page in it. The path is set in the
// constructor, but the page stays unopened, so a test must call Open before it draws with the
// page, and closePage before it checks the text. The folder is declared before the page because
// the page's path lies inside it.
struct Pictures : ::testing::Test {
    TempDir dir{"afr-pictures-"};
    CHtmlWriter page;
    Pictures() {
        for (int id : {1000041, 1000762, 1000769, 1000772, 1000870})
            GetLangString(id);
        page.m_path = (dir.path() + "/report.html").c_str();
    }
    // Closing comes before reading, so that the text holds everything the builders wrote. After
    // this call the page is finished, and later checks work on the returned string and on the
    // saved pictures.
    std::string closePage() {
        page.Close();
        return readFile(dir.path() + "/report.html");
    }
    // Takes the bare file name a builder was given and looks for it beside report.html, so a
    // successful load also shows that the builder resolved the name against the page's folder.
    bool load(CImageFile& png, const std::string& name) {
        return png.Load((dir.path() + "/" + name).c_str());
    }
};

// Whether the column at x holds the colour in the rows around y.
bool colourNear(const CImageFile& png, int x, int y, COLORREF colour, int radius = 3) {
    // Searches the full square, not one column: radius 3 gives 7 x 7 = 49 pixels. The colour must
    // match exactly, so a blended edge pixel does not count. The square absorbs the rounding of
    // the predicted position and a small difference in where the line is drawn.
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (png.GetPixelColor(x + dx, y + dy) == colour)
                return true;
    return false;
}

} // namespace

TEST_F(Pictures, AirborneChartHeadingAndReferenceCurve) {
    ASSERT_EQ(page.Open(), 1);
    float measured[16];
    // The measured curve rises in 2 dB steps from 30 dB at 100 Hz to 60 dB at 3150 Hz. Its slope
    // differs from the reference curve, so the two do not lie on top of each other.
    for (int i = 0; i < 16; ++i)
        measured[i] = 30.0f + 2.0f * i;
    // Pairs each chart kind with the text its heading must start with. Kinds 3 and 6 share one
    // text and kind 1 has its own. Each case needs its own file name, because all three pictures
    // stay in the same folder until they are loaded.
    struct Case {
        int kind;
        int textId;
        const char* file;
    } cases[] = {{1, 1000772, "air1.png"}, {3, 1000870, "air3.png"}, {6, 1000870, "air6.png"}};
    for (const Case& c : cases)
        ASSERT_EQ(
            createAirborneSoundChartPNG(&page, c.file, kBands, measured, 16, 55.0, "R'", "R'w = 55", c.kind),
            0);
    // The page is closed once, after all three charts, and the second loop then looks for each
    // heading in the same text.
    const std::string html = closePage();
    for (const Case& c : cases) {
        // The heading and the image tag are matched as one string, so a heading followed by the
        // wrong picture fails. The title argument appears between the language text and the added
        // " dB".
        const std::string line = std::string("<h2>") + GetLangString(c.textId).GetString() +
                                 " R'w = 55 dB</h2>\n<IMG SRC=\"" + c.file + "\" ALIGN=center>";
        EXPECT_NE(html.find(line), std::string::npos) << line;
        CImageFile png;
        ASSERT_TRUE(load(png, c.file));
        EXPECT_EQ(png.GetWidth(), 750);
        EXPECT_EQ(png.GetHeight(), 750);
    }
    // The reference curve (55 dB at 500 Hz, 36 dB at 100 Hz) in its colour; the y range is 60 dB
    // around its middle band (630 Hz: 56 dB), x 45 .. 5500 Hz on a logarithmic axis.
    CImageFile png;
    ASSERT_TRUE(load(png, "air1.png"));
    const COLORREF reference = CPlotColors().GetColor(65);
    // The plot area of a 750 x 750 chart with the engine's margins.
    const int left = 90, right = 750, top = 10, bottom = 750 - 60;
    // Maps a frequency to a pixel column as the share of the logarithmic axis it covers. For 500
    // Hz, log10(500/45) / log10(5500/45) is about 0.501, and 90 + 660 * 0.501 gives column 420.
    // 100 Hz lands on column 199.
    auto px = [&](double f) {
        return static_cast<int>(left + (right - left) * std::log10(f / 45.0) / std::log10(5500.0 / 45.0));
    };
    // Maps a level to a pixel row, counted downwards from the top. The lowest level is 56 - 30 =
    // 26 dB. For 55 dB the row is 690 - 680 * 29 / 60, cut to 361, and 36 dB gives row 576.
    auto py = [&](double dB) { return static_cast<int>(bottom - (bottom - top) * (dB - 26.0) / 60.0); };
    EXPECT_TRUE(colourNear(png, px(100), py(36), reference));
    EXPECT_TRUE(colourNear(png, px(500), py(55), reference));
    // The counter-check: 45 dB lies 10 dB, or about 113 rows, below the reference curve at 500 Hz.
    // That is far outside the search radius of 3, so the colour must be absent. Without it, a
    // picture filled with the reference colour would pass.
    EXPECT_FALSE(colourNear(png, px(500), py(45), reference));
}

TEST_F(Pictures, ImpactChartHeadingAndReferenceCurve) {
    ASSERT_EQ(page.Open(), 1);
    double freqs[16], levels[16];
    // This builder takes doubles, so the bands are widened from the float table. The levels fall
    // by 1 dB per band, from 70 dB at 100 Hz to 55 dB at 3150 Hz.
    for (int i = 0; i < 16; ++i) {
        freqs[i] = kBands[i];
        levels[i] = 70.0 - i;
    }
    // An empty last argument selects the standard heading, made of the language text, the curve
    // name and " dB". The second call passes "Decke 2", which replaces that whole heading, so
    // neither the curve name nor the unit appears in it.
    ASSERT_EQ(createImpactSoundChartD(&page, "impact.png", freqs, levels, 16, 50.0, "L'n", ""), 0);
    ASSERT_EQ(createImpactSoundChartD(&page, "impact2.png", freqs, levels, 16, 50.0, "L'n", "Decke 2"), 0);
    const std::string html = closePage();
    EXPECT_NE(html.find(std::string("<h2>") + GetLangString(1000762).GetString() +
                        " L'n dB</h2>\n<IMG SRC=\"impact.png\""),
              std::string::npos);
    EXPECT_NE(html.find("<h2>Decke 2</h2>\n<IMG SRC=\"impact2.png\""), std::string::npos);
    CImageFile png;
    ASSERT_TRUE(load(png, "impact.png"));
    // 52 dB at 100 Hz and 32 dB at 3150 Hz; the y range 60 dB around the middle band (630 Hz: 49 dB).
    const COLORREF reference = CPlotColors().GetColor(65);
    const int left = 90, right = 750, top = 10, bottom = 750 - 60;
    // Same axis as in the airborne chart: 3150 Hz is 70 times 45 Hz, which gives a share of about
    // 0.884 and column 673.
    auto px = [&](double f) {
        return static_cast<int>(left + (right - left) * std::log10(f / 45.0) / std::log10(5500.0 / 45.0));
    };
    // The range starts at 49 - 30 = 19 dB. So 52 dB falls on row 690 - 680 * 33 / 60 = 316, and 32
    // dB on row 542.
    auto py = [&](double dB) { return static_cast<int>(bottom - (bottom - top) * (dB - 19.0) / 60.0); };
    EXPECT_TRUE(colourNear(png, px(100), py(52), reference));
    EXPECT_TRUE(colourNear(png, px(3150), py(32), reference));
}

TEST_F(Pictures, DecayAndStiChartsWithoutPageUseTheNameAsItIs) {
    const float r[] = {2, 4, 8}, levels[] = {50, 44, 38}, sti[] = {0.7f, 0.5f, 0.1f};
    // Full paths are needed here: with a null page there is no page folder to complete a bare
    // name.
    const std::string decay = dir.path() + "/decay.png", stiFile = dir.path() + "/sti.png";
    EXPECT_EQ(createDecayChartPNG(nullptr, decay.c_str(), r, levels, 3, "Lp,A,S"), 0);
    EXPECT_EQ(createSTIChartPNG(nullptr, stiFile.c_str(), r, sti, 3, "STI"), 0);
    CImageFile png;
    ASSERT_TRUE(png.Load(decay.c_str()));
    EXPECT_EQ(png.GetWidth(), 750);
    ASSERT_TRUE(png.Load(stiFile.c_str()));
    // With a page, the bare name lands in the page's folder.
    ASSERT_EQ(page.Open(), 1);
    EXPECT_EQ(createDecayChartPNG(&page, "decay2.png", r, levels, 3, "Lp,A,S"), 0);
    EXPECT_EQ(createSTIChartPNG(&page, "sti2.png", r, sti, 3, "STI"), 0);
    const std::string html = closePage();
    // The decay heading is a fixed text. The name "Lp,A,S" passed to the builder does not appear
    // in it.
    EXPECT_NE(html.find("<h2>Pegelabfall in dB</h2>\n<IMG SRC=\"decay2.png\" ALIGN=center>"),
              std::string::npos);
    EXPECT_NE(html.find("<h2>STI</h2>\n<IMG SRC=\"sti2.png\" ALIGN=center>"), std::string::npos);
    EXPECT_TRUE(load(png, "decay2.png"));
    EXPECT_TRUE(load(png, "sti2.png"));
}

TEST_F(Pictures, LevelResultRtaChart) {
    ASSERT_EQ(page.Open(), 1);
    CLevelResult record;
    const std::vector<float> centres = thirdOctaves(14, 43);
    std::vector<float> values(centres.size(), 0.05f);
    // The count is taken from the centres, and the values vector is sized from the same list, so
    // both pointers cover as many elements as the record is told to read.
    record.setBand3Values(static_cast<int>(centres.size()), centres.data(), values.data());
    ASSERT_EQ(createLevelResultRTAChartPNG(&page, record), 0);
    const std::string html = closePage();
    EXPECT_NE(html.find(std::string("<h2>1/3-") + GetLangString(1000041).GetString() +
                        " LEQ</h2>\n<IMG SRC=\"RTA_LEQ.png\" ALIGN=center>"),
              std::string::npos);
    CImageFile png;
    ASSERT_TRUE(load(png, "RTA_LEQ.png"));
    EXPECT_EQ(png.GetWidth(), 800);
    EXPECT_EQ(png.GetHeight(), 600);
    // A pixel close to the corner lies outside the plot area and must show the white background.
    EXPECT_EQ(png.GetPixelColor(3, 3), RGB(255, 255, 255));
}


// Every builder writes through the report's page; the browser resolves each picture relative to the page
// and shows it as saved.
TEST_F(Pictures, EveryBuilderOnOnePageInAHeadlessBrowser) {
    if (!HeadlessBrowserInstalled())
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps installs it)";
    GetLangString(1000030);
    std::vector<float> t, level, bandX = thirdOctaves(20, 35), band(16), spectrumX, spectrum;
    // The sine term keeps the values between 0.005 and 0.025. They stay above zero, so a logarithm
    // of them is defined.
    for (int i = 0; i <= 200; ++i) {
        t.push_back(2.0f * i);
        level.push_back(0.01f * (1.5f + std::sin(0.1f * i)));
    }
    for (int i = 0; i < 16; ++i)
        band[static_cast<size_t>(i)] = 40.0f + (i % 5);
    for (int i = 1; i <= 1000; ++i) {
        spectrumX.push_back(20.0f * i);
        spectrum.push_back(40.0f + 10.0f * std::sin(0.05f * i));
    }
    CFloatMatrix timeCurve, timeCurve2, bandCurve, bandCurve2, linearBands, fft, rt, decay, sti;
    fillCurve(timeCurve, t, level, "LAF");
    // The second curve has twice the values of the first over the same times, so the chart with
    // several curves gets two that are apart.
    std::vector<float> level2 = level;
    for (float& v : level2)
        v *= 2.0f;
    fillCurve(timeCurve2, t, level2, "LCF");
    fillCurve(bandCurve, bandX, band, "R'");
    std::vector<float> band2 = band;
    for (float& v : band2)
        v += 10.0f;
    fillCurve(bandCurve2, bandX, band2, "Ref");
    std::vector<float> linear(16, 0.02f);
    fillCurve(linearBands, bandX, linear, "Leq");
    fillCurve(fft, spectrumX, spectrum, "FFT");
    fillCurve(rt, {125, 250, 500, 1000, 2000, 4000}, {1.1f, 1.3f, 1.2f, 1.0f, 0.9f, 0.7f}, "RT");
    fillCurve(decay, {2, 4, 8, 16}, {52, 46, 40, 35}, "Lp");
    fillCurve(sti, {1, 2, 3, 4, 5}, {0.8f, 0.7f, 0.6f, 0.5f, 0.4f}, "STI");
    // These arrays hold pointers to the curves above. The curves must therefore stay alive and in
    // place until the last builder has run.
    CFloatMatrixPtrArray times, bands, rts;
    times.Add(&timeCurve);
    times.Add(&timeCurve2);
    bands.Add(&bandCurve);
    bands.Add(&bandCurve2);
    rts.Add(&rt);
    CDoubleArray tones;
    tones.Add(1000.0);

    // Two pages of about 6000 pixels each.
    const std::vector<std::vector<std::function<int(CAudioFileReport&)>>> pages = {
        {
            [&](CAudioFileReport& r) { return r.createTimeChart(nullptr, "time.png", &timeCurve, "", "dB"); },
            [&](CAudioFileReport& r) {
                return r.createTimeChart2(nullptr, "time2.png", &timeCurve, "B", "x", "y");
            },
            [&](CAudioFileReport& r) { return r.createSPLChart(nullptr, "spl.png", &timeCurve, "C"); },
            [&](CAudioFileReport& r) { return r.createLevelChart(nullptr, "level.png", &timeCurve, "D"); },
            [&](CAudioFileReport& r) {
                return r.createLevelTimeChart(nullptr, "lt.png", &timeCurve, "E", "dB");
            },
            [&](CAudioFileReport& r) {
                return r.createMultiLevelTimeChart(nullptr, "multi.png", times, "F", "dB");
            },
            [&](CAudioFileReport& r) { return r.createRTAChart(nullptr, "rta.png", &linearBands, "G"); },
            [&](CAudioFileReport& r) {
                return r.createSpectrumChart(nullptr, "spectrum.png", &bandCurve, "H");
            },
        },
        {
            [&](CAudioFileReport& r) {
                return r.createSpectrumChartScaled(nullptr, "scaled.png", &linearBands, "I");
            },
            [&](CAudioFileReport& r) { return r.createBandOverlayChart(nullptr, "overlay.png", bands, "J"); },
            [&](CAudioFileReport& r) { return r.createBandChart(nullptr, "band.png", bands, "K"); },
            [&](CAudioFileReport& r) {
                return r.createReferenceCurveChart(nullptr, "ref.png", &bandCurve, "L", &bandCurve2);
            },
            [&](CAudioFileReport& r) { return r.createFFTChart(nullptr, "fft.png", &fft, "M"); },
            [&](CAudioFileReport& r) { return r.createToneChart(nullptr, "tone.png", &fft, "N", tones); },
        },
        {
            [&](CAudioFileReport& r) { return r.createRT60Chart(nullptr, "rt60.png", rts, "O"); },
            [&](CAudioFileReport& r) { return r.createSpatialDecayChart(nullptr, "decay.png", &decay, "P"); },
            [&](CAudioFileReport& r) { return r.createSTIChart(nullptr, "sti.png", &sti, "Q"); },
        },
    };
    const std::filesystem::path folder = dir.path();
    // Each round turns one group of builders into its own page, takes a screenshot of it and
    // searches that for the saved pictures. The groups hold 8, 6 and 3 builders. A builder added
    // to a group also needs its file name in the list below, or the count at the end of the round
    // fails.
    for (size_t n = 0; n < pages.size(); ++n) {
        const std::string html = (folder / ("page" + std::to_string(n) + ".html")).string();
        CHtmlWriter writer;
        writer.m_path = html.c_str();
        ASSERT_EQ(writer.Open(), 1);
        CAudioFileReport report;
        // The builders are called with a null first argument, so the page and its folder must be
        // set on the report before the first one runs. The folder can only come from the writer
        // once its path is set.
        report.m_htmlPage = &writer;
        report.m_reportFolder = writer.GetFolder();
        for (const auto& build : pages[n])
            ASSERT_EQ(build(report), 0);
        // The page must be closed before it is read and before the browser opens it, so that both
        // see the complete file.
        writer.Close();
        const std::string text = readFile(html);
        if (n == 0) { // an empty title: the image line without a heading
            EXPECT_NE(text.find("<BODY>\n<IMG SRC=\"time.png\""), std::string::npos) << text.substr(0, 400);
        }

        const std::string shot = (folder / ("shot" + std::to_string(n) + ".png")).string();
        // The window is 1000 pixels wide and 6000 high. The pictures are searched in this one
        // screenshot, so a page that grows beyond that height would lose its last ones.
        ASSERT_EQ(ScreenshotPage(html, shot, folder, 1000, 6000), 0u);
        CImageFile screen;
        ASSERT_TRUE(screen.Load(shot.c_str()));
        // Each picture appears as saved.
        size_t found = 0;
        for (const char* file : {"time.png", "time2.png", "spl.png", "level.png", "lt.png", "multi.png",
                                 "rta.png", "spectrum.png", "scaled.png", "overlay.png", "band.png",
                                 "ref.png", "fft.png", "tone.png", "rt60.png", "decay.png", "sti.png"}) {
            const std::string name = file;
            // The list names the pictures of all groups, and those not on this page are skipped.
            // The quotes tie the match to a whole attribute value.
            if (text.find("\"" + name + "\"") == std::string::npos)
                continue;
            CImageFile picture;
            ASSERT_TRUE(picture.Load((folder / name).string().c_str())) << name;
            EXPECT_TRUE(findPicture(screen, picture)) << name << " on page " << n;
            ++found;
        }
        // Guards the skip above: if a builder left its picture out of the page, the loop would
        // pass over it silently, and only this count would show it.
        EXPECT_EQ(found, pages[n].size());
        // The curve colours: green where the finishing step paints curve 0, the first default curve colour
        // of the charts with a legend.
        const COLORREF curve = n < 2 ? RGB(0, 255, 0) : CPlotColors().GetColor(64);
        EXPECT_GT(countPixels(screen, curve), 300) << "the curve colour on page " << n;
    }
}
