// Any bytes as the replies of the station's FTP server, one line each: served from 127.0.0.1 in their
// order to the station's upload (log-in, folder made and entered twice, one file stored, in active mode
// as the station uploads). The server connects to the data port only on this machine's loopback. A
// reply line with three digits and a space ends a reply; the lines of a reply go out together; when
// the lines run out the server closes. The upload must end (the server never stalls it), and a store
// reported as done must have reached the server whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/ftp_connection.h"
#include "platform/net/internet_exception.h"
#include "platform/net/internet_session.h"
#include "tests/support/loopback_socket_server.h"
#include "tests/support/temp_dir.h"

namespace {

const char kFileBytes[] = "<html>Tagesbericht</html>\n";
// The file's bytes come at once on loopback; the wait is long so that a loaded machine does not cut a
// transfer that the client then reports as done.
constexpr int kDataWaitMs = 2000;

struct Script {
    std::vector<std::string> lines;
    size_t next = 0;
    std::string stored; // what the last transfer brought
    bool transferred = false;
};
Script g_script;

bool FinalLine(const std::string& line) {
    return line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0])) &&
           std::isdigit(static_cast<unsigned char>(line[1])) &&
           std::isdigit(static_cast<unsigned char>(line[2])) && line[3] == ' ';
}

// Sends the next reply; false when the lines have run out.
bool Reply(int fd) {
    if (g_script.next >= g_script.lines.size())
        return false;
    std::string out;
    for (int n = 0; n < 16 && g_script.next < g_script.lines.size(); ++n) {
        const std::string& line = g_script.lines[g_script.next++];
        out += line + "\r\n";
        if (FinalLine(line))
            break;
    }
    loopback_socket::SendAll(fd, out.data(), out.size());
    return true;
}

// The data port of an EPRT or PORT command on 127.0.0.1; 0 for anything else.
int DataPort(const std::string& command) {
    unsigned a = 0, b = 0, c = 0, d = 0, p1 = 0, p2 = 0, port = 0;
    char address[64] = {};
    if (std::sscanf(command.c_str(), "EPRT |1|%63[0-9.]|%u|", address, &port) == 2)
        return std::strcmp(address, "127.0.0.1") == 0 && port < 65536 ? static_cast<int>(port) : 0;
    if (std::sscanf(command.c_str(), "PORT %u,%u,%u,%u,%u,%u", &a, &b, &c, &d, &p1, &p2) == 6)
        return a == 127 && b == 0 && c == 0 && d == 1 && p1 < 256 && p2 < 256
                   ? static_cast<int>(p1 * 256 + p2)
                   : 0;
    return 0;
}

void Session(int fd) {
    if (!Reply(fd))
        return; // the greeting
    int dataPort = 0;
    std::string command;
    while (loopback_socket::ReadLine(fd, command)) {
        const std::string verb = command.substr(0, 4);
        if (verb == "EPRT" || verb == "PORT")
            dataPort = DataPort(command);
        if ((verb == "STOR" || verb == "APPE" || verb == "LIST" || verb == "RETR") && dataPort > 0) {
            const int data = loopback_socket::ConnectLoopback(dataPort);
            dataPort = 0;
            if (!Reply(fd)) {
                if (data >= 0)
                    close(data);
                return;
            }
            if (data >= 0) {
                std::string received;
                char buffer[4096];
                ssize_t n = 0;
                // Read whatever the reply said: a server that ends with "226" has taken the file.
                while (loopback_socket::Readable(data, kDataWaitMs) &&
                       (n = recv(data, buffer, sizeof buffer, 0)) > 0)
                    received.append(buffer, static_cast<size_t>(n));
                close(data);
                g_script.stored = received;
                g_script.transferred = n == 0;
                if (!Reply(fd)) // the reply at the end of the transfer
                    return;
            }
            continue;
        }
        if (!Reply(fd))
            return;
    }
}

loopback_socket::Server& Server() {
    static loopback_socket::Server* server = new loopback_socket::Server;
    return *server;
}

const std::string& LocalFile() {
    static const std::string path = [] {
        const std::string folder = TestTmpDir() + "/qvx-fuzz-ftp-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        const std::string p = folder + "/Tagesbericht.html";
        FILE* f = std::fopen(p.c_str(), "wb");
        if (!f || std::fwrite(kFileBytes, 1, sizeof kFileBytes - 1, f) != sizeof kFileBytes - 1)
            std::abort();
        std::fclose(f);
        return p;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The connections of the upload stay on loopback whatever the environment names as a proxy.
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);
    const std::string& local = LocalFile();
    g_script = Script();
    std::string line;
    for (size_t i = 0; i < size && g_script.lines.size() < 256; ++i) {
        if (data[i] == '\n') {
            g_script.lines.push_back(line);
            line.clear();
        } else if (data[i] != '\r' && data[i] != 0) {
            line += static_cast<char>(data[i]);
        }
    }
    if (!line.empty())
        g_script.lines.push_back(line);

    loopback_socket::Server& server = Server();
    server.Serve(Session);
    CInternetSession session("Quorvex/1.0", 1, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    std::unique_ptr<CFtpConnection> ftp;
    BOOL stored = FALSE;
    try {
        ftp.reset(session.GetFtpConnection("127.0.0.1", "station", "s3cret",
                                           static_cast<INTERNET_PORT>(server.port()), FALSE));
        CString folder;
        if (!ftp->GetCurrentDirectory(folder) || folder.IsEmpty() || folder[0] != '/')
            std::abort();
        ftp->CreateDirectory("public_html/noise");
        if (ftp->SetCurrentDirectory("public_html/noise")) {
            ftp->CreateDirectory("2025-03-14");
            if (ftp->SetCurrentDirectory("2025-03-14"))
                stored = ftp->PutFile(local.c_str(), "Tagesbericht.html", FTP_TRANSFER_TYPE_BINARY, 1);
        }
        ftp->Close();
    } catch (CInternetException* e) {
        e->Delete();
    }
    ftp.reset();
    server.Stop();
    if (stored && (!g_script.transferred || g_script.stored != kFileBytes))
        std::abort();
    return 0;
}
