#include "platform/system/registry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "platform/system/ascii_case.h"
#include "platform/system/atomic_file.h"
#include "platform/system/config_home.h"
#include "platform/system/owner_only_file.h"

namespace {

const char kHeader[] = "QVX-REGISTRY 1";

// "A\\B\" -> "A\B": no empty components, no leading or trailing separators.
std::string NormalizePath(const char* p) {
    std::string out;
    if (!p)
        return out;
    std::string part;
    for (const char* c = p;; ++c) {
        if (*c == '\\' || *c == '\0') {
            if (!part.empty()) {
                if (!out.empty())
                    out += '\\';
                out += part;
                part.clear();
            }
            if (!*c)
                break;
        } else {
            part += *c;
        }
    }
    return out;
}

std::string Join(const std::string& a, const std::string& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return a + "\\" + b;
}

// ---- store model and its text form

struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
};

struct Key {
    std::string path; // as first created
    std::vector<Value> values;
    Value* Find(const std::string& name) {
        std::string low = AsciiLower(name);
        for (Value& v : values)
            if (AsciiLower(v.name) == low)
                return &v;
        return nullptr;
    }
};

struct Store {
    std::map<std::string, Key> keys; // lower-case path -> key; "" is the root key itself
    bool damaged = false;
};

void Quote(std::string& out, const std::string& s) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    out += '"';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted text at p; false on a malformed one.
bool Unquote(const std::string& line, size_t& p, std::string& out) {
    out.clear();
    if (p >= line.size() || line[p] != '"')
        return false;
    for (++p; p < line.size(); ++p) {
        char c = line[p];
        if (c == '"') {
            ++p;
            return true;
        }
        if (c == '\\') {
            if (++p >= line.size())
                return false;
            if (line[p] == 'x') {
                if (p + 2 >= line.size())
                    return false;
                int h = HexDigit(line[p + 1]), l = HexDigit(line[p + 2]);
                if (h < 0 || l < 0)
                    return false;
                out += static_cast<char>(h * 16 + l);
                p += 2;
            } else if (line[p] == '"' || line[p] == '\\') {
                out += line[p];
            } else {
                return false;
            }
        } else {
            out += c;
        }
    }
    return false;
}

std::string Serialize(const Store& store) {
    std::string out = kHeader;
    out += '\n';
    static const char hex[] = "0123456789abcdef";
    for (const auto& kv : store.keys) {
        const Key& k = kv.second;
        out += "key ";
        Quote(out, k.path);
        out += '\n';
        for (const Value& v : k.values) {
            bool sz = (v.type == REG_SZ || v.type == REG_EXPAND_SZ) && !v.data.empty() &&
                      v.data.back() == '\0' && v.data.find('\0') == v.data.size() - 1;
            if (sz) {
                out += v.type == REG_SZ ? "  sz " : "  expand_sz ";
                Quote(out, v.name);
                out += ' ';
                Quote(out, v.data.substr(0, v.data.size() - 1));
            } else if (v.type == REG_DWORD && v.data.size() == 4) {
                uint32_t d;
                std::memcpy(&d, v.data.data(), 4);
                out += "  dword ";
                Quote(out, v.name);
                out += ' ' + std::to_string(d);
            } else {
                out += "  hex " + std::to_string(v.type) + ' ';
                Quote(out, v.name);
                out += ' ';
                for (char ch : v.data) {
                    unsigned char c = static_cast<unsigned char>(ch);
                    out += hex[c >> 4];
                    out += hex[c & 15];
                }
            }
            out += '\n';
        }
    }
    return out;
}

bool ParseUnsigned(const std::string& s, unsigned long long max, unsigned long long& v) {
    if (s.empty() || s.size() > 20)
        return false;
    v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
        if (v > max)
            return false;
    }
    return true;
}

