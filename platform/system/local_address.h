#pragma once
// The local host's network address for the remote control and the monitoring station.
#include "platform/base/cstring.h"

// The first IPv4 address of an interface that is up and not the loopback, as dotted text; the
// loopback address when there is no other; "" when there is none at all.
CString GetLocalIPAddress();
