#pragma once
// The built-in picture of the 3-D waterfall (surface and back wall), a data resource.
#include "platform/system/data_resources.h"

constexpr UINT IDR_WATERFALL_PICTURE = 1524;

// Registers the picture (again: it replaces itself).
void RegisterWaterfallPicture();
