#pragma once
// CInternetException: a failed Internet operation, thrown by pointer like the framework's other
// exceptions (catch (CInternetException* e) { ...; e->Delete(); }). m_dwError is the transfer library's
// result code; the text says what failed and never holds a user name, a password or a URL.
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"
#include "platform/framework/exceptions.h"

class CInternetException : public CException {
    DECLARE_DYNAMIC(CInternetException)
public:
    explicit CInternetException(DWORD dwError = 0, CString text = CString())
        : m_dwError(dwError), m_strText(text) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    DWORD m_dwError;
    DWORD_PTR m_dwContext = 0;
    CString m_strText;
};

[[noreturn]] void AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError, CString text = CString());
