#pragma once
// CEngineFrameTap: a taker of every input block an engine has converted, as interleaved frames of its
// channels. The engine calls it on its block thread while it holds its input lock (m_csInput); a tap is
// installed and removed under the same lock, so a removed tap is never called again. One tap at a time
// in the program (the audio pipe server's source).
#include <atomic>

class CSoundIn;

class CEngineFrameTap {
public:
    virtual ~CEngineFrameTap() = default;
    virtual void OnFrames(const float* interleaved, int frames, int channels) = 0;
};

// Installs the tap for the engine (null removes it); the caller holds the engine's input lock.
void SetEngineFrameTap(const CSoundIn* engine, CEngineFrameTap* tap);
// The tap of the engine, or null; read by the engine under its input lock.
CEngineFrameTap* GetEngineFrameTap(const CSoundIn* engine);
// Whether the engine has a tap (a quick look before the lock is taken).
bool HasEngineFrameTap(const CSoundIn* engine);
