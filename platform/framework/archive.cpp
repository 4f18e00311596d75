#include "platform/framework/archive.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/text_encoding.h"

namespace {
// A damaged length must not make us allocate the whole of it up front.
constexpr uint32_t kReadChunk = 1u << 20;
} // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int, void*)
    : m_pFile(pFile), m_bLoading((nMode & load) != 0), m_bNoFlush((nMode & bNoFlushOnDelete) != 0) {}

CArchive::~CArchive() {
    if (!m_bClosed && !m_bLoading && !m_bNoFlush && m_pFile) {
        try {
            m_pFile->Flush();
        } catch (CException* e) {
            e->Delete();
        }
    }
}

void CArchive::Flush() {
    if (!m_bLoading && m_pFile)
        m_pFile->Flush();
}

void CArchive::Close() {
    if (!m_bClosed)
        Flush();
    m_bClosed = true;
    m_pFile = nullptr;
}

void CArchive::Abort() {
    m_bClosed = true;
    m_pFile = nullptr;
}

void CArchive::ThrowEnd() const {
    AfxThrowArchiveException(CArchiveException::endOfFile,
                             m_pFile ? m_pFile->GetFilePath().GetString() : nullptr);
}

void CArchive::CheckLoading() const {
    if (!m_bLoading)
        AfxThrowArchiveException(CArchiveException::writeOnly,
                                 m_pFile ? m_pFile->GetFilePath().GetString() : nullptr);
    if (!m_pFile)
        AfxThrowArchiveException(CArchiveException::genericException);
}

void CArchive::CheckStoring() const {
    if (m_bLoading)
        AfxThrowArchiveException(CArchiveException::readOnly,
                                 m_pFile ? m_pFile->GetFilePath().GetString() : nullptr);
    if (!m_pFile)
        AfxThrowArchiveException(CArchiveException::genericException);
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
    CheckLoading();
    UINT total = 0;
    BYTE* p = static_cast<BYTE*>(lpBuf);
    while (total < nMax) {
        UINT n = m_pFile->Read(p + total, nMax - total);
        if (n == 0)
            break;
        total += n;
    }
    return total;
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    CheckStoring();
    m_pFile->Write(lpBuf, nMax);
}

void CArchive::EnsureRead(void* lpBuf, UINT nCount) {
    if (Read(lpBuf, nCount) != nCount)
        ThrowEnd();
}

ULONGLONG CArchive::GetBytesLeft() const {
    if (!m_pFile)
        return 0;
    try {
        ULONGLONG len = m_pFile->GetLength();
        ULONGLONG pos = m_pFile->GetPosition();
        return len > pos ? len - pos : 0;
    } catch (CFileException* e) {
        e->Delete();
        return ~0ull;
    }
}

void CArchive::CheckAvailable(ULONGLONG nCount, ULONGLONG nItemSize) const {
    ULONGLONG left = GetBytesLeft();
    if (nItemSize != 0 && nCount > left / nItemSize)
        ThrowEnd();
}

void CArchive::ThrowBadFormat() const {
    AfxThrowArchiveException(CArchiveException::badIndex,
                             m_pFile ? m_pFile->GetFilePath().GetString() : nullptr);
}

void CArchive::WriteLE(uint64_t v, int bytes) {
    BYTE b[8];
    for (int i = 0; i < bytes; ++i)
        b[i] = static_cast<BYTE>(v >> (8 * i));
    Write(b, static_cast<UINT>(bytes));
}

uint64_t CArchive::ReadLE(int bytes) {
    BYTE b[8];
    EnsureRead(b, static_cast<UINT>(bytes));
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[i];
    return v;
}

CArchive& CArchive::operator<<(BYTE by) {
    WriteLE(by, 1);
    return *this;
}
CArchive& CArchive::operator<<(WORD w) {
    WriteLE(w, 2);
    return *this;
}
CArchive& CArchive::operator<<(int32_t l) {
    WriteLE(static_cast<uint32_t>(l), 4);
    return *this;
}
CArchive& CArchive::operator<<(uint32_t dw) {
    WriteLE(dw, 4);
    return *this;
}
CArchive& CArchive::operator<<(int64_t n) {
    WriteLE(static_cast<uint64_t>(n), 8);
    return *this;
}
CArchive& CArchive::operator<<(uint64_t n) {
    WriteLE(n, 8);
    return *this;
}
CArchive& CArchive::operator<<(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    WriteLE(bits, 4);
    return *this;
}
CArchive& CArchive::operator<<(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    WriteLE(bits, 8);
    return *this;
}

