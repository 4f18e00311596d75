#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "common/controls/application_gui_mode.h"
#include "common/controls/entry_dialog_templates.h"
#include "common/controls/measurement_positions_dlg.h"
#include "common/controls/room_description.h"
#include "common/controls/room_manager_dialog_templates.h"
#include "common/controls/room_manager_record.h"
#include "common/controls/room_report_neighbour.h"
#include "platform/framework/dialog.h"
#include "platform/framework/list_box.h"
#include "tests/common/controls/dialog_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scoped_folder_tree_root.h"

namespace fs = std::filesystem;

namespace {

class PositionsDlgTest : public DialogEnvironment {
protected:
    void SetUp() override {
        DialogEnvironment::SetUp();
        rec.m_bUseManager = 1;
    }
    // Runs the dialog in the mode with one script; returns its result.
    // Texts answer the name dialogs the script opens, in order.
    int Run(int mode, DialogScript script, std::initializer_list<const char*> texts = {}) {
        CMeasurementPositionsDlg dlg;
        dlg.m_pRoomManager = &rec;
        dlg.m_nMode = mode;
        dlg.m_bUseManager = 1;
        PushDialogScript(std::move(script));
        for (const char* t : texts)
            AnswerText(t);
        const int result = static_cast<int>(dlg.DoModal());
        folder = dlg.m_strPositionFolder.GetString();
        return result;
    }
    static void AnswerText(const char* text) {
        PushDialogScript([text](CDialog& d) {
            TypeDlgItemText(d, IDC_ENTRY_TEXT, text);
            ClickDlgButton(d, IDOK);
        });
    }
    // A stored measurement at the position: the report page in its folder.
    void Measure(int m, int l) {
        fs::create_directories(rec.GetPositionFolder(m, l).GetString());
        std::ofstream(std::string(rec.GetPositionFolder(m, l).GetString()) + "/Room_Report.htm") << "<html>";
    }
    static int Count(CDialog& d, int id) { return static_cast<CListBox*>(d.GetDlgItem(id))->GetCount(); }

    ScopedFolderTreeRoot m_tree{m_dir + "/tree"};
    CRoomManagerRecord rec;
    std::string folder;
};

CString Item(CWnd& w, int id) {
    CString s;
    w.GetDlgItemText(id, s);
    return s;
}

bool Visible(CWnd& w, int id) {
    CWnd* c = w.GetDlgItem(id);
    return c && c->IsWindowVisible();
}

bool Enabled(CWnd& w, int id) {
    CWnd* c = w.GetDlgItem(id);
    return c && c->IsWindowEnabled();
}

class ReportFake : public CRoomReportNeighbour {
public:
    int CreateReportForCurrentPosition() override { return ++calls, 0; }
    int calls = 0;
};

} // namespace

TEST_F(PositionsDlgTest, NewRoomAndOkCreateThePositionFolder) {
    const int result = Run(0,
                           [this](CDialog& d) {
                               CString title;
                               d.GetWindowText(title);
                               EXPECT_STREQ(title, "");
                               ClickDlgButton(d, IDOK); // no room yet: refused
                               ClickDlgButton(d, IDC_POS_NEW_ROOM);
                               EXPECT_EQ(Count(d, IDC_POS_ROOMS), 1);
                               EXPECT_EQ(Count(d, IDC_POS_SECTIONS), 1);
                               EXPECT_STREQ(Item(d, IDC_POS_MICROPHONE_COUNT), "1/1");
                               EXPECT_STREQ(Item(d, IDC_POS_NAME), "Name(does not exist): MIC_1_LS_1");
                               ClickDlgButton(d, IDC_POS_NEW_MICROPHONE);
                               EXPECT_STREQ(Item(d, IDC_POS_MICROPHONE_COUNT), "2/2");
                               ClickDlgButton(d, IDOK);
                           },
                           {"Saal"});
    EXPECT_EQ(result, IDOK);
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0].text, "You must create at least one room");
    EXPECT_EQ(folder, std::string(rec.GetPositionFolder(1, 0).GetString()));
    EXPECT_TRUE(IsFolder(folder));
    EXPECT_STREQ(rec.m_location.m_strRoomName, "Saal");
    EXPECT_STREQ(rec.m_location.m_strSectionName, "Standard");
}

