#pragma once
// The station's public internet address, asked from the address-echo pages of the installation
// (CStationInstallation), and the download of one answer into a file.
#include "platform/base/cstring.h"

// The largest echo answer that is read; a larger one is skipped (and its download stopped there).
constexpr int kMaxEchoAnswerBytes = 65000;

// The address as "%i.%i.%i.%i" from the first echo page that names one, or an empty text. Each page is
// downloaded into "ip.tmp" of the temporary folder; an empty endpoint, a failed download or an answer
// above kMaxEchoAnswerBytes is skipped.
CString GetPublicIPAddress();
// The answer body of the url into the file (made or replaced): 1 and "OK" in error, or 0 with the reason
// (at most 254 characters). Connect time-out 2000 ms, 3 connect attempts, no cached copy, a stalled
// transfer ends by a low-speed limit, redirects only to http and https; maxBytes > 0 ends a larger body
// as a failure.
int DownloadURLToFile(CString url, CString path, CString& error, long long maxBytes = 0);
