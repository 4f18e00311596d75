#include "platform/framework/file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/text_encoding.h"

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) {
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile() {
    Abort();
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    Abort();
    if (pError) {
        pError->m_cause = CFileException::none;
        pError->m_lOsError = 0;
        pError->m_strFileName = lpszFileName;
    }
    if (!lpszFileName || !*lpszFileName) {
        if (pError) {
            pError->m_cause = CFileException::badPath;
            pError->m_lOsError = ENOENT;
        }
        return FALSE;
    }
    int flags = O_CLOEXEC;
    const char* mode;
    switch (nOpenFlags & 3) {
    case modeWrite:
        flags |= O_WRONLY;
        mode = "wb";
        break;
    case modeReadWrite:
        flags |= O_RDWR;
        mode = "r+b";
        break;
    default:
        flags |= O_RDONLY;
        mode = "rb";
        break;
    }
    if (nOpenFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(nOpenFlags & modeNoTruncate))
            flags |= O_TRUNC;
    }
    int fd = ::open(lpszFileName, flags, 0666);
    if (fd < 0) {
        if (pError) {
            pError->m_lOsError = errno;
            pError->m_cause = CFileException::OsErrorToException(errno);
        }
        return FALSE;
    }
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (pError) {
            pError->m_lOsError = EISDIR;
            pError->m_cause = CFileException::accessDenied;
        }
        return FALSE;
    }
    m_pStream = fdopen(fd, mode);
    if (!m_pStream) {
        int err = errno;
        ::close(fd);
        if (pError) {
            pError->m_lOsError = err;
            pError->m_cause = CFileException::OsErrorToException(err);
        }
        return FALSE;
    }
    m_strFileName = lpszFileName;
    m_nOpenFlags = nOpenFlags;
    m_lastOp = 0;
    return TRUE;
}

void CFile::ThrowErrno(int err) const {
    AfxThrowFileException(CFileException::OsErrorToException(err), err, m_strFileName);
}

void CFile::PrepareFor(bool write) {
    int op = write ? 2 : 1;
    if (m_lastOp != 0 && m_lastOp != op)
        std::fseek(m_pStream, 0, SEEK_CUR);
    m_lastOp = op;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (nCount == 0)
        return 0;
    if (!m_pStream)
        ThrowErrno(EBADF);
    if ((m_nOpenFlags & 3) == modeWrite)
        AfxThrowFileException(CFileException::accessDenied, EBADF, m_strFileName);
    PrepareFor(false);
    size_t n = std::fread(lpBuf, 1, nCount, m_pStream);
    if (n < nCount && std::ferror(m_pStream)) {
        int err = errno;
        std::clearerr(m_pStream);
        ThrowErrno(err ? err : EIO);
    }
    return static_cast<UINT>(n);
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0)
        return;
    if (!m_pStream)
        ThrowErrno(EBADF);
    if ((m_nOpenFlags & 3) == modeRead)
        AfxThrowFileException(CFileException::accessDenied, EBADF, m_strFileName);
    PrepareFor(true);
    if (std::fwrite(lpBuf, 1, nCount, m_pStream) != nCount) {
        int err = errno;
        std::clearerr(m_pStream);
        ThrowErrno(err ? err : EIO);
    }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    if (!m_pStream)
        ThrowErrno(EBADF);
    int whence = nFrom == current ? SEEK_CUR : (nFrom == end ? SEEK_END : SEEK_SET);
    if (fseeko(m_pStream, static_cast<off_t>(lOff), whence) != 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    m_lastOp = 0;
    return static_cast<ULONGLONG>(ftello(m_pStream));
}

