#include "plot/styles/plot_element_text.h"

#include <cstdint>

#include "platform/framework/archive.h"

void WriteElementText(CArchive& ar, const CString& s) {
    ar << static_cast<int32_t>(s.GetLength());
    ar.Write(s.GetString(), static_cast<UINT>(s.GetLength()));
}

CString ReadElementText(CArchive& ar) {
    int32_t n;
    ar >> n;
    if (n < 0)
        ar.ThrowBadFormat();
    ar.CheckAvailable(static_cast<ULONGLONG>(n), 1);
    CString s;
    if (n > 0) {
        ar.EnsureRead(s.GetBuffer(n), static_cast<UINT>(n));
        s.ReleaseBuffer(n);
    }
    return s;
}
