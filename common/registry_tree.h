#pragma once
// Deleting a registry key with everything below it.
#include "platform/base/cstring.h"
#include "platform/system/registry.h"

// TRUE when the key is gone afterwards (also when it never existed), FALSE otherwise.
BOOL RegDeleteKeyTree(HKEY root, CString subKey);
BOOL DeleteRegistryTree(HKEY root, CString subKey);
