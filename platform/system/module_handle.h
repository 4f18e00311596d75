#pragma once
// The module (program or shared library) that holds an address: what a library's entry point is told
// of itself.
#include "platform/base/win_types.h"

// The loader's handle of the module holding the address (usable to look up its symbols), else its load
// address; null when no loaded module holds the address.
void* QvxModuleOfAddress(const void* address);
