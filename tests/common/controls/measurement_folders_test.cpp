#include <gtest/gtest.h>

#include <fstream>

#include "common/controls/entry_dialog_templates.h"
#include "common/controls/file_choosers.h"
#include "common/controls/folder_browse_dlg.h"
#include "common/controls/measurement_folders.h"
#include "common/controls/room_manager_dialog_templates.h"
#include "platform/framework/dialog.h"
#include "tests/common/controls/dialog_fixture.h"
#include "tests/support/scoped_folder_tree_root.h"

namespace {

class MeasurementFolders : public DialogEnvironment {
protected:
    ScopedFolderTreeRoot m_tree{m_dir + "/tree"}; // the records create their managed root there
};

// A name dialog answered with a typed name and OK.
void AnswerName(const char* name, UINT expectDialog = IDD_RESULT_NAME) {
    PushDialogScript([name, expectDialog](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateID(), expectDialog);
        TypeDlgItemText(dlg, IDC_RESULT_NAME, name);
        ClickDlgButton(dlg, IDOK);
    });
}

} // namespace

TEST_F(MeasurementFolders, NewFolderIsCreatedBelowTheParent) {
    AnswerName("run1");
    CString got = AskNewMeasurementFolder("prompt", m_dir.c_str(), "proposal");
    EXPECT_STREQ(got, Path("run1").c_str());
    EXPECT_TRUE(IsFolder(Path("run1")));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MeasurementFolders, ExistingFolderAsksAndNoShowsTheDialogAgain) {
    std::filesystem::create_directories(Path("run1"));
    std::ofstream(Path("run1/keep.txt")) << "data";
    // First: the proposal exists, No; the dialog comes back with the last entry; then Yes.
    PushDialogScript([](CDialog& dlg) { ClickDlgButton(dlg, IDOK); });
    PushDialogScript([](CDialog& dlg) {
        CString shown;
        dlg.GetDlgItemText(IDC_RESULT_NAME, shown);
        EXPECT_STREQ(shown, "run1");
        ClickDlgButton(dlg, IDOK);
    });
    answers = {IDNO, IDYES};
    CString got = AskNewMeasurementFolder("prompt", m_dir.c_str(), "run1");
    EXPECT_STREQ(got, Path("run1").c_str());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_STREQ(boxes[0].text, GetLangString(1000700));
    EXPECT_EQ(boxes[0].style & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(boxes[0].style & MB_ICONMASK, MB_ICONQUESTION);
    EXPECT_EQ(DefaultMessageBoxAnswer(boxes[0].style), IDNO);
    EXPECT_EQ(ShownDialogs().size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(Path("run1/keep.txt"))); // nothing deleted
}

TEST_F(MeasurementFolders, CancelGivesAnEmptyText) {
    PushDialogScript([](CDialog& dlg) { ClickDlgButton(dlg, IDCANCEL); });
    EXPECT_STREQ(AskNewMeasurementFolder("p", m_dir.c_str(), "x"), "");
    EXPECT_FALSE(std::filesystem::exists(Path("x")));
}

TEST_F(MeasurementFolders, SelectMeasurementFolderStoresTheChecksInvertedInTheRecord) {
    CRoomManagerRecord rec;
    rec.m_bUseManager = 0;
    rec.m_bSkipParameters = 1;
    rec.m_bSkipLevelling = 0;
    CRoomManagerRecord* pRec = &rec;
    PushDialogScript([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateID(), IDD_MEASUREMENT_RESULTS);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SET_PARAMETERS), 0u); // skip set: box off
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_LEVEL_MEASUREMENT), 1u);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_USE_MANAGER), 0u);
        ClickDlgButton(dlg, IDC_SET_PARAMETERS);
        ClickDlgButton(dlg, IDC_LEVEL_MEASUREMENT);
        ClickDlgButton(dlg, IDC_CHOICE_2);
        ClickDlgButton(dlg, IDOK);
    });
    CString got = SelectMeasurementFolder("p", m_dir.c_str(), "m", pRec);
    EXPECT_STREQ(got, Path("2").c_str());
    EXPECT_TRUE(IsFolder(Path("2")));
    EXPECT_EQ(rec.m_bSkipParameters, 0);
    EXPECT_EQ(rec.m_bSkipLevelling, 1);
    EXPECT_EQ(rec.m_bUseManager, 0);
}