ULONGLONG CFile::GetPosition() const {
    if (!m_pStream)
        ThrowErrno(EBADF);
    off_t pos = ftello(m_pStream);
    if (pos < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const {
    if (!m_pStream)
        ThrowErrno(EBADF);
    std::fflush(m_pStream);
    struct stat st;
    if (fstat(fileno(m_pStream), &st) != 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
    if (!m_pStream)
        ThrowErrno(EBADF);
    std::fflush(m_pStream);
    if (ftruncate(fileno(m_pStream), static_cast<off_t>(dwNewLen)) != 0)
        ThrowErrno(errno);
}

void CFile::Flush() {
    if (m_pStream && std::fflush(m_pStream) != 0)
        ThrowErrno(errno);
}

void CFile::Close() {
    if (!m_pStream)
        return;
    FILE* f = m_pStream;
    m_pStream = nullptr;
    if (std::fclose(f) != 0)
        ThrowErrno(errno);
}

void CFile::Abort() {
    if (m_pStream) {
        std::fclose(m_pStream);
        m_pStream = nullptr;
    }
}

CString CFile::GetFileName() const {
    int slash = m_strFileName.ReverseFind('/');
    return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot <= 0 ? name : name.Left(dot);
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName) {
    if (std::rename(lpszOldName, lpszNewName) != 0)
        AfxThrowFileException(CFileException::OsErrorToException(errno), errno, lpszOldName);
}

void CFile::Remove(LPCSTR lpszFileName) {
    if (std::remove(lpszFileName) != 0)
        AfxThrowFileException(CFileException::OsErrorToException(errno), errno, lpszFileName);
}

// ---- CStdioFile

CStdioFile::CStdioFile(FILE* pOpenStream) {
    m_pStream = pOpenStream;
    m_nOpenFlags = modeReadWrite;
    m_bOwnsStream = false;
}

BOOL CStdioFile::ReadString(CString& rString) {
    rString.Empty();
    if (!m_pStream)
        ThrowErrno(EBADF);
    PrepareFor(false);
    char* buf = nullptr;
    size_t cap = 0;
    errno = 0;
    ssize_t got = getline(&buf, &cap, m_pStream);
    std::string line;
    if (got > 0)
        line.assign(buf, static_cast<size_t>(got));
    std::free(buf);
    if (got < 0 && std::ferror(m_pStream)) {
        int err = errno;
        std::clearerr(m_pStream);
        ThrowErrno(err ? err : EIO);
    }
    bool any = got > 0;
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    rString = LegacyTextToUtf8(line);
    return any ? TRUE : FALSE;
}

LPSTR CStdioFile::ReadString(LPSTR lpsz, UINT nMax) {
    if (!m_pStream)
        ThrowErrno(EBADF);
    if (!lpsz || nMax == 0)
        return nullptr;
    PrepareFor(false);
    if (!std::fgets(lpsz, static_cast<int>(nMax), m_pStream)) {
        if (std::ferror(m_pStream)) {
            int err = errno;
            std::clearerr(m_pStream);
            ThrowErrno(err ? err : EIO);
        }
        return nullptr;
    }
    return lpsz;
}

void CStdioFile::WriteString(LPCSTR lpsz) {
    if (lpsz)
        Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

void CStdioFile::Close() {
    if (!m_bOwnsStream) {
        if (m_pStream)
            std::fflush(m_pStream);
        m_pStream = nullptr;
        return;
    }
    CFile::Close();
}

void CStdioFile::Abort() {
    if (!m_bOwnsStream) {
        m_pStream = nullptr;
        return;
    }
    CFile::Abort();
}

// ---- CMemFile

CMemFile::CMemFile(UINT) {
    m_nOpenFlags = modeReadWrite;
}

CMemFile::CMemFile(const BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
    m_nOpenFlags = modeReadWrite;
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

void CMemFile::Attach(const BYTE* lpBuffer, UINT nBufferSize, UINT) {
    if (lpBuffer && nBufferSize)
        m_data.assign(lpBuffer, lpBuffer + nBufferSize);
    else
        m_data.clear();
    m_pos = 0;
}

BYTE* CMemFile::Detach() {
    BYTE* p = static_cast<BYTE*>(std::malloc(m_data.empty() ? 1 : m_data.size()));
    if (!p)
        AfxThrowMemoryException();
    if (!m_data.empty())
        std::memcpy(p, m_data.data(), m_data.size());
    m_data.clear();
    m_pos = 0;
    return p;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
    if (m_pos >= m_data.size() || nCount == 0)
        return 0;
    size_t n = m_data.size() - m_pos;
    if (n > nCount)
        n = nCount;
    std::memcpy(lpBuf, m_data.data() + m_pos, n);
    m_pos += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0)
        return;
    if (m_pos + nCount > m_data.size())
        m_data.resize(m_pos + nCount);
    std::memcpy(m_data.data() + m_pos, lpBuf, nCount);
    m_pos += nCount;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
    LONGLONG base = nFrom == current ? static_cast<LONGLONG>(m_pos)
                                     : (nFrom == end ? static_cast<LONGLONG>(m_data.size()) : 0);
    LONGLONG pos = base + lOff;
    if (pos < 0)
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    m_pos = static_cast<size_t>(pos);
    return static_cast<ULONGLONG>(m_pos);
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
    m_data.resize(static_cast<size_t>(dwNewLen));
    if (m_pos > m_data.size())
        m_pos = m_data.size();
}

void CMemFile::Close() {
    m_data.clear();
    m_pos = 0;
}
