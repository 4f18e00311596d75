/*
 * Checks the dialog that collects several building acoustics sets, lists them with their ratings
 * and plots them together. WriteSet creates set files with a predictable rating, and a script then
 * presses the dialog's buttons while the file dialog is answered from m_file. Sets live in
 * numbered slots, and m_ListToSet maps each list entry to its slot. Deleting an entry changes the
 * list but not the slots, which affects the plot, the saved list and the limit of 50. Some tests
 * call AddSet or LoadList directly on a dialog that was never opened.
 */
#include "building/multiplot_dlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/float_matrix.h"
#include "common/folder_tree.h"
#include "common/ini_reader.h"
#include "common/ini_writer.h"
#include "platform/framework/headless_ui.h"
#include "platform/system/message_box.h"
#include "tests/support/config_home_test.h"
#include "tests/support/scoped_folder_tree_root.h"
#include "texts/lang_string.h"

namespace fs = std::filesystem;

namespace {

// One value per band in the order of kStandard, holding dB levels or amplitudes depending on the
// place.
typedef std::vector<double> Spectrum;

const Spectrum kStandard = {100, 125, 160,  200,  250,  315,  400,  500,
                            630, 800, 1000, 1250, 1600, 2000, 2500, 3150};
// Level difference between the two rooms in dB for each band of kStandard.
const Spectrum kWallA = {36.2, 38.5, 40.1, 42.8, 44.0, 46.3, 48.9, 50.2,
                         52.7, 54.1, 56.0, 57.4, 58.3, 59.0, 58.1, 57.5};

// Turns dB into amplitudes by 10^(L/20). The band count comes from kStandard, so dB must hold at
// least 16 values, or the record would read past the end of the amplitudes.
void SetLevels(CLevelResult& record, const Spectrum& dB) {
    Spectrum amplitudes;
    for (double v : dB)
        amplitudes.push_back(std::pow(10.0, v / 20));
    record.setBand3Values(static_cast<int>(kStandard.size()), kStandard.data(), amplitudes.data());
}

// Opened as binary because it also reads the PNG. A file that cannot be opened gives an empty
// string, so the check on its contents fails.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Multiplot : public ConfigHomeTest {
protected:
    void SetUp() override {
        ConfigHomeTest::SetUp();
        SetDefaultLanguageCode(LANG_CODE_GERMAN);
        ClearDialogScripts();
        // The plot test reads the picture and the page back from this folder, which does not exist
        // yet in the fresh folder tree.
        fs::create_directories(std::string(GetAppFolderTree().GetPath(FOLDER_TEMP)));
        SetMessageBoxResponder([this](const MessageBoxRequest& r) {
            m_boxes.push_back(std::string(r.text));
            return IDOK;
        });
        // Stands in for the file dialog. An empty m_file counts as Cancel and any other value as
        // the chosen path. The requests are kept so that tests can check the extension and the
        // start folder.
        SetFileDialogResponder([this](const FileDialogRequest& r) {
            m_requests.push_back(r);
            FileDialogAnswer a;
            a.ok = !m_file.empty();
            a.path = m_file.c_str();
            return a;
        });
    }
    // Both responders capture this fixture and must be removed before it is destroyed. A script
    // still pending means that an expected dialog never opened.
    void TearDown() override {
        SetMessageBoxResponder(nullptr);
        SetFileDialogResponder(nullptr);
        EXPECT_EQ(PendingDialogScripts(), 0u);
        SetDefaultLanguageCode(0);
        ConfigHomeTest::TearDown();
    }
    // The airborne field example (R'w 53 dB) with the receiving level raised by shift dB, in the mode.
    std::string WriteSet(const std::string& name, double shift = 0, const char* comment = "", int mode = 1) {
        CBuildingAcousticsRecord r;
        r.m_Mode = mode;
        r.Reset();
        r.m_UsePositions = 0;
        r.m_RXVolume = 50;
        r.m_WallArea = 12;
        r.m_RXReverbWideband = 0.5;
        r.m_Comment = comment;
        SetLevels(r.m_TXLevel, Spectrum(16, 95));
        Spectrum rx;
        // The sending room has 95 dB in every band, so the receiving level is 95 less the wall's
        // difference. At 1000 Hz that is 95 - 56 = 39 dB. A shift of 2 raises it to 41 dB, and as
        // the shift is the same in every band, the rating falls by 2, from 53 to 51.
        for (double v : kWallA)
            rx.push_back(95 - v + shift);
        SetLevels(r.m_RXLevel, rx);
        const std::string path = Path(name);
        r.Save(path.c_str());
        return path;
    }
    std::vector<std::string> Entries(CMultiplotDlg& d) {
        std::vector<std::string> entries;
        for (int i = 0; i < d.m_List.GetCount(); i++) {
            CString s;
            d.m_List.GetText(i, s);
            entries.push_back(std::string(s));
        }
        return entries;
    }
    // Runs the dialog with the script, closed with OK afterwards.
    void Run(const std::function<void(CDialog&)>& script) {
        // The script is captured by value, so the queued entry does not depend on the caller's
        // object.
        PushDialogScript([script](CDialog& d) {
            script(d);
            ClickDlgButton(d, IDOK);
        });
        m_dlg.DoModal();
    }
    void Add(CDialog& d, const std::string& path) {
        // The path has to be set first, because the click opens the file dialog, which is answered
        // from m_file at once.
        m_file = path;
        ClickDlgButton(d, IDC_MULTIPLOT_ADD);
    }

