#pragma once
// The per-user runtime folder where programs of the user meet: $XDG_RUNTIME_DIR when it is an absolute
// folder of the user that nobody else may write to, else /tmp/qvx-<uid>, made with mode 0700. A folder
// that belongs to another user, is a link or is open to others is refused: the answer is "".
#include <string>

std::string QvxRuntimeFolder();

// Whether top-level windows are reachable from other programs of the user (on unless the environment
// variable QVX_WINDOWS_BETWEEN_PROGRAMS is "0"; the test runner turns it off for test programs, so
// parallel tests never see each other's windows, and a test that needs it turns it on with a runtime
// folder of its own).
bool QvxWindowsBetweenPrograms();