bool Parse(const std::string& data, Store& store) {
    store.keys.clear();
    size_t pos = 0;
    bool first = true;
    Key* current = nullptr;
    while (pos < data.size()) {
        size_t nl = data.find('\n', pos);
        if (nl == std::string::npos)
            return false; // every line of a complete store file ends with a line feed
        std::string line = data.substr(pos, nl - pos);
        pos = nl + 1;
        if (first) {
            if (line != kHeader)
                return false;
            first = false;
            continue;
        }
        if (line.empty())
            continue;
        size_t p;
        std::string name;
        if (line.compare(0, 4, "key ") == 0) {
            p = 4;
            if (!Unquote(line, p, name) || p != line.size())
                return false;
            std::string path = NormalizePath(name.c_str());
            Key& k = store.keys[AsciiLower(path)];
            k.path = path;
            current = &k;
            continue;
        }
        if (!current || line.compare(0, 2, "  ") != 0)
            return false;
        size_t sp = line.find(' ', 2);
        if (sp == std::string::npos)
            return false;
        std::string kind = line.substr(2, sp - 2);
        p = sp + 1;
        Value v;
        if (kind == "hex") {
            size_t sp2 = line.find(' ', p);
            unsigned long long t;
            if (sp2 == std::string::npos || !ParseUnsigned(line.substr(p, sp2 - p), 0xFFFFFFFFull, t))
                return false;
            v.type = static_cast<DWORD>(t);
            p = sp2 + 1;
        }
        if (!Unquote(line, p, v.name) || p >= line.size() || line[p] != ' ')
            return false;
        ++p;
        std::string rest = line.substr(p);
        if (kind == "sz" || kind == "expand_sz") {
            size_t q = 0;
            if (!Unquote(rest, q, v.data) || q != rest.size())
                return false;
            v.data += '\0';
            v.type = kind == "sz" ? REG_SZ : REG_EXPAND_SZ;
        } else if (kind == "dword") {
            unsigned long long d;
            if (!ParseUnsigned(rest, 0xFFFFFFFFull, d))
                return false;
            uint32_t d32 = static_cast<uint32_t>(d);
            v.type = REG_DWORD;
            v.data.assign(reinterpret_cast<const char*>(&d32), 4);
        } else if (kind == "hex") {
            if (rest.size() % 2)
                return false;
            for (size_t i = 0; i < rest.size(); i += 2) {
                int h = HexDigit(rest[i]), l = HexDigit(rest[i + 1]);
                if (h < 0 || l < 0)
                    return false;
                v.data += static_cast<char>(h * 16 + l);
            }
        } else {
            return false;
        }
        if (Value* old = current->Find(v.name))
            *old = std::move(v);
        else
            current->values.push_back(std::move(v));
    }
    return !first || data.empty();
}

// ---- files

const char* RootName(uintptr_t root) {
    switch (root) {
    case 0x80000000u:
        return "HKEY_CLASSES_ROOT";
    case 0x80000001u:
        return "HKEY_CURRENT_USER";
    case 0x80000002u:
        return "HKEY_LOCAL_MACHINE";
    case 0x80000003u:
        return "HKEY_USERS";
    case 0x80000005u:
        return "HKEY_CURRENT_CONFIG";
    default:
        return nullptr;
    }
}

std::string StoreFolder() {
    return GetQvxConfigHome() + "/registry";
}
std::string StorePath(uintptr_t root) {
    return StoreFolder() + "/" + RootName(root) + ".reg";
}

std::mutex& RegistryMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

// Loads the store of a root key; a missing file is an empty store, an unreadable or malformed one a damaged
// empty store.
Store LoadStore(uintptr_t root) {
    Store store;
    std::string data;
    int err = 0;
    if (!ReadWholeFile(StorePath(root), data, &err)) {
        store.damaged = err != ENOENT && err != ENOTDIR;
        return store;
    }
    if (!Parse(data, store)) {
        store.keys.clear();
        store.damaged = true;
    }
    return store;
}

// Holds the cross-process lock of a store while its file is read, changed and written.
class StoreLock {
public:
    explicit StoreLock(uintptr_t root) {
        if (CreateFolderTree(StoreFolder()) != 0)
            return;
        std::string path = StorePath(root) + ".lock";
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~StoreLock() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Writes the store; a damaged file is first moved aside so that nothing in it is lost.
bool SaveStore(uintptr_t root, const Store& store) {
    std::string path = StorePath(root);
    if (store.damaged) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            char stamp[32];
            time_t now = time(nullptr);
            struct tm tm;
            localtime_r(&now, &tm);
            strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
            std::string backup;
            for (int i = 0; i < 1000; ++i) {
                backup = path + ".damaged-" + stamp + (i ? "-" + std::to_string(i) : std::string());
                if (access(backup.c_str(), F_OK) != 0)
                    break;
            }
            if (::rename(path.c_str(), backup.c_str()) != 0)
                return false; // never overwrite what we could not keep
            std::fprintf(stderr, "registry: the store file %s could not be read; it was kept as %s\n",
                         path.c_str(), backup.c_str());
        } else if (access(path.c_str(), F_OK) == 0) {
            return false;
        }
    }
    // The stores hold secrets' hashes (the service password): the user's own, as a replacement keeps
    // the mode of the file it replaces.
    MakeFileOwnerOnly(path);
    return WriteFileAtomically(path, Serialize(store), false) == 0;
}

