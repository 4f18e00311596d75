#include "platform/system/profile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unordered_map>
#include <vector>

#include "platform/base/text_encoding.h"
#include "platform/system/ascii_case.h"
#include "platform/system/atomic_file.h"
#include "platform/system/last_error.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

bool IsEmptyLine(const std::string& s) {
    for (char c : s)
        if (!IsBlank(c))
            return false;
    return true;
}

enum class Kind { Other, Section, Key };

struct Line {
    std::string text;
    Kind kind = Kind::Other;
    std::string name; // section name or key, as written (trimmed)
};

Line ParseLine(std::string text);

// The line "key=value" of a trimmed key without '=' that does not start a section or a comment:
// what ParseLine makes of it, without parsing.
Line KeyLine(const std::string& key, const std::string& value) {
    if (key.empty() || key[0] == '[' || key[0] == ';')
        return ParseLine(key + "=" + value);
    Line l;
    l.text.reserve(key.size() + 1 + value.size());
    l.text += key;
    l.text += '=';
    l.text += value;
    l.kind = Kind::Key;
    l.name = key;
    return l;
}

Line ParseLine(std::string text) {
    Line l;
    l.text = std::move(text);
    std::string t = Trim(l.text);
    if (!t.empty() && t[0] == '[') {
        size_t close = t.find(']');
        l.kind = Kind::Section;
        l.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    } else if (!t.empty() && t[0] != ';') {
        size_t eq = t.find('=');
        if (eq != std::string::npos) {
            l.kind = Kind::Key;
            l.name = Trim(t.substr(0, eq));
        }
    }
    return l;
}

// Value of a key line: the text after '=' trimmed, with one pair of enclosing quotes taken off.
std::string ValueOf(const Line& l) {
    size_t eq = l.text.find('=');
    std::string v = Trim(l.text.substr(eq + 1));
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
        v = v.substr(1, v.size() - 2);
    return v;
}

// A section with the lines below its header; the first block of a file holds the lines before any
// section and has no header.
struct Block {
    bool hasHeader = false;
    Line header;
    std::string lowerName;
    std::vector<Line> lines;
    std::unordered_map<std::string, size_t> keys; // lower-case key -> index of its first line

    void IndexKeys() {
        keys.clear();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind == Kind::Key)
                keys.emplace(AsciiLower(lines[i].name), i);
    }
    const Line* FindKey(const std::string& lowerKey) const {
        auto it = keys.find(lowerKey);
        return it == keys.end() ? nullptr : &lines[it->second];
    }
};

struct Doc {
    std::vector<Block> blocks; // blocks[0] is the preamble
    std::unordered_map<std::string, size_t> firstSection;

    Doc() { blocks.emplace_back(); }

    void IndexSections() {
        firstSection.clear();
        for (size_t i = 1; i < blocks.size(); ++i)
            firstSection.emplace(blocks[i].lowerName, i);
    }

    void Parse(const std::string& data) {
        blocks.clear();
        blocks.emplace_back();
        size_t pos = 0;
        if (data.compare(0, 3, "\xEF\xBB\xBF") == 0)
            pos = 3;
        // A file of an older version is Windows-1252 throughout, even where some bytes of it happen to
        // form valid UTF-8.
        const bool legacy = !IsValidUtf8(data);
        while (pos < data.size()) {
            size_t nl = data.find('\n', pos);
            size_t end = nl == std::string::npos ? data.size() : nl;
            std::string text = data.substr(pos, end - pos);
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            Line l = ParseLine(legacy ? Windows1252ToUtf8(text) : text);
            if (l.kind == Kind::Section) {
                Block b;
                b.hasHeader = true;
                b.lowerName = AsciiLower(l.name);
                b.header = std::move(l);
                blocks.push_back(std::move(b));
            } else {
                blocks.back().lines.push_back(std::move(l));
            }
            pos = end + 1;
        }
        for (Block& b : blocks)
            b.IndexKeys();
        IndexSections();
    }

    std::string Serialize() const {
        std::string out;
        for (const Block& b : blocks) {
            if (b.hasHeader) {
                out += b.header.text;
                out += '\n';
            }
            for (const Line& l : b.lines) {
                out += l.text;
                out += '\n';
            }
        }
        return out;
    }

    Block* Find(const std::string& section) { return FindLower(AsciiLower(section)); }
    Block* FindLower(const std::string& lowerSection) {
        auto it = firstSection.find(lowerSection);
        return it == firstSection.end() ? nullptr : &blocks[it->second];
    }

    bool Empty() const { return blocks.size() == 1 && blocks[0].lines.empty(); }
};

