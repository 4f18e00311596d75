/*
 * Drives the dialog for choosing a long-term measurement without a screen and checks its lists,
 * its buttons and the result it leaves in its members. A test fills a folder, sets m_path and
 * pushes a script before calling DoModal, which then runs the script on the open dialog. Control
 * texts are copied to local variables inside the script, while results such as m_measurement_file
 * and m_chain_sel are read after DoModal has returned. The dialog scans the folder through its own
 * m_database, so opening it also writes the list files there.
 */
#include "logging/spl_longterm_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/path_helpers.h"
#include "common/text_format.h"
#include "platform/framework/combo_box.h"
#include "platform/framework/headless_ui.h"
#include "tests/logging/longterm_folder.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/setup_dialog_test.h"

namespace {

class SplLongtermDlgTest : public SetupDialogTest {
protected:
    CString Folder() const { return dir.path().c_str(); }
    // Hourly files of 3600 blocks of 1 s.
    void AddMeasurement(const TempDir& where, int id, const CTime& start, int files) {
        for (int c = 0; c < files; ++c) {
            LongtermFileSpec spec;
            spec.id = id;
            spec.counter = c;
            spec.start = start + CTimeSpan(3600 * c);
            CString name;
            name.Format("Autosave_ch0_%i_%i.spl", id, c);
            WriteLongtermHeader(where.file(name.GetString()).c_str(), spec);
        }
    }
    // Returns an empty text when the box is missing or has no such entry, so a test can check for
    // an absent entry without reading beyond the list.
    static CString ItemText(CDialog& d, int id, int index) {
        auto* box = static_cast<CComboBox*>(d.GetDlgItem(id));
        CString s;
        if (box && index < box->GetCount())
            box->GetLBText(index, s);
        return s;
    }

