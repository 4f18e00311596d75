#pragma once
// Helpers of the LAN sockets.

// Sends the word with its terminating zero once, over a new socket of the kind connected to the host
// and port, then closes it; the bytes sent, or 0 when the socket could not be made or connected.
int SendWord(const char* host, const char* word, int port, int tcp);
// Debug output "<text>: <Winsock error code>" and a line with the code's description; ends one use of
// Windows Sockets, as every reported failure does.
void ReportSocketError(const char* text);
