#pragma once
// Finding a dotted IPv4 address in the text an address-echo page answers with. The scanner is tolerant:
// blanks are skipped anywhere before the fourth octet, the fourth octet ends at its third digit or at the
// first character that is not a digit, and an empty fourth octet at the end of the text counts 0. It
// never reads outside the text.
#include "platform/base/cstring.h"

// The first address of the text as "%i.%i.%i.%i", or an empty text (texts of 4 characters or fewer).
CString FindIPAddressInText(const CString& text);
// 1 with the four octets when an address begins at start, else 0.
int ParseIPAddressAt(const CString& text, int octets[4], int start);
