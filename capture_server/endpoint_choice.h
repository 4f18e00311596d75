#pragma once
// Which capture device Captorel serves: by a substring of its names, by its id, as the default device
// of a role or by a number typed at the console from a printed list. Looking at a device prints its
// names and its whole property list.
#include <string>
#include <vector>

#include "platform/audio/capture_endpoints.h"
#include "platform/base/cstring.h"

// Role numbers as the console reports them.
constexpr int CAPTOREL_ROLE_CONSOLE = 0;
constexpr int CAPTOREL_ROLE_MULTIMEDIA = 1;
constexpr int CAPTOREL_ROLE_COMMUNICATIONS = 2;

struct CEndpointChoice {
    QvxCaptureEndpoint endpoint;
    int role = CAPTOREL_ROLE_CONSOLE;
    bool isDefault = false; // a role's default device was taken
};

// False after printing why. Every role gives the default capture device (the system knows no roles).
bool chooseEndpoint(const CString& deviceSubstring, const CString& endpointId, int console, int communications,
                    int multimedia, CEndpointChoice* choice);
// selector 1: the friendly name, 0: the interface's friendly name; "Unknown" when that is no text; at
// most 127 characters. Prints the device's properties. False for an index outside the list.
bool getEndpointName(const std::vector<QvxCaptureEndpoint>& list, int index, int selector, std::string* name);
// The fourth property (index 3) when it is a text, else empty; at most 1023 characters. Prints that
// property. False for an index outside the list.
bool getFourthProperty(const std::vector<QvxCaptureEndpoint>& list, int index, std::string* text);
