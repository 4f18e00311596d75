#pragma once
// Handing the two-device station's evaluators back before their owner goes: the station window's
// control block may be freed only once the engine's processing thread can no longer reach it.
class CSoundIn;
class CHarvelDSPcontrol;

// Clears the owner field of every evaluator of the engine that names owner, then waits until no test
// cycle that may have taken it before is still running (at most the rest of one block).
void ReleaseHarvelStationOwner(CSoundIn& engine, const CHarvelDSPcontrol* owner);
