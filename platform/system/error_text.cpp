#include "platform/system/error_text.h"

#include <cerrno>
#include <cstring>

#include "platform/system/last_error.h"

namespace {

constexpr DWORD kErrnoBase = 0x20000000; // customer bit: codes that are errno values

struct ErrnoMap {
    int err;
    DWORD code;
    const char* text;
};

const ErrnoMap kMap[] = {
    {ENOENT, 2, "The system cannot find the file specified."},
    {ENOTDIR, 267, "The directory name is invalid."},
    {EACCES, 5, "Access is denied."},
    {EPERM, 5, "Access is denied."},
    {ENOMEM, 8, "Not enough memory resources are available to process this command."},
    {EAGAIN, 8, "Not enough memory resources are available to process this command."},
    {ENOEXEC, 193, "The file is not a valid application."},
    {EEXIST, 183, "Cannot create a file when that file already exists."},
    {EINVAL, 87, "The parameter is incorrect."},
    {EBADF, 6, "The handle is invalid."},
    {ETIMEDOUT, 1460, "This operation returned because the timeout period expired."},
    {ENAMETOOLONG, 206, "The filename or extension is too long."},
};

const struct {
    DWORD code;
    const char* text;
} kOtherTexts[] = {
    {0, "The operation completed successfully."},
    {3, "The system cannot find the path specified."},
    {259, "No more data is available."},
    {234, "More data is available."},
    {11, "An attempt was made to load a program with an incorrect format."},
};

} // namespace

DWORD QvxErrorFromErrno(int err) {
    for (const ErrnoMap& m : kMap)
        if (m.err == err)
            return m.code;
    return kErrnoBase | static_cast<DWORD>(err);
}

std::string QvxSystemErrorText(DWORD code) {
    if (code & kErrnoBase)
        return std::string(std::strerror(static_cast<int>(code & ~kErrnoBase))) + ".\r\n";
    for (const ErrnoMap& m : kMap)
        if (m.code == code)
            return std::string(m.text) + "\r\n";
    for (const auto& o : kOtherTexts)
        if (o.code == code)
            return std::string(o.text) + "\r\n";
    return "Unknown error " + std::to_string(code) + ".\r\n";
}

DWORD FormatMessage(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD, LPSTR lpBuffer, DWORD nSize, void*) {
    if (!(dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) || (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) || !lpBuffer ||
        nSize == 0) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return 0;
    }
    std::string text = QvxSystemErrorText(dwMessageId);
    size_t n = text.size() < nSize - 1 ? text.size() : nSize - 1;
    std::memcpy(lpBuffer, text.data(), n);
    lpBuffer[n] = '\0';
    return static_cast<DWORD>(n);
}
