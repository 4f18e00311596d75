// The export of a level or reverberation measurement into a zip archive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/zip_helpers.h"
#include "live_view_fixture.h"
#include "platform/framework/headless_ui.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the view's measurement export command with both user choices scripted: the place to export
// and the archive to write. ExportApp answers the first and logs the reverb flag it was asked
// with; the fixture's file dialog responder answers the second and logs the request. A test sets
// the two answers, sends the command to the view, then checks the logs and the disk.
class ExportApp : public live_view::TestApp {
public:
    CString SelectExportPlace(bool reverb) override {
        kinds.push_back(reverb);
        return place;
    }
    CString place;
    std::vector<bool> kinds;
};

class MeasurementExport : public live_view::Fixture {
protected:
    void SetUp() override {
        live_view::Fixture::SetUp();
        SetViewAppNeighbour(&exportApp);
        // The lambda captures this, so TearDown has to put the previous responder back before the
        // fixture is destroyed.
        m_oldFiles = SetFileDialogResponder([this](const FileDialogRequest& r) {
            requests.push_back(r);
            FileDialogAnswer a;
            // An empty archive name acts as a cancelled dialog.
            a.ok = !archive.empty();
            a.path = archive.c_str();
            return a;
        });
    }
    void TearDown() override {
        SetFileDialogResponder(m_oldFiles);
        SetViewAppNeighbour(&app);
        live_view::Fixture::TearDown();
    }
    ExportApp exportApp;
    std::vector<FileDialogRequest> requests;
    std::string archive;
    FileDialogResponder m_oldFiles;
};

} // namespace

TEST_F(MeasurementExport, ThePlacesFolderIsPackedUnderItsNameIntoTheChosenArchive) {
    TempDir dir;
    const std::filesystem::path section = std::filesystem::path(dir.path()) / "Room" / "Section 1";
    std::filesystem::create_directories(section / "CH2");
    std::ofstream(section / "level.ini") << "[x]\n";
    std::ofstream(section / "CH2" / "level.ini") << "[y]\n";
    NewDocument(1);
    CSndView* v = ViewOf(0);
    // With the trailing slash, path::filename() would be empty, yet the packed folder must still
    // be called "Section 1".
    exportApp.place = (section.string() + "/").c_str();
    archive = dir.file("export.zip");
    v->SendMessage(WM_COMMAND, 33215);
    EXPECT_EQ(exportApp.kinds, std::vector<bool>{true});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].open);
    EXPECT_EQ(requests[0].title, "SPL Export");
    EXPECT_EQ(requests[0].defaultExtension, ".zip");
    ASSERT_TRUE(std::filesystem::exists(archive));
    // Unpacked beside the archive, the place's folder appears under its own name.
    ASSERT_EQ(UnzipFile(archive.c_str()), 0);
    const std::filesystem::path out = dir.path();
    EXPECT_TRUE(std::filesystem::exists(out / "Section 1" / "level.ini"));
    EXPECT_TRUE(std::filesystem::exists(out / "Section 1" / "CH2" / "level.ini"));
}

TEST_F(MeasurementExport, NoPlaceOrNoArchiveWritesNothing) {
    TempDir dir;
    NewDocument(1);
    CSndView* v = ViewOf(0);
    archive = dir.file("export.zip");
    // The place is still empty here, so the command must stop before the file dialog.
    v->SendMessage(WM_COMMAND, 33214);
    EXPECT_EQ(exportApp.kinds, std::vector<bool>{false});
    EXPECT_TRUE(requests.empty());

    exportApp.place = dir.path().c_str();
    archive.clear();
    // Now the place is set but the dialog is cancelled: one request in total, as the first attempt
    // added none.
    v->SendMessage(WM_COMMAND, 33214);
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("export.zip")));
}
