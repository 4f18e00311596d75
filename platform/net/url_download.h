#pragma once
// One HTTP or HTTPS answer body into a file, bounded so that a silent, slow or endless peer cannot hold
// the caller: a connect time-out with a number of connect attempts, a low-speed limit that ends a
// stalled transfer, a largest body and redirects followed only to http and https. No cached copy is
// taken (the request asks for a fresh answer) and the body is written as it arrives, byte for byte.
#include <cstdint>
#include <string>

struct QvxDownloadLimits {
    long connectTimeoutMs = 2000;
    int connectAttempts = 3;
    // Below lowSpeedBytes per second for lowSpeedSeconds ends the transfer.
    long lowSpeedBytes = 1;
    long lowSpeedSeconds = 10;
    // A body above this many bytes ends the transfer as a failure (0: no limit).
    int64_t maxBytes = 0;
    int maxRedirects = 5;
    std::string userAgent = "Quorvex/1.0";
};

// Writes the body of the answer to url into path (made or replaced). True when the whole body was
// written; otherwise false with the reason in error (never holding the url's user or password).
bool QvxDownloadUrlToFile(const std::string& url, const std::string& path, const QvxDownloadLimits& limits,
                          std::string& error);
