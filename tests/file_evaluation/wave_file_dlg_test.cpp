/*
 * Runs the modal wave-file dialog under scripts and checks what its buttons do to the section and
 * the calibration. The fixture queues scripts before DoModal: the outer one presses a button,
 * reads the texts back and closes, the inner one answers the dialog that the button opens. File
 * choices come from a responder that hands out the path in chosen, and message boxes collect in
 * boxes. The dialog object lives for a whole test, so values from one press carry over to the next
 * unless the test resets them.
 */
#include "file_evaluation/wave_file_dlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/text_format.h"
#include "dialogs/display_dialog_templates.h"
#include "dialogs/entry/value_dialog_templates.h"
#include "file_evaluation/file_evaluation_dialog_templates.h"
#include "platform/framework/headless_ui.h"
#include "tests/audio/wave_test_util.h"
#include "tests/file_evaluation/wave_files.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "tests/support/temp_dir.h"
#include "texts/lang_string.h"

namespace {

class WaveFileDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetLangString(1000853);
        ClearDialogScripts();
        ClearShownDialogs();
        // The responder captures this fixture, so TearDown has to put the old one back before the
        // fixture is destroyed.
        m_oldFile = SetFileDialogResponder([this](const FileDialogRequest&) {
            FileDialogAnswer a;
            // An empty path plays the part of a cancelled file dialog.
            a.ok = !chosen.empty();
            a.path = chosen.c_str();
            return a;
        });
        // The tests work on a pretended file of 60 s, with the section covering it completely.
        dlg.m_dFileLength = 60.0;
        dlg.m_dSectionDuration = 60.0;
        dlg.m_strFileName = dir.file("shown.wav").c_str();
    }
    void TearDown() override {
        // A script still waiting here means that an expected dialog did not open.
        EXPECT_EQ(PendingDialogScripts(), 0u);
        ClearDialogScripts();
        SetFileDialogResponder(m_oldFile);
    }
    // Shows the wave-file dialog, presses one of its buttons and closes it; the inner dialog runs script.
    void press(int button, DialogScript inner) {
        // Queued before the inner script because the wave-file dialog opens first and takes the
        // first script.
        PushDialogScript([this, button](CDialog& d) {
            ClickDlgButton(d, button);
            // The texts have to be read before IDCANCEL closes the window, and after the button's
            // handler has run.
            d.GetDlgItemText(IDC_WF_START, startText);
            d.GetDlgItemText(IDC_WF_DURATION, durationText);
            ClickDlgButton(d, IDCANCEL);
        });
        // A null script says that no second dialog is expected; a queued one would stay pending
        // and fail TearDown.
        if (inner)
            PushDialogScript(inner);
        dlg.DoModal();
    }
    static DialogScript EnterSeconds(const char* seconds) {
        // Keeps the pointer, not a copy of the text, so the string must outlive the script;
        // literals do. With the larger units at 0 the entry is just the seconds, sign included:
        // "-1" means -1 s.
        return [seconds](CDialog& d) {
            for (int id : {IDC_DT_YEAR, IDC_DT_MONTH, IDC_DT_DAY, IDC_DT_HOUR, IDC_DT_MINUTE})
                TypeDlgItemText(d, id, "0");
            TypeDlgItemText(d, IDC_DT_SECOND, seconds);
            ClickDlgButton(d, IDOK);
        };
    }
    static DialogScript EnterLevel(const char* level, CString* caption) {
        return [level, caption](CDialog& d) {
            // The caption goes to the caller's variable before OK closes the dialog; that variable
            // must still exist when the script runs.
            d.GetWindowText(*caption);
            TypeDlgItemText(d, IDC_REF_LEVEL_VALUE, level);
            ClickDlgButton(d, IDOK);
        };
    }

    // The order matters: root is built from dir.path(), and destruction in reverse lets root go
    // before its directory.
    TempDir dir{"wavefiledlg"};
    ScopedFolderTreeRoot root{dir.path()};
    CapturedMessageBoxes boxes;
    CWaveFileDlg dlg;
    std::string chosen;
    CString startText, durationText;
    FileDialogResponder m_oldFile;
};

} // namespace

