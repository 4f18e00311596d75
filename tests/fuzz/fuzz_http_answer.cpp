// Any bytes as the whole answer of an address-echo page (status line, headers, body) that the station
// reads for its public address: served from 127.0.0.1, also as a proxy through which every redirect
// goes, so that no input can reach past loopback. The station gives either nothing or four octets of
// 0..255 in the dotted form, and a download reports OK or a short reason.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/folder_tree.h"
#include "noise_reports/station/public_ip_address.h"
#include "noise_reports/station/station_installation.h"
#include "tests/support/loopback_socket_server.h"
#include "tests/support/temp_dir.h"

namespace {

std::string g_answer;

// Reads the request to its empty line, then answers with the input and closes.
void Answer(int fd) {
    std::string line;
    while (loopback_socket::ReadLine(fd, line) && !line.empty()) {
    }
    loopback_socket::SendAll(fd, g_answer.data(), g_answer.size());
}

loopback_socket::Server& Server() {
    static loopback_socket::Server* server = [] {
        auto* s = new loopback_socket::Server;
        const std::string proxy = "http://127.0.0.1:" + std::to_string(s->port());
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
            setenv(name, proxy.c_str(), 1);
        unsetenv("no_proxy");
        unsetenv("NO_PROXY");
        const std::string home = TestTmpDir() + "/qvx-fuzz-http-" + std::to_string(getpid());
        std::filesystem::create_directories(home + "/config");
        setenv("QVX_CONFIG_HOME", (home + "/config").c_str(), 1);
        GetAppFolderTree().SetRootPath(home.c_str());
        std::filesystem::create_directories(GetTempFolder().GetString());
        CStationInstallation installation;
        installation.m_echoUrl[0] = (proxy + "/yourip.php").c_str();
        if (!installation.save())
            std::abort();
        return s;
    }();
    return *server;
}

bool DottedQuad(const CString& address) {
    int a = -1, b = -1, c = -1, d = -1;
    char rest = 0;
    if (std::sscanf(address.GetString(), "%d.%d.%d.%d%c", &a, &b, &c, &d, &rest) != 4)
        return false;
    for (int v : {a, b, c, d})
        if (v < 0 || v > 255)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    loopback_socket::Server& server = Server();
    g_answer.assign(reinterpret_cast<const char*>(data), size);
    server.Serve(Answer);
    const CString address = GetPublicIPAddress();
    CString error;
    const CString file = GetTempFolder() + "/answer.tmp";
    const int ok = DownloadURLToFile(("http://127.0.0.1:" + std::to_string(server.port()) + "/a").c_str(),
                                     file, error, 1000);
    server.Stop();
    if (!address.IsEmpty() && !DottedQuad(address))
        std::abort();
    if ((ok == 1) != (error == "OK") || error.IsEmpty() || error.GetLength() > 254)
        std::abort();
    if (ok == 1 && std::filesystem::file_size(file.GetString()) > 1000)
        std::abort();
    return 0;
}
