#include "common/string_split.h"

int FindSubstringNoCase(const CStringArray& list, CString text) {
    text.MakeUpper();
    for (int i = 0; i < list.GetSize(); i++) {
        CString element = list[i];
        element.MakeUpper();
        if (element.Find(text) >= 0)
            return i;
    }
    return -1;
}

void SplitString(CString text, CString separators, CStringArray& list) {
    list.RemoveAll();
    if (!separators.IsEmpty()) {
        int at;
        while ((at = text.FindOneOf(separators)) >= 0) {
            list.Add(text.Left(at));
            text = text.Mid(at + 1);
        }
    }
    list.Add(text);
}
