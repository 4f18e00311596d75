// The 3-D window's picture export: the front buffer as PNG, JPEG or BMP file and on the clipboard.
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/file_helpers.h"
#include "common/path_helpers.h"
#include "platform/graphics/clipboard_bitmap.h"
#include "platform/graphics/image_file.h"
#include "platform/graphics/window_dc.h"
#include "platform/system/clipboard.h"
#include "plot/plot_engine.h"
#include "tests/plot/open_waterfall_window.h"
#include "tests/support/captured_message_boxes.h"

namespace {

const COLORREF kHelpGrey = RGB(0x78, 0x78, 0x78);

class AppFormExportTest : public WaterfallWindowTest {
protected:
    void SetUp() override {
        WaterfallWindowTest::SetUp();
        std::vector<float> row(static_cast<size_t>(form->m_columns), 4.0f);
        form->AddRow(row.data(), -1);
        Frames(1);
    }
    std::string Path(const char* name) const { return config.path() + "/" + name; }
    static bool Exists(const std::string& path) { return PathExistsLong(path.c_str()); }
    // Pixels of the help text's grey in the bottom 40 rows, where its two lines stand.
    static int HelpPixels(const CImageFile& image) {
        int n = 0;
        for (int y = image.GetHeight() - 40; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                n += image.GetPixelColor(x, y) == kHelpGrey;
        return n;
    }
    CImageFile WindowPicture() const {
        CImageFile image;
        image.CreateFromHBITMAP(GetWindowSurface(form->GetSafeHwnd()));
        return image;
    }
    void ExpectClientSize(const CImageFile& image) const {
        RECT client{};
        ::GetClientRect(form->GetSafeHwnd(), &client);
        EXPECT_EQ(client.right, image.GetWidth());
        EXPECT_EQ(client.bottom, image.GetHeight());
    }
};

TEST_F(AppFormExportTest, PngWithoutHelpTextAndTheSamePictureOnTheClipboard) {
    const int shown = HelpPixels(WindowPicture());
    ASSERT_GT(shown, 100) << "the window shows its help text";
    ClearClipboardBitmap();
    const std::string png = Path("shot.png");
    EXPECT_EQ(0, form->SaveScreenshot(png.c_str(), IMAGE_FORMAT_PNG));
    EXPECT_FALSE(Exists(png + ".tmp"));
    CImageFile file;
    ASSERT_TRUE(file.Load(png.c_str()));
    ExpectClientSize(file);
    EXPECT_LT(HelpPixels(file), shown / 20); // a few pixels of the scene share the grey
    // The help text stays off afterwards.
    Frames(2);
    EXPECT_LT(HelpPixels(WindowPicture()), shown / 20);

    ASSERT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    HBITMAP held = GetClipboardBitmap();
    CImageFile clip;
    ASSERT_TRUE(clip.CreateFromHBITMAP(held));
    DeleteObject(held);
    ASSERT_EQ(file.GetWidth(), clip.GetWidth());
    ASSERT_EQ(file.GetHeight(), clip.GetHeight());
    int different = 0;
    for (int y = 0; y < file.GetHeight(); ++y)
        for (int x = 0; x < file.GetWidth(); ++x)
            different += file.GetPixelColor(x, y) != clip.GetPixelColor(x, y);
    EXPECT_EQ(0, different);
}

TEST_F(AppFormExportTest, FormatsChooseTheExtensionAndOthersKeepOnlyTheTemporaryFile) {
    const std::string base = Path("picture.png");
    form->SaveScreenshot(base.c_str(), IMAGE_FORMAT_JPG);
    form->SaveScreenshot(base.c_str(), IMAGE_FORMAT_BMP);
    for (const char* name : {"picture.jpg", "picture.bmp"}) {
        CImageFile image;
        ASSERT_TRUE(image.Load(Path(name).c_str())) << name;
        ExpectClientSize(image);
    }
    EXPECT_FALSE(Exists(base));
    EXPECT_FALSE(Exists(base + ".tmp"));

    form->SaveScreenshot(base.c_str(), 2);
    EXPECT_FALSE(Exists(base));
    EXPECT_FALSE(Exists(Path("picture.")));
    CImageFile kept;
    EXPECT_TRUE(kept.Load((base + ".tmp").c_str(), IMAGE_FORMAT_BMP));
}

TEST_F(AppFormExportTest, ARefusedClipboardIsReportedAfterTheFileIsWritten) {
    std::mutex m;
    std::condition_variable cv;
    bool opened = false, done = false;
    std::thread holder([&] {
        OpenClipboard(nullptr);
        std::unique_lock<std::mutex> lock(m);
        opened = true;
        cv.notify_all();
        cv.wait(lock, [&] { return done; });
        CloseClipboard();
    });
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return opened; });
    }
    CapturedMessageBoxes boxes;
    const std::string png = Path("refused.png");
    form->SaveScreenshot(png.c_str(), IMAGE_FORMAT_PNG);
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
    holder.join();
    EXPECT_TRUE(boxes.saw("Unable to set Clipboard data"));
    EXPECT_TRUE(Exists(png));
}

