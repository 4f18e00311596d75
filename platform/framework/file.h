#pragma once
// CFile (binary file), CStdioFile (text lines) and CMemFile (a file in memory), as the class library has
// them. Failures of Read/Write/Seek raise CFileException (by pointer, see exceptions.h); Open reports by
// result.
#include <cstdio>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/framework/exceptions.h"
#include "platform/framework/object.h"

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };
    enum SeekPosition : UINT { begin = 0x0, current = 0x1, end = 0x2 };

    CFile() = default;
    // Opens the file or throws a CFileException.
    CFile(LPCSTR lpszFileName, UINT nOpenFlags);
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE on failure, with the cause in *pError when given.
    virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // The number of bytes read; fewer than asked at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    virtual ULONGLONG GetPosition() const;
    virtual void Flush();
    virtual void Close();
    // Closes without raising anything.
    virtual void Abort();
    virtual BOOL IsOpen() const { return m_pStream != nullptr; }

    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;  // the name without its folder
    CString GetFileTitle() const; // the name without folder and extension
    void SetFilePath(LPCSTR lpszNewName) { m_strFileName = lpszNewName; }

    static void Rename(LPCSTR lpszOldName, LPCSTR lpszNewName);
    static void Remove(LPCSTR lpszFileName);

    FILE* m_pStream = nullptr;

protected:
    [[noreturn]] void ThrowErrno(int err) const;
    void PrepareFor(bool write);

    CString m_strFileName;
    UINT m_nOpenFlags = 0;
    int m_lastOp = 0; // 1 read, 2 write: a stream needs a seek between the two
};

class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile() = default;
    explicit CStdioFile(FILE* pOpenStream);
    CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags) : CFile(lpszFileName, nOpenFlags) {}
    ~CStdioFile() override { Abort(); }

    // One line without its "\n" or "\r\n"; FALSE at the end of the file. Bytes that are not UTF-8 are
    // taken as Windows-1252.
    virtual BOOL ReadString(CString& rString);
    // Like fgets: at most nMax - 1 bytes, the line end kept; nullptr at the end of the file.
    virtual LPSTR ReadString(LPSTR lpsz, UINT nMax);
    virtual void WriteString(LPCSTR lpsz);
    void Close() override;
    void Abort() override;

private:
    bool m_bOwnsStream = true;
};

class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    // A file holding a copy of the bytes (for loading).
    CMemFile(const BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);

    void Attach(const BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Hands the bytes to the caller, who frees them with free(); the file is empty afterwards.
    BYTE* Detach();
    const std::vector<BYTE>& GetData() const { return m_data; }

    BOOL Open(LPCSTR, UINT, CFileException* = nullptr) override { return FALSE; }
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetLength() const override { return m_data.size(); }
    void SetLength(ULONGLONG dwNewLen) override;
    ULONGLONG GetPosition() const override { return m_pos; }
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }
    BOOL IsOpen() const override { return TRUE; }

private:
    std::vector<BYTE> m_data;
    size_t m_pos = 0;
};
