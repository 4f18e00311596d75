#pragma once
// The service password of the configuration-memory dialog: exactly 7 decimal digits, set with the
// installation and kept in the registry store only as a salted one-way hash (never in the clear and
// never written to any output). While none is set, no typed text is accepted.
#include "platform/base/cstring.h"

constexpr const char* kServicePasswordKey = "SOFTWARE\\Quorvex\\Vexmora\\Service";
constexpr const char* kServicePasswordValue = "Password hash";

// Whether the text is a valid service password: exactly 7 decimal digits.
bool IsValidServicePassword(const CString& digits);
// Stores the hash of the password; 1 when it was valid and stored, else 0.
int SetServicePassword(const CString& digits);
// Whether the typed text is the service password (exactly, blanks included).
bool CheckServicePassword(const CString& typed);
