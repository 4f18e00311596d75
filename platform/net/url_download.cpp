#include "platform/net/url_download.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <curl/curl.h>

namespace {

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    FILE* file = nullptr;
    int64_t written = 0;
    int64_t maxBytes = 0;
    bool tooLarge = false;
    bool writeFailed = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    Sink* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->maxBytes > 0 && sink->written + static_cast<int64_t>(n) > sink->maxBytes) {
        sink->tooLarge = true;
        return 0; // ends the transfer
    }
    if (n > 0 && std::fwrite(data, 1, n, sink->file) != n) {
        sink->writeFailed = true;
        return 0;
    }
    sink->written += static_cast<int64_t>(n);
    return n;
}

bool IsConnectFailure(CURLcode rc) {
    return rc == CURLE_COULDNT_CONNECT || rc == CURLE_OPERATION_TIMEDOUT || rc == CURLE_COULDNT_RESOLVE_HOST;
}

} // namespace

bool QvxDownloadUrlToFile(const std::string& url, const std::string& path, const QvxDownloadLimits& limits,
                          std::string& error) {
    error.clear();
    if (url.compare(0, 7, "http://") != 0 && url.compare(0, 8, "https://") != 0) {
        error = "The URL does not use a supported protocol";
        return false;
    }
    GlobalInit();
    const int attempts = limits.connectAttempts > 0 ? limits.connectAttempts : 1;
    CURLcode rc = CURLE_OK;
    Sink sink;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    for (int attempt = 0; attempt < attempts; ++attempt) {
        sink = Sink();
        sink.maxBytes = limits.maxBytes;
        sink.file = std::fopen(path.c_str(), "wb");
        if (!sink.file) {
            error = std::string("The file could not be created: ") + std::strerror(errno);
            return false;
        }
        CURL* curl = curl_easy_init();
        if (!curl) {
            std::fclose(sink.file);
            error = "The transfer could not be prepared";
            return false;
        }
        curl_slist* headers = nullptr;
        headers = curl_slist_append(headers, "Cache-Control: no-cache");
        headers = curl_slist_append(headers, "Pragma: no-cache");
        errorBuffer[0] = '\0';
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds);
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, limits.userAgent.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        rc = curl_easy_perform(curl);
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        const bool closed = std::fclose(sink.file) == 0;
        if (rc == CURLE_OK && !closed)
            sink.writeFailed = true;
        if (rc != CURLE_OK && IsConnectFailure(rc) && sink.written == 0)
            continue; // no connection: try again
        break;
    }
    if (rc == CURLE_OK && !sink.writeFailed)
        return true;
    if (sink.tooLarge)
        error = "The answer is larger than allowed";
    else if (sink.writeFailed)
        error = "The file could not be written";
    else
        error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
    return false;
}