bool KeyExists(const Store& store, const std::string& path) {
    if (path.empty())
        return true;
    std::string low = AsciiLower(path);
    if (store.keys.count(low))
        return true;
    auto it = store.keys.lower_bound(low + "\\");
    return it != store.keys.end() && it->first.compare(0, low.size() + 1, low + "\\") == 0;
}

// The names of the direct sub-keys, in order.
std::vector<std::string> SubKeys(const Store& store, const std::string& path) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    std::string prefix = path.empty() ? std::string() : AsciiLower(path) + "\\";
    for (auto it = store.keys.lower_bound(prefix); it != store.keys.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0)
            break;
        if (it->first.size() == prefix.size())
            continue;
        std::string rest = it->first.substr(prefix.size());
        size_t sep = rest.find('\\');
        std::string lowName = rest.substr(0, sep);
        if (seen.insert(lowName).second) {
            // the spelling as created
            std::string real = it->second.path;
            size_t start = path.empty() ? 0 : path.size() + 1;
            size_t end = real.find('\\', start);
            out.push_back(real.substr(start, end == std::string::npos ? std::string::npos : end - start));
        }
    }
    return out;
}

// ---- handles

struct OpenKey {
    uintptr_t root;
    std::string path;
    REGSAM access;
};

struct HandleTable {
    std::unordered_map<uintptr_t, OpenKey> keys;
    uintptr_t next = 0x10000;
};

HandleTable& Handles() {
    static HandleTable* t = new HandleTable;
    return *t;
}

// Called with the registry mutex held.
bool Resolve(HKEY h, OpenKey& out) {
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    if (RootName(v)) {
        out = OpenKey{v, std::string(), KEY_ALL_ACCESS};
        return true;
    }
    auto it = Handles().keys.find(v);
    if (it == Handles().keys.end())
        return false;
    out = it->second;
    return true;
}

HKEY NewHandle(const OpenKey& k) {
    HandleTable& t = Handles();
    uintptr_t id = t.next;
    t.next += 4;
    t.keys.emplace(id, k);
    return reinterpret_cast<HKEY>(id);
}

LONG CopyName(const std::string& name, LPSTR buf, LPDWORD cch) {
    if (!cch)
        return ERROR_INVALID_PARAMETER;
    if (!buf || *cch < name.size() + 1) {
        *cch = static_cast<DWORD>(name.size() + (buf ? 1 : 0));
        return ERROR_MORE_DATA;
    }
    std::memcpy(buf, name.c_str(), name.size() + 1);
    *cch = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

LONG CopyData(const Value& v, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    if (lpType)
        *lpType = v.type;
    if (!lpcbData)
        return lpData ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    DWORD need = static_cast<DWORD>(v.data.size());
    if (!lpData) {
        *lpcbData = need;
        return ERROR_SUCCESS;
    }
    if (*lpcbData < need) {
        *lpcbData = need;
        return ERROR_MORE_DATA;
    }
    if (need)
        std::memcpy(lpData, v.data.data(), need);
    *lpcbData = need;
    return ERROR_SUCCESS;
}

} // namespace

std::string RegistryStoreFile(HKEY hRootKey) {
    uintptr_t v = reinterpret_cast<uintptr_t>(hRootKey);
    return RootName(v) ? StorePath(v) : std::string();
}

LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    OpenKey base;
    if (!Resolve(hKey, base))
        return ERROR_INVALID_HANDLE;
    std::string path = Join(base.path, NormalizePath(lpSubKey));
    Store store = LoadStore(base.root);
    if (!KeyExists(store, path))
        return ERROR_FILE_NOT_FOUND;
    *phkResult = NewHandle(OpenKey{base.root, path, samDesired & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY)});
    return ERROR_SUCCESS;
}

