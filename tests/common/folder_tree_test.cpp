#include "common/folder_tree.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "common/registry_values.h"
#include "platform/system/registry.h"
#include "platform/system/special_folders.h"
#include "tests/support/captured_message_boxes.h"
#include "tests/support/scoped_config_home.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

void WriteRootPath(const std::string& root) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kFolderTreeRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegWriteString(key, "root path", root.c_str());
    RegCloseKey(key);
}

class FolderTree : public ::testing::Test {
protected:
    std::string Docs() const { return m_dir.file("docs"); }

    TempDir m_dir{"tree-"};
    ScopedConfigHome m_config;
    ScopedEnv m_docs{"XDG_DOCUMENTS_DIR", m_dir.file("docs")};
};

} // namespace

TEST_F(FolderTree, NewUserGetsTheWholeTreeBelowDocuments) {
    fs::create_directories(Docs());
    CapturedMessageBoxes boxes;
    CFolderTree tree(0);
    EXPECT_EQ(tree.GetRootPath(), Docs());
    const char* english[] = {"Screenshots",
                             "Config",
                             "Reverberation",
                             "STIPA",
                             "Level",
                             "Temp",
                             "DIN15905_autolog",
                             "SPL_longterm",
                             "Waves",
                             "Remote_CMD",
                             "WaveReports",
                             "Webserver",
                             "ProductionTest",
                             "BuildingAcoustics",
                             "Config/debug",
                             "Trittschall"};
    for (const char* name : english)
        EXPECT_TRUE(fs::is_directory(Docs() + "/Measurements/" + name)) << name;
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_FALSE(fs::exists(Docs() + "/Measurements/Config/default.cal")); // the tree creates no file
}

TEST_F(FolderTree, AFreshHomeWithoutDocumentsGetsItAndTheWholeTreeWithoutAMessage) {
    // No documents folder, nor the folder above it.
    ScopedEnv docs{"XDG_DOCUMENTS_DIR", m_dir.file("home/Documents")};
    CapturedMessageBoxes boxes;
    CFolderTree tree(0);
    EXPECT_TRUE(boxes.texts.empty());
    int made = 0;
    for (const auto& e : fs::recursive_directory_iterator(m_dir.file("home/Documents/Measurements")))
        made += e.is_directory() ? 1 : 0;
    EXPECT_EQ(made, 16);
    EXPECT_TRUE(fs::is_directory(m_dir.file("home/Documents/Measurements/Config/debug")));
}

TEST_F(FolderTree, GermanNames) {
    fs::create_directories(Docs());
    CFolderTree tree(1);
    for (const char* name : {"Bildschirmfotos", "Nachhallzeit", "Pegel", "Langzeit", "Tonaufzeichnungen",
                             "Berichte wav-Dateien", "Bauakustik", "Config/debug", "Temp"})
        EXPECT_TRUE(fs::is_directory(Docs() + "/Messungen/" + name)) << name;
    EXPECT_EQ(tree.GetPath(FILE_SCREENSHOT), Docs() + "/Messungen/Bildschirmfotos/f_screenshot.png");
}

TEST_F(FolderTree, PathsByIdFollowTheTable) {
    const std::string root = m_dir.file("root");
    WriteRootPath(root);
    fs::create_directories(root);
    CFolderTree tree(0);
    const std::string m = root + "/Measurements";
    EXPECT_EQ(tree.GetPath(FILE_DEFAULT_CAL), m + "/Config/default.cal");
    EXPECT_EQ(tree.GetPath(FILE_DEFAULT_CAL_PROGRAM), GetModuleFolder() + "/default.cal");
    EXPECT_EQ(tree.GetPath(FOLDER_PROGRAM), GetModuleFolder());
    EXPECT_EQ(tree.GetPath(FOLDER_ROOT), root);
    EXPECT_EQ(tree.GetFolder(FOLDER_ROOT), Docs());
    EXPECT_EQ(tree.GetPath(FOLDER_DOCUMENTS), Docs());
    EXPECT_EQ(tree.GetPath(4711), m + "/");
    EXPECT_EQ(tree.GetPath(FOLDER_TEMP), m + "/Temp");
    EXPECT_EQ(tree.GetPath(FILE_TA_LAERM_CFG), m + "/Config/TA_Laerm.cfg");
    EXPECT_EQ(tree.GetPath(FOLDER_DEBUG), m + "/Config/debug");
    EXPECT_EQ(tree.GetPath(FOLDER_USER_WAVES), "");
    tree.m_strUserWaveFolder = "/elsewhere/waves";
    EXPECT_EQ(tree.GetPath(FOLDER_USER_WAVES), "/elsewhere/waves");
    EXPECT_TRUE(fs::is_directory(m + "/Temp"));
    EXPECT_FALSE(fs::exists(Docs() + "/Measurements")); // the configured root is used alone
}

TEST_F(FolderTree, WaveOverrideMovesCreationAndEveryLookUp) {
    const std::string m = Docs() + "/Measurements";
    fs::create_directories(m + "/Config");
    const std::string waves = m_dir.file("my waves");
    std::ofstream(m + "/Config/default.cal") << "[Paths]\nWaves=" << waves << "\n";
    CFolderTree tree(0);
    EXPECT_TRUE(fs::is_directory(waves));
    EXPECT_FALSE(fs::exists(m + "/Waves"));
    EXPECT_EQ(tree.GetPath(FOLDER_WAVES), waves);
    EXPECT_EQ(tree.GetFolder(FOLDER_WAVES), m + "/Waves");
    std::ofstream(m + "/Config/default.cal") << "[Paths]\nWaves=/other\n";
    EXPECT_EQ(tree.GetPath(FOLDER_WAVES), "/other"); // read again on every call
}

TEST_F(FolderTree, InaccessibleMeasurementFolderIsReportedAndStartUpGoesOn) {
    // A file where the root should be: nothing can be created below it.
    std::ofstream(m_dir.file("plain")) << "x";
    WriteRootPath(m_dir.file("plain"));
    CapturedMessageBoxes boxes;
    CFolderTree tree(0);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Severe Error: Can't access '" + m_dir.file("plain") + "/Measurements'");
}

TEST_F(FolderTree, FindDefaultCalPrefersTheUsersCopy) {
    CFolderTree tree(Docs());
    EXPECT_EQ(tree.FindDefaultCal(), "");
    fs::create_directories(Docs() + "/Measurements/Config");
    std::ofstream(Docs() + "/Measurements/Config/default.cal") << "[GUI]\n";
    EXPECT_EQ(tree.FindDefaultCal(), Docs() + "/Measurements/Config/default.cal");
}

TEST_F(FolderTree, CreateFolderLongIsOneLevel) {
    CFolderTree tree(Docs());
    EXPECT_FALSE(tree.CreateFolderLong(m_dir.file("a/b")));
    EXPECT_TRUE(tree.CreateFolderLong(m_dir.file("a")));
    EXPECT_FALSE(tree.CreateFolderLong(m_dir.file("a"))); // exists already
}

TEST_F(FolderTree, InstalledTreeIsWhatLowerLibrariesSee) {
    CFolderTree tree(CString(m_dir.file("app").c_str()));
    SetAppFolderTree(&tree);
    EXPECT_EQ(GetTempFolder(), m_dir.file("app") + "/Measurements/Temp");
    SetAppFolderTree(nullptr);
    EXPECT_NE(&GetAppFolderTree(), &tree);
}
