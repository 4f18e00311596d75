#pragma once
// The C library's time locale (month and day names of strftime); numbers keep the C locale.
#include "platform/base/win_types.h"

// Sets the time locale to the first German locale installed (de_DE.UTF-8, de_DE.utf8, de_DE, de_AT,
// de_CH); FALSE, with the time locale unchanged, when none is.
BOOL SetGermanTimeLocale();
