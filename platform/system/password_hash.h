#pragma once
// One-way password hashes: crypt(3) of libxcrypt with a fresh random salt of its preferred method, so
// that a stored password is never kept in the clear.
#include "platform/base/cstring.h"

// The hash text ("$y$..."), or "" when no hash could be made.
CString HashPassword(const CString& password);
// Whether the password gives the hash; false for an empty or malformed hash.
bool PasswordMatchesHash(const CString& password, const CString& hash);
