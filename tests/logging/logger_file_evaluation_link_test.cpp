/*
 * Checks that the link is null until one is installed and that calls then reach the installed
 * object.
 */
#include "logging/logger_file_evaluation_link.h"

#include <gtest/gtest.h>

TEST(LoggerFileEvaluationLink, NoneUntilTheApplicationInstallsOne) {
    EXPECT_EQ(GetLoggerFileEvaluationLink(), nullptr);
    struct Counting : CLoggerFileEvaluationLink {
        int EvaluateWaveFileLevels(const CString&, CLevelSummary*) override { return ++calls, 0; }
        int calls = 0;
    } link;
    SetLoggerFileEvaluationLink(&link);
    EXPECT_EQ(GetLoggerFileEvaluationLink()->EvaluateWaveFileLevels("a.wav", nullptr), 0);
    EXPECT_EQ(link.calls, 1);
    // The installed link is a local object, so it is removed before it goes out of scope.
    SetLoggerFileEvaluationLink(nullptr);
}
