#include "app/longterm_commands_link.h"

#include <gtest/gtest.h>

#include "logging/spl_longterm_commands.h"
#include "view/view_logger_neighbour.h"

// The application's start-up installs the logging subsystem's loggers as the view's neighbour; one
// installed before (a test's) stays, and removing takes away only the application's own.
TEST(LongtermCommandsLink, InstallsTheLoggingSubsystemUnlessANeighbourIsThere) {
    CViewLoggerNeighbour* previous = GetViewLoggerNeighbour();
    SetViewLoggerNeighbour(nullptr);
    InstallLongtermCommands();
    CViewLoggerNeighbour* installed = GetViewLoggerNeighbour();
    ASSERT_NE(dynamic_cast<CSPL_LongtermCommands*>(installed), nullptr);
    EXPECT_TRUE(installed->HasLongtermCommands());
    RemoveLongtermCommands();
    EXPECT_EQ(GetViewLoggerNeighbour(), nullptr);

    CViewLoggerNeighbour other;
    SetViewLoggerNeighbour(&other);
    InstallLongtermCommands();
    EXPECT_EQ(GetViewLoggerNeighbour(), &other);
    RemoveLongtermCommands();
    EXPECT_EQ(GetViewLoggerNeighbour(), &other);
    SetViewLoggerNeighbour(previous);
}
