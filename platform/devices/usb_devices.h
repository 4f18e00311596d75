#pragma once
// The present USB devices, as the device installation interface lists them: one instance id per device,
// "USB\VID_%04X&PID_%04X\" followed by its serial string (its sysfs name when it has none), read from
// /sys/bus/usb/devices in the order of the devices' sysfs names. The environment variable
// QVX_SYSFS_ROOT names another sysfs root (tests build device trees there); unset, /sys is read.
#include <string>
#include <vector>

// The sysfs root: QVX_SYSFS_ROOT when set and not empty, else "/sys".
std::string QvxSysfsRoot();

std::vector<std::string> QvxUsbDeviceInstanceIds();