    TempDir dir{"ltdlg"};
    CapturedMessageBoxes boxes;
    const CTime older{2026, 2, 1, 8, 0, 0};
    const CTime newer{2026, 2, 9, 8, 0, 0};
};

TEST_F(SplLongtermDlgTest, ListsMeasurementsNewestFirstAndTheChainBehindAHiddenList) {
    AddMeasurement(dir, 1, older, 2);
    AddMeasurement(dir, 2, newer, 4);
    CSPL_LongtermDlg dlg;
    dlg.m_path = Folder();
    CString first, second, chain0, chain1, duration, interval;
    // Starts as true so that the check below fails if the script never ran.
    bool chainVisible = true;
    PushDialogScript([&](CDialog& d) {
        first = ItemText(d, IDC_LT_MEASUREMENTS, 0);
        second = ItemText(d, IDC_LT_MEASUREMENTS, 1);
        chain0 = ItemText(d, IDC_LT_CHAIN, 0);
        chain1 = ItemText(d, IDC_LT_CHAIN, 1);
        duration = Text(d, IDC_LT_DURATION);
        interval = Text(d, IDC_LT_INTERVAL);
        chainVisible = d.GetDlgItem(IDC_LT_CHAIN)->IsWindowVisible();
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(first, "1: " + FormatDateTimeText(newer));
    EXPECT_EQ(second, "2: " + FormatDateTimeText(older));
    // Entry 0 of the chain list stands for the whole measurement and the files follow from entry
    // 1, so the number in front of a file's text equals its list index.
    EXPECT_EQ(chain0, "Gesamtübersicht");
    EXPECT_EQ(chain1, "1: " + FormatDateTimeText(newer));
    // Nothing was selected by the script, so these values belong to the newest measurement, which
    // is preselected: four files of one hour each.
    EXPECT_EQ(duration, FormatDuration(4 * 3600.0));
    EXPECT_EQ(interval, FormatDuration(1.0));
    EXPECT_FALSE(chainVisible);
    // Hidden, the chain list is still filled, and its first entry counts.
    EXPECT_EQ(dlg.m_overview, 1);
    EXPECT_EQ(dlg.m_chain_sel, 0);
    EXPECT_EQ(GetFileNameOfPath(dlg.m_measurement_file), "Autosave_ch0_2_0.spl");
    EXPECT_EQ(dlg.m_database.m_chain_files.GetSize(), 4);
    EXPECT_EQ(dlg.getChainDataCount(), 4 * 3600);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(SplLongtermDlgTest, AChainEntryYieldsItsFile) {
    AddMeasurement(dir, 1, older, 2);
    AddMeasurement(dir, 2, newer, 4);
    CSPL_LongtermDlg dlg;
    dlg.m_path = Folder();
    dlg.m_show_chain = 1;
    PushDialogScript([&](CDialog& d) {
        // Going to the older measurement and back makes the chain list be filled again. The older
        // one has two files and thus entries 0 to 2, so entry 3 exists only once the list belongs
        // to the newer one again.
        SelectDlgItem(d, IDC_LT_MEASUREMENTS, 1); // the older one
        SelectDlgItem(d, IDC_LT_MEASUREMENTS, 0);
        SelectDlgItem(d, IDC_LT_CHAIN, 3);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_chain_sel, 3);
    EXPECT_EQ(dlg.m_overview, 0);
    // Entry 3 is the third file because entry 0 is the overview, and counters start at 0, hence
    // counter 2.
    EXPECT_EQ(GetFileNameOfPath(dlg.m_chain_file), "Autosave_ch0_2_2.spl");
}

TEST_F(SplLongtermDlgTest, AFolderWithoutMeasurementsSaysSoAndYieldsNothing) {
    CSPL_LongtermDlg dlg;
    dlg.m_path = Folder();
    CString chain0;
    PushDialogScript([&](CDialog& d) {
        chain0 = ItemText(d, IDC_LT_CHAIN, 0);
        // OK still closes the dialog with IDOK here, so a caller has to look at
        // m_measurement_file, which stays empty, to learn that nothing was chosen.
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"This path contains no measurements"});
    EXPECT_TRUE(dlg.m_measurement_file.IsEmpty());
    EXPECT_TRUE(chain0.IsEmpty());
}

TEST_F(SplLongtermDlgTest, SaveMakesALaterDialogStartInTheFolder) {
    AddMeasurement(dir, 1, older, 1);
    TempDir other{"ltdlg_other"};
    AddMeasurement(other, 5, newer, 1);
    {
        CSPL_LongtermDlg dlg;
        dlg.m_path = Folder();
        PushDialogScript([](CDialog& d) {
            ClickDlgButton(d, IDC_LT_SAVE);
            // Cancelling after Save shows that the folder is stored by the button itself and does
            // not depend on leaving with OK.
            ClickDlgButton(d, IDCANCEL);
        });
        dlg.DoModal();
    }
    CSPL_LongtermDlg later;
    // The saved folder wins over the path set by the caller. Both folders hold a measurement, so
    // the file with id 1 proves that the saved one was scanned.
    later.m_path = other.path().c_str();
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDOK); });
    EXPECT_EQ(later.DoModal(), IDOK);
    EXPECT_EQ(later.m_path, Folder());
    EXPECT_EQ(GetFileNameOfPath(later.m_measurement_file), "Autosave_ch0_1_0.spl");
}

TEST_F(SplLongtermDlgTest, OtherFolderScansTheChosenFolder) {
    TempDir other{"ltdlg_other"};
    AddMeasurement(other, 5, newer, 1);
    // Takes the place of the folder picker. It refers to the local variable other, so the old
    // responder is put back before the test ends.
    FolderBrowseResponder old = SetFolderBrowseResponder([&](const FolderBrowseRequest& r) {
        EXPECT_EQ(r.title, "Wählen Sie ein Verzeichnis mit Ihren Messungen aus");
        return FolderBrowseAnswer{true, other.path().c_str()};
    });
    CSPL_LongtermDlg dlg;
    // This folder has no measurements, so the file found at the end must come from the chosen one.
    dlg.m_path = Folder();
    CString shown;
    PushDialogScript([&](CDialog& d) {
        ClickDlgButton(d, IDC_LT_OTHER_FOLDER);
        shown = Text(d, IDC_LT_PATH);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    SetFolderBrowseResponder(old);
    EXPECT_EQ(shown, CString(other.path().c_str()));
    EXPECT_EQ(GetFileNameOfPath(dlg.m_measurement_file), "Autosave_ch0_5_0.spl");
}

TEST_F(SplLongtermDlgTest, ResetDeletesTheListsAndCancels) {
    AddMeasurement(dir, 1, older, 2);
    CSPL_LongtermDlg dlg;
    dlg.m_path = Folder();
    bool listed = false;
    PushDialogScript([&](CDialog& d) {
        // Looked up while the dialog is open: the scan at opening has already written the lists,
        // so their absence afterwards is the work of the reset.
        listed = std::filesystem::exists(dir.file("fileList"));
        ClickDlgButton(d, IDC_LT_RESET);
    });
    // The script clicks neither OK nor Cancel; the reset button itself ends the dialog with
    // IDCANCEL.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(listed);
    EXPECT_FALSE(std::filesystem::exists(dir.file("fileList")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("splData")));
}

} // namespace
