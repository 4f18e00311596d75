#pragma once
// Whether a USB device of a vendor and product id is connected now, and the rest of its instance id
// ("USB\VID_%04X&PID_%04X\" and, for the devices concerned, their USB serial string). Stateless; any
// thread may call them.
#include "platform/base/cstring.h"

// 1 when some present device's instance id begins with the prefix (case-sensitive); the rest of the last
// matching id goes to rest (when the rest still holds "PID_", the part after its first backslash).
// rest stays unchanged when nothing matches.
int FindUSBDeviceInstance(const CString& prefix, CString& rest);
// A PID below 1 stands for any product of the vendor.
int IsUSBDevicePresent(int vid, int pid);
int GetUSBDeviceSerial(int vid, int pid, CString& serial);
// "USB\VID_%04X&PID_%04X\", or "USB\VID_%04X&" for a PID below 1.
CString USBDevicePrefix(int vid, int pid);