TEST_F(MeasurementFolders, WithTheManagerFlagSetTheResultsDialogIsNotShown) {
    CRoomManagerRecord rec;
    rec.m_bUseManager = 1;
    rec.AddRoom("Saal");
    const std::string position = rec.GetPositionFolder(0, 0).GetString();
    std::filesystem::remove_all(position);
    CRoomManagerRecord* pRec = &rec;
    PushDialogScript([](CDialog& dlg) {
        EXPECT_EQ(dlg.GetTemplateID(), IDD_MEASUREMENT_POSITIONS);
        ClickDlgButton(dlg, IDOK);
    });
    CString got = SelectMeasurementFolder("p", m_dir.c_str(), "m", pRec);
    EXPECT_EQ(std::string(got.GetString()), position);
    EXPECT_TRUE(IsFolder(position)); // the positions dialog creates it
    auto shown = ShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].templateId, IDD_MEASUREMENT_POSITIONS);

    // Switching the manager off in the positions dialog gives an empty text.
    PushDialogScript([](CDialog& dlg) {
        ClickDlgButton(dlg, IDC_USE_MANAGER);
        ClickDlgButton(dlg, IDOK);
    });
    EXPECT_STREQ(SelectMeasurementFolder("p", m_dir.c_str(), "m", pRec), "");
    EXPECT_EQ(rec.m_bUseManager, 0);
}

TEST_F(MeasurementFolders, ExistingMeasurementMustExistAndNothingIsCreated) {
    CRoomManagerRecord rec;
    rec.m_bUseManager = 0;
    CRoomManagerRecord* pRec = &rec;
    PushDialogScript([](CDialog& dlg) {
        TypeDlgItemText(dlg, IDC_RESULT_NAME, "missing");
        ClickDlgButton(dlg, IDOK);
    });
    EXPECT_STREQ(SelectExistingMeasurement("p", m_dir.c_str(), "", pRec), "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0].text, ("Die Messung '" + Path("missing") + "' existiert nicht").c_str());
    EXPECT_EQ(boxes[0].style & MB_TYPEMASK, MB_OK);
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));

    std::filesystem::create_directories(Path("done"));
    boxes.clear();
    PushDialogScript([](CDialog& dlg) {
        TypeDlgItemText(dlg, IDC_RESULT_NAME, "done");
        ClickDlgButton(dlg, IDOK);
    });
    EXPECT_STREQ(SelectExistingMeasurement("p", m_dir.c_str(), "", pRec), Path("done").c_str());
    EXPECT_TRUE(boxes.empty()); // an existing one asks nothing

    // Through the manager: an empty answer is passed on without a message.
    rec.m_bUseManager = 1;
    PushDialogScript([](CDialog& dlg) { ClickDlgButton(dlg, IDCANCEL); });
    EXPECT_STREQ(SelectExistingMeasurement("p", m_dir.c_str(), "", pRec), "");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MeasurementFolders, BrowseForFolderTitlesAndFlags) {
    std::vector<FolderBrowseRequest> seen;
    SetFolderBrowseResponder([&](const FolderBrowseRequest& r) {
        seen.push_back(r);
        return FolderBrowseAnswer{true, m_dir.c_str()};
    });
    EXPECT_STREQ(BrowseForFolder("", "", 0), m_dir.c_str());
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    EXPECT_STREQ(BrowseForFolderSimple("", m_dir.c_str()), m_dir.c_str());
    EXPECT_STREQ(BrowseForFolder("Pick one", "", BIF_RETURNONLYFSDIRS), m_dir.c_str());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_STREQ(seen[0].title, "Folder to store the report");
    EXPECT_EQ(seen[0].flags, BIF_NEWDIALOGSTYLE); // the constructor's 1 and 4 are replaced
    EXPECT_STREQ(seen[1].title, GetLangStringEx(1000107, LANG_CODE_GERMAN));
    EXPECT_EQ(seen[1].flags, BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON);
    EXPECT_STREQ(seen[1].selection, m_dir.c_str());
    EXPECT_STREQ(seen[2].title, "Pick one");
    EXPECT_EQ(seen[2].flags, BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS);
    SetFolderBrowseResponder(nullptr);
    EXPECT_STREQ(BrowseForFolder("t", m_dir.c_str(), 0), "");
}

