#include "common/string_array_helpers.h"

void CopyStringArray(const CStringArray& source, CStringArray& destination) {
    if (&source == &destination)
        return;
    destination.SetSize(source.GetSize());
    for (int i = 0; i < source.GetSize(); i++)
        destination[i] = source[i];
}

void DeleteStringArray(CStringArray& array, int index) {
    if (index < 0 || index >= array.GetSize())
        return;
    array.RemoveAt(index);
}

int FindString(const CStringArray& array, CString text) {
    for (int i = 0; i < array.GetSize(); i++)
        if (array[i] == text)
            return i;
    return -1;
}

int FindNonEmptyString(const CStringArray& array, CString text) {
    if (array.GetSize() == 0 || text.IsEmpty())
        return -1;
    return FindString(array, text);
}

int FindStringNoCase(const CStringArray& array, CString text) {
    text.MakeUpper();
    for (int i = 0; i < array.GetSize(); i++) {
        CString element = array[i];
        element.MakeUpper();
        if (element == text)
            return i;
    }
    return -1;
}
