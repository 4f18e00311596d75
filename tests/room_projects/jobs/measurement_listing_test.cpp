// The folder listings of a measurement series on a small tree on disk.
#include "room_projects/jobs/measurement_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "room_projects/jobs/reverb_statistics_job.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<std::string> Sorted(const CStringArray& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.push_back(list[i].GetString());
    std::sort(out.begin(), out.end());
    return out;
}

class MeasurementListing : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        for (const char* d : {"P1", "P2", "P3", "average", "Average"})
            fs::create_directories(dir.file(d));
        for (const char* d : {"P1", "P3", "average", "Average"})
            std::ofstream(dir.file(std::string(d) + "/measurements.spl")) << "x";
        // A file that looks like a folder name and a link back up the tree.
        std::ofstream(dir.file("P4")) << "x";
        fs::create_directory_symlink(dir.path(), dir.file("loop"));
    }
    TempDir dir{"listing"};
};

TEST_F(MeasurementListing, SubfoldersLeaveOutTheExcludedNameExactlyFilesAndLinks) {
    CStringArray folders;
    EXPECT_EQ(listSubfolders(folders, dir.path().c_str(), "average"), 4);
    EXPECT_EQ(Sorted(folders), (std::vector<std::string>{"Average", "P1", "P2", "P3"}));
}

TEST_F(MeasurementListing, MeasurementFilesOfTheSubfoldersThatHoldOne) {
    CStringArray files;
    EXPECT_EQ(listMeasurementFiles(files, dir.path().c_str(), "measurements.spl", "average"), 3);
    EXPECT_EQ(Sorted(files),
              (std::vector<std::string>{dir.file("Average/measurements.spl"), dir.file("P1/measurements.spl"),
                                        dir.file("P3/measurements.spl")}));
}

TEST_F(MeasurementListing, NothingFoundIsMinusOne) {
    CStringArray list;
    EXPECT_EQ(listSubfolders(list, dir.file("P2").c_str(), ""), -1);
    EXPECT_EQ(listSubfolders(list, dir.file("missing").c_str(), ""), -1);
    EXPECT_EQ(listMeasurementFiles(list, dir.path().c_str(), "other.spl", ""), -1);
    EXPECT_EQ(list.GetSize(), 0);
}

TEST(ReverbStatisticsJob, StartsWithItsDefaultsAndItselfAsParameter) {
    CReverbStatisticsJob job;
    EXPECT_STREQ(job.m_folder, "");
    EXPECT_STREQ(job.m_reportName, "statistic.csv");
    EXPECT_EQ(job.m_threadParam, &job);
    EXPECT_STREQ(job.m_levelWizard.m_strMeasurementList, "measurements.spl");
}

} // namespace
