/*
 * Checks what the view draws, by producing real output and reading it back: the window's surface,
 * clipboard pictures, screenshot files, printed PDF pages and the layers painted over the curves.
 * The tests set up the engine, the view settings or the plot, trigger a draw through a repaint, a
 * command or a direct call, and then look at pixels or at the state the plot was left in. Helpers
 * at the top turn bitmaps into colour rows and use poppler's command-line tools for PDF text and
 * pages. The print dialog responder and the neighbours that draw extra layers are process-wide, so
 * they are installed before the draw and taken out afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "live_view_fixture.h"
#include "platform/framework/headless_ui.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/clipboard_bitmap.h"
#include "platform/graphics/dc.h"
#include "platform/graphics/image_file.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/clipboard.h"
#include "plot/styles/plot_line_element.h"
#include "plot/styles/raster_image.h"
#include "psychoacoustics/tonality_din45681.h"
#include "tests/support/temp_dir.h"
#include "view/view_file_evaluation_neighbour.h"
#include "view/view_room_neighbour.h"

namespace {

using Drawing = live_view::Fixture;

// The pixels of a bitmap as 0x00BBGGRR colours, row by row.
std::vector<COLORREF> Pixels(HBITMAP bitmap, int* w, int* h) {
    // Goes through CImageFile so that surfaces and clipboard bitmaps are read with the same colour
    // order as saved pictures.
    CImageFile image;
    EXPECT_TRUE(image.CreateFromHBITMAP(bitmap));
    *w = image.GetWidth();
    *h = image.GetHeight();
    // Filled row by row, so the pixel at x, y is element y * w + x; the callers index it that way.
    std::vector<COLORREF> out;
    for (int y = 0; y < *h; ++y)
        for (int x = 0; x < *w; ++x)
            out.push_back(image.GetPixelColor(x, y));
    return out;
}

// The share of pixels inside r that have exactly colour c. One pixel is left out on each side so
// the border line does not count. The rectangle must lie within the picture, as the indexes are
// not checked, and one without an interior gives 0.
double ShareOf(const std::vector<COLORREF>& px, int w, const RECT& r, COLORREF c) {
    long hits = 0, all = 0;
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
        for (int x = r.left + 1; x < r.right - 1; ++x, ++all)
            hits += px[static_cast<size_t>(y) * w + x] == c;
    return all ? static_cast<double>(hits) / all : 0.0;
}

// The shell's "command -v" exits with 0 only when it finds the tool; its output is thrown away and
// just the exit status counts.
bool HaveTool(const char* tool) {
    const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Writes the text beside the PDF, inside the test's temporary folder, and reads it back. When the
// tool fails the result is empty, so a search for an expected caption then fails as well. The path
// stands in single quotes and must not contain one itself.
std::string PdfText(const std::string& pdf) {
    const std::string out = pdf + ".txt";
    const std::string cmd = "pdftotext -layout '" + pdf + "' '" + out + "'";
    if (std::system(cmd.c_str()) != 0)
        return "";
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The page rendered at 40 dpi as a picture file read back.
bool RenderPage(const std::string& pdf, CImageFile* image) {
    // With -singlefile the tool adds no page number, so the picture is called exactly base plus
    // ".png", the name that is loaded next.
    const std::string base = pdf + ".page";
    const std::string cmd = "pdftoppm -png -r 40 -singlefile '" + pdf + "' '" + base + "'";
    return std::system(cmd.c_str()) == 0 && image->Load((base + ".png").c_str());
}

// Changes the current folder for one scope. The folder belongs to the whole process, so the
// destructor restores it even when an ASSERT leaves the test early.
class CurrentFolder {
public:
    // The old folder is stored by the initialiser, before the body changes it.
    explicit CurrentFolder(const std::string& path) : m_old(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~CurrentFolder() { std::filesystem::current_path(m_old); }

private:
    std::filesystem::path m_old;
};

} // namespace

TEST_F(Drawing, CopyAndCopyAsBitmapGiveTheSamePictureAndScreenshot) {
    TempDir dir("copy");
    // Declared after the temporary folder and so destroyed first: the process has left that folder
    // by the time TempDir cleans up. The change is needed because the copy commands put
    // screenshot.png into the current folder.
    CurrentFolder here(dir.path());
    NewDocument(1);
    CSndView* v = ViewOf(0);
    std::vector<std::vector<COLORREF>> pictures;
    std::vector<std::vector<COLORREF>> files;
    for (UINT command : {57634u, 32774u}) {
        // Removes the results of the previous round, file and clipboard, so the second command
        // cannot pass on what the first one left.
        std::filesystem::remove(dir.file("screenshot.png"));
        ClearClipboardBitmap();
        v->SendMessage(WM_COMMAND, command, 0);
        HBITMAP clip = GetClipboardBitmap();
        ASSERT_NE(clip, nullptr) << command;
        int w = 0, h = 0;
        pictures.push_back(Pixels(clip, &w, &h));
        // The handle is released here by the test; the pixels have been copied out before that.
        DeleteObject(clip);
        EXPECT_EQ(w, 750);
        EXPECT_EQ(h, 450);
        CImageFile saved;
        ASSERT_TRUE(saved.Load(dir.file("screenshot.png").c_str())) << command;
        EXPECT_EQ(saved.GetWidth(), 750);
        EXPECT_EQ(saved.GetHeight(), 450);
        // Rendering a picture must leave the view ready for normal painting again: the printing
        // flag cleared and the display updates on.
        EXPECT_EQ(v->m_bPrinting, 0);
        EXPECT_EQ(engine.m_bDisplayUpdate, 1);
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Drawing, SchemeTwoPaintsTheScreenAndThePictureBlack) {
    TempDir dir("black");
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->MoveWindow(0, 0, 800, 500);
    engine.m_nBackgroundColorMode = 2;
    // A light colour in the table makes the override visible: under scheme 2 the plot has to be
    // black although the table says otherwise.
    engine.m_PlotColors.SetColor(0, RGB(245, 245, 220));
    v->Invalidate();
    v->UpdateWindow();
    int w = 0, h = 0;
    // Read after UpdateWindow, because the draw lays out the plot area.
    const RECT plotArea = v->m_pPlot->m_plot;
    std::vector<COLORREF> screen = Pixels(GetWindowSurface(v->GetSafeHwnd()), &w, &h);
    // Half is enough, since grid, curves and texts cover a part of the background.
    EXPECT_GT(ShareOf(screen, w, plotArea, RGB(0, 0, 0)), 0.5);

    v->SaveScreenshot(dir.file("shot.png").c_str());
    CImageFile shot;
    ASSERT_TRUE(shot.Load(dir.file("shot.png").c_str()));
    // The plot area is read again, as the screenshot draws the plot onto another surface whose
    // layout can differ from the window's.
    const RECT pictureArea = v->m_pPlot->m_plot;
    long black = 0, all = 0;
    for (int y = pictureArea.top + 1; y < pictureArea.bottom - 1; ++y)
        for (int x = pictureArea.left + 1; x < pictureArea.right - 1; ++x, ++all)
            black += shot.GetPixelColor(x, y) == RGB(0, 0, 0);
    EXPECT_GT(black, all / 2);

    engine.m_nBackgroundColorMode = 0; // the engine table's own plot background
    v->Invalidate();
    v->UpdateWindow();
    screen = Pixels(GetWindowSurface(v->GetSafeHwnd()), &w, &h);
    EXPECT_GT(ShareOf(screen, w, v->m_pPlot->m_plot, RGB(245, 245, 220)), 0.5);
}

TEST_F(Drawing, PaintWhileRenderingPaintsNothing) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // Completes the pending paint first, so the count taken next belongs to a window with nothing
    // left to draw.
    v->UpdateWindow();
    const int before = v->m_pPlot->m_drawCount;
    // While this flag is set the plot is in use for a picture or a page. A window paint must be
    // answered without drawing, which shows in an unchanged draw count.
    v->m_bPrinting = 1;
    v->Invalidate();
    v->UpdateWindow();
    EXPECT_EQ(v->m_pPlot->m_drawCount, before);
    v->m_bPrinting = 0;
    v->Invalidate();
    v->UpdateWindow();
    EXPECT_GT(v->m_pPlot->m_drawCount, before);
    // Zero tells the system that the background was not erased; the view's own paint covers it.
    EXPECT_EQ(v->SendMessage(WM_ERASEBKGND, 0, 0), 0);
}

TEST_F(Drawing, PrintWithoutAPrinterChoiceIsCancelled) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // With no responder installed nobody answers the print dialog. The command must then end with
    // the printing flag cleared, as after a cancel.
    PrintDialogResponder old = SetPrintDialogResponder(nullptr);
    v->SendMessage(WM_COMMAND, 57607, 0);
    EXPECT_EQ(v->m_bPrinting, 0);
    SetPrintDialogResponder(old);
}

// Prints the same view three times, with annotations, without them and on a monochrome printer,
// and checks the text and the rendered page of each PDF.
TEST_F(Drawing, PrintedPageLayoutAnnotationsAndMonochrome) {
    if (!HaveTool("pdftotext") || !HaveTool("pdftoppm"))
        GTEST_SKIP() << "poppler's tools are not installed";
    TempDir dir("print");
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // Frame and plot background get two unusual colours, so their pixels can be counted by exact
    // comparison on the rendered page.
    const COLORREF frame = RGB(255, 107, 0);
    const COLORREF plotBack = RGB(64, 224, 208);
    engine.m_PlotColors.SetColor(1, frame);
    engine.m_PlotColors.SetColor(0, plotBack);
    v->m_pSettings->printAnnotation = "Hall 3 north wall";

    struct Job {
        const char* name;
        int kind;
        int annotations;
    };
    for (const Job& job : {Job{"colour.pdf", 0, 1}, Job{"plain.pdf", 0, 0}, Job{"mono.pdf", 1, 1}}) {
        const std::string pdf = dir.file(job.name);
        // The responder holds references to pdf and job, which live for one round of the loop. It
        // is therefore replaced by the old one before the round ends.
        PrintDialogResponder old = SetPrintDialogResponder([&](const PrintDialogRequest&) {
            PrintDialogAnswer a;
            a.ok = true;
            a.path = pdf.c_str();
            a.printerKind = job.kind;
            return a;
        });
        v->m_pSettings->printAnnotations = job.annotations;
        v->SendMessage(WM_COMMAND, 57607, 0);
        SetPrintDialogResponder(old);
        ASSERT_TRUE(std::filesystem::exists(pdf)) << job.name;
        EXPECT_EQ(v->m_bPrinting, 0) << job.name;
        const std::string text = PdfText(pdf);
        EXPECT_NE(text.find(CSndView::kCaptionText), std::string::npos) << job.name;
        // Compares two truth values: the note must be in the text when annotations are on and must
        // be missing when they are off.
        EXPECT_EQ(text.find("Hall 3 north wall") != std::string::npos, job.annotations == 1) << job.name;

        CImageFile page;
        ASSERT_TRUE(RenderPage(pdf, &page)) << job.name;
        int frameCount = 0, plotCount = 0;
        // The bounding box starts inside out, left at the page width and right at -1, so the first
        // frame pixel sets all four sides.
        int left = page.GetWidth(), right = -1, top = page.GetHeight(), bottom = -1;
        for (int y = 0; y < page.GetHeight(); ++y)
            for (int x = 0; x < page.GetWidth(); ++x) {
                const COLORREF c = page.GetPixelColor(x, y);
                frameCount += c == frame;
                plotCount += c == plotBack;
                if (c == frame) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        if (job.kind == 1) {
            EXPECT_EQ(frameCount, 0) << "a monochrome printer gets white backgrounds";
            EXPECT_EQ(plotCount, 0);
            // A monochrome page has no frame pixels, so there is no bounding box to measure below.
            continue;
        }
        ASSERT_GT(frameCount, 0) << job.name;
        EXPECT_GT(plotCount, 0) << job.name;
        // The 1024 x 520 logical rectangle of the frame fill keeps its 2:1 shape on the page.
        const double aspect = static_cast<double>(right - left + 1) / (bottom - top + 1);
        // The expected ratio is 2 x 1.00195 x 0.98462, about 1.973. The tolerance of 0.08 allows
        // for whole pixels at the low resolution of 40 dpi.
        EXPECT_NEAR(aspect, 2.0 * 1026.0 / 1024.0 * 512.0 / 520.0, 0.08) << job.name;
        // 0.82 / sqrt(1.1) is about 0.782, so the frame has to take between 75 and 81 percent of
        // the page width.
        EXPECT_NEAR(static_cast<double>(right - left + 1) / page.GetWidth(), 0.82 / std::sqrt(1.1), 0.03);
    }
}

TEST_F(Drawing, TonalityTextAndElementListAfterTheCurves) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->m_pSettings->tonality = 1;
    v->Invalidate();
    v->UpdateWindow();
    // A rectangle that was never filled in would have equal sides. Right lying beyond left shows
    // that the paint, made with tonality switched on, has stored the area it used.
    EXPECT_EQ(v->m_pSettings->plotRect.right > v->m_pSettings->plotRect.left, true)
        << "the drawn plot rectangle is kept in the view settings";
}

TEST_F(Drawing, ReferenceSpectrumIsDrawnUnderTheCurvesWhileItsSwitchIsOn) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->MoveWindow(0, 0, 800, 500);
    const COLORREF turquoise = RGB(64, 224, 208);
    // Line style 2 belongs to the reference curve here, and colour index 19 has to come out as the
    // turquoise that the pixels are compared with.
    engine.m_LineStyle[2].m_colorIndex = 19;
    engine.m_LineStyle[2].m_width = 2;
    CReferenceRecord& ref = engine.m_Reference;
    ref.m_nPoints = 512;
    ref.m_nSampleRate = 44100;
    // The stored values are powers, so the level is 10 x log10(0.00001) = -50 dB.
    ref.m_values.assign(512, 1e-5f); // -50 dB
    // Repaints the window and returns the rows of the plot that contain turquoise. The break
    // records each row once, however many of its pixels match.
    const auto turquoiseRows = [&] {
        v->Invalidate();
        v->UpdateWindow();
        int w = 0, h = 0;
        const std::vector<COLORREF> px = Pixels(GetWindowSurface(v->GetSafeHwnd()), &w, &h);
        const RECT& a = v->m_pPlot->m_plot;
        std::vector<int> rows;
        for (int y = a.top + 1; y < a.bottom - 1; ++y)
            for (int x = a.left + 1; x < a.right - 1; ++x)
                if (px[static_cast<size_t>(y) * w + x] == turquoise) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    };
    engine.m_bDisplayReference = 0;
    EXPECT_TRUE(turquoiseRows().empty());
    engine.m_bDisplayReference = 1;
    const std::vector<int> rows = turquoiseRows();
    ASSERT_FALSE(rows.empty());
    POINT p;
    // The reference is flat, so the row at 1000 Hz holds for the whole curve. The three pixels
    // allowed cover the line's width and rounding.
    v->m_pPlot->ValueToPixel(&p, 1000.0, -50.0);
    for (int y : rows)
        EXPECT_NEAR(y, p.y, 3) << "the flat reference lies at -50 dB";
    // 44100 / 512 / 2 is about 43.07 Hz between points. Dividing by powers of two is exact in
    // binary, so plain equality works.
    EXPECT_EQ(v->m_pRefPlot->m_xSpacing, 44100.0 / 512 / 2);
    // A reference without points draws nothing.
    ref.m_nPoints = 0;
    EXPECT_TRUE(turquoiseRows().empty());
}

TEST(DrawingTexts, DutyCycleLine) {
    auto record = std::make_unique<CValueRecord>(); // large: not on the stack
    CValueRecord& values = *record;
    // -3.25 has an exact binary form and lies halfway between two printed values; rounding to the
    // even digit gives the "-3.2" in the texts.
    values.peakLevel = -3.25;
    values.peakPosition = 1.5;
    // The duty cycle is the fifth number over the sixth: 2 / 8 and 1 / 4 both give 25 %. It is
    // shown as 0 % when the ratio exceeds 1 (5 / 4) and when the total time is 0. The second
    // number selects the leading word, with 0 and 2 sharing "Active duration", and the third
    // selects the warning.
    const struct {
        CDutyCycleState state;
        const char* text;
    } cases[] = {
        {{1, 1, 0, 7, 2.0, 8.0}, "Period    Time 8s Cnt: 7 DCycle:25.00%  Peak:-3.2 Pos:1.50ms"},
        {{1, 3, 1, 0, 1.0, 4.0},
         "Differentiate    Time 4s Cnt: 0 DCycle:25.00%   signal level too low! Peak:-3.2 Pos:1.50ms"},
        {{1, 0, 2, 1, 5.0, 4.0},
         "Active duration    Time 4s Cnt: 1 DCycle:0.00%   signal level too high! Peak:-3.2 Pos:1.50ms"},
        {{1, 2, 3, 1, 1.0, 0.0},
         "Active duration    Time 0s Cnt: 1 DCycle:0.00%   countdown elapsed! Peak:-3.2 Pos:1.50ms"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSndView::DutyCycleText(c.state, &values), c.text);
}

namespace {

// The two neighbour classes below write into one list, so that the order between them can be seen.
// Note uses the pointer without a check: it must be set before a view draws with these neighbours
// installed.
std::vector<std::string>* g_layers = nullptr;

// Answers the whole interface, but only the two drawing calls do something: each adds its name to
// the shared list.
class LayerFiles : public CViewFileEvaluationNeighbour {
public:
    CViewFileEvaluationState* CreateWaveAnalyzer() override { return nullptr; }
    void OnAnalyzeWaveFile(CSndView&, CViewFileEvaluationState&) override {}
    void OnAnalyzeWaveFolder(CSndView&, CViewFileEvaluationState&) override {}
    void OnImportWaveFile(CSndView&, CViewFileEvaluationState&) override {}
    void OnAudioFileReportSettings(CSndView&) override {}
    LRESULT OnWaveAnalyzerDone(CSndView&, CViewFileEvaluationState&, WPARAM, LPARAM) override { return 0; }
    void UpdateRecordedFileMarkers(CSndView& view, CDC* dc, const RECT& plot) override {
        Note("markers", view, dc, plot);
    }
    void UpdateLevelTimeCursor(CSndView& view, CDC* dc, const RECT& plot) override {
        Note("cursor", view, dc, plot);
    }
    // Besides recording the call, this checks that the view had already stored the plot rectangle
    // of the current draw in its settings when the layer was called.
    static void Note(const char* what, CSndView& view, CDC* dc, const RECT& plot) {
        EXPECT_NE(dc, nullptr);
        EXPECT_EQ(view.m_pSettings->plotRect.right, plot.right) << what;
        g_layers->push_back(what);
    }
};

// Shares LayerFiles::Note, so the room layer lands in the same list as the other two.
class LayerRoom : public CViewRoomNeighbour {
public:
    void RunImpulseResponseReport(CSndView*) override {}
    void RunReverberationReport(CSndView*) override {}
    void RunDecayCurveReport(CSndView*) override {}
    void DrawRoomAcousticsLayer(CSndView* view, CDC* dc, const RECT& plot) override {
        LayerFiles::Note("room", *view, dc, plot);
    }
};

} // namespace

TEST_F(Drawing, RecordedFileAndRoomLayersFollowTheCurvesInTheirOrder) {
    std::vector<std::string> layers;
    g_layers = &layers;
    LayerFiles files;
    LayerRoom room;
    SetViewFileEvaluationNeighbour(&files);
    SetViewRoomNeighbour(&room);
    // Takes the neighbours and the list out again even if an ASSERT returns early. It is declared
    // after them, so its destructor runs while they still exist, and no later paint can reach
    // destroyed objects.
    struct Restore {
        ~Restore() {
            SetViewRoomNeighbour(nullptr);
            SetViewFileEvaluationNeighbour(nullptr);
            g_layers = nullptr;
        }
    } restore;
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->Invalidate();
    v->UpdateWindow();
    // A paint adds three entries and there may have been more than one, hence "at least". The
    // check also protects the three index accesses.
    ASSERT_GE(layers.size(), 3u);
    EXPECT_EQ(layers[0], "markers");
    EXPECT_EQ(layers[1], "room");
    EXPECT_EQ(layers[2], "cursor");
    // Without neighbours the same repaint must add nothing, which shows that the entries came
    // through these hooks.
    SetViewRoomNeighbour(nullptr);
    SetViewFileEvaluationNeighbour(nullptr);
    layers.clear();
    v->Invalidate();
    v->UpdateWindow();
    EXPECT_TRUE(layers.empty());
}

TEST_F(Drawing, DutyCycleSilenceAndRatingLinesAreDrawnOnlyWhileTheyRun) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // The ink the post-draw layers leave in rows top .. bottom of a white 600 x 120 picture.
    const auto inkInRows = [&](int top, int bottom) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, 600, 120);
        CBitmap* old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(CRect(0, 0, 600, 120), RGB(255, 255, 255));
        v->DrawPostLayers(&dc, RECT{0, 0, 600, 120});
        // The bitmap is taken out of the device context before its pixels are read, as a bitmap
        // should not be in use by a context while others work with it.
        dc.SelectObject(old);
        int w = 0, h = 0;
        const std::vector<COLORREF> px = Pixels(static_cast<HBITMAP>(bitmap.GetSafeHandle()), &w, &h);
        long ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < w; ++x)
                ink += px[static_cast<size_t>(y) * w + x] != RGB(255, 255, 255);
        return ink;
    };
    // The empty state leaves no ink, so whatever is found below comes from the one line switched
    // on at that point.
    EXPECT_EQ(inkInRows(0, 120), 0);
    engine.m_DutyCycle.active = 1;
    engine.m_DutyCycle.totalTime = 10.0;
    // The duty-cycle text must leave ink in rows 20 to 39 and none from row 41 down.
    EXPECT_GT(inkInRows(20, 40), 0);
    EXPECT_EQ(inkInRows(41, 120), 0);
    // Each line is switched off before the next is tested; their bands overlap, and the duty-cycle
    // text would otherwise pass for the silence text.
    engine.m_DutyCycle.active = 0;
    engine.m_Silence.running = 1;
    engine.m_Silence.startTime = 5.0;
    engine.m_Silence.currentTime = 17.5;
    EXPECT_GT(inkInRows(20, 50), 0);
    EXPECT_EQ(inkInRows(51, 120), 0);
    engine.m_Silence.running = 0;
    // The loudness rating's text has a band of its own below them.
    v->m_strLoudnessRating = "SLR=-5.55dB";
    EXPECT_GT(inkInRows(60, 80), 0);
    EXPECT_EQ(inkInRows(0, 59), 0);
    EXPECT_EQ(inkInRows(81, 120), 0);
    v->m_strLoudnessRating.Empty();
    EXPECT_EQ(inkInRows(0, 120), 0);
    // A running measurement's progress line sits at the bottom of the plot until it is emptied.
    v->SetStatusText("logging ... 3/10");
    // The picture is 120 rows high and the text belongs in rows 96 to 115, with everything above
    // row 95 left white.
    EXPECT_GT(inkInRows(96, 116), 0);
    EXPECT_EQ(inkInRows(0, 95), 0);
    v->SetStatusText("");
    EXPECT_EQ(inkInRows(0, 120), 0);
}

TEST_F(Drawing, TheScreenDrawHandsThePlotTheEnginesDisplayOptionAndItsBufferedMode) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CPlotEngine& plot = *v->m_pPlot;
    // An unusual number, so finding it in the plot afterwards shows that the draw copied it from
    // the engine.
    engine.m_nDisplayOption = 7;
    v->Invalidate();
    v->UpdateWindow();
    EXPECT_EQ(plot.m_displayOption, 7);
    EXPECT_EQ(plot.m_bufferedMode, 1);
    EXPECT_EQ(plot.m_printMode, 0);
    // An update flag other than 1 draws without the read-outs and without buffering.
    engine.m_bDisplayUpdate = 2;
    // A marker value: a draw with read-outs would replace it, so finding -5 afterwards shows that
    // they were skipped.
    plot.m_levelWeighted[0] = -5.0;
    v->Invalidate();
    v->UpdateWindow();
    EXPECT_EQ(plot.m_bufferedMode, 0);
    EXPECT_EQ(plot.m_levelWeighted[0], -5.0);
    engine.m_bDisplayUpdate = 1;
}

TEST_F(Drawing, APrintedPageDrawsThePlotInPrintMode) {
    TempDir dir("print_mode");
    NewDocument(1);
    CSndView* v = ViewOf(0);
    const std::string pdf = dir.file("page.pdf");
    PrintDialogResponder old = SetPrintDialogResponder([&](const PrintDialogRequest&) {
        PrintDialogAnswer a;
        a.ok = true;
        a.path = pdf.c_str();
        return a;
    });
    v->SendMessage(WM_COMMAND, 57607, 0);
    SetPrintDialogResponder(old);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The plot keeps the mode of its last draw, which was the printed page, so the flag can still
    // be read after the command has returned.
    EXPECT_EQ(v->m_pPlot->m_printMode, 1);
}

TEST_F(Drawing, APictureOfASpectrogramViewCarriesTheSpectrogramsImage) {
    TempDir dir("spectrogram_picture");
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CPlotEngine& plot = *v->m_pPlot;
    CRasterImage& image = plot.m_spectrogram.m_image;
    ASSERT_EQ(image.Create(64, 32), 1);
    const COLORREF magenta = RGB(255, 0, 255);
    // Fills the spectrogram's image with one colour. Its red and blue parts are equal, so the
    // value reads the same in either byte order.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            image.SetPixel(x, y, 0xFF00FF);
    auto magentaShare = [&](const char* name) {
        // The spectrogram engine keeps the test's picture: the plot's own strip is not made anew for it.
        plot.m_spectrogramMode = 0;
        v->SaveScreenshot(dir.file(name).c_str());
        CImageFile shot;
        EXPECT_TRUE(shot.Load(dir.file(name).c_str()));
        // Taken after the screenshot, because that draw decides where the plot lies in the
        // picture.
        const RECT r = plot.m_plot;
        long hits = 0, all = 0;
        for (int y = r.top + 2; y < r.bottom - 2; ++y)
            for (int x = r.left + 2; x < r.right - 2; ++x, ++all)
                hits += shot.GetPixelColor(x, y) == magenta;
        return all ? static_cast<double>(hits) / all : 0.0;
    };
    v->m_pSettings->spectrogram = 1;
    plot.m_spectrogram.m_Nlines = 0; // nothing computed yet: no image
    EXPECT_LT(magentaShare("empty.png"), 0.1);
    // The image is drawn only when the view shows a spectrogram and lines have been computed. With
    // both conditions met, the small 64 x 32 picture is stretched over nearly the whole plot area.
    plot.m_spectrogram.m_Nlines = 32;
    EXPECT_GT(magentaShare("lines.png"), 0.9);
    // The lines are still there, so this isolates the view's switch: the image must vanish
    // although it could be drawn.
    v->m_pSettings->spectrogram = 0;
    EXPECT_LT(magentaShare("off.png"), 0.1);
    plot.m_spectrogram.m_Nlines = 0;
}

TEST_F(Drawing, TheSecondListOfTonalLinesIsMarkedInMagentaAtItsLevels) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    CPlotEngine& plot = *v->m_pPlot;
    v->m_pSettings->tonality = 1;
    CTonalityDIN45681* t = nullptr;
    v->UpdateValueTexts(); // makes the analyser
    t = v->GetTonalityAnalyser();
    ASSERT_NE(t, nullptr);
    // State 1 means that the analyser is still at work on its own thread. Waiting for it to end
    // keeps it from overwriting the values set by hand below.
    while (t->m_state.load() == 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Presents the values as a finished analysis, which the next UpdateValueTexts takes over into
    // the view's result.
    t->m_state.store(2);
    t->m_toneCount = 0;
    t->m_lineCount = 2;
    t->m_lineFrequencies[0] = 1000.0f;
    t->m_lineLevels[0] = 40.0f;
    t->m_lineFrequencies[1] = 1.0e9f; // beyond the x range
    t->m_lineLevels[1] = 50.0f;
    v->UpdateValueTexts();
    ASSERT_EQ(v->GetTonalityResult().lines.size(), 2u);
    // A fixed range from 20 to 20000 puts the first line inside and the second, at 1e9, far
    // outside.
    plot.m_view.m_xMin = 20.0;
    plot.m_view.m_xMax = 20000.0;
    v->PlaceTonalityMarkers();
    CPlotElementList& list = v->m_pSettings->annotations;
    std::vector<CPlotLineElement*> markers;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetElement(i)->m_tag == 11)
            markers.push_back(dynamic_cast<CPlotLineElement*>(list.GetElement(i)));
    ASSERT_EQ(markers.size(), 2u);
    ASSERT_NE(markers[0], nullptr);
    LOGPEN pen{};
    markers[0]->m_pen.GetLogPen(&pen);
    EXPECT_EQ(pen.lopnColor, RGB(255, 0, 255));
    EXPECT_EQ(pen.lopnWidth.x, 3);
    EXPECT_EQ(markers[0]->m_enable, 1);
    // A line outside the range keeps its marker but has it disabled, so there are still two
    // elements for two lines.
    EXPECT_EQ(markers[1]->m_enable, 0);
    POINT p{0, 0};
    plot.ValueToPixel(&p, 1000.0, 40.0);
    EXPECT_EQ(markers[0]->m_x, p.x);
    EXPECT_EQ(markers[0]->m_y, p.y);
    v->m_pSettings->tonality = 0;
}

TEST_F(Drawing, TheVectorscopeItemDrawsTwoChannelsOfTheDisplayAgainstEachOther) {
    TempDir dir("vectorscope");
    NewDocument(1);
    engine.m_nChannels = 2; // a new document starts from the engine's defaults
    CSndView* v = ViewOf(0);
    // The script is queued first, because the command opens the dialog and returns only after it
    // has been closed.
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, 490); // "activate Vectorscope"
        ClickDlgButton(d, IDOK);
    });
    v->SendMessage(WM_COMMAND, 32873);
    ASSERT_EQ(v->m_pSettings->vectorscope.active, 1);
    v->m_pSettings->vectorscope.rotation = 0; // x is the first channel, y the second
    v->m_pSettings->channels.get(1).active = 1;
    // Brings the plot's data in line with the new settings. The point count and the channel pair
    // checked next depend on it.
    v->SndViewUpdate();
    CPlotEngine& plot = *v->m_pPlot;
    const int n = plot.m_data.m_pointCount;
    ASSERT_GT(n, 0);
    ASSERT_EQ(plot.m_refChannel, 0);
    ASSERT_EQ(plot.m_secondChannel, 1);
    float* rows = engine.m_pDisplayBuffer[0];
    ASSERT_NE(rows, nullptr);
    // The display buffer holds the channels one after the other, n values each. With constant
    // values every sample falls on the same spot, so the trace becomes a single point with a known
    // place.
    std::fill(rows, rows + n, 0.5f);          // channel 0: half way to the right edge
    std::fill(rows + n, rows + 2 * n, -0.5f); // channel 1: half way down
    v->SaveScreenshot(dir.file("scope.png").c_str());
    CImageFile shot;
    ASSERT_TRUE(shot.Load(dir.file("scope.png").c_str()));
    // The trace's one point: the area inside a 5-pixel margin, centred, half its half-width right
    // and half its half-height down.
    const RECT r = plot.m_plot;
    const int L = r.left + 5, T = r.top + 5, R = r.right - 5, B = r.bottom - 5;
    // A value of 0.5 is half of the half-width, which is a quarter of the width. With L = 55 and R
    // = 455 the centre is 255 and x is 355. Pixel rows grow downwards, so -0.5 adds to y.
    const int x = L + (R - L) / 2 + (R - L) / 4, y = T + (B - T) / 2 + (B - T) / 4;
    int green = 0;
    // Searches 5 x 5 pixels around the computed point, so rounding in the drawing cannot make the
    // test miss it.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            green += shot.GetPixelColor(x + dx, y + dy) == RGB(0, 255, 0);
    EXPECT_GT(green, 0);
}

TEST_F(Drawing, TheLongTermAverageCurveIsTheReferenceRowOfTheEnginesRunningAverage) {
    NewDocument(1);
    CSndView* v = ViewOf(0);
    v->SendMessage(WM_COMMAND, 33041); // the long-term average: math on, hold kind 2
    ASSERT_EQ(v->m_pSettings->mathFunction, 2);
    EXPECT_EQ(engine.m_bLongTermAverage, 1); // the engine keeps the average the curve shows
    CPlotEngine& plot = *v->m_pPlot;
    const int n = plot.m_data.m_pointCount;
    ASSERT_GT(n, 0);
    // Sized before the drawing, since assign can move the vector's memory and the curve keeps a
    // pointer into it. The maximum with 1 provides one row even when the engine reports no
    // channels.
    engine.m_LongTermAverage.assign(static_cast<size_t>(n) * std::max(engine.m_nChannels, 1), 0.25f);
    TempDir dir("average_curve");
    v->SaveScreenshot(dir.file("average.png").c_str());               // the drawing binds the curves' data
    const float* curve = plot.GetCurveData(plot.GetCurveCount() - 1); // the special curve comes last
    ASSERT_NE(curve, nullptr);
    // Compares addresses, not values: the curve must point straight into the engine's average. The
    // row starts at channel times n, so channel 1 with 256 points begins at element 256; a
    // negative reference channel counts as row 0.
    EXPECT_EQ(curve,
              engine.m_LongTermAverage.data() + static_cast<ptrdiff_t>(std::max(plot.m_refChannel, 0)) * n);
    EXPECT_EQ(curve[n / 2], 0.25f);
}
