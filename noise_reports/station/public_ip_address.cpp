/*
 * Asks the echo pages of the installation one after another and returns the first address found in
 * an answer. Each answer goes through the same temporary file, is read back up to a limit and is
 * searched by the address scanner. A page that fails at some step just moves the loop on to the
 * next.
 */
#include "noise_reports/station/public_ip_address.h"

#include <cstdio>
#include <string>

#include "common/folder_tree.h"
#include "noise_reports/station/ip_address_scan.h"
#include "noise_reports/station/station_installation.h"
#include "platform/net/url_download.h"

int DownloadURLToFile(CString url, CString path, CString& error, long long maxBytes) {
    QvxDownloadLimits limits;
    limits.maxBytes = maxBytes;
    std::string text;
    if (QvxDownloadUrlToFile(url.GetString(), path.GetString(), limits, text)) {
        error = "OK";
        return 1;
    }
    if (text.size() > 254)
        text.resize(254);
    error = text.c_str();
    return 0;
}

CString GetPublicIPAddress() {
    CStationInstallation installation;
    installation.load();
    const CString file = GetTempFolder() + "/ip.tmp";
    for (const CString& url : installation.m_echoUrl) {
        if (url.IsEmpty())
            continue;
        CString error;
        // One byte more than the largest answer read, so that a larger one is seen and skipped.
        if (!DownloadURLToFile(url, file, error, kMaxEchoAnswerBytes + 1LL))
            continue;
        FILE* f = std::fopen(file.GetString(), "rb");
        if (!f)
            continue;
        std::string body;
        char buffer[4096];
        size_t n = 0;
        // Reading stops once the limit is passed: an answer of 65000 bytes is searched, one of
        // 65001 bytes is skipped.
        while (body.size() <= static_cast<size_t>(kMaxEchoAnswerBytes) &&
               (n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            body.append(buffer, n);
        std::fclose(f);
        if (body.size() > static_cast<size_t>(kMaxEchoAnswerBytes))
            continue;
        // The searched text ends at the first NUL byte of the answer, because it is handed over as
        // a C string.
        const CString address = FindIPAddressInText(CString(body.c_str()));
        if (!address.IsEmpty())
            return address;
    }
    return CString();
}