LONG RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
    return RegOpenKeyEx(hKey, lpSubKey, 0, KEY_ALL_ACCESS, phkResult);
}

LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired, LPSECURITY_ATTRIBUTES,
                    PHKEY phkResult, LPDWORD lpdwDisposition) {
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    OpenKey base;
    if (!Resolve(hKey, base))
        return ERROR_INVALID_HANDLE;
    std::string path = Join(base.path, NormalizePath(lpSubKey));
    StoreLock storeLock(base.root);
    if (!storeLock.ok())
        return ERROR_ACCESS_DENIED;
    Store store = LoadStore(base.root);
    bool existed = KeyExists(store, path) && (path.empty() || store.keys.count(AsciiLower(path)));
    if (!existed) {
        // The key and every parent become keys of their own.
        std::string part;
        size_t pos = 0;
        while (true) {
            size_t sep = path.find('\\', pos);
            part = path.substr(0, sep);
            Key& k = store.keys[AsciiLower(part)];
            if (k.path.empty())
                k.path = part;
            if (sep == std::string::npos)
                break;
            pos = sep + 1;
        }
        if (!SaveStore(base.root, store))
            return ERROR_ACCESS_DENIED;
    }
    if (lpdwDisposition)
        *lpdwDisposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *phkResult = NewHandle(OpenKey{base.root, path, samDesired & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY)});
    return ERROR_SUCCESS;
}

LONG RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
    return RegCreateKeyEx(hKey, lpSubKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, phkResult, nullptr);
}

