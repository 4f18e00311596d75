// The microphone calibration dialog and the reference measurement dialog on an engine of their own.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "dialogs/microphone_calibration_dlg.h"
#include "dialogs/reference_measurement_dlg.h"
#include "dialogs/settings_dialog_templates.h"
#include "engine/sound_in.h"
#include "platform/framework/headless_ui.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/config_home_test.h"
#include "texts/lang_string.h"

namespace {

// Gives each test a new engine, whose curve slots and reference record the dialogs read and change
// through m_pSoundIn. The tests set that state before DoModal and check it afterwards.
class CalibrationFileDialogsTest : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        GetLangString(1000147);
        ClearDialogScripts();
        engine = std::make_unique<CSoundIn>();
    }
    void TearDown() override {
        // The responder is global and stays in place after it has answered, so it is removed here
        // before another test can meet it.
        SetFileDialogResponder(nullptr);
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        engine.reset();
        ConfigHomeTest::TearDown();
    }
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = Path(name);
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the path is returned.
        std::ofstream(path) << text;
        return path;
    }
    // The next file dialog answers with the path (or is cancelled for an empty one).
    static void AnswerFileDialog(const std::string& path) {
        // The path is captured by value, since the responder runs later, when a dialog asks for a
        // file and the caller's string may be gone.
        SetFileDialogResponder([path](const FileDialogRequest&) {
            FileDialogAnswer a;
            a.ok = !path.empty();
            a.path = path.c_str();
            return a;
        });
    }
    std::unique_ptr<CSoundIn> engine;
};

CString Text(CWnd& d, int id) {
    CString s;
    d.GetDlgItemText(id, s);
    return s;
}

} // namespace

// Opening the dialog fills its fields from the slot, so the preset channel 7 and the enable flag
// give way to channel 1 and a clear box. Looking at an empty slot and pressing OK must not create
// a curve.
TEST_F(CalibrationFileDialogsTest, UpdateOnAnEmptySlotShowsNoFileAndChannelOne) {
    CMicrophoneCalibrationDlg dlg;
    dlg.m_pSoundIn = engine.get();
    dlg.m_nChannel = 7;
    dlg.m_bEnable = 1;
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_MIC_STATUS), "No file loaded");
        EXPECT_STREQ(Text(d, IDC_MIC_CHANNEL), "1");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_MIC_ENABLE), 0u);
        EXPECT_STREQ(Text(d, IDC_MIC_NUMBER_LABEL), "calibration #");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    for (CRefCurve* curve : engine->m_pRefCurve)
        EXPECT_EQ(curve, nullptr);
}

TEST_F(CalibrationFileDialogsTest, AFrequencyResponseFileShowsItsStatusWithoutTheRateAndTakesTheBoxes) {
    // Three pairs follow the two heading lines, hence size 3. No sample rate is given in this
    // layout, so the status stops after the size.
    const std::string file = Write("mic.cal", "1457934344\nlin\n100 1.0\n1000 2.0\n10000 3.0\n");
    AnswerFileDialog(file);
    CMicrophoneCalibrationDlg dlg;
    dlg.m_pSoundIn = engine.get();
    PushDialogScript([&](CDialog& d) {
        // The number is typed before browsing because it picks the slot that receives the curve.
        // Numbers and channels count from 1 on screen and from 0 in the engine: number 3 is slot
        // 2, and channel 2 is stored as 1.
        TypeDlgItemText(d, IDC_MIC_NUMBER, "3");
        TypeDlgItemText(d, IDC_MIC_CHANNEL, "2");
        ClickDlgButton(d, IDC_MIC_ENABLE);
        ClickDlgButton(d, IDC_MIC_BROWSE);
        EXPECT_STREQ(Text(d, IDC_MIC_STATUS), (file + " loaded size: 3").c_str());
        EXPECT_STREQ(Text(d, IDC_MIC_CHANNEL), "2");
        // Pressed after loading, whereas the enable box was pressed before. Both must reach the
        // curve.
        ClickDlgButton(d, IDC_MIC_DISPLAY);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    CRefCurve* curve = engine->m_pRefCurve[2];
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->count, 3);
    EXPECT_EQ(curve->channel(), 1);
    EXPECT_EQ(curve->enabled(), 1);
    EXPECT_EQ(curve->display(), 1);
    EXPECT_EQ(curve->allChannels(), 0);
}

TEST_F(CalibrationFileDialogsTest, ASampledCurveShowsTheRateAndUpdateReadsTheSlotBack) {
    // Here the count, 2, and the rate, 48000, come before the values, and the status shows both.
    const std::string file = Write("values.cal", "1457934343\n2\n48000\n1.0\n2.0\n");
    engine->m_pRefCurve[0] = new CRefCurve;
    ASSERT_EQ(engine->m_pRefCurve[0]->loadText(file.c_str()), 2);
    // Stored from 0, so the dialog shows channel 5.
    engine->m_pRefCurve[0]->channel() = 4;
    engine->m_pRefCurve[0]->allChannels() = 1;
    CMicrophoneCalibrationDlg dlg;
    dlg.m_pSoundIn = engine.get();
    PushDialogScript([&](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_MIC_STATUS), (file + " loaded size: 2 @48000Hz.").c_str());
        EXPECT_STREQ(Text(d, IDC_MIC_CHANNEL), "5");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_MIC_ALL_CHANNELS), 1u);
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The name was taken from the curve when the dialog opened, so it is present even though the
    // dialog was cancelled.
    EXPECT_STREQ(dlg.m_strFileName, file.c_str());
}

