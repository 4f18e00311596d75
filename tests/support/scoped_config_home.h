#pragma once
// Points QVX_CONFIG_HOME at a fresh folder of its own for the lifetime of the object; the variable's
// old state is restored and the folder removed afterwards.
#include <string>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

class ScopedConfigHome {
public:
    ScopedConfigHome() : m_env("QVX_CONFIG_HOME", m_dir.path()) {}
    const std::string& path() const { return m_dir.path(); }

private:
    TempDir m_dir{"config-"};
    ScopedEnv m_env;
};
