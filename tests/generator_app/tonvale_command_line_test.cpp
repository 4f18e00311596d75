/*
 * Runs the argument check on a table of command lines and compares its result and which stream
 * received the usage text: -1 lets the program run, 0 follows help on the output stream, 2 follows
 * a refusal on the error stream.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "generator_app/tonvale_command_line.h"

TEST(TonvaleCommandLine, HelpPrintsTheUsageAndAnythingElseIsRefusedWithIt) {
    struct Case {
        std::vector<const char*> argv;
        int result;
        bool onOut, onErr;
    };
    const Case cases[] = {
        {{"tonvale"}, -1, false, false},               // Vexmora's start: the program runs
        {{"tonvale", "--headless"}, -1, false, false}, // the display start's switch
        {{"tonvale", "--help"}, 0, true, false},
        {{"tonvale", "-h"}, 0, true, false},
        {{"tonvale", "--headless", "-h"}, 0, true, false},
        {{"tonvale", "-x"}, 2, false, true},
        {{"tonvale", "saved.sgs"}, 2, false, true},
        {{"tonvale", "--help", "more"}, 0, true, false},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        // The vectors hold no closing null pointer, so the count alone bounds the arguments.
        EXPECT_EQ(CheckTonvaleArguments(static_cast<int>(c.argv.size()), c.argv.data(), out, err), c.result)
            << c.argv.back();
        EXPECT_EQ(out.str().find("Usage: tonvale") == 0, c.onOut) << c.argv.back() << ": " << out.str();
        // Searched anywhere, because the line naming the unknown argument comes before the usage.
        EXPECT_EQ(err.str().find("Usage: tonvale") != std::string::npos, c.onErr) << c.argv.back();
    }
    std::ostringstream out, err;
    const char* argv[] = {"tonvale", "-x"};
    CheckTonvaleArguments(2, argv, out, err);
    // rfind from position 0 can match only at the start, making this a prefix test.
    EXPECT_EQ(err.str().rfind("tonvale: unknown argument \"-x\"\n", 0), 0u) << err.str();
}
