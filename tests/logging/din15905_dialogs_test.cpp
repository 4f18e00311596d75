/*
 * Drives the event and measurement dialogs without a screen, then checks the protocol they hold,
 * the files they write and the messages they show. A test queues its scripts with PushDialogScript
 * before calling DoModal, which runs them; a dialog opened from within a script takes the next one
 * in the queue. The fixture supplies a fixed clock and answers file dialogs from answerPath,
 * logging each request in fileRequests. The last test needs no dialog and loads a protocol
 * straight from a file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/ini_reader.h"
#include "logging/din15905_dialog_steps.h"
#include "logging/din15905_dialog_templates.h"
#include "logging/din15905_event_dlg.h"
#include "logging/din15905_measurement_dlg.h"
#include "platform/framework/headless_ui.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/setup_dialog_test.h"

namespace {

constexpr int kPlusHour = 261; // the date and time dialog's "+" of the hour

// Both hooks read the fixture's members when they are called, so a test may change answerPath
// between two dialogs. An empty answerPath answers the file dialog as cancelled.
class DIN15905DialogsTest : public SetupDialogTest {
protected:
    void SetUp() override {
        SetupDialogTest::SetUp();
        SetDIN15905DialogClock([this] { return now; });
        previousFiles = SetFileDialogResponder([this](const FileDialogRequest& r) {
            fileRequests.push_back(r);
            FileDialogAnswer a;
            a.ok = !answerPath.empty();
            a.path = answerPath.c_str();
            return a;
        });
    }
    // The installed clock and responder capture this, so they must be gone before the fixture is
    // destroyed. The base class is torn down last, mirroring SetUp.
    void TearDown() override {
        SetFileDialogResponder(previousFiles);
        SetDIN15905DialogClock(nullptr);
        SetupDialogTest::TearDown();
    }
    std::string ReadAll(const std::string& path) const {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The 25 seconds make it visible whether a preset was cut to the whole minute.
    CTime now{2026, 7, 4, 14, 37, 25};
    FileDialogResponder previousFiles;
    std::vector<FileDialogRequest> fileRequests;
    std::string answerPath;
    CapturedMessageBoxes boxes;
};

TEST_F(DIN15905DialogsTest, TheEventDialogPresetsWholeMinutes) {
    CDIN15905EventDlg dlg;
    EXPECT_EQ(dlg.m_protocol.m_eventBegin, CTime(2026, 7, 4, 14, 37, 0));
    EXPECT_EQ(dlg.m_protocol.m_eventEnd, CTime(2026, 7, 4, 15, 37, 0));
    EXPECT_EQ(dlg.m_protocol.m_measurementBegin, CTime(2026, 7, 4, 14, 37, 0));
    EXPECT_EQ(dlg.m_protocol.m_measurementEnd, CTime(2026, 7, 4, 15, 37, 0));
    // Only the date keeps the seconds; the four begin and end times drop them, and each end lies
    // one hour after its begin.
    EXPECT_EQ(dlg.m_protocol.m_eventDate, now);
    CString begin, end, date;
    // The texts are copied while the dialog is open and compared after DoModal has returned.
    PushDialogScript([&](CDialog& d) {
        begin = Text(d, IDC_DIN_EVENT_BEGIN);
        end = Text(d, IDC_DIN_EVENT_END);
        date = Text(d, IDC_DIN_EVENT_DATE);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(begin, "14:37");
    EXPECT_EQ(end, "15:37");
    EXPECT_EQ(date, "04 Jul 2026");

    CDIN15905MeasurementDlg measurement;
    EXPECT_EQ(measurement.m_protocol.m_measurementBegin, CTime(2026, 7, 4, 14, 37, 0));
    EXPECT_EQ(measurement.m_protocol.m_measurementEnd, CTime(2026, 7, 4, 15, 37, 0));
}

TEST_F(DIN15905DialogsTest, SetzenEditsItsFieldThroughTheDateTimeDialog) {
    CDIN15905EventDlg dlg;
    CString shown;
    PushDialogScript([&](CDialog& d) {
        // This click opens the date and time dialog, which runs the second script below before the
        // click returns. The next line therefore already reads the edited time: 15:37 plus one
        // hour is 16:37.
        ClickDlgButton(d, IDC_DIN_SET_EVENT_END);
        shown = Text(d, IDC_DIN_EVENT_END);
        ClickDlgButton(d, IDOK);
    });
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, kPlusHour);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_protocol.m_eventEnd, CTime(2026, 7, 4, 16, 37, 0));
    EXPECT_EQ(dlg.m_protocol.m_eventBegin, CTime(2026, 7, 4, 14, 37, 0));
    EXPECT_EQ(shown, "16:37");
    // Dialogs are listed in the order they opened, so index 1 is the nested one.
    ASSERT_EQ(ShownDialogs().size(), 2u);
    EXPECT_EQ(ShownDialogs()[1].templateId, 1467u);
}

TEST_F(DIN15905DialogsTest, LoadingAMeasurementFileInTheEventDialogChangesOnlyTheMeasurementPart) {
    answerPath = Path("only_measurement.ini");
    CDIN15905_protocol file;
    file.m_K1 = 11.0;
    file.m_firm = "Akustik GmbH";
    // Only the measurement part is saved, so the file has no event section that could overwrite
    // the place set below.
    file.saveMeasurement(answerPath.c_str(), "");

    CDIN15905EventDlg dlg;
    dlg.m_protocol.m_place = "Halle 1";
    CString placeShown;
    PushDialogScript([&](CDialog& d) {
        ClickDlgButton(d, IDC_DIN_LOAD);
        // Read after the load and before OK, this shows that the typed part of the dialog survived
        // the refresh as well as the protocol behind it.
        placeShown = Text(d, IDC_DIN_PLACE);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(placeShown, "Halle 1");
    EXPECT_EQ(dlg.m_protocol.m_place, "Halle 1");
    EXPECT_EQ(dlg.m_protocol.m_K1, 11.0);
    EXPECT_EQ(dlg.m_protocol.m_firm, "Akustik GmbH");
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_TRUE(fileRequests[0].open);
    EXPECT_EQ(fileRequests[0].filter, "Config (*.ini) | *.ini||");
}

TEST_F(DIN15905DialogsTest, EachSaveWritesItsOwnSectionAndBothShareAFile) {
    answerPath = Path("protocol.ini");
    CDIN15905EventDlg event;
    PushDialogScript([&](CDialog& d) {
        TypeDlgItemText(d, IDC_DIN_PLACE, "Zelt");
        ClickDlgButton(d, IDC_DIN_SAVE);
        // Cancelling afterwards does not undo the save, because the file was written at the click.
        ClickDlgButton(d, IDCANCEL);
    });
    event.DoModal();
    std::string text = ReadAll(answerPath);
    EXPECT_NE(text.find("[Veranstaltung]"), std::string::npos);
    EXPECT_NE(text.find("Zelt"), std::string::npos); // the typed value, taken before the save
    EXPECT_EQ(text.find("[Messung]"), std::string::npos);

    // The second save replaces the file after the question, which the user confirms.
    std::vector<std::string> questions;
    // Takes over from the fixture's message box capture until it is restored below. Yes/no
    // questions get Yes and other boxes get OK, and every text is counted, so the single entry
    // expected later also rules out further messages.
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        questions.push_back(r.text.GetString());
        return (r.style & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    });
    CDIN15905MeasurementDlg measurement;
    PushDialogScript([&](CDialog& d) {
        TypeDlgItemText(d, IDC_DIN_K1, "4.5");
        ClickDlgButton(d, IDC_DIN_SAVE);
        ClickDlgButton(d, IDCANCEL);
    });
    measurement.DoModal();
    SetMessageBoxResponder(old);
    EXPECT_EQ(questions.size(), 1u);
    text = ReadAll(answerPath);
    // The event section written by the first dialog is still there after the confirmed second
    // save.
    EXPECT_NE(text.find("[Veranstaltung]"), std::string::npos);
    EXPECT_NE(text.find("[Messung]"), std::string::npos);
    CIniReader ini(answerPath.c_str());
    EXPECT_DOUBLE_EQ(ini.ReadDouble("Messung", "K1", 0.0), 4.5);

    // Alone, the measurement dialog writes no event section.
    answerPath = Path("measurement.ini");
    CDIN15905MeasurementDlg alone;
    PushDialogScript([&](CDialog& d) {
        ClickDlgButton(d, IDC_DIN_SAVE);
        ClickDlgButton(d, IDCANCEL);
    });
    alone.DoModal();
    EXPECT_EQ(ReadAll(answerPath).find("[Veranstaltung]"), std::string::npos);
}

TEST_F(DIN15905DialogsTest, NegativeCorrectionsAreWarnedAboutOnceAndAccepted) {
    CDIN15905MeasurementDlg dlg;
    PushDialogScript([](CDialog& d) {
        // Only K1 is negative, which is enough for the warning; OK still closes the dialog and
        // stores both values.
        TypeDlgItemText(d, IDC_DIN_K1, "-3");
        TypeDlgItemText(d, IDC_DIN_K2, "2");
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_protocol.m_K1, -3.0);
    EXPECT_EQ(dlg.m_protocol.m_K2, 2.0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // beginning of the message and leaves the rest open.
    EXPECT_EQ(boxes.texts[0].rfind("In den meisten Fällen sind K1 und K2 positiv.\n", 0), 0u);
}

TEST_F(DIN15905DialogsTest, ACorrectionThatIsNoNumberKeepsTheDialogOpenAndWritesNothing) {
    answerPath = Path("never.ini");
    CDIN15905MeasurementDlg dlg;
    dlg.m_protocol.m_K1 = 7.0;
    PushDialogScript([](CDialog& d) {
        TypeDlgItemText(d, IDC_DIN_K1, "abc");
        // Save and OK are both refused while K1 holds "abc". The save stops before it asks for a
        // file name, so fileRequests stays empty, and the protocol keeps its 7.0.
        ClickDlgButton(d, IDC_DIN_SAVE);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL); // still open after the script
    EXPECT_TRUE(fileRequests.empty());
    EXPECT_EQ(dlg.m_protocol.m_K1, 7.0);
}

TEST_F(DIN15905DialogsTest, InfoButtonsExplainWithTheInformationIcon) {
    std::vector<UINT> styles;
    std::vector<std::string> texts;
    // A responder of its own is needed here because the icon is part of the style, which is
    // recorded next to the text.
    MessageBoxResponder old = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        styles.push_back(r.style);
        texts.push_back(r.text.GetString());
        return IDOK;
    });
    CDIN15905MeasurementDlg dlg;
    PushDialogScript([](CDialog& d) {
        for (int id :
             {IDC_DIN_INFO_IMMISSION, IDC_DIN_INFO_SUBSTITUTE, IDC_DIN_INFO_CORRECTIONS, IDC_DIN_INFO_METHOD})
            ClickDlgButton(d, id);
        ClickDlgButton(d, IDCANCEL);
    });
    dlg.DoModal();
    SetMessageBoxResponder(old);
    ASSERT_EQ(texts.size(), 4u);
    for (UINT style : styles)
        EXPECT_EQ(style & MB_ICONMASK, MB_ICONINFORMATION);
    // The texts arrive in the order of the clicks, so index 3 belongs to IDC_DIN_INFO_METHOD. Its
    // worked example must keep its figures: 95 - 84 = 11 for K1 and 97 - 86.3 = 10.7 for K2.
    EXPECT_EQ(texts[3].rfind("Bei einem weit verbreiteten Verfahren", 0), 0u);
    EXPECT_NE(texts[3].find("86,3dB(C)\nK1 berechnet sich dann zu 95-84=11\nK2 entsprechend zu 97-86,3=10.7"),
              std::string::npos);
}

} // namespace

// A K1 or K2 in a configuration file that is no number keeps the protocol's value.
TEST(DIN15905ProtocolFile, ACorrectionThatIsNoNumberKeepsItsValue) {
    TempDir dir{"din_k"};
    const std::string path = dir.file("k.ini");
    std::ofstream(path) << "[Messung]\nK1=abc\nK2=2.5\n";
    CDIN15905_protocol p;
    // The starting values differ from those in the file, so a kept value can be told from a loaded
    // one. The unreadable K1 must not stop K2 from being read: 1.0 becomes 2.5.
    p.m_K1 = 6.0;
    p.m_K2 = 1.0;
    p.loadMeasurement(path.c_str(), "");
    EXPECT_EQ(p.m_K1, 6.0);
    EXPECT_EQ(p.m_K2, 2.5);
}
