#pragma once
// A text file that holds one decimal integer.
#include "platform/base/cstring.h"

// 1 with the number of the file's first line in *value; -1 when the file cannot be opened, has no line
// or its line holds no number (*value then keeps what it held).
int readIntFile(const CString& path, int* value);
// Replaces the file by the number written with "%i"; 1, or -1 when the file cannot be written.
int writeIntFile(const CString& path, int value);
