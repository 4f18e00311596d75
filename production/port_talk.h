#pragma once
// The parallel port through the PortTalk port-I/O driver: one process-wide driver handle, opened and
// closed around each turntable operation, and the driver's service start and installation. Every text
// goes to standard output while a PortDeviceRequest is alive, else to the debug output. Where the driver
// is missing the functions fail one by one with their texts.
#include "platform/base/win_types.h"

// Marks the operations in its scope as asked for by the user (a move or zero search of a table that is
// switched on), so that the driver's texts reach the user.
struct PortDeviceRequest {
    PortDeviceRequest();
    ~PortDeviceRequest();
    PortDeviceRequest(const PortDeviceRequest&) = delete;
    PortDeviceRequest& operator=(const PortDeviceRequest&) = delete;
};

// Opens "\\.\PortTalk"; when it is missing, tries to start the driver's service and opens once more.
void OpenPortDriver();
void ClosePortDriver();
void outportb(WORD port, BYTE value);
// The byte read; 0xFF (every line high, as an open port reads) when the read fails.
BYTE inportb(WORD port);
// True when the driver's service runs after the call.
bool StartPortDriverService();
// Registers the driver as a kernel service. This program copies no driver file into the system's
// folders: the copy step only names the path and asks for a manual copy.
void InstallPortDriver();
