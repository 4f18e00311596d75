#include "platform/devices/port_io.h"

#include <atomic>
#include <cstring>
#include <memory>

#include "platform/system/handle.h"
#include "platform/system/last_error.h"

namespace {

std::atomic<QvxPortDevice*> g_testDevice{nullptr};

// An open driver device: the simulation that was installed when it was opened.
class PortDriverObject : public QvxKernelObject {
public:
    explicit PortDriverObject(QvxPortDevice* device) : m_device(device) {}
    bool IsSignaled() const override { return true; }
    QvxPortDevice* m_device;
};

bool IsPortTalkName(LPCSTR name) {
    return name && std::strcmp(name, "\\\\.\\PortTalk") == 0;
}

} // namespace

QvxPortDevice* QvxSetTestPortDevice(QvxPortDevice* device) {
    return g_testDevice.exchange(device);
}

HANDLE CreateDeviceFile(LPCSTR name, DWORD, DWORD, DWORD creation, DWORD) {
    QvxPortDevice* device = g_testDevice.load();
    if (!device || !IsPortTalkName(name) || creation != OPEN_EXISTING) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return QvxCreateHandle(std::make_shared<PortDriverObject>(device));
}

BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD returned, LPVOID) {
    if (returned)
        *returned = 0;
    std::shared_ptr<PortDriverObject> driver =
        device == INVALID_HANDLE_VALUE ? nullptr : QvxGetHandleObjectAs<PortDriverObject>(device);
    if (!driver) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const auto* bytes = static_cast<const BYTE*>(in);
    if (code == IOCTL_WRITE_PORT_UCHAR && bytes && inSize >= 3) {
        driver->m_device->WritePort(static_cast<WORD>(bytes[0] | (bytes[1] << 8)), bytes[2]);
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    if (code == IOCTL_READ_PORT_UCHAR && bytes && inSize >= 2 && out && outSize >= 1) {
        *static_cast<BYTE*>(out) = driver->m_device->ReadPort(static_cast<WORD>(bytes[0] | (bytes[1] << 8)));
        if (returned)
            *returned = 1;
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

SC_HANDLE OpenSCManager(LPCSTR, LPCSTR, DWORD) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
}

SC_HANDLE OpenService(SC_HANDLE, LPCSTR, DWORD) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

BOOL StartService(SC_HANDLE, DWORD, LPCSTR*) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

SC_HANDLE CreateService(SC_HANDLE, LPCSTR, LPCSTR, DWORD, DWORD, DWORD, DWORD, LPCSTR, LPCSTR, LPDWORD,
                        LPCSTR, LPCSTR, LPCSTR) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

BOOL CloseServiceHandle(SC_HANDLE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

UINT GetSystemDirectory(LPSTR buffer, UINT size) {
    if (buffer && size > 0)
        buffer[0] = '\0';
    SetLastError(static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    return 0;
}
