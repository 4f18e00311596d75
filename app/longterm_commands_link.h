#pragma once
// The view's commands on finished long-term measurements run on the logging subsystem's bodies; the
// application installs them as the view's logger neighbour while it exists (unless one is installed).
void InstallLongtermCommands();
void RemoveLongtermCommands();