    // Declared before the dialog, so the test's folder tree is in place when m_dlg is constructed
    // and outlives it.
    ScopedFolderTreeRoot m_tree{m_dir};
    CMultiplotDlg m_dlg;
    std::vector<std::string> m_boxes;
    std::vector<FileDialogRequest> m_requests;
    std::string m_file;
};

} // namespace

// A set without a description takes its file name, and the record keeps the extension in
// m_Comment. The list cuts ".D140" off, also where it is part of a description the set brought
// along.
TEST_F(Multiplot, SetWithoutDescriptionIsListedUnderItsFileName) {
    const std::string room1 = WriteSet("room1.D140");
    const std::string hall = WriteSet("hall.d140", 2, "Halle Nord.D140");
    Run([&](CDialog& d) {
        Add(d, room1);
        Add(d, hall);
        EXPECT_EQ(Entries(m_dlg), (std::vector<std::string>{"room1 53dB", "Halle Nord 51dB"}));
    });
    ASSERT_EQ(m_requests.size(), 2u);
    EXPECT_TRUE(m_requests[0].open);
    EXPECT_EQ(m_requests[0].defaultExtension, ".D140");
    EXPECT_EQ(m_requests[0].initialFolder, GetAppFolderTree().GetPath(FOLDER_BUILDING_ACOUSTICS));
    EXPECT_EQ(m_dlg.m_SetMode, 1);
    // The full file name is stored here, while the list shows "room1".
    EXPECT_EQ(m_dlg.GetSet(0).m_Comment, "room1.D140");
    EXPECT_EQ(m_dlg.m_SetCount, 2);
    EXPECT_TRUE(m_boxes.empty());
}

