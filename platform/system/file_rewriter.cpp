#include "platform/system/file_rewriter.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/checked_file.h"

namespace {

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash ? slash : 1);
}

int WriteAllAt(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    off_t at = 0;
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, p, left, at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += n;
        at += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

} // namespace

CFileRewriter::~CFileRewriter() {
    Discard();
}

void CFileRewriter::CloseAll() {
    for (int* fd : {&m_spareFd, &m_currentFd})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    m_spareSize = 0;
    m_currentSize = 0;
}

void CFileRewriter::Discard() {
    if (!m_spare.empty() && IoFaultCheck(0) >= 0)
        ::unlink(m_spare.c_str());
    m_spare.clear();
    CloseAll();
}

int CFileRewriter::Replace(const std::string& path, const std::string& text, bool sync) {
    if (m_path.empty()) {
        m_path = path;
        struct stat st;
        // A link is followed by WriteFileAtomically, which keeps it.
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            m_exchange = false;
    }
    if (!m_exchange)
        return WriteFileAtomically(m_path, text, sync, &m_target);
    return ReplaceInPlace(text, sync);
}

int CFileRewriter::ReplaceInPlace(const std::string& text, bool sync) {
    static std::atomic<unsigned long> counter{0};
    if (m_spareFd < 0) {
        if (IoFaultCheck(0) < 0)
            return 0;
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".tmp%ld.r%lu", static_cast<long>(getpid()),
                      counter.fetch_add(1));
        const std::string spare = m_path + suffix;
        const int fd = ::open(spare.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            return errno;
        struct stat st;
        if (::stat(m_path.c_str(), &st) == 0)
            fchmod(fd, st.st_mode & 07777);
        m_spare = spare;
        m_spareFd = fd;
        m_spareSize = 0;
    }
    const long long size = static_cast<long long>(text.size());
    // Rewriting bytes the spare already has takes no space on a full disk.
    const int fault = IoFaultCheck(size > m_spareSize ? size - m_spareSize : 0);
    if (fault != 0)
        return fault < 0 ? 0 : fault;
    int err = WriteAllAt(m_spareFd, text);
    if (err == 0 && size < m_spareSize && ::ftruncate(m_spareFd, static_cast<off_t>(size)) != 0)
        err = errno;
    if (err != 0) {
        // What the spare holds now is not known; it is written whole again next time.
        struct stat st;
        m_spareSize = ::fstat(m_spareFd, &st) == 0 ? static_cast<long long>(st.st_size) : size;
        return err;
    }
    m_spareSize = size;
    if (sync && IoFaultCheck(0) == 0 && SyncDescriptor(m_spareFd) != 0)
        return errno;
    if (IoFaultCheck(0) < 0)
        return 0;
    if (::renameat2(AT_FDCWD, m_spare.c_str(), AT_FDCWD, m_path.c_str(), RENAME_EXCHANGE) == 0) {
        // The spare's name now holds the text replaced, which takes the next one.
        const int written = m_spareFd;
        const long long writtenSize = m_spareSize;
        if (m_currentFd >= 0) {
            m_spareFd = m_currentFd;
            m_spareSize = m_currentSize;
        } else {
            m_spareFd = ::open(m_spare.c_str(), O_RDWR | O_CLOEXEC);
            struct stat st;
            m_spareSize =
                m_spareFd >= 0 && ::fstat(m_spareFd, &st) == 0 ? static_cast<long long>(st.st_size) : 0;
            if (m_spareFd < 0) {
                ::unlink(m_spare.c_str());
                m_spare.clear();
            }
        }
        m_currentFd = written;
        m_currentSize = writtenSize;
    } else {
        const int exchangeErr = errno;
        // No file yet (its first text), or a file system without exchanges: a plain rename.
        if (exchangeErr != ENOENT && exchangeErr != EINVAL && exchangeErr != ENOSYS &&
            exchangeErr != EOPNOTSUPP && exchangeErr != ENOTSUP)
            return exchangeErr;
        if (::rename(m_spare.c_str(), m_path.c_str()) != 0) {
            err = errno;
            ::unlink(m_spare.c_str());
            m_spare.clear();
            CloseAll();
            return err;
        }
        m_spare.clear();
        if (m_currentFd >= 0)
            ::close(m_currentFd);
        m_currentFd = m_spareFd;
        m_currentSize = m_spareSize;
        m_spareFd = -1;
        m_spareSize = 0;
        if (exchangeErr != ENOENT) {
            m_exchange = false;
            CloseAll();
        }
    }
    return sync ? SyncFolder(FolderOf(m_path)) : 0;
}
