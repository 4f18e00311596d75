#pragma once
// CEngineDisplayLock: holds the engine's display lock for a scope (nothing without an engine). The work
// thread writes the display buffers under it, and the view binds its plot to them under it, so that a
// curve read under it is one whole block of one binding.
#include "engine/sound_in.h"

class CEngineDisplayLock {
public:
    explicit CEngineDisplayLock(CSoundIn* engine) : m_engine(engine) {
        if (m_engine)
            EnterCriticalSection(&m_engine->m_csDisplay);
    }
    ~CEngineDisplayLock() {
        if (m_engine)
            LeaveCriticalSection(&m_engine->m_csDisplay);
    }
    CEngineDisplayLock(const CEngineDisplayLock&) = delete;
    CEngineDisplayLock& operator=(const CEngineDisplayLock&) = delete;

private:
    CSoundIn* m_engine;
};