// The shift equals the set number, so the ratings are 53, 52, 51 and 50 and each entry can be told
// by its number. Deleting entry 1 empties slot 1, and the set added afterwards goes to slot 3, not
// into the gap. The list then maps to slots 0, 2 and 3.
TEST_F(Multiplot, RemovedSlotStaysAnEmptyCurveAndIsNotSaved) {
    std::vector<std::string> sets;
    for (int i = 0; i < 4; i++)
        sets.push_back(WriteSet("set" + std::to_string(i) + ".D140", i));
    const std::string list = Path("three.M140");
    Run([&](CDialog& d) {
        for (int i = 0; i < 3; i++)
            Add(d, sets[i]);
        SelectDlgItem(d, IDC_MULTIPLOT_LIST, 1);
        ClickDlgButton(d, IDC_MULTIPLOT_DELETE);
        Add(d, sets[3]);
        EXPECT_EQ(Entries(m_dlg), (std::vector<std::string>{"set0 53dB", "set2 51dB", "set3 50dB"}));
        // With no path set, a file dialog opened while plotting would be answered with Cancel.
        m_file.clear();
        ClickDlgButton(d, IDC_MULTIPLOT_PLOT);
        m_file = list;
        ClickDlgButton(d, IDC_MULTIPLOT_SAVE);
    });
    EXPECT_EQ(m_dlg.m_SetCount, 4);
    ASSERT_EQ(m_dlg.m_ListToSet.GetSize(), 3);
    EXPECT_EQ(m_dlg.m_ListToSet[1], 2u);
    EXPECT_EQ(m_dlg.m_ListToSet[2], 3u);
    EXPECT_NEAR(m_dlg.GetSet(2).m_Rating, 51, 1e-9); // the records stay in their slots
    std::vector<std::unique_ptr<CFloatMatrix>> curves;
    m_dlg.GetPlotCurves(curves);
    // There is one curve per slot, including the emptied one, which has no columns. Curve numbers
    // therefore stay equal to slot numbers after a deletion.
    ASSERT_EQ(curves.size(), 4u);
    EXPECT_EQ(curves[1]->GetColumns(), 0);
    EXPECT_EQ(curves[0]->GetColumns(), 16);
    EXPECT_EQ(curves[3]->m_title, "set3");

    const std::string temp = std::string(GetAppFolderTree().GetPath(FOLDER_TEMP));
    // rfind with position 0 matches only at the start, so this checks that the file begins with
    // the PNG signature.
    EXPECT_EQ(Read(temp + "/Multiplot.png").rfind("\x89PNG", 0), 0u);
    const std::string page = Read(temp + "/multiplot.htm");
    EXPECT_NE(page.find("<h2>Bau-Schallpegeldifferenz D'n dB</h2>"), std::string::npos) << page;
    EXPECT_NE(page.find("Multiplot.png"), std::string::npos);

    CIniReader ini(list.c_str());
    // The saved list has no gap: its entries are numbered from 1 without a break, and the deleted
    // set1 does not appear.
    EXPECT_EQ(ini.ReadInt("", "Files.Cnt", 0), 3);
    EXPECT_EQ(std::string(ini.ReadString("", "Files.1", "")), sets[0]);
    EXPECT_EQ(std::string(ini.ReadString("", "Files.2", "")), sets[2]);
    EXPECT_EQ(std::string(ini.ReadString("", "Files.3", "")), sets[3]);
}

// Of the four entries the second names a file that does not exist and the third is empty. Both are
// passed over without a message, and the two that remain take slots 0 and 1.
TEST_F(Multiplot, LoadingAListSkipsEmptyAndMissingEntries) {
    const std::string a = WriteSet("a.D140"), b = WriteSet("b.D140", 1);
    const std::string list = Path("list.M140");
    CStringArray files;
    files.Add(a.c_str());
    files.Add(Path("gone.D140").c_str());
    files.Add("");
    files.Add(b.c_str());
    CIniWriter(list.c_str()).WriteStringArray("", "Files", files);
    Run([&](CDialog& d) {
        // Added first to show that loading replaces the present sets instead of appending to them.
        Add(d, WriteSet("old.D140", 3));
        m_file = list;
        ClickDlgButton(d, IDC_MULTIPLOT_LOAD);
        EXPECT_EQ(Entries(m_dlg), (std::vector<std::string>{"a 53dB", "b 52dB"}));
    });
    EXPECT_EQ(m_requests.back().defaultExtension, ".M140");
    EXPECT_EQ(m_dlg.m_SetCount, 2);
    ASSERT_EQ(m_dlg.m_SetFiles.GetSize(), 2);
    EXPECT_EQ(std::string(m_dlg.m_SetFiles[1]), b);
    EXPECT_TRUE(m_boxes.empty());
}