CArchive& CArchive::operator<<(const CString& s) {
    size_t n = s.str().size();
    if (n < 0xFF) {
        WriteLE(n, 1);
    } else if (n < 0xFFFE) {
        WriteLE(0xFF, 1);
        WriteLE(n, 2);
    } else {
        WriteLE(0xFF, 1);
        WriteLE(0xFFFF, 2);
        WriteLE(n, 4);
    }
    Write(s.GetString(), static_cast<UINT>(n));
    return *this;
}

CArchive& CArchive::operator>>(BYTE& by) {
    by = static_cast<BYTE>(ReadLE(1));
    return *this;
}
CArchive& CArchive::operator>>(WORD& w) {
    w = static_cast<WORD>(ReadLE(2));
    return *this;
}
CArchive& CArchive::operator>>(int32_t& l) {
    l = static_cast<int32_t>(static_cast<uint32_t>(ReadLE(4)));
    return *this;
}
CArchive& CArchive::operator>>(uint32_t& dw) {
    dw = static_cast<uint32_t>(ReadLE(4));
    return *this;
}
CArchive& CArchive::operator>>(int64_t& n) {
    n = static_cast<int64_t>(ReadLE(8));
    return *this;
}
CArchive& CArchive::operator>>(uint64_t& n) {
    n = ReadLE(8);
    return *this;
}
CArchive& CArchive::operator>>(float& f) {
    uint32_t bits = static_cast<uint32_t>(ReadLE(4));
    std::memcpy(&f, &bits, 4);
    return *this;
}
CArchive& CArchive::operator>>(double& d) {
    uint64_t bits = ReadLE(8);
    std::memcpy(&d, &bits, 8);
    return *this;
}

CArchive& CArchive::operator>>(CString& s) {
    // A uint16 of 0xFFFE after the 0xFF marks a UTF-16 string (written by wide-character builds);
    // its length prefix follows and counts code units.
    bool wide = false;
    uint32_t len = static_cast<uint32_t>(ReadLE(1));
    if (len == 0xFF) {
        len = static_cast<uint32_t>(ReadLE(2));
        if (len == 0xFFFE) {
            wide = true;
            len = static_cast<uint32_t>(ReadLE(1));
            if (len == 0xFF) {
                len = static_cast<uint32_t>(ReadLE(2));
                if (len == 0xFFFF)
                    len = static_cast<uint32_t>(ReadLE(4));
            }
        } else if (len == 0xFFFF) {
            len = static_cast<uint32_t>(ReadLE(4));
        }
    }
    uint64_t bytes = wide ? 2ull * len : len;
    CheckAvailable(bytes, 1);
    std::string raw;
    while (raw.size() < bytes) {
        uint64_t step = bytes - raw.size();
        if (step > kReadChunk)
            step = kReadChunk;
        size_t old = raw.size();
        raw.resize(old + static_cast<size_t>(step));
        EnsureRead(&raw[old], static_cast<UINT>(step));
    }
    if (wide) {
        std::vector<char16_t> units(len);
        for (uint32_t i = 0; i < len; ++i)
            units[i] = static_cast<char16_t>(static_cast<BYTE>(raw[2 * i]) |
                                             (static_cast<BYTE>(raw[2 * i + 1]) << 8));
        s = CString(Utf16ToUtf8(units.data(), units.size()));
    } else {
        s = CString(LegacyTextToUtf8(raw));
    }
    return *this;
}

BOOL CArchive::ReadString(CString& rString) {
    CheckLoading();
    std::string line;
    bool any = false;
    char c;
    while (m_pFile->Read(&c, 1) == 1) {
        any = true;
        if (c == '\n')
            break;
        line += c;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    rString = CString(LegacyTextToUtf8(line));
    return any ? TRUE : FALSE;
}

void CArchive::WriteString(LPCSTR lpsz) {
    if (lpsz)
        Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

DWORD_PTR CArchive::ReadCount() {
    WORD w;
    *this >> w;
    if (w != 0xFFFF)
        return w;
    DWORD dw;
    *this >> dw;
    return dw;
}

void CArchive::WriteCount(DWORD_PTR dwCount) {
    if (dwCount < 0xFFFF) {
        *this << static_cast<WORD>(dwCount);
    } else {
        *this << static_cast<WORD>(0xFFFF);
        *this << static_cast<DWORD>(dwCount);
    }
}
