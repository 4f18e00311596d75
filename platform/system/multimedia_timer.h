#pragma once
// The periodic multimedia timer: every timer runs its callback on a thread of its own, at the period
// measured from the steady clock (a late tick does not make the following ones late).
#include "platform/base/win_types.h"

typedef void (*LPTIMECALLBACK)(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1, DWORD_PTR dw2);

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;

// The timer's id (never 0), or 0 when the delay is 0 or there is no callback. A one-shot timer calls
// once after the delay; a periodic one every delay milliseconds until it is killed. The resolution is
// accepted and not used.
UINT timeSetEvent(UINT uDelay, UINT uResolution, LPTIMECALLBACK lpTimeProc, DWORD_PTR dwUser, UINT fuEvent);
// Stops the timer: no callback starts after the call, and one that runs on another thread has ended
// when the call returns (from inside the callback the timer only stops). TIMERR_NOERROR, or
// MMSYSERR_INVALPARAM (11) for an unknown id.
UINT timeKillEvent(UINT uTimerID);