// The limit counts used slots, not list entries. The same file may be added repeatedly, so one set
// is enough to fill them.
TEST_F(Multiplot, FiftySetsAtMostPerOpening) {
    const std::string set = WriteSet("one.D140");
    Run([&](CDialog& d) {
        for (int i = 0; i < CMultiplotDlg::kMaxSets; i++)
            Add(d, set);
        EXPECT_TRUE(m_boxes.empty());
        Add(d, set);
        // The 51st set is refused with a message, and the list stays at 50.
        EXPECT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_dlg.m_List.GetCount(), CMultiplotDlg::kMaxSets);
        // Removing a set frees no slot: the slots are never compacted.
        SelectDlgItem(d, IDC_MULTIPLOT_LIST, 0);
        ClickDlgButton(d, IDC_MULTIPLOT_DELETE);
        Add(d, set);
        EXPECT_EQ(m_boxes.size(), 2u);
    });
    EXPECT_EQ(m_dlg.m_SetCount, CMultiplotDlg::kMaxSets);

    // A list of more than 50 sets adds the first 50 and says so once.
    CStringArray files;
    for (int i = 0; i < 53; i++)
        files.Add(set.c_str());
    const std::string list = Path("many.M140");
    CIniWriter(list.c_str()).WriteStringArray("", "Files", files);
    m_boxes.clear();
    // A separate dialog starts with empty slots. LoadList works on it without a window, and the
    // three surplus files cause one message, not three.
    CMultiplotDlg fresh;
    fresh.LoadList(list.c_str());
    EXPECT_EQ(fresh.m_SetCount, CMultiplotDlg::kMaxSets);
    EXPECT_EQ(m_boxes.size(), 1u);
}

// The first set added decides the mode, and later sets are read in that mode whatever their own
// is.
TEST_F(Multiplot, FirstSetChoosesTheModeOfAllSets) {
    const std::string impact = WriteSet("impact.D140", 0, "Decke", 2);
    const std::string airborne = WriteSet("wall.D140", 0, "Wand", 1);
    // A set without a stored mode is read in the airborne mode.
    const std::string bare = Path("bare.D140");
    {
        // Copies the airborne set without its "Mode=" line. The block closes both streams, so the
        // copy is complete on disk before ReadMode opens it.
        std::ifstream in(airborne);
        std::ofstream out(bare);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("Mode=", 0) != 0)
                out << line << "\n";
    }
    // -1 means that the file holds no mode. Checked first, because the last part of the test
    // relies on it.
    ASSERT_EQ(CBuildingAcousticsRecord::ReadMode(bare.c_str()), -1);

    CMultiplotDlg plot;
    EXPECT_TRUE(plot.AddSet(impact.c_str()));
    EXPECT_EQ(plot.m_SetMode, 2);
    // The airborne set is accepted after the impact set, but it is held in mode 2.
    EXPECT_TRUE(plot.AddSet(airborne.c_str()));
    EXPECT_EQ(plot.GetSet(1).m_Mode, 2);
    // A set of another mode brings only its description and geometry, so it is named by its file.
    EXPECT_EQ(plot.GetSet(1).m_Comment, "wall.D140");
    EXPECT_EQ(plot.GetSet(1).m_RXVolume, 50);

    // Here the set without a mode comes first, so the airborne default becomes the mode of the
    // dialog, and the rating matches that of the complete file.
    CMultiplotDlg other;
    EXPECT_TRUE(other.AddSet(bare.c_str()));
    EXPECT_EQ(other.m_SetMode, 1);
    EXPECT_NEAR(other.GetSet(0).m_Rating, 53, 1e-9);
    // An empty path is refused and must not use up a slot.
    EXPECT_FALSE(other.AddSet(""));
    EXPECT_EQ(other.m_SetCount, 1);
}