struct Signature {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    long long mtimeNs = 0;
    bool operator==(const Signature& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && mtimeNs == o.mtimeNs;
    }
};

struct CachedFile {
    Signature sig;
    bool exists = false; // on disk (or about to be, when dirty)
    bool dirty = false;  // changed in memory, to be written at the end of the batch
    // Read from a file changed so recently that a change in the same clock tick would not show in its
    // time stamp: such a file is read again next time.
    bool racy = false;
    // The read batch (ProfileReadBatch) that read it, 0 outside one.
    uint64_t readBatch = 0;
    Doc doc;
};

struct State {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<CachedFile>> cache;
    int batchDepth = 0;
};

std::atomic<uint64_t> g_readBatches{0};
thread_local int t_readBatchDepth = 0;
thread_local uint64_t t_readBatch = 0;

State& S() {
    static State* s = new State; // never destroyed: profile calls may come from static destructors
    return *s;
}

bool StatOf(const std::string& path, Signature& sig) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    sig.dev = st.st_dev;
    sig.ino = st.st_ino;
    sig.size = st.st_size;
    sig.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

bool WriteOut(const std::string& path, CachedFile& f, bool sync = false, int* errOut = nullptr) {
    int err = WriteFileAtomically(path, f.doc.Serialize(), sync);
    if (errOut)
        *errOut = err;
    if (err != 0) {
        SetLastError(err == ENOENT || err == ENOTDIR ? static_cast<DWORD>(ERROR_PATH_NOT_FOUND)
                                                     : static_cast<DWORD>(ERROR_ACCESS_DENIED));
        return false;
    }
    f.dirty = false;
    f.racy = false;
    f.exists = StatOf(path, f.sig);
    return true;
}

long long NowNs() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The cached file, read again when it changed on disk. A file that does not exist gives an entry with
// exists == false (and an empty document). Called with the mutex held.
CachedFile& Load(const std::string& path) {
    auto& cache = S().cache;
    auto it = cache.find(path);
    if (it != cache.end() && it->second->dirty)
        return *it->second; // our own changes, not yet written, win
    Signature sig;
    bool onDisk = StatOf(path, sig);
    if (it != cache.end() && onDisk && it->second->exists && it->second->sig == sig &&
        (!it->second->racy || (t_readBatchDepth > 0 && it->second->readBatch == t_readBatch)))
        return *it->second;
    if (it == cache.end()) {
        // Keep only a bounded number of clean files parsed.
        if (cache.size() >= 64) {
            for (auto c = cache.begin(); c != cache.end(); ++c)
                if (!c->second->dirty) {
                    cache.erase(c);
                    break;
                }
        }
        it = cache.emplace(path, std::make_unique<CachedFile>()).first;
    }
    CachedFile& f = *it->second;
    f.doc = Doc();
    f.exists = false;
    std::string data;
    if (onDisk && ReadWholeFile(path, data)) {
        f.doc.Parse(data);
        f.exists = true;
        f.sig = sig;
        f.racy = NowNs() - sig.mtimeNs < 50000000LL;
        f.readBatch = t_readBatchDepth > 0 ? t_readBatch : 0;
    }
    return f;
}

// After a change: written at once, or at the end of the open batch.
bool Commit(const std::string& path, CachedFile& f) {
    f.dirty = true;
    f.exists = true;
    if (S().batchDepth > 0)
        return true;
    if (!WriteOut(path, f)) {
        S().cache.erase(path); // the file keeps what it had; forget what we could not write
        return false;
    }
    return true;
}

int FlushLocked(const char* onlyPath, bool sync = false) {
    auto& cache = S().cache;
    int first = 0;
    for (auto it = cache.begin(); it != cache.end();) {
        int err = 0;
        if (it->second->dirty && (!onlyPath || it->first == onlyPath) &&
            !WriteOut(it->first, *it->second, sync, &err)) {
            if (first == 0)
                first = err;
            it = cache.erase(it);
            continue;
        }
        ++it;
    }
    return first;
}

// Copies text into the caller's buffer with the Windows truncation rule; returns the count copied.
DWORD CopyOut(const std::string& text, LPSTR buf, DWORD size) {
    if (!buf || size == 0)
        return 0;
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return static_cast<DWORD>(n);
}

