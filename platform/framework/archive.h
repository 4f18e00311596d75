#pragma once
// CArchive: the binary encoding of settings records over a CFile (or a CMemFile for memory blocks).
// Values are little-endian and packed. A CString is its byte length (one byte below 255; else 0xFF and a
// uint16 below 0xFFFE; else 0xFF, 0xFFFF and a uint32) followed by its bytes, no terminator.
// Reading past the end raises CArchiveException(endOfFile), thrown by pointer like all framework exceptions.
// Note: a C++ `long` is 8 bytes here and is stored as such; 4-byte fields are LONG, int or DWORD.
#include "platform/base/cstring.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/file.h"
#include "platform/framework/time.h"

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return m_bLoading ? TRUE : FALSE; }
    BOOL IsStoring() const { return m_bLoading ? FALSE : TRUE; }
    CFile* GetFile() const { return m_pFile; }
    void Flush();
    // Flushes and detaches from the file (the file stays open).
    void Close();
    void Abort();

    // Raw blocks: Read returns how many bytes it got (fewer at the end), Write copies them unchanged.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Exactly nCount bytes or CArchiveException(endOfFile).
    void EnsureRead(void* lpBuf, UINT nCount);

    // Loading: the bytes still to read (the file's length less its position), or ~0 when the file cannot
    // tell (a pipe).
    ULONGLONG GetBytesLeft() const;
    // Loading: CArchiveException(endOfFile) unless nCount items of nItemSize bytes are still to read. Records
    // check every count they take from the file with it before they allocate anything for it.
    void CheckAvailable(ULONGLONG nCount, ULONGLONG nItemSize) const;
    // CArchiveException(badIndex): a value read from the archive that its format does not allow.
    [[noreturn]] void ThrowBadFormat() const;

    // Text lines: ReadString drops the "\n" or "\r\n"; FALSE at the end. WriteString writes the text as it
    // is.
    BOOL ReadString(CString& rString);
    void WriteString(LPCSTR lpsz);

    // The framework's element count: a WORD, or 0xFFFF and a DWORD.
    DWORD_PTR ReadCount();
    void WriteCount(DWORD_PTR dwCount);

    UINT GetObjectSchema() {
        UINT n = m_nObjectSchema;
        m_nObjectSchema = static_cast<UINT>(-1);
        return n;
    }
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    CArchive& operator<<(BYTE by);
    CArchive& operator<<(char ch) { return *this << static_cast<BYTE>(ch); }
    CArchive& operator<<(signed char ch) { return *this << static_cast<BYTE>(ch); }
    CArchive& operator<<(bool b) { return *this << static_cast<BYTE>(b ? 1 : 0); }
    CArchive& operator<<(WORD w);
    CArchive& operator<<(short w) { return *this << static_cast<WORD>(w); }
    CArchive& operator<<(int32_t l);
    CArchive& operator<<(uint32_t dw);
    CArchive& operator<<(int64_t n);
    CArchive& operator<<(uint64_t n);
#if defined(__LP64__)
    CArchive& operator<<(long long n) {
        return *this << static_cast<int64_t>(n);
    }
    CArchive& operator<<(unsigned long long n) {
        return *this << static_cast<uint64_t>(n);
    }
#endif
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);
    CArchive& operator<<(const CString& s);
    CArchive& operator<<(LPCSTR s) {
        return *this << CString(s);
    }
    CArchive& operator<<(const CTime& t) {
        return *this << static_cast<int64_t>(t.GetTime());
    }
    CArchive& operator<<(const CTimeSpan& t) {
        return *this << static_cast<int64_t>(t.GetTimeSpan());
    }
    CArchive& operator<<(const POINT& p) {
        return *this << p.x << p.y;
    }
    CArchive& operator<<(const SIZE& s) {
        return *this << s.cx << s.cy;
    }
    CArchive& operator<<(const RECT& r) {
        return *this << r.left << r.top << r.right << r.bottom;
    }

    CArchive& operator>>(BYTE& by);
    CArchive& operator>>(char& ch) {
        return ReadAs<BYTE>(ch);
    }
    CArchive& operator>>(signed char& ch) {
        return ReadAs<BYTE>(ch);
    }
    CArchive& operator>>(bool& b) {
        BYTE v;
        *this >> v;
        b = v != 0;
        return *this;
    }
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(short& w) {
        return ReadAs<WORD>(w);
    }
    CArchive& operator>>(int32_t& l);
    CArchive& operator>>(uint32_t& dw);
    CArchive& operator>>(int64_t& n);
    CArchive& operator>>(uint64_t& n);
#if defined(__LP64__)
    CArchive& operator>>(long long& n) {
        return ReadAs<int64_t>(n);
    }
    CArchive& operator>>(unsigned long long& n) {
        return ReadAs<uint64_t>(n);
    }
#endif
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);
    // Bytes that are not valid UTF-8 are taken as Windows-1252 and converted.
    CArchive& operator>>(CString& s);
    CArchive& operator>>(CTime& t) {
        int64_t v;
        *this >> v;
        t = CTime(static_cast<time_t>(v));
        return *this;
    }
    CArchive& operator>>(CTimeSpan& t) {
        int64_t v;
        *this >> v;
        t = CTimeSpan(static_cast<time_t>(v));
        return *this;
    }
    CArchive& operator>>(POINT& p) {
        return *this >> p.x >> p.y;
    }
    CArchive& operator>>(SIZE& s) {
        return *this >> s.cx >> s.cy;
    }
    CArchive& operator>>(RECT& r) {
        return *this >> r.left >> r.top >> r.right >> r.bottom;
    }

    // The document being read or written, for records that need it.
    void* m_pDocument = nullptr;

private:
    template <class W, class T> CArchive& ReadAs(T& v) {
        W w;
        *this >> w;
        v = static_cast<T>(w);
        return *this;
    }
    void CheckLoading() const;
    void CheckStoring() const;
    void WriteLE(uint64_t v, int bytes);
    uint64_t ReadLE(int bytes);
    [[noreturn]] void ThrowEnd() const;

    CFile* m_pFile;
    bool m_bLoading;
    bool m_bNoFlush;
    bool m_bClosed = false;
    UINT m_nObjectSchema = static_cast<UINT>(-1);
};
