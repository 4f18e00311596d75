#pragma once
// The program's string-table resources (texts/data/string_resources.tsv), by id and language.
#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

// The text of the string resource in the Windows language identifier; the language-neutral
// identifier 0 reads the English table. The empty text when the language has no such entry.
CString FindStringResource(UINT id, WORD langId);
