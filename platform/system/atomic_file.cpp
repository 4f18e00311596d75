#include "platform/system/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/checked_file.h"

namespace {

// The file to replace: a symbolic link stays in place and the file it points to is replaced. Its mode
// goes into *mode when it exists (else *mode is left alone).
std::string ResolveTarget(const std::string& path, mode_t* mode, bool* exists) {
    struct stat st;
    *exists = false;
    if (lstat(path.c_str(), &st) != 0)
        return path;
    if (S_ISLNK(st.st_mode)) {
        char buf[PATH_MAX];
        if (!realpath(path.c_str(), buf))
            return path;
        if (stat(buf, &st) != 0)
            return buf;
        *mode = st.st_mode;
        *exists = true;
        return buf;
    }
    *mode = st.st_mode;
    *exists = true;
    return path;
}

} // namespace

int WriteFileAtomically(const std::string& pathIn, const std::string& data, bool sync) {
    return WriteFileAtomically(pathIn, data, sync, nullptr);
}

int WriteFileAtomically(const std::string& pathIn, const std::string& data, bool sync,
                        CAtomicFileTarget* target) {
    static std::atomic<unsigned long> counter{0};
    mode_t mode = 0;
    bool exists = false;
    std::string resolved;
    const bool known = target && !target->resolved.empty() && target->path == pathIn;
    if (known) {
        exists = target->keepMode;
        mode = static_cast<mode_t>(target->mode);
    } else {
        resolved = ResolveTarget(pathIn, &mode, &exists);
    }
    const std::string& path = known ? target->resolved : resolved;
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".tmp%ld.%lu", static_cast<long>(getpid()), counter.fetch_add(1));
    std::string tmp = path + suffix;
    // A power cut of the test switches: nothing of this write reaches the disk.
    if (IoFaultCheck(0) < 0)
        return 0;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    if (exists)
        fchmod(fd, mode & 07777);
    const char* p = data.data();
    size_t left = data.size();
    const int fault = IoFaultCheck(static_cast<int64_t>(left));
    if (fault != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return fault < 0 ? 0 : fault;
    }
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            return err;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (sync && IoFaultCheck(0) == 0 && SyncDescriptor(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return err;
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return err;
    }
    if (IoFaultCheck(0) < 0) {
        ::unlink(tmp.c_str());
        return 0;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        return err;
    }
    if (target && !known) {
        // The file now there is this one: a new file had the mode of its creation, a replaced one was
        // given the mode it had.
        target->path = pathIn;
        target->resolved = path;
        target->keepMode = exists;
        target->mode = static_cast<unsigned>(mode);
    }
    if (sync) {
        const size_t slash = path.rfind('/');
        return SyncFolder(slash == std::string::npos ? std::string(".") : path.substr(0, slash ? slash : 1));
    }
    return 0;
}

bool ReadWholeFile(const std::string& path, std::string& data, int* err) {
    data.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (err)
            *err = errno;
        return false;
    }
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (err)
                *err = errno;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

CFileReplacement::CFileReplacement(const std::string& path, const char* stem) : m_path(path) {
    std::string temp = path.substr(0, path.rfind('/') + 1) + stem + "XXXXXX";
    int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0)
        return;
    m_stream = fdopen(fd, "w");
    if (!m_stream) {
        close(fd);
        unlink(temp.c_str());
        return;
    }
    m_temp = temp;
}

CFileReplacement::~CFileReplacement() {
    if (m_stream) {
        fclose(m_stream);
        unlink(m_temp.c_str());
    }
}

bool CFileReplacement::Commit() {
    if (!m_stream)
        return false;
    struct stat st;
    const int fd = fileno(m_stream);
    bool ok = stat(m_path.c_str(), &st) == 0 && fflush(m_stream) == 0 &&
              fchmod(fd, st.st_mode & 07777) == 0 && fsync(fd) == 0;
    ok = fclose(m_stream) == 0 && ok;
    m_stream = nullptr;
    if (!ok || rename(m_temp.c_str(), m_path.c_str()) != 0) {
        unlink(m_temp.c_str());
        return false;
    }
    return true;
}
