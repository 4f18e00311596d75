#include "app/longterm_commands_link.h"

#include "logging/spl_longterm_commands.h"

namespace {

CSPL_LongtermCommands& Commands() {
    static CSPL_LongtermCommands commands;
    return commands;
}

} // namespace

void InstallLongtermCommands() {
    if (!GetViewLoggerNeighbour())
        SetViewLoggerNeighbour(&Commands());
}

void RemoveLongtermCommands() {
    if (GetViewLoggerNeighbour() == &Commands())
        SetViewLoggerNeighbour(nullptr);
}