// After a failed load the slot is not null but holds a curve with count 0, so code that walks the
// slots has to check the count as well as the pointer.
TEST_F(CalibrationFileDialogsTest, AnUnrecognisedFileShowsTheMessageAndLeavesAnEmptyCurve) {
    CapturedMessageBoxes boxes;
    AnswerFileDialog(Write("junk.cal", "hello\n1 2\n"));
    CMicrophoneCalibrationDlg dlg;
    dlg.m_pSoundIn = engine.get();
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_MIC_BROWSE);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0],
              "Der Dateityp wurde nicht erkannt. Bitte beachten Sie das spezielle Format im Handbuch\n");
    ASSERT_NE(engine->m_pRefCurve[0], nullptr);
    EXPECT_EQ(engine->m_pRefCurve[0]->count, 0);
}

// 65 is refused with one message and 64 is accepted, the highest number shown to pass.
TEST_F(CalibrationFileDialogsTest, CalibrationNumberOutsideItsRangeKeepsTheDialogOpen) {
    CapturedMessageBoxes boxes;
    CMicrophoneCalibrationDlg dlg;
    dlg.m_pSoundIn = engine.get();
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_MIC_NUMBER, "65");
        ClickDlgButton(d, IDOK);
        TypeDlgItemText(d, IDC_MIC_NUMBER, "64");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(dlg.m_nCalibrationNumber, 64);
}

