#pragma once
// STI values in words: the rating word of the current language and the category letter.
#include "platform/base/cstring.h"

// "--" outside 0 .. 1; else bad (<= 0.30), poor (<= 0.45), fair (<= 0.60), good (<= 0.75), excellent.
CString GetSTIRatingText(double sti);
// "-" outside 0 .. 1; else U, J, I, H, G, F, E, D, C, B, A by the first limit 0.36, 0.40 .. 0.76 that sti
// stays below, else "A+".
CString GetSTICategory(double sti);