LONG RegCloseKey(HKEY hKey) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    uintptr_t v = reinterpret_cast<uintptr_t>(hKey);
    if (RootName(v))
        return ERROR_SUCCESS;
    return Handles().keys.erase(v) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegFlushKey(HKEY) {
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                     LPDWORD lpcbData) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    OpenKey k;
    if (!Resolve(hKey, k))
        return ERROR_INVALID_HANDLE;
    if (!(k.access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    Store store = LoadStore(k.root);
    auto it = store.keys.find(AsciiLower(k.path));
    if (it == store.keys.end())
        return KeyExists(store, k.path) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
    Value* v = it->second.Find(lpValueName ? lpValueName : "");
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    return CopyData(*v, lpType, lpData, lpcbData);
}

LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
    if (!lpData && cbData)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    OpenKey k;
    if (!Resolve(hKey, k))
        return ERROR_INVALID_HANDLE;
    if (!(k.access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    StoreLock storeLock(k.root);
    if (!storeLock.ok())
        return ERROR_ACCESS_DENIED;
    Store store = LoadStore(k.root);
    if (!KeyExists(store, k.path))
        return ERROR_KEY_DELETED;
    Key& key = store.keys[AsciiLower(k.path)];
    if (key.path.empty())
        key.path = k.path;
    std::string name = lpValueName ? lpValueName : "";
    std::string data(reinterpret_cast<const char*>(lpData), cbData);
    if (Value* v = key.Find(name)) {
        if (v->type == dwType && v->data == data && !store.damaged)
            return ERROR_SUCCESS;
        v->type = dwType;
        v->data = std::move(data);
    } else {
        key.values.push_back(Value{name, dwType, std::move(data)});
    }
    return SaveStore(k.root, store) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    OpenKey k;
    if (!Resolve(hKey, k))
        return ERROR_INVALID_HANDLE;
    if (!(k.access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    StoreLock storeLock(k.root);
    Store store = LoadStore(k.root);
    auto it = store.keys.find(AsciiLower(k.path));
    if (it == store.keys.end())
        return ERROR_FILE_NOT_FOUND;
    std::string low = AsciiLower(lpValueName ? lpValueName : "");
    auto& values = it->second.values;
    for (auto v = values.begin(); v != values.end(); ++v) {
        if (AsciiLower(v->name) == low) {
            values.erase(v);
            return SaveStore(k.root, store) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

namespace {
LONG DeleteKeyImpl(HKEY hKey, LPCSTR lpSubKey, bool tree) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    OpenKey base;
    if (!Resolve(hKey, base))
        return ERROR_INVALID_HANDLE;
    std::string sub = NormalizePath(lpSubKey);
    std::string path = Join(base.path, sub);
    if (!tree && sub.empty())
        return ERROR_INVALID_PARAMETER;
    StoreLock storeLock(base.root);
    Store store = LoadStore(base.root);
    if (!KeyExists(store, path))
        return ERROR_FILE_NOT_FOUND;
    std::string low = AsciiLower(path);
    std::string prefix = low.empty() ? std::string() : low + "\\";
    bool hasChildren = !SubKeys(store, path).empty();
    if (!tree && hasChildren)
        return ERROR_ACCESS_DENIED;
    for (auto it = store.keys.lower_bound(prefix); it != store.keys.end();) {
        if (it->first.compare(0, prefix.size(), prefix) != 0)
            break;
        it = store.keys.erase(it);
    }
    if (!sub.empty())
        store.keys.erase(low);
    return SaveStore(base.root, store) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}
} // namespace

LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey) {
    return DeleteKeyImpl(hKey, lpSubKey, false);
}
LONG RegDeleteTree(HKEY hKey, LPCSTR lpSubKey) {
    return DeleteKeyImpl(hKey, lpSubKey, true);
}

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                  LPDWORD lpcchClass, FILETIME* lpftLastWriteTime) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    OpenKey k;
    if (!Resolve(hKey, k))
        return ERROR_INVALID_HANDLE;
    Store store = LoadStore(k.root);
    std::vector<std::string> subs = SubKeys(store, k.path);
    if (dwIndex >= subs.size())
        return ERROR_NO_MORE_ITEMS_REG;
    if (lpClass && lpcchClass && *lpcchClass)
        lpClass[0] = '\0';
    if (lpcchClass)
        *lpcchClass = 0;
    if (lpftLastWriteTime)
        *lpftLastWriteTime = FILETIME{0, 0};
    return CopyName(subs[dwIndex], lpName, lpcchName);
}

LONG RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
    return RegEnumKeyEx(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                  LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    OpenKey k;
    if (!Resolve(hKey, k))
        return ERROR_INVALID_HANDLE;
    Store store = LoadStore(k.root);
    auto it = store.keys.find(AsciiLower(k.path));
    if (it == store.keys.end() || dwIndex >= it->second.values.size())
        return ERROR_NO_MORE_ITEMS_REG;
    const Value& v = it->second.values[dwIndex];
    LONG r = CopyName(v.name, lpValueName, lpcchValueName);
    if (r != ERROR_SUCCESS)
        return r;
    return CopyData(v, lpType, lpData, lpcbData);
}

LONG RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                     LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                     LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                     FILETIME* lpftLastWriteTime) {
    std::lock_guard<std::mutex> lock(RegistryMutex());
    OpenKey k;
    if (!Resolve(hKey, k))
        return ERROR_INVALID_HANDLE;
    Store store = LoadStore(k.root);
    if (!KeyExists(store, k.path))
        return ERROR_KEY_DELETED;
    std::vector<std::string> subs = SubKeys(store, k.path);
    DWORD maxSub = 0, maxName = 0, maxData = 0, nValues = 0;
    for (const std::string& s : subs)
        maxSub = s.size() > maxSub ? static_cast<DWORD>(s.size()) : maxSub;
    auto it = store.keys.find(AsciiLower(k.path));
    if (it != store.keys.end()) {
        nValues = static_cast<DWORD>(it->second.values.size());
        for (const Value& v : it->second.values) {
            maxName = v.name.size() > maxName ? static_cast<DWORD>(v.name.size()) : maxName;
            maxData = v.data.size() > maxData ? static_cast<DWORD>(v.data.size()) : maxData;
        }
    }
    if (lpClass && lpcchClass && *lpcchClass)
        lpClass[0] = '\0';
    if (lpcchClass)
        *lpcchClass = 0;
    if (lpcSubKeys)
        *lpcSubKeys = static_cast<DWORD>(subs.size());
    if (lpcbMaxSubKeyLen)
        *lpcbMaxSubKeyLen = maxSub;
    if (lpcbMaxClassLen)
        *lpcbMaxClassLen = 0;
    if (lpcValues)
        *lpcValues = nValues;
    if (lpcbMaxValueNameLen)
        *lpcbMaxValueNameLen = maxName;
    if (lpcbMaxValueLen)
        *lpcbMaxValueLen = maxData;
    if (lpcbSecurityDescriptor)
        *lpcbSecurityDescriptor = 0;
    if (lpftLastWriteTime)
        *lpftLastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
}
