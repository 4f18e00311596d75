/*
 * Runs the real service code program on a calibration file, feeding the code through standard
 * input, and checks that the hash is added, the other settings stay and only the owner can read
 * the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/build_paths.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The installation's default.cal, readable by everyone before the code's hash is written into it.
TEST(SetServiceCode, TheFileHoldingTheHashIsTheUsersOwn) {
    TempDir dir("service_code");
    const std::string cal = dir.file("default.cal");
    std::ofstream(cal) << "[GUI]\nMode=1\n";
    // Set explicitly, so the 0600 found afterwards must come from the program and not from the
    // umask.
    fs::permissions(cal, fs::perms(0644));
    const std::string command =
        std::string("printf 'qvx-s3cret\\n' | '") + kSetServiceCodeProgram + "' '" + cal + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(fs::status(cal).permissions() & fs::perms::all, fs::perms(0600));
    const std::string text = ReadFile(cal);
    EXPECT_NE(text.find("Access code hash="), std::string::npos);
    EXPECT_NE(text.find("Mode=1"), std::string::npos);
    EXPECT_EQ(text.find("qvx-s3cret"), std::string::npos);
}

} // namespace
