#pragma once
// Writes a 256-byte configuration-memory image file into the device of the vendor and product id.
#include "platform/base/cstring.h"

// 256 when the image was read and every report reached the device, 0 when the device could not be
// written (absent or failing), -1 when the file did not yield 256 bytes.
int WriteInterfaceImage(int vid, int pid, const CString& imagePath);
