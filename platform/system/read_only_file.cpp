#include "platform/system/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

CReadOnlyFile::~CReadOnlyFile() {
    Close();
}

int CReadOnlyFile::Open(const std::string& path) {
    Close();
    m_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return m_fd < 0 ? errno : 0;
}

void CReadOnlyFile::Close() {
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

bool CReadOnlyFile::ReadAt(void* out, size_t n, int64_t offset) const {
    unsigned char* p = static_cast<unsigned char*>(out);
    while (n > 0) {
        ssize_t r = pread(m_fd, p, n, static_cast<off_t>(offset));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
        offset += r;
    }
    return true;
}

int64_t CReadOnlyFile::GetSize() const {
    struct stat st {};
    return m_fd >= 0 && fstat(m_fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool QvxGetFileTimes(const std::string& path, QvxFileTimes* times) {
    struct stat st {};
    if (!times || stat(path.c_str(), &st) != 0)
        return false;
    times->size = static_cast<int64_t>(st.st_size);
    times->writtenSeconds = st.st_mtim.tv_sec;
    times->writtenNanoseconds = st.st_mtim.tv_nsec;
    times->createdSeconds = times->writtenSeconds;
    times->createdNanoseconds = times->writtenNanoseconds;
#ifdef STATX_BTIME
    struct statx sx {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
        times->createdSeconds = sx.stx_btime.tv_sec;
        times->createdNanoseconds = static_cast<long>(sx.stx_btime.tv_nsec);
    }
#endif
    return true;
}
