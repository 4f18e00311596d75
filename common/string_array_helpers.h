#pragma once
// Copy, delete and search helpers on CStringArray.
#include "platform/framework/arrays.h"

void CopyStringArray(const CStringArray& source, CStringArray& destination);
// Removes the element at index; nothing for an index outside the array.
void DeleteStringArray(CStringArray& array, int index);
// Index of the first element equal to text (case-sensitive), or -1.
int FindString(const CStringArray& array, CString text);
// As FindString, but -1 at once for an empty array or an empty text.
int FindNonEmptyString(const CStringArray& array, CString text);
// Index of the first element equal to text when both are upper-cased, or -1.
int FindStringNoCase(const CStringArray& array, CString text);