TEST_F(AppFormExportTest, WithoutAPresentedPictureNothingIsWritten) {
    CAppForm fresh;
    ASSERT_TRUE(fresh.CDialog::Create(IDD_APP_FORM));
    const std::string png = Path("none.png");
    EXPECT_TRUE(FAILED(fresh.SaveFrontBuffer(fresh.GetSafeHwnd(), png.c_str(), IMAGE_FORMAT_PNG)));
    EXPECT_FALSE(Exists(png));
    EXPECT_FALSE(Exists(png + ".tmp"));
    fresh.DestroyWindow();
    g_pAppForm = form;
}

TEST_F(AppFormExportTest, PictureNameOfADoubleClick) {
    EXPECT_EQ(CString("/data/Screenshots/3D_2026_3_5_9_7_2.png"),
              WaterfallScreenshotPath("/data/Screenshots", "2026_3_5_9_7_2"));
}

// The chirp report's sequence: stop and reset the row workers, start the impulse-response feed, wait for
// the workers, save the picture under the report's path as PNG.
TEST_F(AppFormExportTest, ChirpReportSequenceEndsWithAPngOfTheClientSize) {
    auto engine = std::make_unique<CPlotEngine>();
    std::vector<float> response(24000);
    for (size_t i = 0; i < response.size(); ++i)
        response[i] = static_cast<float>(std::exp(-0.0005 * i) * std::sin(0.3 * i));
    CPlotImpulseRecord ir;
    ir.m_serial = 5;
    ir.m_sampleRate = 48000;
    ir.m_sampleCount = static_cast<int>(response.size());
    ir.m_samples = response.data();
    ir.m_validCount = ir.m_sampleCount;
    engine->m_impulse = &ir;
    engine->m_settings3D = 60 << 24;

    CPlotRowBuffer& rb = engine->m_rowBuffer;
    rb.StopWorkers();
    rb.ResetWorkers();
    // Command 33236 as the view runs it: block mode, the waterfall ranges, an empty surface, a new run.
    engine->m_blockMode = 1;
    engine->m_blockFFTSize = 1024;
    engine->m_state.m_xMin = 100;
    engine->m_state.m_xMax = 10000;
    engine->m_state.m_yMin = -80;
    engine->m_state.m_yMax = 0;
    engine->m_state.m_levelDB = 1;
    form->ClearWaterfall();
    form->m_axesReady = 0; // as in the window the command opens
    engine->m_lastSerial = 0;
    engine->m_waterfallImpulse = 1;
    engine->UpdateWaterfall(nullptr, 0, 0, 0, 0);
    rb.WaitWorkersFinished();
    engine->UpdateWaterfall(nullptr, 0, 0, 0, 0); // the view's next draw hands the rows over

    const std::string path = PicturePath("f_screenshot.png");
    DeleteFileLong(path.c_str());
    form->SaveScreenshot(path.c_str(), IMAGE_FORMAT_PNG);
    CImageFile picture;
    ASSERT_TRUE(picture.Load(path.c_str()));
    ExpectClientSize(picture);
    EXPECT_FALSE(Exists(path + ".tmp"));
    EXPECT_EQ(60, form->m_rows);
}

} // namespace
