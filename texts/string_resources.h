#pragma once
// The program's string-table resources (texts/data/string_resources.tsv), by id and language.
#include "platform/framework/cstring.h"
#include "platform/system/win_types.h"

// The text of the string resource in the Windows language identifier; the language-neutral
// identifier 0 reads the English table. The empty text when the language has no such entry.
CString FindStringResource(UINT id, WORD langId);
