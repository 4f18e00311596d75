#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/controls/entry_dialog_templates.h"
#include "common/controls/measurement_positions_dlg.h"
#include "common/controls/room_description_dlg.h"
#include "common/controls/room_manager_dialog_templates.h"
#include "common/controls/room_manager_record.h"
#include "platform/framework/dialog.h"
#include "tests/common/controls/dialog_fixture.h"
#include "tests/support/file_contents.h"
#include "tests/support/scoped_folder_tree_root.h"

namespace {

class RoomDescriptionDlgTest : public DialogEnvironment {
protected:
    ScopedFolderTreeRoot m_tree{m_dir + "/tree"};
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

} // namespace

TEST_F(RoomDescriptionDlgTest, LineBreaksAreStoredAsBackslashNAndShownAsLinesAgain) {
    const std::string path = Path("description.cfg");
    {
        CRoomDescriptionDlg dlg;
        PushDialogScript([](CDialog& d) {
            TypeDlgItemText(d, IDC_DESC_GENERAL, "one\r\ntwo\r\nthree");
            TypeDlgItemText(d, IDC_DESC_DATE, "1.2.2024");
            ClickDlgButton(d, IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_STREQ(dlg.m_GeneralDescription, "one\\ntwo\\nthree");
        dlg.Save(path.c_str(), "");
    }
    const std::string file = ReadFile(path);
    EXPECT_EQ(file.rfind("[]\n", 0), 0u) << file; // one section with the empty name
    EXPECT_NE(file.find("General description=one\\ntwo\\nthree\n"), std::string::npos);

    CRoomDescriptionDlg again;
    again.Load(path.c_str(), "");
    again.m_WallAndCeiling = "typed \\n by hand";
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Item(d, IDC_DESC_GENERAL), "one\r\ntwo\r\nthree");
        EXPECT_STREQ(Item(d, IDC_DESC_WALL), "typed \r\n by hand");
        EXPECT_STREQ(Item(d, IDC_DESC_DATE), "1.2.2024");
        ClickDlgButton(d, IDCANCEL);
    });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
}

TEST_F(RoomDescriptionDlgTest, LongTextsReadBackWhole) {
    const std::string path = Path("description.cfg");
    CRoomDescription d;
    d.m_GeneralDescription = std::string(300, 'x').c_str();
    d.m_OrganizationDescr = std::string(1000, 'y').c_str();
    d.Save(path.c_str(), "");
    CRoomDescription loaded;
    loaded.Load(path.c_str(), "");
    EXPECT_EQ(loaded.m_GeneralDescription.GetLength(), 300);
    EXPECT_EQ(loaded.m_OrganizationDescr.GetLength(), 1000);
}

TEST_F(RoomDescriptionDlgTest, LabelsKeepTheLanguageTheyWereSavedIn) {
    const std::string path = Path("description.cfg");
    SetDefaultLanguageCode(LANG_CODE_GERMAN);
    CRoomDescription german;
    german.Save(path.c_str(), "");
    SetDefaultLanguageCode(LANG_CODE_ENGLISH);
    CRoomDescription loaded;
    loaded.Load(path.c_str(), "");
    EXPECT_STREQ(loaded.m_RoomVolumeDescr, "Raumvolumen");

    std::ofstream(Path("texts.cfg")) << "[]\nDate=today\n";
    CRoomDescription textsOnly;
    textsOnly.Load(Path("texts.cfg").c_str(), "");
    EXPECT_STREQ(textsOnly.m_Date, "today");
    EXPECT_STREQ(textsOnly.m_NumberOfPersonsDescr, "Number of persons");
}

TEST_F(RoomDescriptionDlgTest, ModesHideTheirFieldsButKeepTheValues) {
    struct Case {
        int mode;
        bool volume;
        bool persons;
    } cases[] = {{0, true, true}, {1, false, false}, {4, true, false}};
    for (const Case& c : cases) {
        CRoomDescriptionDlg dlg;
        dlg.m_nMode = c.mode;
        dlg.m_RoomVolume = "200m³";
        dlg.m_NumberOfPersons = "10";
        PushDialogScript([c](CDialog& d) {
            EXPECT_EQ(Visible(d, IDC_DESC_VOLUME), c.volume) << c.mode;
            EXPECT_EQ(Visible(d, IDC_DESC_VOLUME_LABEL), c.volume) << c.mode;
            EXPECT_EQ(Visible(d, IDC_DESC_PERSONS), c.persons) << c.mode;
            EXPECT_EQ(Visible(d, IDC_DESC_PERSONS_LABEL), c.persons) << c.mode;
            EXPECT_FALSE(Visible(d, IDC_DESC_COPY)); // without a room manager
            ClickDlgButton(d, IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_STREQ(dlg.m_RoomVolume, "200m³");
        EXPECT_STREQ(dlg.m_NumberOfPersons, "10");
    }
}

TEST_F(RoomDescriptionDlgTest, LabelButtonRenamesItsLabelAndCancelKeepsIt) {
    CRoomDescriptionDlg dlg;
    PushDialogScript([](CDialog& d) {
        EXPECT_STREQ(Item(d, IDC_DESC_ORGANIZATION_LABEL), "Responsable organization");
        EXPECT_STREQ(Item(d, IDC_DESC_DATE_LABEL), "date");
        ClickDlgButton(d, IDC_DESC_ORGANIZATION_LABEL);
        EXPECT_STREQ(Item(d, IDC_DESC_ORGANIZATION_LABEL), "Testing body");
        ClickDlgButton(d, IDC_DESC_WALL_LABEL);
        ClickDlgButton(d, IDOK);
    });
    PushDialogScript([](CDialog& d) {
        CString prompt;
        d.GetDlgItemText(IDC_PROMPT, prompt);
        EXPECT_STREQ(prompt, "description");
        TypeDlgItemText(d, IDC_ENTRY_TEXT, "Testing body");
        ClickDlgButton(d, IDOK);
    });
    PushDialogScript([](CDialog& d) { ClickDlgButton(d, IDCANCEL); });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.m_OrganizationDescr, "Testing body");
    EXPECT_STREQ(dlg.m_WallAndCeilingDescr, "Description wall and ceiling");
}

TEST_F(RoomDescriptionDlgTest, ExampleFollowsTheLanguage) {
    for (int language : {LANG_CODE_GERMAN, LANG_CODE_ENGLISH}) {
        SetDefaultLanguageCode(language);
        CRoomDescriptionDlg dlg;
        PushDialogScript([](CDialog& d) {
            ClickDlgButton(d, IDC_DESC_EXAMPLE);
            ClickDlgButton(d, IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_FALSE(dlg.m_Date.IsEmpty());
        EXPECT_STREQ(dlg.m_RoomVolume, "30m³");
        EXPECT_STREQ(dlg.m_NumberOfPersons,
                     language == LANG_CODE_GERMAN ? "Raum war leer." : "Room was empty");
        EXPECT_FALSE(dlg.m_Organization.IsEmpty());
    }
}

TEST_F(RoomDescriptionDlgTest, CopyTakesAnotherSectionsDescriptionAndRestoresThePlace) {
    CMeasurementPositionsDlg::InstallDescriptionCopyChooser();
    CRoomManagerRecord rec;
    rec.AddRoom("Saal");
    rec.AddSection("Bühne");
    CRoomDescription other;
    other.m_GeneralDescription = "Bühne\\nhinten";
    other.m_OrganizationDescr = "Prüfstelle";
    other.Save(rec.GetDescriptionFileName(), "");
    rec.m_location.m_strSectionName = "Standard";
    rec.SaveRoom();
    rec.LoadSection();

    // Cancel in the chooser: nothing changes.
    {
        CRoomDescriptionDlg dlg;
        dlg.m_pRoomManager = &rec;
        dlg.m_GeneralDescription = "mine";
        PushDialogScript([](CDialog& d) {
            EXPECT_TRUE(Visible(d, IDC_DESC_COPY));
            ClickDlgButton(d, IDC_DESC_COPY);
            ClickDlgButton(d, IDOK);
        });
        PushDialogScript([](CDialog& d) {
            EXPECT_EQ(d.GetTemplateID(), IDD_MEASUREMENT_POSITIONS);
            SelectDlgItem(d, IDC_POS_SECTIONS, 1);
            ClickDlgButton(d, IDCANCEL);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_STREQ(dlg.m_GeneralDescription, "mine");
        EXPECT_STREQ(rec.m_location.m_strSectionName, "Standard");
    }
    // OK on the other section: its texts and labels, the place as it was.
    CRoomDescriptionDlg dlg;
    dlg.m_pRoomManager = &rec;
    PushDialogScript([](CDialog& d) {
        ClickDlgButton(d, IDC_DESC_COPY);
        EXPECT_STREQ(Item(d, IDC_DESC_GENERAL), "Bühne\r\nhinten");
        ClickDlgButton(d, IDOK);
    });
    PushDialogScript([](CDialog& d) {
        SelectDlgItem(d, IDC_POS_SECTIONS, 1);
        ClickDlgButton(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.m_GeneralDescription, "Bühne\\nhinten");
    EXPECT_STREQ(dlg.m_OrganizationDescr, "Prüfstelle");
    EXPECT_STREQ(rec.m_location.m_strSectionName, "Standard");
    EXPECT_STREQ(rec.m_location.m_strRoomName, "Saal");
}
