#pragma once
// The POSIX socket calls behind the Winsock layer, on plain descriptors. Addresses are IPv4 only and
// travel as an address and a port in network byte order; flags are Winsock's MSG_ values. Every call
// returns -1 and leaves errno as the system set it on failure. Only platform/net/winsock.cpp uses these.
#include <cstddef>
#include <cstdint>

namespace qvx_net {

enum class SocketOption { ReuseAddress, KeepAlive, Broadcast, SendBuffer, ReceiveBuffer, NoDelay };

// af, type and protocol as Winsock numbers them (AF_INET, SOCK_STREAM or SOCK_DGRAM, 0, 6 or 17).
int PosixSocket(int af, int type, int protocol);
int PosixClose(int fd);
// how: 0 receive, 1 send, 2 both.
int PosixShutdown(int fd, int how);
int PosixBind(int fd, uint32_t address, uint16_t port);
int PosixListen(int fd, int backlog);
int PosixAccept(int fd, uint32_t* address, uint16_t* port);
int PosixConnect(int fd, uint32_t address, uint16_t port);
// Never raises SIGPIPE.
int PosixSend(int fd, const void* data, int length, int flags);
int PosixSendTo(int fd, const void* data, int length, int flags, uint32_t address, uint16_t port);
int PosixRecv(int fd, void* buffer, int length, int flags);
int PosixRecvFrom(int fd, void* buffer, int length, int flags, uint32_t* address, uint16_t* port);
int PosixSetOption(int fd, SocketOption option, int value);
// 0 ms waits without end.
int PosixSetTimeout(int fd, bool receive, uint32_t milliseconds);
int PosixGetName(int fd, uint32_t* address, uint16_t* port);
int PosixBytesWaiting(int fd, int* count);
// errno of the last failed call, and what it means.
int PosixLastError();
// A receive time-out ran out (or the call would block).
bool PosixIsTimeout(int err);
// A signal interrupted the call; it can be made again.
bool PosixIsInterrupted(int err);
// The Winsock code of an errno value; a value without one is kept as it is.
int PosixToWinsockError(int err);
// 0xffffffff when the text is not an address.
uint32_t PosixInetAddr(const char* text);
void PosixInetNtoa(uint32_t address, char* text, size_t size);

} // namespace qvx_net
