#include "platform/net/internet_exception.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CInternetException, CException)

BOOL CInternetException::GetErrorMessage(LPSTR buf, UINT max, UINT* help) const {
    if (help)
        *help = 0;
    if (!buf || max == 0)
        return FALSE;
    CString text = m_strText;
    if (text.IsEmpty())
        text.Format("Internet error %u", static_cast<unsigned>(m_dwError));
    size_t n = text.str().size();
    if (n > max - 1)
        n = max - 1;
    std::memcpy(buf, text.GetString(), n);
    buf[n] = '\0';
    return TRUE;
}

void AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError, CString text) {
    auto* e = new CInternetException(dwError, text);
    e->m_dwContext = dwContext;
    e->m_bAutoDelete = TRUE;
    throw e;
}