TEST_F(WaveFileDlgTest, TheSetButtonsEditTheSectionWithinTheFile) {
    // Each limit is tried at the boundary: 60 equals the file length and is refused for both
    // values. For the duration the refused 60 is also the preset, so there the message box alone
    // tells refusal from acceptance.
    const struct {
        int button;
        const char* entry;
        double start, duration; // afterwards
        const char* box;        // the refusal, or none
    } cases[] = {
        {IDC_WF_SET_START, "50", 50.0, 60.0, nullptr},
        {IDC_WF_SET_START, "-1", 0.0, 60.0, "Die Startzeit darf nicht negativ sein"},
        {IDC_WF_SET_START, "60", 0.0, 60.0, "Die Startzeit muss kleiner als die Dauer der Datei sein"},
        {IDC_WF_SET_DURATION, "20", 0.0, 20.0, nullptr},
        {IDC_WF_SET_DURATION, "-0.5", 0.0, 60.0, "Die Dauer darf nicht negativ sein"},
        {IDC_WF_SET_DURATION, "60", 0.0, 60.0, "Die Dauer muss kleiner als die Dauer der Datei sein"},
    };
    for (const auto& k : cases) {
        // Back to the full section for each row, because dlg keeps what the previous row entered.
        dlg.m_dSectionStart = 0.0;
        dlg.m_dSectionDuration = 60.0;
        boxes.texts.clear();
        press(k.button, EnterSeconds(k.entry));
        EXPECT_DOUBLE_EQ(dlg.m_dSectionStart, k.start) << k.entry;
        EXPECT_DOUBLE_EQ(dlg.m_dSectionDuration, k.duration) << k.entry;
        // The displayed texts must follow an accepted value and still show the old one after a
        // refusal.
        EXPECT_STREQ(startText, FormatDuration(k.start)) << k.entry;
        EXPECT_STREQ(durationText, FormatDuration(k.duration)) << k.entry;
        if (k.box) {
            // Stops the test on a wrong count, since the next line reads element 0.
            ASSERT_EQ(boxes.texts.size(), 1u) << k.entry;
            EXPECT_EQ(boxes.texts[0], k.box);
        } else {
            EXPECT_TRUE(boxes.texts.empty()) << k.entry;
        }
    }
    // A cancelled entry changes nothing.
    press(IDC_WF_SET_START, [](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    EXPECT_DOUBLE_EQ(dlg.m_dSectionStart, 0.0);
}

TEST_F(WaveFileDlgTest, AStereoReferenceGivesOneFactorPerChannel) {
    chosen = dir.file("ref.wav");
    ASSERT_TRUE(WriteTestWave(chosen, 8000, 2, 8000 * 2, [](int c, long i) {
        // A sine's peak is its RMS times sqrt(2), so the channels have RMS 0.1 and 0.05, which is
        // -20.00 and -26.02 dBFS in the caption.
        const float a = static_cast<float>((c == 0 ? 0.1 : 0.05) * std::sqrt(2.0));
        return a * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(i) / 8000.0 + 0.3));
    }));
    CString caption;
    press(IDC_WF_CAL_FILE, EnterLevel("94", &caption));
    EXPECT_STREQ(caption, "Reference Level RMS CH1 -20.00  CH2 -26.02 dBFS");
    EXPECT_EQ(dlg.m_calibratedByReference, 1);
    ASSERT_EQ(dlg.m_calibrationFactors.GetSize(), 2);
    // The factor is the level as a linear value divided by the channel's RMS: 10^(94/20) = 50118.7
    // gives about 501187 for 0.1 and, at half the RMS, twice that for the second channel.
    EXPECT_NEAR(dlg.m_calibrationFactors[0], std::pow(10.0, 94.0 / 20.0) / 0.1, 1e-2);
    EXPECT_NEAR(dlg.m_calibrationFactors[1], std::pow(10.0, 94.0 / 20.0) / 0.05, 2e-2);
    EXPECT_STREQ(dlg.m_referenceFile, chosen.c_str());
    EXPECT_EQ(dlg.m_referenceLevel, 94.0);
    EXPECT_TRUE(boxes.texts.empty());

    // Cancelling the level leaves the list empty.
    press(IDC_WF_CAL_FILE, [](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    EXPECT_EQ(dlg.m_calibrationFactors.GetSize(), 0);
}

TEST_F(WaveFileDlgTest, AMonoReferenceShowsItsRmsValue) {
    chosen = dir.file("mono.wav");
    ASSERT_TRUE(WriteTestWave(chosen, 8000, 1, 8000, Sine(1000, 0.1, 8000)));
    CString caption;
    press(IDC_WF_CAL_FILE, EnterLevel("100", &caption));
    EXPECT_STREQ(caption, "Reference Level RMS 0.100 -20.00dBFS");
    ASSERT_EQ(dlg.m_calibrationFactors.GetSize(), 1);
    // In decibels the factor is the entered level minus the measured one: 100 - (-20) = 120.
    EXPECT_NEAR(20.0 * std::log10(dlg.m_calibrationFactors[0]), 120.0, 0.01);
}

TEST_F(WaveFileDlgTest, ALongSilentOrDamagedReferenceCalibratesNothing) {
    // The limit is inclusive: 280000 frames at 8000 Hz are exactly 35 s, and 80 more frames are 10
    // ms too long.
    const std::string exact = dir.file("exact.wav"), longer = dir.file("longer.wav");
    ASSERT_TRUE(WriteTestWave(exact, 8000, 1, 8000 * 35, Sine(1000, 0.1, 8000)));
    ASSERT_TRUE(WriteTestWave(longer, 8000, 1, 8000 * 35 + 80, Sine(1000, 0.1, 8000)));
    CString caption;
    chosen = exact;
    press(IDC_WF_CAL_FILE, EnterLevel("94", &caption));
    EXPECT_EQ(dlg.m_calibrationFactors.GetSize(), 1) << "35 s are accepted";

    chosen = longer;
    // The refusal comes before the level is asked for, hence no inner script. The factor from the
    // accepted file must be gone afterwards.
    press(IDC_WF_CAL_FILE, nullptr);
    EXPECT_EQ(dlg.m_calibrationFactors.GetSize(), 0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Calibration file length should be less than 35s.");

    // A silent second channel would give an infinite factor.
    dlg.m_calibratedByReference = 0;
    // With flag and name cleared, the checks below show that the silent file sets neither.
    dlg.m_referenceFile.Empty();
    chosen = dir.file("silent.wav");
    ASSERT_TRUE(WriteTestWave(chosen, 8000, 2, 8000, [](int c, long i) { return c == 0 ? (i % 2 ? 0.1f : -0.1f) : 0.0f; }));
    // The level dialog still opens for this file; the calibration is dropped after the entry, for
    // the good channel as well.
    press(IDC_WF_CAL_FILE, EnterLevel("94", &caption));
    EXPECT_EQ(dlg.m_calibrationFactors.GetSize(), 0);
    EXPECT_EQ(dlg.m_calibratedByReference, 0);
    EXPECT_TRUE(dlg.m_referenceFile.IsEmpty());

    boxes.texts.clear();
    chosen = dir.file("damaged.wav");
    // The file ends after the WAVE mark, with neither a format nor a data chunk.
    WriteBytes(chosen, {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
    press(IDC_WF_CAL_FILE, nullptr);
    EXPECT_EQ(dlg.m_calibrationFactors.GetSize(), 0);
    EXPECT_TRUE(boxes.saw("Invalid .wav file"));

    // No file chosen: nothing happens.
    chosen.clear();
    boxes.texts.clear();
    // With chosen empty the responder answers with ok false, so neither a level dialog nor a
    // message may follow.
    press(IDC_WF_CAL_FILE, nullptr);
    EXPECT_TRUE(boxes.texts.empty());
}
