#pragma once
// A runtime folder of its own (XDG_RUNTIME_DIR) with windows reachable between programs turned on, for
// the lifetime of the object: programs the test starts meanwhile inherit both, and see only each other.
#include <string>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

class ScopedRuntimeFolder {
public:
    ScopedRuntimeFolder() : m_env("XDG_RUNTIME_DIR", m_dir.path()), m_on("QVX_WINDOWS_BETWEEN_PROGRAMS", "1") {}
    const std::string& path() const { return m_dir.path(); }

private:
    TempDir m_dir{"rt-"};
    ScopedEnv m_env;
    ScopedEnv m_on;
};