// A list of zero-terminated names ended by a second zero; when it does not fit it is cut and the result is
// nSize - 2, as on Windows.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buf, DWORD size) {
    if (!buf || size == 0)
        return 0;
    if (size == 1) {
        buf[0] = '\0';
        return 0;
    }
    std::string all;
    for (const std::string& n : names) {
        all += n;
        all += '\0';
    }
    if (all.size() + 1 <= size) {
        std::memcpy(buf, all.data(), all.size());
        buf[all.size()] = '\0';
        if (all.empty())
            buf[1] = '\0';
        return static_cast<DWORD>(all.size());
    }
    std::memcpy(buf, all.data(), size - 2);
    buf[size - 2] = '\0';
    buf[size - 1] = '\0';
    return size - 2;
}

bool HasLineBreak(const char* s) {
    return s && (std::strchr(s, '\n') || std::strchr(s, '\r'));
}

} // namespace

ProfileReadBatch::ProfileReadBatch() {
    if (t_readBatchDepth++ == 0)
        t_readBatch = ++g_readBatches;
}

ProfileReadBatch::~ProfileReadBatch() {
    --t_readBatchDepth;
}

ProfileWriteBatch::ProfileWriteBatch() {
    std::lock_guard<std::mutex> lock(S().mutex);
    ++S().batchDepth;
}

ProfileWriteBatch::~ProfileWriteBatch() {
    std::lock_guard<std::mutex> lock(S().mutex);
    if (--S().batchDepth == 0)
        FlushLocked(nullptr);
}

int FlushPrivateProfiles(bool sync) {
    std::lock_guard<std::mutex> lock(S().mutex);
    return FlushLocked(nullptr, sync);
}

int FlushPrivateProfile(const char* path, bool sync) {
    if (!path || !*path)
        return 0;
    std::lock_guard<std::mutex> lock(S().mutex);
    return FlushLocked(path, sync);
}

void ForgetPrivateProfile(const char* path) {
    if (!path)
        return;
    std::lock_guard<std::mutex> lock(S().mutex);
    S().cache.erase(path);
}

bool IsPrivateProfileHeld(const char* path) {
    if (!path)
        return false;
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().cache.count(path) > 0;
}

void ProfileStartFile(const char* path) {
    if (!path || !*path)
        return;
    std::lock_guard<std::mutex> lock(S().mutex);
    std::unique_ptr<CachedFile>& f = S().cache[path];
    f = std::make_unique<CachedFile>();
    f->exists = true;
    f->dirty = true;
}

DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName) {
    if (!lpReturnedString || nSize == 0)
        return 0;
    std::string def = lpDefault ? lpDefault : "";
    while (!def.empty() && def.back() == ' ')
        def.pop_back();
    if (!lpFileName || !*lpFileName) {
        if (!lpAppName || !lpKeyName)
            return CopyList({}, lpReturnedString, nSize);
        return CopyOut(def, lpReturnedString, nSize);
    }
    std::lock_guard<std::mutex> lock(S().mutex);
    CachedFile& f = Load(lpFileName);
    Doc& doc = f.doc;
    if (!lpAppName) {
        std::vector<std::string> names;
        for (size_t i = 1; i < doc.blocks.size(); ++i)
            names.push_back(doc.blocks[i].header.name);
        return CopyList(names, lpReturnedString, nSize);
    }
    const Block* sec = doc.Find(Trim(lpAppName));
    if (!lpKeyName) {
        std::vector<std::string> names;
        if (sec)
            for (const Line& l : sec->lines)
                if (l.kind == Kind::Key)
                    names.push_back(l.name);
        return CopyList(names, lpReturnedString, nSize);
    }
    if (sec) {
        if (const Line* l = sec->FindKey(AsciiLower(Trim(lpKeyName)))) {
            SetLastError(0);
            return CopyOut(ValueOf(*l), lpReturnedString, nSize);
        }
    }
    SetLastError(static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    return CopyOut(def, lpReturnedString, nSize);
}

UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    char buf[1024];
    if (!lpAppName || !lpKeyName)
        return static_cast<UINT>(nDefault);
    if (GetPrivateProfileStringA(lpAppName, lpKeyName, "", buf, sizeof buf, lpFileName) == 0)
        return static_cast<UINT>(nDefault);
    // Optional blanks and sign, then decimal digits or "0x" and hexadecimal digits; wraps like the original.
    const char* p = buf;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool neg = false;
    if (*p == '-' || *p == '+')
        neg = *p++ == '-';
    unsigned base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    uint32_t v = 0;
    for (;; ++p) {
        unsigned d;
        if (*p >= '0' && *p <= '9')
            d = static_cast<unsigned>(*p - '0');
        else if (base == 16 && *p >= 'a' && *p <= 'f')
            d = static_cast<unsigned>(*p - 'a' + 10);
        else if (base == 16 && *p >= 'A' && *p <= 'F')
            d = static_cast<unsigned>(*p - 'A' + 10);
        else
            break;
        v = v * base + d;
    }
    return neg ? static_cast<UINT>(0u - v) : v;
}

BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
    if (!lpAppName && !lpKeyName && !lpString) {
        // Flush what is held back for the file (or for all files).
        std::lock_guard<std::mutex> lock(S().mutex);
        FlushLocked(lpFileName && *lpFileName ? lpFileName : nullptr);
        return TRUE;
    }
    if (!lpAppName || !lpFileName || !*lpFileName) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return FALSE;
    }
    // A line break in a name would split the line and change the file's structure; refuse it.
    std::string section = Trim(lpAppName);
    if (HasLineBreak(lpAppName) || section.find(']') != std::string::npos ||
        (lpKeyName && (HasLineBreak(lpKeyName) || std::strchr(lpKeyName, '=') || Trim(lpKeyName).empty()))) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(S().mutex);
    std::string path = lpFileName;
    CachedFile& f = Load(path);
    Doc& doc = f.doc;
    std::string lowSection = AsciiLower(section);

    if (!lpKeyName) {
        // Remove every section of that name with all its lines.
        size_t before = doc.blocks.size();
        std::vector<Block> kept;
        kept.reserve(before);
        for (Block& b : doc.blocks)
            if (!b.hasHeader || b.lowerName != lowSection)
                kept.push_back(std::move(b));
        doc.blocks = std::move(kept);
        if (doc.blocks.size() == before)
            return TRUE;
        doc.IndexSections();
        return Commit(path, f) ? TRUE : FALSE;
    }

    std::string key = Trim(lpKeyName);
    std::string lowKey = AsciiLower(key);
    if (!lpString) {
        bool changed = false;
        for (size_t i = 1; i < doc.blocks.size(); ++i) {
            Block& b = doc.blocks[i];
            if (b.lowerName != lowSection || !b.keys.count(lowKey))
                continue;
            std::vector<Line> kept;
            for (Line& l : b.lines)
                if (!(l.kind == Kind::Key && AsciiLower(l.name) == lowKey))
                    kept.push_back(std::move(l));
            b.lines = std::move(kept);
            b.IndexKeys();
            changed = true;
        }
        if (!changed)
            return TRUE;
        return Commit(path, f) ? TRUE : FALSE;
    }

    // Line breaks in a value would turn its rest into lines of their own; they become blanks.
    std::string value = lpString;
    for (char& c : value)
        if (c == '\n' || c == '\r')
            c = ' ';
    Block* sec = doc.FindLower(lowSection);
    if (sec) {
        auto it = sec->keys.find(lowKey);
        if (it != sec->keys.end()) {
            Line& l = sec->lines[it->second];
            std::string text = l.name + "=" + value;
            if (f.exists && l.text == text)
                return TRUE;
            l.text = std::move(text);
        } else {
            // After the section's last non-empty line; only empty lines move, so the key index holds.
            size_t at = sec->lines.size();
            while (at > 0 && IsEmptyLine(sec->lines[at - 1].text))
                --at;
            sec->lines.insert(sec->lines.begin() + static_cast<long>(at), KeyLine(key, value));
            sec->keys.emplace(lowKey, at);
        }
    } else {
        Block& last = doc.blocks.back();
        if (!doc.Empty() && (last.lines.empty() ? last.hasHeader : !IsEmptyLine(last.lines.back().text)))
            last.lines.push_back(ParseLine(""));
        Block b;
        b.hasHeader = true;
        b.header = ParseLine("[" + section + "]");
        b.lowerName = lowSection;
        b.lines.push_back(KeyLine(key, value));
        b.keys.emplace(lowKey, 0);
        doc.blocks.push_back(std::move(b));
        doc.firstSection.emplace(lowSection, doc.blocks.size() - 1);
    }
    return Commit(path, f) ? TRUE : FALSE;
}

DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
    if (!lpReturnedString || nSize == 0)
        return 0;
    std::vector<std::string> entries;
    if (lpAppName && lpFileName && *lpFileName) {
        std::lock_guard<std::mutex> lock(S().mutex);
        CachedFile& f = Load(lpFileName);
        if (const Block* sec = f.doc.Find(Trim(lpAppName)))
            for (const Line& l : sec->lines)
                if (l.kind == Kind::Key)
                    entries.push_back(l.name + "=" + ValueOf(l));
    }
    return CopyList(entries, lpReturnedString, nSize);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName) {
    return GetPrivateProfileStringA(nullptr, nullptr, nullptr, lpszReturnBuffer, nSize, lpFileName);
}