TEST_F(MeasurementFolders, FolderBrowseObjectStartsAtItsFolderAndCutsTheStatusText) {
    std::string longStart = "/a/rather/long/folder/name/for/the/status/text";
    FolderBrowseRequest seen;
    SetFolderBrowseResponder([&](const FolderBrowseRequest& r) {
        seen = r;
        return FolderBrowseAnswer{};
    });
    CFolderBrowseDlg dlg(longStart.c_str(), 0x10, nullptr);
    EXPECT_EQ(dlg.m_bi.ulFlags, 0x10u | BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT);
    EXPECT_STREQ(dlg.m_bi.lpszTitle, "Current Selection");
    EXPECT_EQ(dlg.DoModal(), 2);
    EXPECT_STREQ(dlg.GetFolderPath(), longStart.c_str());
    EXPECT_STREQ(seen.selection, longStart.c_str());
    EXPECT_STREQ(seen.statusText, (longStart.substr(0, 35) + "...").c_str());
}

TEST_F(MeasurementFolders, FileChoosersUseTheirFiltersAndFlags) {
    std::vector<FileDialogRequest> seen;
    CString answer = Path("x").c_str();
    SetFileDialogResponder([&](const FileDialogRequest& r) {
        seen.push_back(r);
        return FileDialogAnswer{true, answer, 1};
    });
    EXPECT_STREQ(AskOpenFileName("Level data", "csv", m_dir.c_str()), Path("x.csv").c_str());
    EXPECT_STREQ(AskSaveFileName("Level data", "csv", ""), Path("x.csv").c_str());
    EXPECT_STREQ(AskOpenSplFileName(""), Path("x.spl").c_str());
    EXPECT_STREQ(AskOpenWaveFileName(), Path("x.wav").c_str());
    EXPECT_STREQ(AskOpenWaveOnlyFileName(), Path("x.wav").c_str());
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_STREQ(seen[0].filter, "Level data (*.csv) | *.csv||");
    EXPECT_STREQ(seen[0].defaultExtension, ".csv");
    EXPECT_STREQ(seen[0].initialFolder, m_dir.c_str());
    EXPECT_STREQ(seen[0].fileName, "");
    EXPECT_TRUE(seen[0].open);
    EXPECT_EQ(seen[0].flags, 0xA0000u);
    EXPECT_FALSE(seen[1].open);
    EXPECT_EQ(seen[1].flags, 0xA0002u);
    EXPECT_STREQ(seen[1].initialFolder, "");
    EXPECT_STREQ(seen[2].filter, "SPL Files (*.spl)|*.spl|Level Files (*.ini)|*.ini||");
    EXPECT_EQ(seen[2].filters.size(), 2u);
    EXPECT_STREQ(seen[3].filter, "Wave Files (*.wav)|*.wav|MP3 Files (*.mp3)|*.mp3||");
    EXPECT_STREQ(seen[4].filter, "Wave Files (*.wav)|*.wav||");
    answer = Path("song.mp3").c_str(); // a chosen extension is kept
    EXPECT_STREQ(AskOpenWaveFileName(), Path("song.mp3").c_str());
    SetFileDialogResponder(nullptr);
    EXPECT_STREQ(AskOpenFileName("d", "txt", ""), "");
}