TEST_F(CalibrationFileDialogsTest, ReferenceSaveWritesExactlyTheValuesItCountsAndLoadReadsThemBack) {
    std::vector<float> display(512, 0.0f);
    // A rising ramp from 0.001 to 0.512 makes every value different, so a shifted or repeated one
    // would show up when the file is read back.
    for (size_t i = 0; i < display.size(); ++i)
        display[i] = 0.001f * static_cast<float>(i + 1);
    // The engine's own buffer and its size are kept aside, because the test lends it the memory of
    // the vector for a while.
    float* const own = engine->m_pDisplayBuffer[0];
    const int ownSize = engine->m_nDisplayBufferSize;
    engine->m_pDisplayBuffer[0] = display.data();
    engine->m_nDisplayBufferSize = static_cast<int>(display.size());
    engine->fft_size = 512;
    engine->m_nHalfFFT = 300; // longer than FFT size / 2: the file says 256 and holds 256
    engine->m_nSampleRate = 48000;
    const std::string file = Path("spectrum.ref");
    AnswerFileDialog(file);
    CReferenceMeasurementDlg save;
    save.m_pSoundIn = engine.get();
    PushDialogScript([&](CDialog& d) {
        ClickDlgButton(d, IDC_REF_SAVE);
        EXPECT_STREQ(Text(d, IDC_REF_STATUS), (file + " saved.").c_str());
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(engine->m_Reference.m_nPoints, 0); // saving leaves the reference as it was
    // Given back before the vector goes out of scope and before the fixture destroys the engine,
    // which must not be left pointing at the vector's memory.
    engine->m_pDisplayBuffer[0] = own;
    engine->m_nDisplayBufferSize = ownSize;

    std::ifstream in(file);
    int magic = 0, n = 0, rate = 0;
    in >> magic >> n >> rate;
    EXPECT_EQ(magic, 1457934343);
    EXPECT_EQ(n, 256);
    EXPECT_EQ(rate, 48000);
    int lines = 0;
    // Reads on until the stream fails at the end of the file, so surplus values would be counted
    // too. 256 proves that the count in the heading matches the content.
    for (double v; in >> v;)
        ++lines;
    EXPECT_EQ(lines, 256);

    CReferenceMeasurementDlg load;
    load.m_pSoundIn = engine.get();
    // A name set beforehand is loaded as the dialog opens, so the status is already there without
    // browsing.
    load.m_strFileName = file.c_str();
    PushDialogScript([&](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_REF_STATUS), (file + " loaded size: 256 @48000Hz.").c_str());
        ClickDlgButton(d, IDC_REF_DISPLAY);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(load.DoModal(), IDOK);
    EXPECT_EQ(load.m_bDisplayReference, 1);
    const CReferenceRecord& ref = engine->m_Reference;
    ASSERT_EQ(ref.m_nPoints, 256);
    ASSERT_EQ(ref.m_values.size(), 256u);
    // The values went through text, so they are compared with a tolerance relative to their size:
    // for 0.256 it is about 2.6e-7.
    for (size_t i = 0; i < 256; ++i)
        EXPECT_NEAR(ref.m_values[i], display[i], 1e-6f * display[i]);
    // The record keeps the values twice, and a load has to fill both alike.
    EXPECT_EQ(ref.m_copy, ref.m_values);
}

TEST_F(CalibrationFileDialogsTest, ReferenceWithNoPointsReportsSizeZeroAndResetNeedsAFileName) {
    const std::string empty = Write("empty.ref", "1457934343\n0\n44100\n");
    engine->m_Reference.m_values.assign(4, 1.0f);
    engine->m_Reference.m_copy.assign(4, 1.0f);
    // Vectors and counts are set by hand and must agree, since the status takes the size from the
    // record.
    engine->m_Reference.m_nPoints = engine->m_Reference.m_nPoints2 = 4;
    engine->m_Reference.m_nSampleRate = 48000;

    // Reset without a file name keeps the loaded reference.
    CReferenceMeasurementDlg keep;
    keep.m_pSoundIn = engine.get();
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_REF_STATUS), "loaded size: 4 @48000Hz.");
        ClickDlgButton(d, IDC_REF_RESET);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(keep.DoModal(), IDOK);
    EXPECT_EQ(engine->m_Reference.m_nPoints, 4);

    // A count of 0 is a valid file: it replaces the four points and brings its own rate of 44100.
    // As a file name is now present, reset takes effect and clears the name, the status and the
    // record.
    CReferenceMeasurementDlg dlg;
    dlg.m_pSoundIn = engine.get();
    dlg.m_strFileName = empty.c_str();
    PushDialogScript([&](CDialog& d) {
        EXPECT_STREQ(Text(d, IDC_REF_STATUS), (empty + " loaded size: 0 @44100Hz.").c_str());
        ClickDlgButton(d, IDC_REF_RESET);
        EXPECT_STREQ(Text(d, IDC_REF_STATUS), "No file loaded");
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.m_strFileName, "");
    EXPECT_EQ(engine->m_Reference.m_nPoints, 0);
    EXPECT_TRUE(engine->m_Reference.m_values.empty());
}

// Whatever is wrong with the file, the reference loaded earlier must survive, so a load may
// replace the record only after the whole file has been found good.
TEST_F(CalibrationFileDialogsTest, ABadReferenceFileChangesNothing) {
    engine->m_Reference.m_values.assign(2, 5.0f);
    engine->m_Reference.m_copy.assign(2, 5.0f);
    engine->m_Reference.m_nPoints = engine->m_Reference.m_nPoints2 = 2;
    // In order: fewer values than announced, the first line of the other layout, a count one above
    // the limit, a negative count, and a path that was never written.
    const std::string files[] = {
        Write("short.ref", "1457934343\n4\n48000\n1.0\n2.0\n"),
        Write("magic.ref", "1457934344\n1\n48000\n1.0\n"),
        Write("bound.ref",
              "1457934343\n" + std::to_string(CSoundIn::kMaxReferencePoints + 1) + "\n48000\n1.0\n"),
        Write("negative.ref", "1457934343\n-1\n48000\n"),
        Path("missing.ref"),
    };
    // The engine is shared by all five rounds, so damage done by one file would also show in the
    // status of the next.
    for (const std::string& file : files) {
        CReferenceMeasurementDlg dlg;
        dlg.m_pSoundIn = engine.get();
        dlg.m_strFileName = file.c_str();
        PushDialogScript([](CDialog& d) {
            // The rate was never set in this test, so the record still shows 0 beside its two
            // points.
            EXPECT_STREQ(Text(d, IDC_REF_STATUS), "loaded size: 2 @0Hz.");
            ClickDlgButton(d, IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(engine->m_Reference.m_nPoints, 2) << file;
        EXPECT_EQ(engine->m_Reference.m_values.size(), 2u) << file;
    }
}
