#pragma once
// socketRXhandler: the packet callback of the LAN receivers of a slave instance and of the engine's
// sample-stream receiver. It carries out the LAN command a packet holds (on the view, the engine or the
// main window), answers the peer, and passes raw command records and sample packets on to the view.
// Every field is read only when the packet holds it; a shorter packet gets no action and no answer.
// What the views' thread owns (the views, the logger, the engine's analysers) is used only on that
// thread: the receiver's thread hands the work over and waits a bounded time for it.
#include <functional>

#include "platform/base/cstring.h"
#include "platform/net/winsock.h"
#include "platform/system/messages.h"

class CSocketRX;
class CSoundIn;
class CWnd;

// (packet, byte count, the engine, the receiver, the socket); the result is not used.
int socketRXhandler(char* packet, int bytes, void* userData, CSocketRX* receiver, SOCKET s);

// The application's flags the dispatcher keeps: closing allowed (set by a master's exit) and the flag
// of command 33089, bit 0 of the run state a master reads.
int& LANClosingAllowed();
int& LANRunFlag();

// The exit command's close, handed to the main window's thread (lParam: the engine), which owns the
// engine: the views paint from its buffers there.
constexpr UINT WM_LAN_EXIT_CLOSE = WM_APP + 0x124;
// Closes the engine and posts WM_CLOSE to the main window (when there is one); runs on its thread.
void CloseForLANExit(CSoundIn* engine, CWnd* main);
// The hide command, posted to the main window, which hides itself on its own thread.
constexpr UINT WM_LAN_HIDE = WM_APP + 0x125;

// How long the receiver's thread waits for the views' thread to carry out a command (ms); below the
// master's answer time-out, so that a command the view did not carry out gets its failure answer
// ({0}, or the empty block for the queries) before the master gives up.
int& LANViewThreadWaitMs();

// The folder below which a peer's text commands may write (the copy of the data folder, the logger's
// save and export); empty: the measurement folder tree.
CString& LANTextDestination();
// Whether a peer may write to the path: below the destination folder; a refusal is logged.
bool LANTextPathAllowed(const char* command, const CString& path);

// Where the answers go: the receiver's send unless a test installs its own (the bytes sent).
std::function<int(CSocketRX* receiver, const char* bytes, int count)>& SocketRXAnswerHook();
