#include "platform/system/foreign_windows.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "platform/system/ascii_case.h"
#include "platform/system/copydata_frame.h"
#include "platform/system/runtime_folder.h"
#include "platform/system/window_state.h"

namespace qvx_windows {

namespace {

constexpr const char* kSocketPrefix = "qvx-wnd-";
constexpr int kQueryTimeoutMs = 1000;
constexpr int kRequestTimeoutMs = 5000;
constexpr int kMaxConnections = 64;
// Proxy handles lie far above the handles of the process's own windows.
constexpr uintptr_t kProxyHandleBase = uintptr_t(1) << 40;

std::string SocketName(DWORD pid, uint64_t window) {
    char buf[64];
    snprintf(buf, sizeof buf, "%s%u-%" PRIx64, kSocketPrefix, static_cast<unsigned>(pid), window);
    return buf;
}

// "qvx-wnd-<pid>-<hex>" exactly, nothing before or after.
bool ParseSocketName(const char* name, DWORD* pid, uint64_t* window) {
    size_t prefix = strlen(kSocketPrefix);
    if (strncmp(name, kSocketPrefix, prefix) != 0)
        return false;
    const char* p = name + prefix;
    char* end = nullptr;
    if (*p < '1' || *p > '9')
        return false;
    errno = 0;
    unsigned long long v = strtoull(p, &end, 10);
    if (errno || *end != '-' || v > 0x7FFFFFFFull)
        return false;
    p = end + 1;
    if (!isxdigit(static_cast<unsigned char>(*p)))
        return false;
    unsigned long long w = strtoull(p, &end, 16);
    if (errno || *end)
        return false;
    *pid = static_cast<DWORD>(v);
    *window = w;
    return true;
}

void SetTimeouts(int fd, int ms) {
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// Sends or receives exactly n bytes; false when the peer closed, failed or timed out first.
bool Transfer(int fd, uint8_t* p, size_t n, bool sending) {
    while (n) {
        ssize_t k = sending ? send(fd, p, n, MSG_NOSIGNAL) : recv(fd, p, n, 0);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        p += k;
        n -= static_cast<size_t>(k);
    }
    return true;
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
    return Transfer(fd, const_cast<uint8_t*>(p), n, true);
}

bool ReadExact(int fd, uint8_t* p, size_t n) {
    return Transfer(fd, p, n, false);
}

// The socket address of folder/name; a path too long for sun_path goes through the folder's descriptor,
// which *dirFd then holds (the caller closes it after bind or connect).
bool MakeAddress(const std::string& folder, const std::string& name, sockaddr_un* addr, int* dirFd) {
    *dirFd = -1;
    memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    std::string path = folder + "/" + name;
    if (path.size() < sizeof addr->sun_path) {
        memcpy(addr->sun_path, path.c_str(), path.size() + 1);
        return true;
    }
    *dirFd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (*dirFd < 0)
        return false;
    path = "/proc/self/fd/" + std::to_string(*dirFd) + "/" + name;
    if (path.size() >= sizeof addr->sun_path) {
        close(*dirFd);
        *dirFd = -1;
        return false;
    }
    memcpy(addr->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A connected socket to folder/name, or -1 with errno from connect.
int ConnectTo(const std::string& folder, const std::string& name) {
    sockaddr_un addr;
    int dirFd = -1;
    if (!MakeAddress(folder, name, &addr, &dirFd)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int err = 0;
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        err = errno;
        close(fd);
        fd = -1;
    }
    if (dirFd >= 0)
        close(dirFd);
    errno = err;
    return fd;
}

bool PeerIsSameUser(int fd, pid_t* pid) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    if (pid)
        *pid = cred.pid;
    return cred.uid == geteuid();
}

// Removes a socket that no program serves any more, when it is the user's.
void RemoveStale(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == geteuid())
        unlink(path.c_str());
}

bool ProcessAlive(DWORD pid) {
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// ---- proxies of other programs' windows ----

struct Proxy {
    HWND handle = nullptr;
    DWORD pid = 0;
    uint64_t remote = 0;
    std::string folder;
    std::string name;
    DWORD thread = 0;
    std::string title;
    std::string className;
};

struct ProxyTable {
    std::mutex mx;
    std::map<std::pair<DWORD, uint64_t>, std::shared_ptr<Proxy>> byRemote;
    std::map<uintptr_t, std::shared_ptr<Proxy>> byHandle;
    uintptr_t next = kProxyHandleBase;
};

ProxyTable& Proxies() {
    static ProxyTable* t = new ProxyTable;
    return *t;
}

std::shared_ptr<Proxy> ProxyFor(DWORD pid, uint64_t remote, const std::string& folder) {
    auto& t = Proxies();
    std::lock_guard<std::mutex> lock(t.mx);
    auto& p = t.byRemote[{pid, remote}];
    if (!p) {
        p = std::make_shared<Proxy>();
        p->handle = reinterpret_cast<HWND>(t.next);
        t.next += 4;
        p->pid = pid;
        p->remote = remote;
        t.byHandle[reinterpret_cast<uintptr_t>(p->handle)] = p;
    }
    p->folder = folder;
    p->name = SocketName(pid, remote);
    return p;
}

std::shared_ptr<Proxy> FindProxy(HWND h) {
    auto& t = Proxies();
    std::lock_guard<std::mutex> lock(t.mx);
    auto it = t.byHandle.find(reinterpret_cast<uintptr_t>(h));
    return it == t.byHandle.end() ? nullptr : it->second;
}

// Asks the window's socket who it is. *gone tells a socket nobody serves from one that did not answer.
bool Query(const std::string& folder, const std::string& name, WindowInfoFrame* info, bool* gone) {
    *gone = false;
    int fd = ConnectTo(folder, name);
    if (fd < 0) {
        *gone = errno == ECONNREFUSED || errno == ENOENT;
        return false;
    }
    SetTimeouts(fd, kQueryTimeoutMs);
    bool ok = false;
    CopyDataHeader h;
    h.kind = kFrameKindQuery;
    std::vector<uint8_t> req = EncodeCopyDataFrame(h, nullptr);
    if (PeerIsSameUser(fd, nullptr) && WriteAll(fd, req.data(), req.size())) {
        // The answer is bounded: two texts of at most kMaxWindowInfoText bytes and three words.
        std::vector<uint8_t> buf;
        uint8_t chunk[4096];
        for (;;) {
            size_t used = 0;
            FrameStatus st = DecodeWindowInfo(buf.data(), buf.size(), info, &used);
            if (st == FrameStatus::Complete) {
                ok = true;
                break;
            }
            if (st == FrameStatus::Invalid || buf.size() > 2 * kMaxWindowInfoText + 16)
                break;
            ssize_t k = recv(fd, chunk, sizeof chunk, 0);
            if (k < 0 && errno == EINTR)
                continue;
            if (k <= 0)
                break;
            buf.insert(buf.end(), chunk, chunk + k);
        }
    }
    close(fd);
    return ok;
}

bool Refresh(Proxy& p) {
    WindowInfoFrame info;
    bool gone = false;
    if (!Query(p.folder, p.name, &info, &gone))
        return false;
    auto& t = Proxies();
    std::lock_guard<std::mutex> lock(t.mx);
    p.thread = info.thread;
    p.title = info.title;
    p.className = info.className;
    return true;
}

// ---- this program's windows ----

struct Registration {
    int fd = -1;
    std::string folder;
    std::string name;
    bool onDemand = false; // handed to another program as a sender; stays until the window goes
};

class Listener {
public:
    std::mutex mx;
    std::map<HWND, Registration> regs;
    std::vector<int> toClose;
    int wake[2] = {-1, -1};
    std::atomic<int> connections{0};
    bool started = false;

    void Wake() {
        char c = 1;
        if (wake[1] >= 0)
            (void)!write(wake[1], &c, 1);
    }

    bool StartLocked() {
        if (started)
            return true;
        if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
            return false;
        started = true;
        std::atexit([] { Instance().RemoveAll(); });
        std::thread([this] { Run(); }).detach();
        return true;
    }

    void RemoveAll() {
        std::lock_guard<std::mutex> lock(mx);
        for (auto& kv : regs)
            unlink((kv.second.folder + "/" + kv.second.name).c_str());
        regs.clear();
    }

    void Run() {
        for (;;) {
            std::vector<pollfd> fds;
            std::vector<HWND> owners;
            {
                std::lock_guard<std::mutex> lock(mx);
                for (int fd : toClose)
                    close(fd);
                toClose.clear();
                fds.push_back(pollfd{wake[0], POLLIN, 0});
                owners.push_back(nullptr);
                for (auto& kv : regs) {
                    fds.push_back(pollfd{kv.second.fd, POLLIN, 0});
                    owners.push_back(kv.first);
                }
            }
            if (poll(fds.data(), fds.size(), -1) < 0)
                continue;
            if (fds[0].revents) {
                char buf[64];
                while (read(wake[0], buf, sizeof buf) > 0) {
                }
            }
            for (size_t i = 1; i < fds.size(); ++i)
                if (fds[i].revents & POLLIN)
                    Accept(fds[i].fd, owners[i]);
        }
    }

    void Accept(int listenFd, HWND owner) {
        int conn = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (conn < 0)
            return;
        pid_t peer = 0;
        if (!PeerIsSameUser(conn, &peer) || connections.load() >= kMaxConnections) {
            close(conn);
            return;
        }
        std::string folder;
        {
            std::lock_guard<std::mutex> lock(mx);
            auto it = regs.find(owner);
            if (it == regs.end()) {
                close(conn);
                return;
            }
            folder = it->second.folder;
        }
        ++connections;
        std::thread([this, conn, owner, peer, folder] {
            Serve(conn, owner, static_cast<DWORD>(peer), folder);
            close(conn);
            --connections;
        }).detach();
    }

    void Serve(int fd, HWND owner, DWORD peer, const std::string& folder) {
        SetTimeouts(fd, kRequestTimeoutMs);
        uint8_t head[kCopyDataHeaderSize];
        CopyDataHeader h;
        if (!ReadExact(fd, head, sizeof head) ||
            DecodeCopyDataHeader(head, sizeof head, &h) != FrameStatus::Complete)
            return;
        if (h.kind == kFrameKindQuery) {
            WindowInfoFrame info;
            {
                std::lock_guard<std::mutex> lock(St().mx);
                WindowRecord* r = FindLocked(owner);
                if (!r || r->destroying)
                    return;
                info.thread = r->thread;
                info.title = r->title;
                info.className = r->className;
            }
            std::vector<uint8_t> out = EncodeWindowInfo(info);
            WriteAll(fd, out.data(), out.size());
            return;
        }
        std::vector<uint8_t> data(h.cbData); // bounded by the header's decoder
        if (h.cbData && !ReadExact(fd, data.data(), data.size()))
            return;
        // The handler may take as long as it likes; the sender waits for it.
        SetTimeouts(fd, 0);
        WPARAM sender = 0;
        if (h.senderWindow && peer)
            sender = reinterpret_cast<WPARAM>(ProxyFor(peer, h.senderWindow, folder)->handle);
        COPYDATASTRUCT cds{static_cast<ULONG_PTR>(h.dwData), h.cbData, h.cbData ? data.data() : nullptr};
        LRESULT result = SendMessage(owner, WM_COPYDATA, sender, reinterpret_cast<LPARAM>(&cds));
        std::vector<uint8_t> out = EncodeCopyDataResult(static_cast<int64_t>(result));
        WriteAll(fd, out.data(), out.size());
    }

    bool Register(HWND h, bool onDemand) {
        std::lock_guard<std::mutex> lock(mx);
        auto it = regs.find(h);
        if (it != regs.end()) {
            it->second.onDemand = it->second.onDemand || onDemand;
            return true;
        }
        std::string folder = QvxRuntimeFolder();
        if (folder.empty() || !StartLocked())
            return false;
        Registration r;
        r.folder = folder;
        r.name = SocketName(GetCurrentProcessId(), reinterpret_cast<uintptr_t>(h));
        r.onDemand = onDemand;
        std::string path = folder + "/" + r.name;
        unlink(path.c_str()); // a name with this program's id can only be left from an ended one
        // Bound under a name no peer lists and renamed once it listens: a peer that found the name
        // before listen() would be refused and take the socket for one left by an ended program.
        const std::string hidden = "." + r.name;
        const std::string hiddenPath = folder + "/" + hidden;
        unlink(hiddenPath.c_str());
        sockaddr_un addr;
        int dirFd = -1;
        if (!MakeAddress(folder, hidden, &addr, &dirFd))
            return false;
        r.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        bool ok = r.fd >= 0 && bind(r.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        if (ok)
            chmod(hiddenPath.c_str(), 0600);
        ok = ok && listen(r.fd, 16) == 0 && rename(hiddenPath.c_str(), path.c_str()) == 0;
        if (dirFd >= 0)
            close(dirFd);
        if (!ok) {
            unlink(hiddenPath.c_str());
            if (r.fd >= 0)
                close(r.fd);
            return false;
        }
        regs[h] = r;
        Wake();
        return true;
    }

    void Unregister(HWND h, bool keepOnDemand) {
        std::lock_guard<std::mutex> lock(mx);
        auto it = regs.find(h);
        if (it == regs.end() || (keepOnDemand && it->second.onDemand))
            return;
        unlink((it->second.folder + "/" + it->second.name).c_str());
        toClose.push_back(it->second.fd); // closed by the listener, never under its poll
        regs.erase(it);
        Wake();
    }

    bool IsRegistered(HWND h) {
        std::lock_guard<std::mutex> lock(mx);
        return regs.count(h) != 0;
    }

    static Listener& Instance() {
        static Listener* l = new Listener;
        return *l;
    }
};

// The sender's side of one WM_COPYDATA: the socket work runs on a thread of its own, so the sending
// thread keeps answering messages sent to it while it waits (the receiver may send back).
struct Exchange {
    std::mutex mx;
    int fd = -1;
    bool cancelled = false;
    bool answered = false; // the receiver gave a result (else it could not be reached or ended)
};

void RunExchange(std::shared_ptr<Exchange> ex, std::shared_ptr<Proxy> proxy, std::vector<uint8_t> frame,
                 std::shared_ptr<SentMessage> sm) {
    LRESULT result = 0;
    int fd = ConnectTo(proxy->folder, proxy->name);
    if (fd >= 0) {
        {
            std::lock_guard<std::mutex> lock(ex->mx);
            ex->fd = fd;
            if (ex->cancelled)
                shutdown(fd, SHUT_RDWR);
        }
        uint8_t answer[kCopyDataResultSize];
        int64_t r = 0;
        if (PeerIsSameUser(fd, nullptr) && WriteAll(fd, frame.data(), frame.size()) &&
            ReadExact(fd, answer, sizeof answer) &&
            DecodeCopyDataResult(answer, sizeof answer, &r) == FrameStatus::Complete) {
            result = static_cast<LRESULT>(r);
            std::lock_guard<std::mutex> lock(ex->mx);
            ex->answered = true;
        }
        {
            std::lock_guard<std::mutex> lock(ex->mx);
            ex->fd = -1;
        }
        close(fd);
    }
    std::lock_guard<std::mutex> lock(St().mx);
    sm->result = result;
    sm->done = true;
    if (sm->sender)
        sm->sender->Notify();
}

} // namespace

bool IsForeignWindow(HWND h) {
    return reinterpret_cast<uintptr_t>(h) >= kProxyHandleBase && FindProxy(h) != nullptr;
}

void UpdateWindowRegistration(HWND h) {
    bool eligible = false;
    {
        std::lock_guard<std::mutex> lock(St().mx);
        WindowRecord* r = FindLocked(h);
        if (!r)
            return;
        eligible = !r->destroying && !(r->style & WS_CHILD) && !r->title.empty();
    }
    if (eligible && QvxWindowsBetweenPrograms())
        Listener::Instance().Register(h, false);
    else if (!eligible)
        Listener::Instance().Unregister(h, true);
}

void UnregisterWindow(HWND h) {
    Listener::Instance().Unregister(h, false);
}

std::vector<HWND> ForeignTopLevelWindows() {
    std::vector<HWND> out;
    if (!QvxWindowsBetweenPrograms())
        return out;
    std::string folder = QvxRuntimeFolder();
    if (folder.empty())
        return out;
    DIR* d = opendir(folder.c_str());
    if (!d)
        return out;
    std::vector<std::pair<DWORD, uint64_t>> found;
    const DWORD self = GetCurrentProcessId();
    while (dirent* e = readdir(d)) {
        DWORD pid = 0;
        uint64_t remote = 0;
        if (!ParseSocketName(e->d_name, &pid, &remote) || pid == self)
            continue;
        std::string path = folder + "/" + e->d_name;
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != geteuid())
            continue;
        if (!ProcessAlive(pid)) {
            RemoveStale(path);
            continue;
        }
        found.emplace_back(pid, remote);
    }
    closedir(d);
    // Newest first within a program, as this program lists its own windows.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second > b.second;
    });
    for (auto& f : found) {
        auto p = ProxyFor(f.first, f.second, folder);
        WindowInfoFrame info;
        bool gone = false;
        if (!Query(p->folder, p->name, &info, &gone)) {
            if (gone)
                RemoveStale(folder + "/" + p->name);
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(Proxies().mx);
            p->thread = info.thread;
            p->title = info.title;
            p->className = info.className;
        }
        out.push_back(p->handle);
    }
    return out;
}

bool ForeignIsWindow(HWND h) {
    auto p = FindProxy(h);
    if (!p || !ProcessAlive(p->pid))
        return false;
    struct stat st {};
    return lstat((p->folder + "/" + p->name).c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool ForeignWindowInfo(HWND h, std::string* title, std::string* className, DWORD* thread, DWORD* pid) {
    auto p = FindProxy(h);
    if (!p || !Refresh(*p))
        return false;
    std::lock_guard<std::mutex> lock(Proxies().mx);
    if (title)
        *title = p->title;
    if (className)
        *className = p->className;
    if (thread)
        *thread = p->thread;
    if (pid)
        *pid = p->pid;
    return true;
}

bool SendToForeignWindow(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, UINT timeoutMs, LRESULT* result) {
    *result = 0;
    auto proxy = FindProxy(h);
    if (!proxy)
        return false;
    if (msg != WM_COPYDATA)
        return true;
    const COPYDATASTRUCT* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!cds || cds->cbData > kMaxCopyDataBytes || (cds->cbData && !cds->lpData))
        return false;
    // The receiver may answer to the sending window: it becomes reachable for as long as it lives.
    CopyDataHeader head;
    head.kind = kFrameKindCopyData;
    head.cbData = cds->cbData;
    head.dwData = cds->dwData;
    HWND sender = reinterpret_cast<HWND>(wParam);
    if (sender && IsWindow(sender) && !IsForeignWindow(sender) && Listener::Instance().Register(sender, true))
        head.senderWindow = reinterpret_cast<uintptr_t>(sender);
    std::vector<uint8_t> frame = EncodeCopyDataFrame(head, cds->lpData);

    auto me = CurrentQueue();
    auto sm = std::make_shared<SentMessage>();
    sm->msg = msg;
    sm->sender = me;
    auto ex = std::make_shared<Exchange>();
    std::thread io(RunExchange, ex, proxy, std::move(frame), sm);
    bool done = false;
    {
        std::unique_lock<std::mutex> lock(St().mx);
        done = WaitForSentLocked(lock, *me, sm, timeoutMs);
        if (done)
            *result = sm->result;
    }
    if (!done) {
        std::lock_guard<std::mutex> lock(ex->mx);
        ex->cancelled = true;
        if (ex->fd >= 0)
            shutdown(ex->fd, SHUT_RDWR);
    }
    io.join();
    std::lock_guard<std::mutex> lock(ex->mx);
    return done && ex->answered;
}

} // namespace qvx_windows
