/*
 * Sends and receives single bytes on I/O ports through the PortTalk driver's device handle.
 * OpenPortDriver and ClosePortDriver bracket the transfers and count their callers, so that
 * overlapping operations on two threads share one handle. When the device cannot be opened, the
 * driver's service is started, and registered first if it does not exist, before one more attempt.
 * Failures become texts that go through Say, which picks their destination by the number of live
 * PortDeviceRequest objects.
 */
#include "production/port_talk.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "common/debug_printf.h"
#include "platform/devices/port_io.h"
#include "platform/system/handle.h"
#include "platform/system/last_error.h"

namespace {

// Atomic because outportb and inportb load it without g_openLock; INVALID_HANDLE_VALUE means that
// no device is open.
std::atomic<HANDLE> g_portTalk{INVALID_HANDLE_VALUE};
// Operations that asked for the device now (a move, a zero search, a stop while one runs).
std::atomic<int> g_requests{0};
// Guards g_openers and the whole open or close sequence, so a second opener waits until a service
// start begun by the first is over.
std::mutex g_openLock;
int g_openers = 0;

// Reopening the service: once after the driver was installed, three times after other errors.
constexpr int kReopensAfterInstall = 1;
// The limit counts reopens, not attempts: with 3, the fourth such failure ends the loop.
constexpr int kReopensAfterOtherErrors = 3;

HANDLE OpenDevice() {
    return CreateDeviceFile("\\\\.\\PortTalk", GENERIC_READ, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
}

// The driver's texts reach the user only where the device was asked for; otherwise (the engine's
// table switched off at the end of every run, on a machine without the driver) they go to the debug
// output, as on Windows, where a windowed program's standard output reaches no one.
void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into a fixed buffer; vsnprintf cuts texts longer than 511 characters.
void Say(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (g_requests.load() > 0) {
        std::fputs(text, stdout);
        return;
    }
    // Trailing newlines are dropped for the debug output only. The "%s" below keeps a percent sign
    // in the finished text from being read as a format.
    std::string line = text;
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    DebugPrintf("%s", line.c_str());
}

} // namespace

PortDeviceRequest::PortDeviceRequest() {
    // A count and not a flag, since requests nest: MoveTo holds one while FindZero creates its
    // own.
    ++g_requests;
}

PortDeviceRequest::~PortDeviceRequest() {
    --g_requests;
}

// The count rises even when the open fails, so each call needs its own ClosePortDriver. A later
// caller that finds no valid handle tries the open again instead of sharing.
void OpenPortDriver() {
    std::lock_guard<std::mutex> lock(g_openLock);
    // A stop from another thread opens the driver while a move holds it: both share the one handle, and
    // the last to close it closes it.
    if (g_openers++ > 0 && g_portTalk.load() != INVALID_HANDLE_VALUE)
        return;
    HANDLE h = OpenDevice();
    if (h == INVALID_HANDLE_VALUE) {
        StartPortDriverService();
        h = OpenDevice();
        if (h == INVALID_HANDLE_VALUE)
            Say("PortTalk: Couldn't access PortTalk Driver, Please ensure driver is loaded.\n\n");
    }
    g_portTalk.store(h);
}

// While several openers are counted, a call only lowers the count. An extra call at count 0 finds
// INVALID_HANDLE_VALUE and closes nothing.
void ClosePortDriver() {
    std::lock_guard<std::mutex> lock(g_openLock);
    if (g_openers > 0 && --g_openers > 0)
        return;
    HANDLE h = g_portTalk.exchange(INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
}

void outportb(WORD port, BYTE value) {
    // The port goes low byte first: 888 (0x378) is sent as 0x78, 0x03, followed by the value.
    BYTE buffer[3] = {static_cast<BYTE>(port & 0xFF), static_cast<BYTE>(port >> 8), value};
    DWORD returned = 0;
    if (!DeviceIoControl(g_portTalk.load(), IOCTL_WRITE_PORT_UCHAR, buffer, sizeof buffer, nullptr, 0,
                         &returned, nullptr))
        Say("Error occured during outportb while talking to PortTalk driver %d\n",
            static_cast<int>(GetLastError()));
}

BYTE inportb(WORD port) {
    BYTE buffer[2] = {static_cast<BYTE>(port & 0xFF), static_cast<BYTE>(port >> 8)};
    BYTE value = 0xFF;
    DWORD returned = 0;
    if (!DeviceIoControl(g_portTalk.load(), IOCTL_READ_PORT_UCHAR, buffer, sizeof buffer, &value, 1,
                         &returned, nullptr)) {
        Say("Error occured during inportb while talking to PortTalk driver %d\n",
            static_cast<int>(GetLastError()));
        return 0xFF;
    }
    return value;
}

bool StartPortDriverService() {
    SC_HANDLE manager = OpenSCManager(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    // Only a denied manager ends here. After another failure the loop runs with a null manager and
    // OpenService's error decides, which is why closeManager checks for null.
    if (!manager && GetLastError() == static_cast<DWORD>(ERROR_ACCESS_DENIED)) {
        Say("PortTalk: You do not have rights to access the Service Control Manager and\n");
        Say("PortTalk: the PortTalk driver is not installed or started. Please ask \n");
        Say("PortTalk: your administrator to install the driver on your behalf.\n");
        return false;
    }
    auto closeManager = [&] {
        if (manager)
            CloseServiceHandle(manager);
    };
    int installs = 0;
    int otherErrors = 0;
    SC_HANDLE service = nullptr;
    // Each failure either ends the function or uses up one of two separate allowances, so the loop
    // is bounded: a missing service is installed once, and other errors are retried without a
    // wait.
    while (!(service = OpenService(manager, "PortTalk", SERVICE_ALL_ACCESS))) {
        // Read before Say or closeManager runs, as their calls could replace the thread's last
        // error.
        const DWORD error = GetLastError();
        if (error == static_cast<DWORD>(ERROR_ACCESS_DENIED)) {
            Say("PortTalk: You do not have rights to the PortTalk service database\n");
            closeManager();
            return false;
        }
        if (error == ERROR_INVALID_NAME) {
            Say("PortTalk: The specified service name is invalid.\n");
            closeManager();
            return false;
        }
        if (error == ERROR_SERVICE_DOES_NOT_EXIST) {
            if (installs++ >= kReopensAfterInstall) {
                closeManager();
                return false;
            }
            Say("PortTalk: The PortTalk driver does not exist. Installing driver.\n");
            Say("PortTalk: This can take up to 30 seconds on some machines . .\n");
            InstallPortDriver();
            continue;
        }
        if (otherErrors++ >= kReopensAfterOtherErrors) {
            closeManager();
            return false;
        }
    }
    bool started = true;
    if (StartService(service, 0, nullptr)) {
        Say("PortTalk: The PortTalk driver has been successfully started.\n");
    } else if (GetLastError() == ERROR_SERVICE_ALREADY_RUNNING) {
        Say("PortTalk: The PortTalk driver is already running.\n");
    } else {
        Say("PortTalk: Unknown error while starting PortTalk driver service.\n");
        Say("PortTalk: Does PortTalk.SYS exist in your \\System32\\Drivers Directory?\n");
        started = false;
    }
    CloseServiceHandle(service);
    closeManager();
    return started;
}

// Opens its own manager handle and returns no result: the loop in StartPortDriverService learns of
// success by opening the service again.
void InstallPortDriver() {
    char folder[55] = {};
    if (GetSystemDirectory(folder, sizeof folder) == 0) {
        Say("PortTalk: Failed to get System Directory. Is System Directory Path > 55 Characters?\n");
        Say("PortTalk: Please manually copy driver to your system32/driver directory.\n");
    } else {
        char path[128];
        std::snprintf(path, sizeof path, "%s\\Drivers\\PortTalk.sys", folder);
        Say("PortTalk: Copying driver to %s\n", path);
        // No driver file is ever copied into the system's folders by this program.
        Say("PortTalk: Failed to copy driver to %s\n", path);
        Say("PortTalk: Please manually copy driver to your system32/driver directory.\n");
    }
    SC_HANDLE manager = OpenSCManager(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    // With SERVICE_DEMAND_START, registering does not start the driver; StartPortDriverService
    // does that once its reopen succeeds.
    SC_HANDLE service = CreateService(
        manager, "PortTalk", "PortTalk", SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START,
        SERVICE_ERROR_NORMAL, "System32\\Drivers\\PortTalk.sys", nullptr, nullptr, nullptr, nullptr, nullptr);
    if (service)
        Say("PortTalk: Driver successfully installed.\n");
    else if (GetLastError() == ERROR_SERVICE_EXISTS)
        Say("PortTalk: Driver already exists. No action taken.\n");
    else
        Say("PortTalk: Unknown error while creating Service.\n");
    if (service)
        CloseServiceHandle(service);
    if (manager)
        CloseServiceHandle(manager);
}
