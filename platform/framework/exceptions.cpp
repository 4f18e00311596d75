#include "platform/framework/exceptions.h"

#include <cerrno>
#include <cstring>

#include "platform/system/message_box.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

BOOL CopyMessage(const CString& text, LPSTR buf, UINT max, UINT* help) {
    if (help)
        *help = 0;
    if (!buf || max == 0)
        return FALSE;
    size_t n = text.str().size();
    if (n > max - 1)
        n = max - 1;
    std::memcpy(buf, text.GetString(), n);
    buf[n] = '\0';
    return text.IsEmpty() ? FALSE : TRUE;
}

} // namespace

BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    CopyMessage(CString(), lpszError, nMaxError, pnHelpContext);
    return FALSE;
}

CString CException::GetErrorText() const {
    char buf[1024];
    if (!GetErrorMessage(buf, sizeof buf))
        return CString();
    return CString(buf);
}

int CException::ReportError(UINT nType, UINT) const {
    CString text = GetErrorText();
    if (text.IsEmpty())
        text = "An unsupported operation was attempted.";
    return AfxMessageBox(text, nType == 0 ? MB_OK : nType);
}

void CException::Delete() {
    if (m_bAutoDelete)
        delete this;
}

BOOL CMemoryException::GetErrorMessage(LPSTR buf, UINT max, UINT* help) const {
    return CopyMessage("Out of memory.", buf, max, help);
}

BOOL CNotSupportedException::GetErrorMessage(LPSTR buf, UINT max, UINT* help) const {
    return CopyMessage("An unsupported operation was attempted.", buf, max, help);
}

BOOL CInvalidArgException::GetErrorMessage(LPSTR buf, UINT max, UINT* help) const {
    return CopyMessage("Invalid argument.", buf, max, help);
}

int CFileException::OsErrorToException(LONG e) {
    switch (e) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ESPIPE:
    case EINVAL:
        return badSeek;
    case EIO:
        return hardIO;
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

BOOL CFileException::GetErrorMessage(LPSTR buf, UINT max, UINT* help) const {
    const char* name = m_strFileName.IsEmpty() ? "an unnamed file" : m_strFileName.GetString();
    CString text;
    switch (m_cause) {
    case none:
        text = "No error occurred.";
        break;
    case fileNotFound:
        text.Format("%s was not found.", name);
        break;
    case badPath:
        text.Format("%s contains an invalid path.", name);
        break;
    case tooManyOpenFiles:
        text.Format("%s could not be opened because there are too many open files.", name);
        break;
    case accessDenied:
        text.Format("Access to %s was denied.", name);
        break;
    case invalidFile:
        text.Format("An incorrect file handle was associated with %s.", name);
        break;
    case badSeek:
        text.Format("An error occurred while setting the file pointer for %s.", name);
        break;
    case hardIO:
        text.Format("A hardware I/O error was reported while accessing %s.", name);
        break;
    case sharingViolation:
        text.Format("A sharing violation occurred while accessing %s.", name);
        break;
    case diskFull:
        text.Format("There is not enough space on the disk for %s.", name);
        break;
    case endOfFile:
        text.Format("An attempt was made to access %s past its end.", name);
        break;
    default:
        text.Format("An unexpected error occurred while accessing %s.", name);
        break;
    }
    if (m_lOsError > 0) {
        text += " (";
        text += std::strerror(static_cast<int>(m_lOsError));
        text += ")";
    }
    return CopyMessage(text, buf, max, help);
}

BOOL CArchiveException::GetErrorMessage(LPSTR buf, UINT max, UINT* help) const {
    const char* name = m_strFileName.IsEmpty() ? "an unnamed file" : m_strFileName.GetString();
    CString text;
    switch (m_cause) {
    case none:
        text = "No error occurred.";
        break;
    case readOnly:
        text.Format("Tried to write to an archive opened for loading: %s.", name);
        break;
    case endOfFile:
        text.Format("An attempt was made to read %s past its end.", name);
        break;
    case writeOnly:
        text.Format("Tried to read from an archive opened for storing: %s.", name);
        break;
    case badIndex:
    case badClass:
        text.Format("%s has an invalid format.", name);
        break;
    case badSchema:
        text.Format("%s contains an unexpected object or version.", name);
        break;
    default:
        text.Format("An unexpected error occurred while reading or writing %s.", name);
        break;
    }
    return CopyMessage(text, buf, max, help);
}

namespace {
template <class E> [[noreturn]] void ThrowNew(E* e) {
    e->m_bAutoDelete = TRUE;
    throw e;
}
} // namespace

void AfxThrowMemoryException() {
    ThrowNew(new CMemoryException);
}
void AfxThrowNotSupportedException() {
    ThrowNew(new CNotSupportedException);
}
void AfxThrowUserException() {
    ThrowNew(new CUserException);
}
void AfxThrowInvalidArgException() {
    ThrowNew(new CInvalidArgException);
}
void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName) {
    ThrowNew(new CFileException(cause, lOsError, lpszFileName));
}
void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName) {
    ThrowNew(new CArchiveException(cause, lpszArchiveName));
}
