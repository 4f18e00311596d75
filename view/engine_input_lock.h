#pragma once
// CEngineInputLock: holds the engine's input lock for a scope. The capture thread runs the chain of a
// block under it, so a block never sees a half-written filter record.
#include "engine/sound_in.h"

class CEngineInputLock {
public:
    explicit CEngineInputLock(CSoundIn& engine) : m_engine(engine) {
        EnterCriticalSection(&m_engine.m_csInput);
    }
    ~CEngineInputLock() { LeaveCriticalSection(&m_engine.m_csInput); }
    CEngineInputLock(const CEngineInputLock&) = delete;
    CEngineInputLock& operator=(const CEngineInputLock&) = delete;

private:
    CSoundIn& m_engine;
};
