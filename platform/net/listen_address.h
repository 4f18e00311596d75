#pragma once
// The one address every server of the suite listens on: the text value "LAN listen address" under
// HKEY_CURRENT_USER\SOFTWARE\Quorvex\Vexmora\config. Missing, empty or not an IPv4 address means
// "127.0.0.1", so only an address the user has set there opens a server to other hosts.
#include <string>

#include "platform/base/win_types.h"

constexpr const char* QVX_DEFAULT_LISTEN_ADDRESS = "127.0.0.1";

// The setting as it stands in the registry now, already checked (dotted text).
std::string QvxReadListenAddress();
// The setting read once per process, as a network-order address for bind.
ULONG QvxListenAddress();