TEST_F(PositionsDlgTest, RenameRefusesAnExistingNameWithoutRegardToCase) {
    rec.AddRoom("A");
    Run(2,
        [](CDialog& d) {
            ClickDlgButton(d, IDC_POS_RENAME_ROOM);
            ClickDlgButton(d, IDCANCEL);
        },
        {"a"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0].text, "Name 'a' already exists");
    EXPECT_STREQ(rec.m_roomNames[0], "A");
}

TEST_F(PositionsDlgTest, RenameOntoAFolderOnlyOnDiskAsksFirst) {
    rec.AddRoom("A");
    const std::string old = rec.GetRoomFolder().GetString();
    const std::string other = std::string(rec.m_strManagedRoot.GetString()) + "/B";
    fs::create_directories(other + "/Standard");
    std::ofstream(other + "/keep.txt") << "data";

    answers = {IDNO};
    Run(2,
        [](CDialog& d) {
            ClickDlgButton(d, IDC_POS_RENAME_ROOM);
            ClickDlgButton(d, IDCANCEL);
        },
        {"B"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Das Verzeichnis '" + other + "' existiert bereits und wird gelöscht. Fortfahren?");
    EXPECT_EQ(boxes[0].style & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(DefaultMessageBoxAnswer(boxes[0].style), IDNO);
    EXPECT_TRUE(IsFolder(old));
    EXPECT_TRUE(fs::exists(other + "/keep.txt"));
    EXPECT_STREQ(rec.m_roomNames[0], "A");

    boxes.clear();
    answers = {IDYES};
    Run(2,
        [](CDialog& d) {
            ClickDlgButton(d, IDC_POS_RENAME_ROOM);
            ClickDlgButton(d, IDCANCEL);
        },
        {"B"});
    EXPECT_FALSE(IsFolder(old));
    EXPECT_TRUE(IsFolder(other + "/Standard"));
    EXPECT_FALSE(fs::exists(other + "/keep.txt")); // the old folder of that name is gone
    EXPECT_STREQ(rec.m_roomNames[0], "B");
    EXPECT_STREQ(rec.m_location.m_strRoomName, "B");
}

TEST_F(PositionsDlgTest, DeletingTheOnlyRoomKeepsItsFolder) {
    rec.AddRoom("Saal");
    const std::string room = rec.GetRoomFolder().GetString();
    answers = {IDYES};
    Run(2, [](CDialog& d) {
        ClickDlgButton(d, IDC_POS_DELETE_ROOM);
        EXPECT_EQ(Count(d, IDC_POS_ROOMS), 0);
        EXPECT_EQ(Count(d, IDC_POS_SECTIONS), 0);
        ClickDlgButton(d, IDCANCEL);
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0].text, "Are you sure to remove room 'Saal'?");
    EXPECT_STREQ(rec.m_location.m_strRoomName, "");
    EXPECT_TRUE(IsFolder(room));
}

TEST_F(PositionsDlgTest, DeletingALoudspeakerPositionShrinksTheCountOnlyForTheLast) {
    struct Case {
        int deleted;
        int countAfter;
    } cases[] = {{1, 3}, {2, 2}};
    for (const Case& c : cases) {
        CRoomManagerRecord fresh;
        rec = fresh;
        rec.m_bUseManager = 1;
        rec.AddRoom(c.deleted == 1 ? "R1" : "R2");
        rec.m_nLoudspeakerPositions = 3;
        rec.m_location.m_nLoudspeakerPosition = c.deleted;
        rec.SaveSection();
        Measure(0, c.deleted);
        Measure(0, 0);
        answers = {IDYES};
        Run(2, [](CDialog& d) {
            ClickDlgButton(d, IDC_POS_DELETE_LOUDSPEAKER);
            ClickDlgButton(d, IDCANCEL);
        });
        EXPECT_EQ(rec.m_nLoudspeakerPositions, c.countAfter) << c.deleted;
        EXPECT_FALSE(fs::exists(rec.GetPositionFolder(0, c.deleted).GetString()));
        EXPECT_TRUE(fs::exists(rec.GetPositionFolder(0, 0).GetString()));
        EXPECT_EQ(rec.m_location.m_nLoudspeakerPosition, 0);
    }
}

TEST_F(PositionsDlgTest, NoBeforeDeletingAMeasurementKeepsItsFolder) {
    rec.AddRoom("Saal");
    Measure(0, 0);
    Run(2, [](CDialog& d) {
        EXPECT_STREQ(Item(d, IDC_POS_NAME), "Name(exist): MIC_1_LS_1");
        EXPECT_NE(Item(d, IDC_POS_DATE).Find("date: "), -1);
        ClickDlgButton(d, IDC_POS_DELETE_MEASUREMENT);
        ClickDlgButton(d, IDCANCEL);
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0].text,
                 "Sind Sie sicher, dass Sie die Messung\nMikrofon 1 Schallquelle 1\nlöschen möchten?");
    EXPECT_TRUE(fs::exists(std::string(rec.GetPositionFolder(0, 0).GetString()) + "/Room_Report.htm"));
}

TEST_F(PositionsDlgTest, OkOnAnExistingMeasurementAsksBeforeOverwriting) {
    rec.AddRoom("Saal");
    Measure(0, 0);
    const std::string page = std::string(rec.GetPositionFolder(0, 0).GetString()) + "/Room_Report.htm";
    answers = {IDNO};
    EXPECT_EQ(Run(0, [](CDialog& d) { ClickDlgButton(d, IDOK); }), IDCANCEL); // kept open, then cancelled
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0].text, GetLangString(1000699));
    EXPECT_EQ(DefaultMessageBoxAnswer(boxes[0].style), IDNO);
    EXPECT_TRUE(fs::exists(page));

    answers = {IDYES};
    EXPECT_EQ(Run(0, [](CDialog& d) { ClickDlgButton(d, IDOK); }), IDOK);
    EXPECT_FALSE(fs::exists(page));
    EXPECT_TRUE(IsFolder(rec.GetPositionFolder(0, 0).GetString()));
}

TEST_F(PositionsDlgTest, ModesAndKindsHideTheirControls) {
    rec.AddRoom("Saal");
    struct Case {
        int mode;
        int kind;
        bool newRoom, useManager, reset, rename, pdf;
    } cases[] = {{0, 0, true, true, false, true, true},    {1, 0, false, true, false, true, true},
                 {2, 0, false, false, true, true, true},   {3, 0, false, false, false, false, true},
                 {0, 10, true, false, false, true, false}, {0, 11, true, false, false, true, false}};
    for (const Case& c : cases) {
        rec.m_nWizardKind = c.kind;
        Run(c.mode, [c](CDialog& d) {
            EXPECT_EQ(Visible(d, IDC_POS_NEW_ROOM), c.newRoom) << c.mode << " " << c.kind;
            EXPECT_EQ(Visible(d, IDC_USE_MANAGER), c.useManager) << c.mode << " " << c.kind;
            EXPECT_EQ(Visible(d, IDC_POS_RESET), c.reset) << c.mode << " " << c.kind;
            EXPECT_EQ(Visible(d, IDC_POS_REBUILD), c.reset) << c.mode << " " << c.kind;
            EXPECT_EQ(Visible(d, IDC_POS_RENAME_ROOM), c.rename) << c.mode << " " << c.kind;
            EXPECT_EQ(Visible(d, IDC_POS_PDF), c.pdf) << c.mode << " " << c.kind;
            ClickDlgButton(d, IDCANCEL);
        });
    }
}

TEST_F(PositionsDlgTest, PdfButtonNeedsTheReportTheResultAndTheReportNeighbour) {
    rec.AddRoom("Saal");
    Measure(0, 0);
    const std::string position = rec.GetPositionFolder(0, 0).GetString();
    auto pdfEnabled = [this]() {
        bool enabled = false;
        Run(2, [&](CDialog& d) {
            enabled = Enabled(d, IDC_POS_PDF);
            EXPECT_TRUE(Enabled(d, IDC_POS_SHOW));
            if (enabled)
                ClickDlgButton(d, IDC_POS_PDF);
            ClickDlgButton(d, IDCANCEL);
        });
        return enabled;
    };
    ReportFake report;
    SetRoomReportNeighbour(&report);
    EXPECT_FALSE(pdfEnabled()); // no result file
    std::ofstream(position + "/reverb_CH1.rt60") << "[]\n";
    EXPECT_TRUE(pdfEnabled());
    EXPECT_EQ(report.calls, 1);
    SetRoomReportNeighbour(nullptr);
    EXPECT_FALSE(pdfEnabled());
}

TEST_F(PositionsDlgTest, SetStoresTheMicrophoneDistanceAndTextThatIsNoNumberGivesZero) {
    rec.AddRoom("Saal");
    for (const char* typed : {"2.5", "abc"}) {
        Run(2, [typed](CDialog& d) {
            TypeDlgItemText(d, IDC_POS_DISTANCE, typed);
            ClickDlgButton(d, IDC_POS_SET_DISTANCE);
            ClickDlgButton(d, IDCANCEL);
        });
        CMeasurementInfo info;
        rec.ReadMeasurementInfo(info);
        EXPECT_DOUBLE_EQ(info.m_dMicrophoneDistance, std::string(typed) == "2.5" ? 2.5 : 0.0);
    }
}

TEST_F(PositionsDlgTest, ADeletedRoomFolderIsRepairedOnceAndTheRestListed) {
    rec.AddRoom("Eins");
    rec.AddRoom("Zwei");
    rec.AddRoom("Drei");
    fs::remove_all(std::string(rec.m_strManagedRoot.GetString()) + "/Zwei");
    Run(2, [](CDialog& d) {
        EXPECT_EQ(Count(d, IDC_POS_ROOMS), 2);
        ClickDlgButton(d, IDCANCEL);
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.Find("Raum 'Zwei' wird aus der Datenbank gelöscht"), -1);
    ASSERT_EQ(rec.m_roomNames.GetSize(), 2);
    EXPECT_STREQ(rec.m_roomNames[1], "Drei");
}

TEST_F(PositionsDlgTest, SelectionsAreSavedUnlessKeepSelection) {
    rec.AddRoom("Eins");
    rec.AddRoom("Zwei");
    Run(3, [](CDialog& d) {
        SelectDlgItem(d, IDC_POS_ROOMS, 0);
        ClickDlgButton(d, IDOK);
    });
    EXPECT_STREQ(rec.m_location.m_strRoomName, "Eins");
    CRoomManagerRecord stored;
    stored.LoadProject();
    EXPECT_STREQ(stored.m_location.m_strRoomName, "Zwei"); // mode 3 keeps the files as they were
    Run(2, [](CDialog& d) {
        SelectDlgItem(d, IDC_POS_ROOMS, 0);
        ClickDlgButton(d, IDOK);
    });
    stored.LoadProject();
    EXPECT_STREQ(stored.m_location.m_strRoomName, "Eins");
}

TEST_F(PositionsDlgTest, AnOverwriteWhoseDeletionFailsIsSaidAndKeepsTheDialog) {
    rec.AddRoom("Saal");
    Measure(0, 0);
    const std::string position = rec.GetPositionFolder(0, 0).GetString();
    // The folder outside every folder the program may delete in: the deletion is refused, as for a
    // folder another program holds.
    fs::create_directories(Path("othertmp"));
    ScopedEnv tmp{"TMPDIR", Path("othertmp")};
    ScopedEnv test{"QVX_TEST_TMP", nullptr};
    answers = {IDYES};
    EXPECT_EQ(Run(0, [](CDialog& d) { ClickDlgButton(d, IDOK); }), IDCANCEL);
    ASSERT_EQ(boxes.size(), 2u);
    CString expected;
    expected.Format(GetLangString(1000832), position.c_str());
    EXPECT_STREQ(boxes[1].text, expected);
    EXPECT_TRUE(fs::exists(position + "/Room_Report.htm"));
}

TEST_F(PositionsDlgTest, DescriptionButtonEditsAndSavesTheSectionsDescription) {
    rec.AddRoom("Saal");
    for (int button : {IDOK, IDCANCEL}) {
        CMeasurementPositionsDlg dlg;
        dlg.m_pRoomManager = &rec;
        dlg.m_nMode = 2;
        PushDialogScript([](CDialog& d) {
            ClickDlgButton(d, IDC_POS_DESCRIPTION);
            ClickDlgButton(d, IDCANCEL);
        });
        PushDialogScript([button](CDialog& d) {
            EXPECT_EQ(d.GetTemplateID(), IDD_ROOM_DESCRIPTION);
            TypeDlgItemText(d, IDC_DESC_GENERAL, button == IDOK ? "first\r\nsecond" : "not kept");
            ClickDlgButton(d, button);
        });
        dlg.DoModal();
    }
    CRoomDescription stored;
    stored.Load(rec.GetDescriptionFileName(), "");
    EXPECT_STREQ(stored.m_GeneralDescription, "first\\nsecond");
}

TEST_F(PositionsDlgTest, DeletingASectionAndResettingKeepTheFolders) {
    rec.AddRoom("Saal");
    rec.AddSection("Bühne");
    const std::string stage = rec.GetSectionFolder().GetString();
    answers = {IDYES, IDNO, IDYES};
    Run(2, [this](CDialog& d) {
        ClickDlgButton(d, IDC_POS_DELETE_SECTION); // the selected "Bühne"
        EXPECT_EQ(Count(d, IDC_POS_SECTIONS), 1);
        ClickDlgButton(d, IDC_POS_RESET); // No
        EXPECT_EQ(Count(d, IDC_POS_ROOMS), 1);
        ClickDlgButton(d, IDC_POS_RESET); // Yes
        EXPECT_EQ(Count(d, IDC_POS_ROOMS), 0);
        EXPECT_EQ(rec.m_roomNames.GetSize(), 0);
        ClickDlgButton(d, IDCANCEL);
    });
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_STREQ(boxes[0].text, "Are you sure to remove section 'Bühne'?");
    EXPECT_STREQ(boxes[1].text, "Sind Sie sicher, das Sie die Datenbank löschen wollen?");
    EXPECT_TRUE(IsFolder(stage));
    CRoomManagerRecord stored;
    stored.LoadProject();
    EXPECT_EQ(stored.m_roomNames.GetSize(), 0);
}

TEST_F(PositionsDlgTest, InterfaceModeMethodAndSubtypeSetTheOptions) {
    rec.AddRoom("Saal");
    struct Case {
        int guiMode, method, subtype;
        bool managerShown;
        int useManager;
        const char* levelText; // nullptr: hidden
        int levelling;
    } cases[] = {{0, -1, 0, true, 0, "adjust levels", 1},
                 {1, -1, 0, false, 1, "adjust levels", 1},
                 {0, 0, 0, true, 0, "Measure background noise", 1},
                 {0, 2, 0, true, 0,
                  "Level adjustment. Please use this function only, after contacting your service partner.",
                  1},
                 {0, 0, 2, true, 0, nullptr, 0}};
    for (const Case& c : cases) {
        SetApplicationGuiMode(c.guiMode);
        rec.m_nMeasurementSubtype = c.subtype;
        CMeasurementPositionsDlg dlg;
        dlg.m_pRoomManager = &rec;
        dlg.m_nMeasurementMethod = c.method;
        PushDialogScript([c](CDialog& d) {
            EXPECT_EQ(Visible(d, IDC_USE_MANAGER), c.managerShown) << c.guiMode;
            EXPECT_EQ(Visible(d, IDC_LEVEL_MEASUREMENT), c.levelText != nullptr) << c.method << c.subtype;
            if (c.levelText) {
                EXPECT_STREQ(Item(d, IDC_LEVEL_MEASUREMENT), c.levelText);
            }
            ClickDlgButton(d, IDCANCEL);
        });
        dlg.DoModal();
        EXPECT_EQ(dlg.m_bUseManager, c.useManager) << c.guiMode;
        EXPECT_EQ(dlg.m_bLevelMeasurement, c.levelling) << c.subtype;
    }
    SetApplicationGuiMode(0);
}

TEST_F(PositionsDlgTest, AFailedRenameIsSaidWithTheSystemsReasonAndChangesNothing) {
    rec.AddRoom("Saal");
    const std::string section = rec.GetSectionFolder().GetString();
    Run(2,
        [&](CDialog& d) {
            fs::remove_all(section); // gone behind the program's back: the move fails
            ClickDlgButton(d, IDC_POS_RENAME_SECTION);
            ClickDlgButton(d, IDCANCEL);
        },
        {"Neu"});
    ASSERT_EQ(boxes.size(), 1u);
    const std::string text = boxes[0].text.GetString();
    EXPECT_EQ(
        text.rfind(
            "Raum: 'Saal'\nDer Bereich\n->Standard\nkonnte nicht umbenannt werden.\nVermutlich haben Sie", 0),
        0u)
        << text;
    EXPECT_NE(text.find("erneut\n\nDetaillierter Fehler: "), std::string::npos) << text;
    EXPECT_STREQ(rec.m_location.m_strSectionName, "Standard");
    EXPECT_STREQ(rec.m_sectionNames[0], "Standard");
}
