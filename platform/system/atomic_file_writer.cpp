#include "platform/system/atomic_file_writer.h"

#include <atomic>
#include <cerrno>
#include <unistd.h>

CAtomicFileWriter::~CAtomicFileWriter() {
    Discard();
}

int CAtomicFileWriter::Open(const std::string& path) {
    static std::atomic<unsigned long> counter{0};
    Discard();
    m_path = path;
    m_temp = path + ".tmp" + std::to_string(static_cast<long>(getpid())) + "." +
             std::to_string(counter.fetch_add(1));
    const int err = m_file.Open(m_temp, "wb");
    if (err != 0)
        m_temp.clear();
    return err;
}

int CAtomicFileWriter::Commit() {
    if (m_temp.empty())
        return EBADF;
    int err = m_file.Sync();
    const int closed = m_file.Close();
    if (err == 0)
        err = closed;
    if (err == 0)
        err = RenameFileChecked(m_temp, m_path);
    if (err != 0) {
        Discard();
        return err;
    }
    m_temp.clear();
    const size_t slash = m_path.rfind('/');
    return SyncFolder(slash == std::string::npos ? std::string(".") : m_path.substr(0, slash ? slash : 1));
}

void CAtomicFileWriter::Discard() {
    if (m_temp.empty())
        return;
    m_file.Close();
    // After a simulated power cut nothing of this file reached the disk; there is nothing to remove.
    if (IoFaultCheck(0) == 0)
        ::unlink(m_temp.c_str());
    m_temp.clear();
}
