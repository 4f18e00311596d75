#pragma once
// Port I/O through a kernel port driver and the service manager that installs such drivers. Linux has
// neither: the device "\\.\PortTalk" is not found, a control request on the failed handle answers
// ERROR_INVALID_HANDLE, and the service manager refuses the caller as Windows refuses a user without
// administrator rights. Nothing here copies a file or creates a service.
//
// A test may install a simulated port device (QvxSetTestPortDevice); while one is installed the driver
// device opens and its two control codes reach the simulation. The program never installs one.
#include "platform/base/win_types.h"

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// The port driver's two control codes: write a byte (input: port low byte, port high byte, value) and
// read a byte (input: port low byte, port high byte; output: the byte).
constexpr DWORD IOCTL_WRITE_PORT_UCHAR = 0x9C402414u;
constexpr DWORD IOCTL_READ_PORT_UCHAR = 0x9C402410u;

typedef struct SC_HANDLE__* SC_HANDLE;
constexpr DWORD SC_MANAGER_ALL_ACCESS = 0xF003F;
constexpr DWORD SERVICE_ALL_ACCESS = 0xF01FF;
constexpr DWORD SERVICE_KERNEL_DRIVER = 0x1;
constexpr DWORD SERVICE_DEMAND_START = 0x3;
constexpr DWORD SERVICE_ERROR_NORMAL = 0x1;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_SERVICE_ALREADY_RUNNING = 1056;
constexpr DWORD ERROR_SERVICE_DOES_NOT_EXIST = 1060;
constexpr DWORD ERROR_SERVICE_EXISTS = 1073;

// Opens a device by its "\\.\" name; INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when there is no
// such device. Close the handle with CloseHandle.
HANDLE CreateDeviceFile(LPCSTR name, DWORD access, DWORD shareMode, DWORD creation, DWORD attributes);
BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD returned, LPVOID overlapped);

SC_HANDLE OpenSCManager(LPCSTR machine, LPCSTR database, DWORD access);
SC_HANDLE OpenService(SC_HANDLE manager, LPCSTR name, DWORD access);
BOOL StartService(SC_HANDLE service, DWORD argc, LPCSTR* argv);
SC_HANDLE CreateService(SC_HANDLE manager, LPCSTR name, LPCSTR displayName, DWORD access, DWORD type,
                        DWORD start, DWORD errorControl, LPCSTR binaryPath, LPCSTR group, LPDWORD tag,
                        LPCSTR dependencies, LPCSTR account, LPCSTR password);
BOOL CloseServiceHandle(SC_HANDLE handle);
// The Windows system folder: there is none, so 0 (ERROR_PATH_NOT_FOUND) and the buffer is left empty.
UINT GetSystemDirectory(LPSTR buffer, UINT size);

// A simulated device behind the port driver (tests only).
class QvxPortDevice {
public:
    virtual ~QvxPortDevice() = default;
    virtual BYTE ReadPort(WORD port) = 0;
    virtual void WritePort(WORD port, BYTE value) = 0;
};
// Installs the device (nullptr removes it); returns the one installed before.
QvxPortDevice* QvxSetTestPortDevice(QvxPortDevice* device);
